/*
 * Lays out the preference widgets from top to bottom and ties each switch and the zoom box to the
 * preference set through a carer. One running rectangle carries the position from row to row, so
 * the info button and the zoom row depend on where the last switch ended. Each carer is refreshed
 * right after it is made, so the widgets show stored values before the panel is first seen.
 */
#include "product/editor/preferences/PreferencesPanel.h"

#include "framework/core/resources/PreferenceIds.h"
#include "framework/gui/components/ComponentSizing.h"
#include "product/core/resources/KestPreferenceIds.h"
#include "product/editor/looks/KestButtonLookAndFeel.h"
#include "product/editor/looks/KestCheckBoxLookAndFeel.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/looks/KestComboBoxLookAndFeel.h"

PreferencesPanel::PreferencesPanel (vx::PreferencesSet& set)
    : juce::Component ("preferencesPanel")
    , preferences (set)
{
    struct Switch
    {
        const char* text;
        int preferenceId;
        int width;
    };
    // The loop below runs over toggles, so this table needs exactly as many rows as that array has
    // elements. The info button is placed beside whichever row comes last, so the oversampling row
    // must stay at the end.
    const Switch switches[] = {
        { "Ask confirmation when losing unsaved changes", vx::PreferenceIds::confirmLosingChanges, 340 },
        { "Ask confirmation when overwriting another preset", vx::PreferenceIds::confirmOverwritingPreset, 340 },
        { "Show scribbles", KestPreferenceIds::showScribbles, 340 },
        { "Enable oversampling (not recommended)", KestPreferenceIds::oversamplingEnable, 290 },
    };

    juce::Rectangle<int> bounds;
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        const auto& s = switches[i];
        // Rows are 20 high with gaps of 10, which puts them at y = 30, 60, 90 and 120.
        bounds = { 30, i == 0 ? 30 : bounds.getBottom() + 10, s.width, 20 };
        addPreferenceToggle_ (toggles[i], s.text, s.preferenceId, bounds);
    }

    infoButton = std::make_unique<OversamplingWarningButton> ("oversamplingWarningButton", "INFO");
    infoButton->setLookAndFeel (&KestButtonLookAndFeel::getInstance());
    // bounds still holds the last switch, so the button starts at x = 30 + 290 = 320 on the row at
    // y = 120.
    infoButton->setBounds (bounds.getRight(), bounds.getY(), 40, bounds.getHeight());
    addAndMakeVisible (*infoButton);

    auto& comboLookAndFeel = KestComboBoxLookAndFeel::getInstance();
    zoomLabel = std::make_unique<juce::Label> ("Zoom percentage", "Zoom:");
    zoomLabel->setColour (juce::Label::textColourId, KestColours::text);
    zoomLabel->setFont (comboLookAndFeel.getPopupMenuFont());
    zoomLabel->setJustificationType (juce::Justification::centredLeft);
    zoomLabel->setBounds (30, bounds.getBottom() + 10, 142, 26);

    zoomBox = std::make_unique<juce::ComboBox> ("Choose scale percent");
    for (const auto percent : zoomPercents)
        zoomBox->addItem (juce::String (percent) + "%", percent);
    // The label spans x = 30 to 172 at y = 150, so the box starts at x = 182 on the same line.
    zoomBox->setBounds (zoomLabel->getRight() + 10, zoomLabel->getY(), 100, 26);
    zoomBox->setLookAndFeel (&comboLookAndFeel);
    addAndMakeVisible (*zoomLabel);
    addAndMakeVisible (*zoomBox);

    zoomCarer = std::make_unique<vx::PreferencesSet::ComboBoxCarer> (preferences, KestPreferenceIds::userScalePercent,
                                                                     *zoomBox);
    // Set before the refresh, so that a stored 125 is matched to the item with id 125 and not to a
    // position in the list.
    zoomCarer->setUseItemIds (true);
    zoomCarer->refresh();

    // This needs all children in place: the widest switches end at x = 370 and the zoom row at y =
    // 176, and margins of 30 give 400 × 206.
    vx::setSizeToFitChildren (*this, true, true, true);
}

PreferencesPanel::~PreferencesPanel()
{
    // Carers go before the widgets they watch, and no widget keeps a look-and-feel that outlives it.
    zoomCarer.reset();
    for (auto& toggle : toggles)
        toggle.carer.reset();
    zoomBox->setLookAndFeel (nullptr);
    infoButton->setLookAndFeel (nullptr);
    for (auto& toggle : toggles)
        toggle.button->setLookAndFeel (nullptr);
}

void PreferencesPanel::addPreferenceToggle_ (PreferenceToggleWidgets& out, const juce::String& text, int preferenceId,
                                             juce::Rectangle<int> bounds)
{
    out.button = std::make_unique<juce::ToggleButton> (text);
    out.button->setBounds (bounds);
    out.button->setLookAndFeel (&KestCheckBoxLookAndFeel::getInstance());
    addAndMakeVisible (*out.button);
    out.carer = std::make_unique<vx::PreferencesSet::SwitchCarer> (preferences, preferenceId, *out.button, false, true);
    out.carer->refresh();
}

juce::ToggleButton* PreferencesPanel::findToggle (int preferenceId) const
{
    for (const auto& toggle : toggles)
        if (toggle.carer != nullptr && toggle.carer->getPreferenceId() == preferenceId)
            return toggle.button.get();
    return nullptr;
}
