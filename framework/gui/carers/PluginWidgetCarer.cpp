/*
 * Ties listening on the core to the object's lifetime and routes refresh to the subclass's
 * refreshContent.
 */
#include "framework/gui/carers/PluginWidgetCarer.h"

namespace vx
{
PluginWidgetCarer::PluginWidgetCarer (PluginCore& c)
    : core (c)
{
    core.addListener (this);
}

PluginWidgetCarer::~PluginWidgetCarer()
{
    core.removeListener (this);
}

void PluginWidgetCarer::refresh()
{
    refreshContent();
}
} // namespace vx
