/*
 * Builds the preferences panel on the preference set of a running product session and checks its
 * layout, then the traffic in both directions between widgets and stored values. Clicks go through
 * the message loop, while changes made on the preference set are expected on the widgets at once.
 * The oversampling switch is followed further, into the engine's design and the latency the core
 * reports, which are read after a block has been processed.
 */
#include "MessageLoop.h"
#include "PreferencesFile.h"
#include "ProductSession.h"
#include "ScriptedDialogPresenter.h"

#include "dsp/engine/TPublicEffect.h"
#include "dsp/model/Brenmor.h"
#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferenceIds.h"
#include "product/core/processor/KestSetup.h"
#include "product/core/resources/KestPreferenceIds.h"
#include "product/editor/looks/KestButtonLookAndFeel.h"
#include "product/editor/looks/KestCheckBoxLookAndFeel.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/looks/KestComboBoxLookAndFeel.h"
#include "product/editor/preferences/PreferencesPanel.h"

#include <gtest/gtest.h>

namespace
{
// Keeps a session and a panel working on the same preference set. The session is declared first,
// so it exists before the constructor body asks for the preferences and outlives the panel, which
// is destroyed before it.
struct PanelFixture
{
    PanelFixture()
    {
        EXPECT_NE (session.core, nullptr);
        preferences = vx::PluginResources::getInstance()->getPreferences();
        panel = std::make_unique<PreferencesPanel> (*preferences);
    }

    /** A click as the mouse gives it, handled before this returns. */
    static void click (juce::Button& button)
    {
        // triggerClick posts a message instead of acting at once, so the loop is pumped until the
        // toggle state has changed. A button that does not toggle would wait here in vain, which
        // is why the INFO button is triggered directly in its own test.
        const bool before = button.getToggleState();
        button.triggerClick();
        EXPECT_TRUE (vx::test::pumpUntil ([&] { return button.getToggleState() != before; })) << button.getName();
    }

    vx::test::ProductSession session;
    // Not owned: it comes from the shared plugin resources and is passed to the panel by
    // reference.
    vx::PreferencesSet* preferences = nullptr;
    std::unique_ptr<PreferencesPanel> panel;
};

// What is expected of one switch: its caption, which is also its component name, the id used to
// find it and its value, the key it is saved under, and its place in the panel.
struct Toggle
{
    const char* text;
    int id;
    const char* key;
    juce::Rectangle<int> bounds;
};

// Rows are 20 high and 30 apart. The last switch is 290 wide instead of 340 because the INFO
// button shares its row: the switch ends at 30 + 290 = 320, where the button begins.
const Toggle toggles[] = {
    { "Ask confirmation when losing unsaved changes",
      vx::PreferenceIds::confirmLosingChanges,
      "confirmLosingChanges",
      { 30, 30, 340, 20 } },
    { "Ask confirmation when overwriting another preset",
      vx::PreferenceIds::confirmOverwritingPreset,
      "confirmOverwritingPreset",
      { 30, 60, 340, 20 } },
    { "Show scribbles", KestPreferenceIds::showScribbles, "showScribbles", { 30, 90, 340, 20 } },
    { "Enable oversampling (not recommended)",
      KestPreferenceIds::oversamplingEnable,
      "oversamplingEnable",
      { 30, 120, 290, 20 } },
};

TEST (PreferencesPanel, LaysOutItsWidgetsAndFitsThemWithMirroredMargins)
{
    PanelFixture f;
    auto& panel = *f.panel;
    EXPECT_EQ (panel.getName(), "preferencesPanel");
    // The margins of 30 at the left and top return at the right and bottom: the widest switch ends
    // at 30 + 340 = 370, and the zoom row at 150 + 26 = 176, which gives 400 by 206.
    EXPECT_EQ (panel.getLocalBounds(), juce::Rectangle<int> (0, 0, 400, 206));
    // Four switches, the INFO button, the zoom label and the zoom box.
    EXPECT_EQ (panel.getNumChildComponents(), 7);

    for (const auto& t : toggles)
    {
        auto* toggle = panel.findToggle (t.id);
        ASSERT_NE (toggle, nullptr) << t.text;
        EXPECT_EQ (toggle->getName(), t.text);
        EXPECT_EQ (toggle->getButtonText(), t.text);
        EXPECT_EQ (toggle->getBounds(), t.bounds) << t.text;
        EXPECT_TRUE (toggle->isVisible());
        EXPECT_EQ (&toggle->getLookAndFeel(), &KestCheckBoxLookAndFeel::getInstance());
    }

    auto& info = panel.getInfoButton();
    EXPECT_EQ (info.getName(), "oversamplingWarningButton");
    EXPECT_EQ (info.getButtonText(), "INFO");
    EXPECT_EQ (info.getBounds(), juce::Rectangle<int> (320, 120, 40, 20));
    EXPECT_EQ (&info.getLookAndFeel(), &KestButtonLookAndFeel::getInstance());

    auto& label = panel.getZoomLabel();
    EXPECT_EQ (label.getName(), "Zoom percentage");
    EXPECT_EQ (label.getText(), "Zoom:");
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (30, 150, 142, 26));
    EXPECT_EQ (label.findColour (juce::Label::textColourId), KestColours::text);
    EXPECT_EQ (label.getFont(), KestComboBoxLookAndFeel::getInstance().getPopupMenuFont());
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft));

    auto& box = panel.getZoomBox();
    EXPECT_EQ (box.getName(), "Choose scale percent");
    // The label ends at 30 + 142 = 172, which leaves a gap of 10 before the box.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (182, 150, 100, 26));
    EXPECT_EQ (&box.getLookAndFeel(), &KestComboBoxLookAndFeel::getInstance());
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i) + "=" + juce::String (box.getItemId (i)));
    // The item ids are the percentages themselves, so an id can be stored as the zoom without a
    // table. No id is 0, which a combo box keeps for no selection.
    EXPECT_EQ (items.joinIntoString (" "), "50%=50 75%=75 100%=100 125%=125 150%=150 175%=175 200%=200");
    EXPECT_EQ (box.getSelectedId(), 100);
}

