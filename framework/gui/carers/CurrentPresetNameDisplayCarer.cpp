/*
 * Writes the source preset's name into a label whenever the core restores a state or changes its
 * source. The text is built anew from the current setup each time.
 */
#include "framework/gui/carers/CurrentPresetNameDisplayCarer.h"

namespace vx
{
CurrentPresetNameDisplayCarer::CurrentPresetNameDisplayCarer (PluginCore& c, juce::Label& l)
    : PluginWidgetCarer (c)
    , label (l)
{
}

void CurrentPresetNameDisplayCarer::stateRestored (PluginCore&, int)
{
    refresh();
}

void CurrentPresetNameDisplayCarer::sourceChanged (PluginCore&)
{
    refresh();
}

void CurrentPresetNameDisplayCarer::refreshContent()
{
    auto* setup = core.getCurrentSetup();
    // Without a setup the label keeps its last text.
    if (setup == nullptr)
        return;

    auto text = setup->getSourcePresetName();
    if (showBank && setup->getSourceBankName().isNotEmpty())
        text = setup->getSourceBankName() + separator + text;
    label.setText (text, juce::dontSendNotification);
}
} // namespace vx
