/*
 * Ties a component's visibility to the core's dirty flag, which is read afresh on each
 * notification instead of being kept here.
 */
#include "framework/gui/carers/CurrentPresetDirtyIndicatorCarer.h"

namespace vx
{
CurrentPresetDirtyIndicatorCarer::CurrentPresetDirtyIndicatorCarer (PluginCore& c, juce::Component& i)
    : PluginWidgetCarer (c)
    , indicator (i)
{
}

void CurrentPresetDirtyIndicatorCarer::dirtyChanged (PluginCore&)
{
    refresh();
}

void CurrentPresetDirtyIndicatorCarer::refreshContent()
{
    indicator.setVisible (core.isDirty());
}
} // namespace vx
