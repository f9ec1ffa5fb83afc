#pragma once

#include "framework/gui/carers/PluginWidgetCarer.h"

namespace vx
{
/** Shows the name of the preset the current state came from in a label, after its bank's name when asked.
    Message thread only. */
class CurrentPresetNameDisplayCarer : public PluginWidgetCarer
{
public:
    CurrentPresetNameDisplayCarer (PluginCore& core, juce::Label& label);

    void stateRestored (PluginCore& core, int mode) override;
    void sourceChanged (PluginCore& core) override;
    void refreshContent() override;

    /** With the bank shown, a preset of a named bank reads bank name, separator, preset name. */
    void setShowBank (bool shouldShowBank) noexcept { showBank = shouldShowBank; }
    /** Between the bank and the preset name; " - " at first. */
    void setSeparator (const juce::String& newSeparator) { separator = newSeparator; }

private:
    juce::Label& label;
    bool showBank = false;
    juce::String separator { " - " };

    JUCE_DECLARE_NON_COPYABLE (CurrentPresetNameDisplayCarer)
};
} // namespace vx
