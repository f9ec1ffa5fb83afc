/*
 * Exercises a container that files components in a tree of named nodes, finds them by paths joined
 * with "/" and writes the path of a registered component into its properties. The tests add
 * components at the root or under a parent path, then look nodes up and remove them by path or by
 * component. Deletion is followed through a list that heap-allocated components append to from
 * their destructors. Components on the stack must come back undeleted, and be released before they
 * go out of scope.
 */
#include "framework/gui/components/ComponentContainer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Container = vx::ComponentContainer;

/** A named component that writes its name into a shared list when it is deleted. */
struct Tracked : juce::Component
{
    Tracked (const juce::String& name, std::vector<juce::String>& deletions)
        : juce::Component (name)
        , deleted (deletions)
    {
    }
    // The base class still exists at this point, so getName() is valid. The list is held by
    // reference and must outlive the component.
    ~Tracked() override { deleted.push_back (getName()); }
    std::vector<juce::String>& deleted;
};

// A component without the property gives an empty string, which is also the path of the root.
juce::String storedPath (const juce::Component& c)
{
    return c.getProperties()[Container::pathProperty].toString();
}
} // namespace

TEST (ComponentContainer, NestedPathsAndARecursiveDeletingRemove)
{
    std::vector<juce::String> deleted;
    Container container ("box", false, false);
    auto* b = new Tracked ("b", deleted);
    auto* c = new Tracked ("c", deleted);
    container.addComponent (*b, true);
    container.addComponent (*c, false, "b");

    EXPECT_EQ (storedPath (*b), "b");
    EXPECT_EQ (storedPath (*c), "b/c");
    EXPECT_EQ (c->getParentComponent(), b);
    EXPECT_TRUE (b->isVisible());
    EXPECT_FALSE (c->isVisible());
    ASSERT_NE (container.findNode ("b/c"), nullptr);
    EXPECT_EQ (container.findNode ("b/c")->component, c);
    EXPECT_EQ (container.findNode ("b/c")->getPath(), "b/c");
    EXPECT_EQ (container.findNode ("B"), nullptr) << "names are case-sensitive";

    // A recursive remove deletes what lies below, whatever the caller asked for the node's own component.
    EXPECT_EQ (container.removeComponent ("b", true, true), nullptr);
    EXPECT_EQ (deleted, (std::vector<juce::String> { "c", "b" }));
    EXPECT_EQ (container.findNode ("b"), nullptr);
    EXPECT_TRUE (container.getRoot().children.empty());
    EXPECT_EQ (container.getNumChildComponents(), 0);
}

TEST (ComponentContainer, ANonRecursiveRemoveHandsTheComponentBackWithItsChildrenAttached)
{
    Container container ("box", false, false);
    juce::Component b ("b"), c ("c"), newB ("b"), newC ("c");
    container.addComponent (b, true);
    container.addComponent (c, true, "b");

    // With both flags false the caller gets the component back. Only b itself loses its path
    // property; c stays its child and is not visited.
    EXPECT_EQ (container.removeComponent (b, false, false), &b);
    EXPECT_EQ (b.getParentComponent(), nullptr);
    EXPECT_FALSE (b.getProperties().contains (Container::pathProperty));
    EXPECT_EQ (c.getParentComponent(), &b);
    EXPECT_EQ (storedPath (c), "b/c") << "a component below keeps its stale path";

    // The stale path now names another component's node, which a remove by component must leave alone.
    container.addComponent (newB, true);
    container.addComponent (newC, true, "b");
    // The path stored in c leads to the node of newC, so a lookup by path alone would detach the
    // wrong component. The null result shows that the node must also hold the component that was
    // passed in.
    EXPECT_EQ (container.removeComponent (c, false, false), nullptr);
    EXPECT_EQ (container.findNode ("b/c")->component, &newC);
    EXPECT_EQ (newC.getParentComponent(), &newB);
    // The components are declared after the container and so are destroyed before it; the tree has
    // to let go of them first.
    container.removeAllComponents (false);
}

