/*
 * Keeps a tree of named nodes beside the component hierarchy and stores each node's path on its
 * component, so removal can start from a path or from the component. Adding links both structures,
 * while removal detaches the component first and frees its node after that. A name or path is
 * resolved from the root on each call, and the root node stands for the container itself.
 */
#include "framework/gui/components/ComponentContainer.h"

namespace vx
{
const juce::Identifier ComponentContainer::pathProperty ("vx_componentPath");

juce::String ComponentContainer::Node::getPath() const
{
    juce::StringArray names;
    // Stops at the root, whose name is left out: a node "b" under a top-level "a" gives "a/b".
    for (auto* node = this; node->parent != nullptr; node = node->parent)
        names.insert (0, node->name);
    return names.joinIntoString ("/");
}

ComponentContainer::ComponentContainer (const juce::String& name, bool removeOnDestruction, bool deleteOnDestruction)
    : PaintableComponent (name)
    , removeChildrenOnDestruction (removeOnDestruction)
    , deleteChildrenOnDestruction (deleteOnDestruction)
    , root (std::make_unique<Node>())
{
    root->component = this;
}

ComponentContainer::~ComponentContainer()
{
    // Has to run before the root is freed, because the removal finds the components through the
    // nodes.
    if (removeChildrenOnDestruction)
        removeAllComponents (deleteChildrenOnDestruction);
    root.reset();
}

ComponentContainer::Node* ComponentContainer::findNode (const juce::String& path) const
{
    juce::StringArray pieces;
    // An empty path gives no tokens, so the loop below is skipped and the root is returned.
    pieces.addTokens (path, "/", {});

    auto* node = root.get();
    for (const auto& piece : pieces)
    {
        const auto found = node->children.find (piece);
        if (found == node->children.end())
            return nullptr;
        node = found->second.get();
    }
    return node;
}

void ComponentContainer::addComponent (juce::Component& component, bool makeVisible, const juce::String& parentPath)
{
    auto* parent = findNode (parentPath);
    if (parent == nullptr)
    {
        jassertfalse; // callers name a node they added before
        return;
    }

    if (makeVisible)
        parent->component->addAndMakeVisible (component);
    else
        parent->component->addChildComponent (component);

    const auto name = component.getName();
    if (parent->children.count (name) > 0)
        return;

    auto node = std::make_unique<Node>();
    node->parent = parent;
    node->name = name;
    node->component = &component;
    // Needs parent and name set first, since getPath() builds the path from them.
    component.getProperties().set (pathProperty, node->getPath());
    parent->children.emplace (name, std::move (node));
}

juce::Component* ComponentContainer::removeComponent (const juce::String& path, bool deleteComponent, bool recursive)
{
    auto* node = findNode (path);
    // The root is the container itself, which no caller may remove or delete through its own tree.
    if (node == nullptr || node == root.get())
        return nullptr;

    if (recursive)
        removeAll (*node, true);

    // Read out now because takeOut frees the node while the component is still needed.
    auto* component = node->component;
    if (auto* owner = component->getParentComponent())
        owner->removeChildComponent (component);

    // Without recursive, the nodes below go too, but their components stay attached to this one
    // and keep their stored paths.
    takeOut (*node);

    if (deleteComponent)
    {
        delete component;
        return nullptr;
    }
    return component;
}

juce::Component* ComponentContainer::removeComponent (juce::Component& component, bool deleteComponent, bool recursive)
{
    const auto path = component.getProperties()[pathProperty].toString();
    // A stale path, left on a component whose node went with an ancestor's, may name another component's node now.
    auto* node = findNode (path);
    if (node == nullptr || node->component != &component)
        return nullptr;
    return removeComponent (path, deleteComponent, recursive);
}

void ComponentContainer::removeAllComponents (bool deleteComponents)
{
    removeAll (*root, deleteComponents);
}

void ComponentContainer::removeAll (Node& node, bool deleteComponents)
{
    if (node.children.empty())
        return;

    // The names are copied because takeOut erases from the map, which would invalidate an iterator
    // over it.
    juce::StringArray names;
    for (const auto& child : node.children)
        names.add (child.first);

    // No positioner may outlive the components it refers to.
    for (int i = names.size(); --i >= 0;)
        node.children.at (names[i])->component->setPositioner (nullptr);

    for (int i = names.size(); --i >= 0;)
    {
        auto& child = *node.children.at (names[i]);
        if (! child.children.empty())
            removeAll (child, deleteComponents);

        auto* component = child.component;
        if (auto* owner = component->getParentComponent())
            owner->removeChildComponent (component);

        // Clears a property on the component, so the delete below can only follow it.
        takeOut (child);

        if (deleteComponents)
            delete component;
    }
}

void ComponentContainer::takeOut (Node& node)
{
    node.component->getProperties().remove (pathProperty);
    // Destroys the node itself, so the caller's reference dangles from here on.
    node.parent->children.erase (node.name);
}
} // namespace vx
