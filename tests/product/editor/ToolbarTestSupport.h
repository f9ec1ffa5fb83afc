/*
 * Opens an editor and finds its toolbar by type, then the toolbar's parts by name, looking through
 * direct children only.
 */
#pragma once

#include "EditorTestSupport.h"
#include "Painting.h"
#include "WindowInput.h"

#include "product/editor/toolbar/KestToolbar.h"

namespace kest::test
{
/** The open editor with its toolbar across the top. */
struct ToolbarOnPanel
{
    Editor& editor() const { return open.editor(); }
    vx::PluginCore& core() { return open.running.core; }

    KestToolbar& toolbar() const
    {
        for (auto* child : editor().getChildren())
            if (auto* toolbar = dynamic_cast<KestToolbar*> (child))
                return *toolbar;
        ADD_FAILURE() << "the editor holds no toolbar";
        // ADD_FAILURE only records the failure, and there is no toolbar to return a reference to,
        // so the whole test process ends.
        std::abort();
    }

    OpenEditor open;
};

// The first of several children with the same name wins; null when none has it.
inline juce::Component* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

inline juce::Button& button (KestToolbar& toolbar, const juce::String& name)
{
    auto* b = dynamic_cast<juce::Button*> (findChild (toolbar, name));
    EXPECT_NE (b, nullptr) << name;
    return *b;
}

// Back to front in z-order; an unnamed child still adds an empty string.
inline juce::StringArray childNames (juce::Component& parent)
{
    juce::StringArray names;
    for (auto* child : parent.getChildren())
        names.add (child->getName());
    return names;
}
} // namespace kest::test
