#pragma once

#include "framework/core/parameters/ParameterKey.h"
#include "framework/core/threads/RealtimeSafeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace vx
{
class PluginCore;

/** A host parameter standing in front of one core parameter: host values reach the core on the message thread,
    the core's values reach the host inside gestures and after restores.

    setValue runs on any host thread: off the message thread it only stores atomics and raises a real-time
    notifier, so it never blocks or allocates. Everything else runs on the message thread.
*/
class PluginAutomation : public juce::AudioProcessorParameterWithID
{
public:
    /** Carries deferred host values to the message thread; several values before it fires act once. */
    class ActionFromHostAsyncCaller : public RealtimeSafeNotifier
    {
    public:
        explicit ActionFromHostAsyncCaller (PluginAutomation& owner);
        void handleNotification() override;

        void markChanged (bool changed) noexcept;

    private:
        PluginAutomation& automation;
        std::atomic<bool> pendingChanged { false };
    };

    PluginAutomation (PluginCore& core, const juce::String& parameterID, const juce::String& name, float defaultValue);
    ~PluginAutomation() override;

    float getValue() const override { return value.load (std::memory_order_acquire); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }
    bool isOrientationInverted() const override { return false; }
    bool isAutomatable() const override { return true; }
    bool isMetaParameter() const override { return false; }

    virtual bool isLinkedTo (const ParameterKey& key) const = 0;
    virtual void sendValueToHost() = 0;
    /** A core value was set on a key in a gesture of this automation; sends it to the host by default. */
    virtual void parameterValueSet (const ParameterKey& key, bool changed);
    virtual void actionFromHost (bool changed) = 0;
    virtual void addedToCore() {}

    bool skipsUnchangedValues() const noexcept { return skipUnchangedValues; }
    bool skipsUnchangedParameterSets() const noexcept { return skipUnchangedParameterSets; }

    /** The core's gesture bookkeeping (message thread); host values are ignored while the count is above 0. */
    int getGestureCount() const noexcept { return gestureCount.load (std::memory_order_acquire); }
    void setGestureCount (int count) noexcept { gestureCount.store (count, std::memory_order_release); }
    void setForceNextValue() noexcept { forceNextValue.store (true, std::memory_order_release); }
    bool isActingOnHostValue() const noexcept { return actingOnHostValue.load (std::memory_order_acquire); }

    PluginCore& getCore() const noexcept { return core; }
    ActionFromHostAsyncCaller& getAsyncCaller() noexcept { return *asyncCaller; }

protected:
    PluginCore& core;

private:
    void actOnHostValue (bool changed);

    const float defaultValue;
    std::atomic<float> value;

    const bool skipUnchangedValues = true;
    const bool skipUnchangedParameterSets = true;
    const bool defersOffMessageThread = true;
    const bool actsAtOnceWhenOffline = true;
    const bool keepsDeferredCallAfterOfflineAction = true;

    std::atomic<int> gestureCount { 0 };
    std::atomic<bool> forceNextValue { false };
    std::atomic<bool> actingOnHostValue { false };
    std::unique_ptr<ActionFromHostAsyncCaller> asyncCaller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAutomation)
};
} // namespace vx
