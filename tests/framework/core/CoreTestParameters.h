#pragma once

#include "CoreTestSetups.h"
#include "HostView.h"

#include "framework/core/parameters/BoolParameter.h"
#include "framework/core/parameters/DiscreteParameter.h"
#include "framework/core/processor/PluginAutomation.h"

#include <map>
#include <string>

namespace juce
{
inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    *os << "[" << strings.joinIntoString (", ") << "]";
}
} // namespace juce

namespace vx::test
{
/** A test setup with three plain parameters: "mode" (persistent, five steps), "meter" (not persistent) and "lock"
    (persistent but excluded from presets). Its document keeps the mode's index as "mode". */
class ParameterSetup : public TestSetup
{
public:
    ParameterSetup()
        : mode (1, "mode", "Mode", 0, juce::StringArray { "a", "b", "c", "d", "e" })
        , meter (2, "meter", "Meter", 0, juce::StringArray { "in", "out" })
        , lock (3, "lock", "Lock", false, "Off", "On")
    {
        meter.setPersistent (false);
        lock.setExcluded (true);
    }

    Parameter* getParameter (const ParameterKey& key) override
    {
        if (key.name == "mode")
            return &mode;
        if (key.name == "meter")
            return &meter;
        if (key.name == "lock")
            return &lock;
        return nullptr;
    }

    int applyParameterChange (const ParameterKey& key, int changeFlags) override
    {
        ++applied[key.name.toStdString()];
        return PluginSetup::applyParameterChange (key, changeFlags);
    }

    std::unique_ptr<juce::XmlElement> createXml() override
    {
        auto xml = TestSetup::createXml();
        xml->setAttribute ("mode", mode.getIndex());
        return xml;
    }

    juce::Result restoreFromXml (const juce::XmlElement& xml, int m) override
    {
        mode.setIndex (xml.getIntAttribute ("mode", 0));
        return TestSetup::restoreFromXml (xml, m);
    }

    DiscreteParameter mode, meter;
    BoolParameter lock;
    std::map<std::string, int> applied;
};

/** Makes the core tests build ParameterSetups while it lives. */
struct UsingParameterSetups
{
    UsingParameterSetups()
    {
        setupFactory() = [] { return new ParameterSetup(); };
    }
    ~UsingParameterSetups() { setupFactory() = nullptr; }
};

/** A host parameter on one key that records what the core and the host ask of it. */
class TestAutomation : public PluginAutomation
{
public:
    TestAutomation (PluginCore& c, const juce::String& keyName)
        : PluginAutomation (c, "t" + keyName, keyName, 0.0f)
        , key { 0, keyName }
    {
    }

    bool isLinkedTo (const ParameterKey& k) const override { return k == key; }

    void sendValueToHost() override
    {
        if (auto* s = core.getCurrentSetup())
            setValueNotifyingHost (s->getParameterNormalisedValue (key));
    }

    void parameterValueSet (const ParameterKey& k, bool changed) override
    {
        valueSets.push_back (changed);
        PluginAutomation::parameterValueSet (k, changed);
    }

    void actionFromHost (bool changed) override
    {
        actions.push_back ({ getValue(), changed });
        core.setParameterNormalisedValue (key, getValue(), true, nullptr);
    }

    ParameterKey key;
    std::vector<bool> valueSets;
    std::vector<std::pair<float, bool>> actions;
};

} // namespace vx::test
