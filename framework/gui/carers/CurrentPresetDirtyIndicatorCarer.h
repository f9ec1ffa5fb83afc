#pragma once

#include "framework/gui/carers/PluginWidgetCarer.h"

namespace vx
{
/** Shows a component exactly while the core's state differs from its source. Message thread only. */
class CurrentPresetDirtyIndicatorCarer : public PluginWidgetCarer
{
public:
    CurrentPresetDirtyIndicatorCarer (PluginCore& core, juce::Component& indicator);

    void dirtyChanged (PluginCore& core) override;
    void refreshContent() override;

private:
    juce::Component& indicator;

    JUCE_DECLARE_NON_COPYABLE (CurrentPresetDirtyIndicatorCarer)
};
} // namespace vx