TEST (ComponentContainer, NamesThatCannotBeAddressed)
{
    std::vector<juce::String> deleted;
    Container container ("box", false, false);
    auto* first = new Tracked ("same", deleted);
    // Lives on the stack, so the container must not take it for its own: deleting it would free
    // memory that never came from the heap.
    Tracked second ("same", deleted);
    auto* slashed = new Tracked ("x/y", deleted);
    container.addComponent (*first, true);
    container.addComponent (second, true);
    container.addComponent (*slashed, true);

    // The second of two equal names is a child, but no node: the container neither removes nor deletes it.
    EXPECT_EQ (second.getParentComponent(), &container);
    EXPECT_FALSE (second.getProperties().contains (Container::pathProperty));
    EXPECT_EQ (container.findNode ("same")->component, first);
    EXPECT_EQ (container.removeComponent (second, true, false), nullptr);
    EXPECT_EQ (second.getParentComponent(), &container);

    // A name holding the separator gets a node that no path reaches.
    EXPECT_EQ (container.getRoot().children.count ("x/y"), 1u);
    EXPECT_EQ (storedPath (*slashed), "x/y");
    EXPECT_EQ (container.findNode ("x/y"), nullptr);
    EXPECT_EQ (container.removeComponent (*slashed, true, false), nullptr);

    container.removeAllComponents (true);
    // Siblings go in descending order of name, so "x/y" comes before "same". Clearing everything
    // also reaches the node that no path can address.
    EXPECT_EQ (deleted, (std::vector<juce::String> { "x/y", "same" }));
    EXPECT_EQ (second.getParentComponent(), &container);
    // Having no node, this child was passed over by the removal above, so it is detached by hand.
    container.removeChildComponent (&second);
}

TEST (ComponentContainer, PathsThatNameNoNodeChangeNothing)
{
    Container container ("box", false, false);
    juce::Component b ("b"), c ("c");
    container.addComponent (b, true);

    // An unknown name, an unknown child, a trailing separator and a leading one. None of them may
    // be taken for "b", which is on the stack and would not survive a deleting remove.
    for (const auto* path : { "missing", "b/missing", "b/", "/b" })
    {
        EXPECT_EQ (container.removeComponent (path, true, true), nullptr) << path;
        EXPECT_EQ (container.findNode ("b")->component, &b) << path;
    }

    // The empty path is the root: the container itself is never removed through its own tree.
    EXPECT_EQ (container.findNode ("")->component, &container);
    EXPECT_EQ (container.removeComponent ("", true, true), nullptr);
    EXPECT_EQ (container.removeComponent (c, true, true), nullptr) << "an unregistered component has the empty path";
    EXPECT_EQ (b.getParentComponent(), &container);

    // Adding under a parent that does not exist adds nothing and, in a debug build, asserts.
    testing::internal::CaptureStderr();
    container.addComponent (c, true, "missing");
    const auto output = testing::internal::GetCapturedStderr();
#if JUCE_DEBUG
    EXPECT_NE (output.find ("JUCE Assertion failure"), std::string::npos);
#endif
    EXPECT_EQ (c.getParentComponent(), nullptr);
    EXPECT_FALSE (c.getProperties().contains (Container::pathProperty));

    container.removeAllComponents (false);
}

TEST (ComponentContainer, TeardownGoesDeepestFirstAndSiblingsInDescendingOrder)
{
    std::vector<juce::String> deleted;
    {
        // Both flags are true here, unlike in the other tests, which empty the tree themselves.
        // Nothing is removed explicitly: leaving the scope is what deletes the components.
        Container container ("box", true, true);
        for (const auto* name : { "a", "b", "B" })
            container.addComponent (*new Tracked (name, deleted), true);
        for (const auto* name : { "x", "y" })
            container.addComponent (*new Tracked (name, deleted), true, "a");
        container.addComponent (*new Tracked ("z", deleted), true, "b");
        container.addComponent (*new Tracked ("deep", deleted), true, "a/x");
    }
    // At the root the order is b, a, B, because lower case sorts after upper case. Children go
    // before their parent: z before b, and below a first y, then x, which in turn waits for its
    // own child deep.
    EXPECT_EQ (deleted, (std::vector<juce::String> { "z", "b", "y", "deep", "x", "a", "B" }));
}

TEST (ComponentContainer, RemovingAllWithoutDeletingReleasesEveryComponent)
{
    // Declared outside the container's scope, so the checks at the end also show that its
    // destructor leaves released components alone.
    juce::Component a ("a"), x ("x");
    struct Positioner : juce::Component::Positioner
    {
        using juce::Component::Positioner::Positioner;
        void applyNewBounds (const juce::Rectangle<int>&) override {}
    };
    {
        Container container ("box", false, false);
        container.addComponent (a, true);
        container.addComponent (x, true, "a");
        // The component takes ownership of the positioner. A release has to clear it along with
        // the parent and the path, so x keeps nothing from its time in the container.
        x.setPositioner (new Positioner (x));

        container.removeAllComponents (false);
        EXPECT_TRUE (container.getRoot().children.empty());
    }
    EXPECT_EQ (x.getPositioner(), nullptr);
    for (auto* c : { &a, &x })
    {
        EXPECT_EQ (c->getParentComponent(), nullptr);
        EXPECT_FALSE (c->getProperties().contains (Container::pathProperty));
    }
}
