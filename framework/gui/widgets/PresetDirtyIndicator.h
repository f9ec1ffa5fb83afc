#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** A filled dot shown while the current state differs from the stored preset; its owner shows and hides it. The dot
    is as large as the shorter side allows and placed by the justification. Message thread only. */
class PresetDirtyIndicator : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum ColourIds
    {
        /** The dot's colour, looked up through the parents; the owner sets it. */
        indicatorColourId = 0x20002390,
    };

    explicit PresetDirtyIndicator (const juce::String& name);

    /** Where the dot sits when the component is not square; top-left at construction. */
    void setJustification (juce::Justification newJustification);
    juce::Justification getJustification() const noexcept { return justification; }

    void paint (juce::Graphics& g) override;

private:
    juce::Justification justification { juce::Justification::topLeft };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDirtyIndicator)
};
} // namespace vx
