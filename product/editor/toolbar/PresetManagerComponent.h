#pragma once

#include "framework/gui/looks/FlatScrollBarLookAndFeel.h"
#include "framework/presets/browser/PluginPresetManagerComponent.h"
#include "product/editor/looks/KestButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's preset browser restyled for the banks-and-presets panel: two columns, BANKS on the left and
    PRESETS on the right, in the product's colours, fonts, flat scroll bars and buttons, the trash drawing on the
    remove and clear buttons, and no preset flags. It is the drag container of the row drags inside its lists.
    Message thread only. */
class PresetManagerComponent : public vx::PluginPresetManagerComponent, public juce::DragAndDropContainer
{
public:
    /** A browser of the core's user database, named "PresetManagerComponent". */
    explicit PresetManagerComponent (vx::PluginCore& core);
    ~PresetManagerComponent() override;

    void layoutComponents() override;
    /** The base's row with the row font, one pixel shorter, so a line of the list's background parts the rows. */
    void paintBankRow (juce::Graphics& g, int bankIndex, int width, int height, bool selected, bool enabled,
                       int row) override;
    void paintPresetRow (juce::Graphics& g, int bankIndex, int presetIndex, int width, int height, bool selected,
                         bool enabled) override;

private:
    juce::Font rowFont;
    KestButtonLookAndFeel buttonLookAndFeel;
    strata::FlatScrollBarLookAndFeel scrollBarLookAndFeel;
    juce::Label banksLabel { "banksLabel", "BANKS" };
    juce::Label presetsLabel { "presetsLabel", "PRESETS" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerComponent)
};