TEST (PreferencesPanel, EachSwitchWritesItsPreferenceAndFollowsIt)
{
    PanelFixture f;
    const auto file = f.session.root.getChildFile ("data/Vantorel/Kest Arvel/preferences.xml");
    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.key);
        auto& toggle = *f.panel->findToggle (t.id);
        // The starting value is read rather than assumed, so the same steps serve switches that
        // begin on and those that begin off.
        const bool stored = (bool) f.preferences->getValue (t.id);
        EXPECT_EQ (toggle.getToggleState(), stored);

        PanelFixture::click (toggle);
        EXPECT_EQ ((bool) f.preferences->getValue (t.id), ! stored);
        // Saved explicitly before the file is read, so the text found there belongs to the click
        // just made.
        f.preferences->save();
        EXPECT_EQ (vx::test::readStoredText (file, t.key), stored ? "false" : "true");

        // The second click covers the other direction and puts the value back for the steps below.
        PanelFixture::click (toggle);
        EXPECT_EQ ((bool) f.preferences->getValue (t.id), stored);
        f.preferences->save();
        EXPECT_EQ (vx::test::readStoredText (file, t.key), stored ? "true" : "false");

        // A change made elsewhere shows on the switch.
        f.preferences->setValue (t.id, ! stored, 0, true);
        EXPECT_EQ (toggle.getToggleState(), ! stored);
        f.preferences->setValue (t.id, stored, 0, true);
        EXPECT_EQ (toggle.getToggleState(), stored);
    }
}

TEST (PreferencesPanel, TheZoomBoxHoldsThePercentageAsItsItemId)
{
    PanelFixture f;
    auto& box = f.panel->getZoomBox();
    // The synchronous notification runs the box's listeners before the call returns, so the
    // preference can be read without pumping messages.
    box.setSelectedId (150, juce::sendNotificationSync);
    EXPECT_EQ ((int) f.preferences->getValue (KestPreferenceIds::userScalePercent), 150);

    f.preferences->setValue (KestPreferenceIds::userScalePercent, 75, 0, true);
    EXPECT_EQ (box.getSelectedId(), 75);

    // A percentage without an item selects nothing; the zoom still applies it elsewhere.
    f.preferences->setValue (KestPreferenceIds::userScalePercent, 110, 0, true);
    // The box falls back to id 0, and the line below makes sure that this does not travel back and
    // overwrite the 110.
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ ((int) f.preferences->getValue (KestPreferenceIds::userScalePercent), 110);
}

TEST (PreferencesPanel, InfoShowsTheOversamplingAdviceAndChangesNothing)
{
    PanelFixture f;
    vx::test::ScriptedDialogPresenter presenter;
    const auto before = f.preferences->getValue (KestPreferenceIds::oversamplingEnable);

    f.panel->getInfoButton().triggerClick();
    ASSERT_TRUE (vx::test::pumpUntil ([&] { return ! presenter.shown.empty(); }));

    // Exactly one dialog: the wait above ends as soon as there is at least one.
    ASSERT_EQ (presenter.shown.size(), 1u);
    const auto& shown = presenter.shown.front();
    EXPECT_EQ (shown.title, "Oversampling");
    EXPECT_EQ (shown.message,
               "In typical usage conditions, aliasing introduced by this processor is below the audible level. "
               "Therefore, it is better NOT to enable oversampling, in order to preserve maximum transparency.\n"
               "Oversampling should only be considered for unconventional uses of the processor, e.g. when pushing "
               "the effect into distortion.");
    EXPECT_EQ (shown.icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_TRUE (shown.native);
    EXPECT_EQ (f.preferences->getValue (KestPreferenceIds::oversamplingEnable), before);
    // Asking for advice must not mark the core's state as changed either.
    EXPECT_FALSE (f.session.core->isDirty());
}

TEST (PreferencesPanel, TheOversamplingSwitchChangesTheEnginePathAndTheReportedLatency)
{
    PanelFixture f;
    auto& core = *f.session.core;
    core.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto playBlock = [&]
    {
        // Silence is enough, because the block is processed for its effect on the engine and the
        // latency, not for its sound.
        buffer.clear();
        core.processBlock (buffer, midi);
    };
    const auto enginePath = [&]
    {
        // The unchecked cast relies on the public effect wrapping a Brenmor. The model is looked
        // up at each call, so no reference is held across a switch.
        auto& model = static_cast<Brenmor&> (core.getKestSetup()->getPublicEffect()->getEffect());
        return model.getDesign().oversampling;
    };

    auto& toggle = *f.panel->findToggle (KestPreferenceIds::oversamplingEnable);
    // The latencies expected below, 0 then 3 then 0, need oversampling to be off at the start.
    ASSERT_FALSE (toggle.getToggleState());
    playBlock();
    EXPECT_EQ (core.getLatencySamples(), 0);
    EXPECT_FALSE (enginePath());

    PanelFixture::click (toggle);
    // The block has to come between the click and the checks, which look at the state after
    // processing.
    playBlock();
    EXPECT_EQ (core.getLatencySamples(), 3);
    EXPECT_TRUE (enginePath());

    PanelFixture::click (toggle);
    playBlock();
    EXPECT_EQ (core.getLatencySamples(), 0);
    EXPECT_FALSE (enginePath());
    core.releaseResources();
}
} // namespace
