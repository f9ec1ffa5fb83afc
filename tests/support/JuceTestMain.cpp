#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The cases run on the thread that owns JUCE's message manager, so they may pump the message loop themselves.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
