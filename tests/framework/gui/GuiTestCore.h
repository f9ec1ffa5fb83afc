/*
 * Supplies a minimal plug-in core, setup and engine for the interface tests. The setup owns an
 * engine that copies audio, prepares it in its constructor, and keeps its whole state in one XML
 * attribute. The core lets a test put in its own editor content through a callback.
 */
#pragma once

#include "framework/core/processor/PluginCore.h"

#include <functional>

namespace vx::test
{
/** Passes its input through unchanged. */
class PassThroughEngine : public PluginSetup::Engine
{
public:
    void process (float* const* outputs, const float* const* inputs, int numSamples) override
    {
        // Outputs without a matching input are filled with silence: with one input and two
        // outputs, channel 1 gets zeros instead of stale samples.
        for (int ch = 0; ch < numOutputs; ++ch)
            for (int i = 0; i < numSamples; ++i)
                outputs[ch][i] = ch < numInputs ? inputs[ch][i] : 0.0f;
    }
    void prepare (int ins, int outs, float) override
    {
        numInputs = ins;
        numOutputs = outs;
    }
    void setNumSideChainChannels (int) override {}
    void setTempo (float) override {}
    int getLatencySamples (int) override { return 0; }
    float setParameter (const ParameterKey&, int, float value) override { return value; }

    int numInputs = 2, numOutputs = 2;
};

/** A setup whose XML carries one number. */
class ValueSetup : public PluginSetup
{
public:
    ValueSetup() { engine.prepare (2, 2, 44100.0f); }

    Parameter* getParameter (const ParameterKey&) override { return nullptr; }
    Engine* getEngine() override { return &engine; }
    std::unique_ptr<juce::XmlElement> createXml() override
    {
        auto xml = std::make_unique<juce::XmlElement> ("setup");
        xml->setAttribute ("value", value);
        return xml;
    }
    juce::Result restoreFromXml (const juce::XmlElement& xml, int) override
    {
        // A missing attribute gives -1, which a test can tell from the initial 0; the restore
        // still reports success.
        value = xml.getIntAttribute ("value", -1);
        return juce::Result::ok();
    }

    PassThroughEngine engine;
    int value = 0;
};

/** A completed core whose editor content is made by the test. */
class GuiTestCore : public PluginCore
{
public:
    GuiTestCore()
        : PluginCore (Settings())
    {
        setConstructionCompleted();
    }

    juce::Component* createEditorContent() override
    {
        return makeContent != nullptr ? makeContent (*this) : PluginCore::createEditorContent();
    }

    // Looked up on each createEditorContent() call, so it has to be set before the editor is made.
    // Left empty, the base class's content is used.
    std::function<juce::Component*(GuiTestCore&)> makeContent;
};
} // namespace vx::test
