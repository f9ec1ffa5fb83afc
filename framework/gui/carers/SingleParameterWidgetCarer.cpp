/*
 * Turns the core's restore, change and refresh notifications into refresh() calls for one key,
 * dropping those for other keys. The parameter is looked up in the current setup at each use, so
 * no pointer is held across a change of setup.
 */
#include "framework/gui/carers/SingleParameterWidgetCarer.h"

namespace vx
{
SingleParameterWidgetCarer::SingleParameterWidgetCarer (PluginCore& c, const ParameterKey& k)
    : PluginWidgetCarer (c)
    , key (k)
{
}

void SingleParameterWidgetCarer::stateRestored (PluginCore&, int)
{
    if (enabled && hasName() && getParameter() != nullptr)
        refresh();
}

void SingleParameterWidgetCarer::parameterChanged (PluginCore&, const ParameterKey& changed)
{
    if (matches (changed))
        refresh();
}

void SingleParameterWidgetCarer::parameterRefreshRequested (PluginCore&, const ParameterKey& requested)
{
    if (matches (requested))
        refresh();
}

void SingleParameterWidgetCarer::refreshAll()
{
    refresh();
}

Parameter* SingleParameterWidgetCarer::getParameter() const
{
    auto* setup = core.getCurrentSetup();
    return setup != nullptr && hasName() ? setup->getParameter (key) : nullptr;
}

void SingleParameterWidgetCarer::pushUndoEntry()
{
    if (core.pushesUndoOnGestureEnd())
        return;
    // Without a current setup the entry is still pushed, under an empty name.
    auto* setup = core.getCurrentSetup();
    core.pushUndoState (setup != nullptr ? setup->getParameterDisplayName (key) : juce::String());
}
} // namespace vx
