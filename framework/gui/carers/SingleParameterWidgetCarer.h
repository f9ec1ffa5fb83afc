#pragma once

#include "framework/gui/carers/PluginWidgetCarer.h"

namespace vx
{
/** A carer bound to one parameter key. A key with an empty name binds nothing: the carer then never calls the core
    for it. Message thread only. */
class SingleParameterWidgetCarer : public PluginWidgetCarer
{
public:
    SingleParameterWidgetCarer (PluginCore& core, const ParameterKey& key);

    /** Refreshes when enabled and the restored setup has the parameter. */
    void stateRestored (PluginCore& core, int mode) override;
    using PluginCore::Listener::parameterChanged;
    void parameterChanged (PluginCore& core, const ParameterKey& changed) override;
    using PluginCore::Listener::parameterRefreshRequested;
    void parameterRefreshRequested (PluginCore& core, const ParameterKey& requested) override;

    /** Refreshes the value and whatever the widget takes from the parameter's kind. */
    virtual void refreshAll();

    const ParameterKey& getKey() const noexcept { return key; }
    /** A disabled carer ignores restored states; changes of its own parameter still reach it. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isEnabled() const noexcept { return enabled; }

protected:
    bool hasName() const noexcept { return key.name.isNotEmpty(); }
    bool matches (const ParameterKey& other) const noexcept { return hasName() && other == key; }
    /** The current setup's parameter for the key, or null. */
    Parameter* getParameter() const;
    /** Pushes the current state onto the undo history under the parameter's display name, unless the core pushes
        at gesture end itself. */
    void pushUndoEntry();

    const ParameterKey key;

private:
    bool enabled = true;
};
} // namespace vx
