#pragma once

#include "framework/core/processor/PluginCore.h"

namespace vx
{
/** Binds one widget to a core: keeps it showing a parameter or a core property and turns the user's actions on it
    into calls on the core. It is registered with the core for its whole life, holds plain references to the core and
    the widget, and owns neither; both must outlive it. It does not refresh its widget when built: the owner calls
    refresh once afterwards.

    Message thread only: widget callbacks, timers and core notifications all arrive there.
*/
class PluginWidgetCarer : public PluginCore::Listener
{
public:
    explicit PluginWidgetCarer (PluginCore& core);
    ~PluginWidgetCarer() override;

    /** Shows the current value in the widget. */
    virtual void refresh();
    /** Sets the widget from the core without notifying the widget's listeners. */
    virtual void refreshContent() = 0;

    PluginCore& getCore() const noexcept { return core; }

protected:
    PluginCore& core;

private:
    JUCE_DECLARE_NON_COPYABLE (PluginWidgetCarer)
};
} // namespace vx
