#pragma once

#include "framework/gui/components/PaintableComponent.h"

#include <map>
#include <memory>

namespace vx
{
/** A component that keeps the children added through it in a tree of named nodes, so that a child is found by the
    "/"-joined names from the top of the tree down, and the tree is torn down from the bottom up. The container owns
    its nodes; it owns components only when told to delete them. Message thread only.
*/
class ComponentContainer : public PaintableComponent
{
public:
    /** One named place of the tree. Freeing a node frees the nodes below it, never their components. */
    struct Node
    {
        Node* parent = nullptr;
        /** By name, in the strings' case-sensitive order. */
        std::map<juce::String, std::unique_ptr<Node>> children;
        juce::String name;
        /** Not owned. */
        juce::Component* component = nullptr;

        /** The names from the top of the tree down to this node, joined by "/"; empty for the root. */
        juce::String getPath() const;
    };

    /** The component property that holds a registered component's path. */
    static const juce::Identifier pathProperty;

    ComponentContainer (const juce::String& name, bool removeChildrenOnDestruction, bool deleteChildrenOnDestruction);
    ~ComponentContainer() override;

    /** Makes the component a child of the component at parentPath (the container itself when empty) and enters it
        there under its current name. A name already taken there leaves it a child without a node; a parent path
        that names no node adds nothing. */
    void addComponent (juce::Component& component, bool makeVisible, const juce::String& parentPath = {});

    /** Takes the node of path out of the tree and its component out of its parent. With recursive, every component
        below it is removed and deleted first. Returns the component, which the caller then owns, or null when it was
        deleted or the path names no node. The container itself cannot be removed. */
    juce::Component* removeComponent (const juce::String& path, bool deleteComponent, bool recursive);
    /** The same for a registered component, found by its stored path; null for a component that has no node. */
    juce::Component* removeComponent (juce::Component& component, bool deleteComponent, bool recursive);
    /** Removes every registered component, the deepest first and siblings in descending name order. */
    void removeAllComponents (bool deleteComponents);

    /** The node of a path, or null; the empty path is the root, whose component is the container. A name that
        holds "/" can be registered but never found. */
    Node* findNode (const juce::String& path) const;
    const Node& getRoot() const noexcept { return *root; }

private:
    void removeAll (Node& node, bool deleteComponents);
    /** Frees the node (with the nodes below it) and clears its component's path. */
    static void takeOut (Node& node);

    const bool removeChildrenOnDestruction;
    const bool deleteChildrenOnDestruction;
    std::unique_ptr<Node> root;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentContainer)
};
} // namespace vx
