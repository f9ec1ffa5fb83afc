/*
 * Filters values coming from the host and turns those that matter into actionFromHost calls.
 * setValue stores the value, drops it during a gesture or when nothing changed, then acts directly
 * or defers through the notifier. Deferred values share one changed flag, so a burst leads to one
 * action that reads the latest stored value.
 */
#include "framework/core/processor/PluginAutomation.h"

#include "framework/core/processor/PluginCore.h"

namespace vx
{
PluginAutomation::ActionFromHostAsyncCaller::ActionFromHostAsyncCaller (PluginAutomation& owner)
    : automation (owner)
{
}

void PluginAutomation::ActionFromHostAsyncCaller::markChanged (bool changed) noexcept
{
    // Only ever raises the flag, so an unchanged value cannot hide an earlier change that has not
    // been acted on.
    if (changed)
        pendingChanged.store (true, std::memory_order_release);
}

void PluginAutomation::ActionFromHostAsyncCaller::handleNotification()
{
    // Reads and clears in one step; a change marked after this is kept for the next notification.
    automation.actOnHostValue (pendingChanged.exchange (false, std::memory_order_acq_rel));
}

PluginAutomation::PluginAutomation (PluginCore& c, const juce::String& parameterID, const juce::String& hostName,
                                    float defaultNormalisedValue)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (parameterID, 0), hostName,
                                           juce::AudioProcessorParameterWithIDAttributes())
    , core (c)
    , defaultValue (defaultNormalisedValue)
    , value (defaultNormalisedValue)
    , asyncCaller (std::make_unique<ActionFromHostAsyncCaller> (*this))
{
}

PluginAutomation::~PluginAutomation()
{
    asyncCaller.reset();
}

void PluginAutomation::parameterValueSet (const ParameterKey&, bool)
{
    sendValueToHost();
}

void PluginAutomation::actOnHostValue (bool changed)
{
    // Lets other code tell, through isActingOnHostValue, that a change stems from the host.
    actingOnHostValue.store (true, std::memory_order_release);
    actionFromHost (changed);
    actingOnHostValue.store (false, std::memory_order_release);
}

void PluginAutomation::setValue (float newValue)
{
    // Stored before any early return, so getValue reports the host's number even when no action
    // follows.
    const bool changed = value.exchange (newValue, std::memory_order_acq_rel) != newValue;

    if (gestureCount.load (std::memory_order_acquire) > 0)
        return; // the core's own gesture owns the value

    // One-shot, and consumed only after the gesture check, so a value ignored during a gesture
    // does not use it up.
    const bool forced = forceNextValue.exchange (false, std::memory_order_acq_rel);
    if (! forced && ! changed && skipUnchangedValues)
        return;

    if (defersOffMessageThread && juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
        ! juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        asyncCaller->markChanged (changed);
        asyncCaller->notify();

        auto* effective = core.getEffectiveProcessor();
        if (effective == nullptr || ! effective->isNonRealtime())
            return;

        // Rendering offline: the message thread may not come round before the next block needs the value.
        juce::Thread::yield();
        // Still pending after the yield means the message thread has not got to it, so this thread
        // acts itself.
        if (asyncCaller->isNotificationPending() && actsAtOnceWhenOffline)
        {
            actOnHostValue (changed);
            if (! keepsDeferredCallAfterOfflineAction)
                asyncCaller->cancelPendingNotification();
        }
        return;
    }

    actOnHostValue (changed);
}
} // namespace vx
