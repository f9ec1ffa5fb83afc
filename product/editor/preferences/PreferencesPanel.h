#pragma once

#include "framework/core/resources/PreferencesSet.h"
#include "product/editor/preferences/OversamplingWarningButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The content of the preferences window, named "preferencesPanel": four switches, the "INFO" button of the
    oversampling switch and the zoom choice. Each widget writes its preference at once through its carer; nothing
    waits for an OK. Sized to its children with their margins mirrored (400 × 206).
    Message thread only; the preference set must outlive the panel. */
class PreferencesPanel : public juce::Component
{
public:
    /** The zoom percentages offered, in order; each item's id is its percentage. */
    static constexpr std::array<int, 7> zoomPercents { 50, 75, 100, 125, 150, 175, 200 };

    explicit PreferencesPanel (vx::PreferencesSet& preferences);
    ~PreferencesPanel() override;

    /** The switch of a preference, or null. */
    juce::ToggleButton* findToggle (int preferenceId) const;
    OversamplingWarningButton& getInfoButton() const noexcept { return *infoButton; }
    juce::Label& getZoomLabel() const noexcept { return *zoomLabel; }
    juce::ComboBox& getZoomBox() const noexcept { return *zoomBox; }

private:
    struct PreferenceToggleWidgets
    {
        std::unique_ptr<juce::ToggleButton> button;
        std::unique_ptr<vx::PreferencesSet::SwitchCarer> carer;
    };

    /** Places a switch with the text at bounds, binds it to the preference and shows the stored value. */
    void addPreferenceToggle_ (PreferenceToggleWidgets& out, const juce::String& text, int preferenceId,
                               juce::Rectangle<int> bounds);

    vx::PreferencesSet& preferences;
    std::array<PreferenceToggleWidgets, 4> toggles;
    std::unique_ptr<OversamplingWarningButton> infoButton;
    std::unique_ptr<juce::Label> zoomLabel;
    std::unique_ptr<juce::ComboBox> zoomBox;
    std::unique_ptr<vx::PreferencesSet::ComboBoxCarer> zoomCarer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesPanel)
};
