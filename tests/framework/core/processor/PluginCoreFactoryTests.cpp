/*
 * Swaps the factories that PluginCore uses and checks who builds and who owns the result: an
 * editor made for a completed request, and a processor that wraps a core whose construction was
 * never completed. The factories are static and so shared by all cores in the process. Each test
 * therefore keeps the previous factory and puts it back at the end, or later tests would call the
 * one left behind.
 */
#include "CoreTestSetups.h"

#include "framework/core/processor/PluginCore.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

TEST (PluginCoreFactories, TheEditorComesFromTheInstalledFactory)
{
    TestCore core;
    EXPECT_FALSE (core.hasEditor());
    EXPECT_EQ (core.createEditor(), nullptr);

    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p)
            : juce::AudioProcessorEditor (p)
        {
        }
    };
    // Captured by reference in the factory, which must not be called after this test has ended.
    PluginCore* builtFor = nullptr;
    auto previous = PluginCore::setEditorFactory (
        [&] (PluginCore& c) -> juce::AudioProcessorEditor*
        {
            builtFor = &c;
            return new Editor (c);
        });
    EXPECT_TRUE (core.hasEditor());
    // The caller owns the editor that createEditor returns.
    std::unique_ptr<juce::AudioProcessorEditor> editor (core.createEditor());
    EXPECT_NE (dynamic_cast<Editor*> (editor.get()), nullptr);
    EXPECT_EQ (builtFor, &core);
    // Destroys the editor while the core it refers to is still alive.
    editor.reset();
    PluginCore::setEditorFactory (std::move (previous));
}

TEST (PluginCoreFactories, AnUncompletedCoreIsHandedToTheInstalledFailedLoadProcessor)
{
    // A silent processor with the bare minimum of overrides. It owns the core it is given, so
    // deleting the wrapper deletes the core too.
    struct Stand : juce::AudioProcessor
    {
        explicit Stand (std::unique_ptr<juce::AudioProcessor> c)
            : core (std::move (c))
        {
        }
        const juce::String getName() const override { return "stand"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer&) override { b.clear(); }
        using juce::AudioProcessor::processBlock;
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
        std::unique_ptr<juce::AudioProcessor> core;
    };

    auto previous =
        PluginCore::setFailedProcessorFactory ([] (std::unique_ptr<juce::AudioProcessor> core) -> juce::AudioProcessor*
                                               { return new Stand (std::move (core)); });
    // A raw pointer, because ownership moves on the next line. setConstructionCompleted is not
    // called, and that is what sends the core to the failed-load factory.
    auto* core = new TestCore();
    // Owns the Stand, which in turn owns the core. Deleting `core` here as well would free it
    // twice.
    std::unique_ptr<juce::AudioProcessor> processor (core->getAudioProcessor());
    auto* stand = dynamic_cast<Stand*> (processor.get());
    ASSERT_NE (stand, nullptr);
    EXPECT_EQ (stand->core.get(), core) << "the stand owns the core";
    // The core knows its wrapper. The raw pointer may be used here because `processor` still keeps
    // both alive.
    EXPECT_EQ (core->getEffectiveProcessor(), stand);
    PluginCore::setFailedProcessorFactory (std::move (previous));
}
