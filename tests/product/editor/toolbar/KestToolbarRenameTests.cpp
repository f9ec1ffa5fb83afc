#include "PresetActionsFixture.h"

using kest::test::PresetActions;

TEST (KestToolbarRename, RefusesANameAnotherPresetOfBankZeroHasAndAsksAgainUntilAFreeNameOrCancel)
{
    PresetActions t;
    t.layOut ({ "Cello", "bass", "Air" });
    ASSERT_TRUE (t.choose ("Cello"));
    const auto cello = t.currentId();
    const auto before = t.dump();

    // Another preset's name, in any letter case and with blanks around it, is refused with a message that names it,
    // and the prompt comes back holding what was typed; Cancel then leaves everything as it was.
    t.dialogs.texts = { juce::String (" BASS "), juce::String ("Air"), std::nullopt };
    ASSERT_TRUE (t.choose ("Rename"));
    ASSERT_EQ (t.dialogs.prompted.size(), 3u);
    EXPECT_EQ (t.dialogs.prompted[1].text, " BASS ");
    EXPECT_EQ (t.dialogs.prompted[2].text, "Air");
    EXPECT_EQ (t.messageTitles(), "Name in use / Name in use");
    EXPECT_EQ (t.dialogs.shown[0].message, "\"BASS\" is already the name of the preset \"bass\", choose another name");
    EXPECT_EQ (t.dialogs.shown[1].message, "\"Air\" is already the name of another preset, choose another name");
    EXPECT_EQ (t.dialogs.shown[1].buttonText, "OK");
    EXPECT_EQ (t.dump(), before);
    EXPECT_EQ (t.currentName(), "Cello");

    // A refused name, then a free one: only the free one is stored, and every preset stays in the menu.
    t.dialogs.shown.clear();
    t.dialogs.texts = { juce::String ("air"), juce::String ("Viola") };
    ASSERT_TRUE (t.choose ("Rename"));
    EXPECT_EQ (t.messageTitles(), "Name in use");
    EXPECT_EQ (t.slots(), "0|Viola|1 / 1|bass|1 / 2|Air|1");
    EXPECT_EQ (t.currentName(), "Viola");
    EXPECT_EQ (t.currentId(), cello);
    EXPECT_TRUE (t.presetsMenu().endsWith ("/ Air / bass / Viola (ticked)"));

    // The preset's own name in another letter case is its own, not another's.
    t.dialogs.shown.clear();
    t.dialogs.texts = { juce::String ("VIOLA") };
    ASSERT_TRUE (t.choose ("Rename"));
    EXPECT_EQ (t.messageTitles(), "");
    EXPECT_EQ (t.slots(), "0|VIOLA|1 / 1|bass|1 / 2|Air|1");
    EXPECT_EQ (t.currentName(), "VIOLA");
}

TEST (KestToolbarRename, AnEarlierPresetHiddenBehindTheSameNameCountsAsHoldingIt)
{
    // A database written before names were checked: slots 0 and 2 share a name, and the index shows only slot 2.
    PresetActions t;
    t.layOut ({ "Pad", "Lead", "PAD" });
    ASSERT_TRUE (t.choose ("Pad"));
    ASSERT_EQ (t.currentId(), juce::String (t.user().getPresetId (0, 2)));

    t.dialogs.texts = { juce::String ("pad"), juce::String ("Pad 2") };
    ASSERT_TRUE (t.choose ("Rename"));
    EXPECT_EQ (t.messageTitles(), "Name in use");
    EXPECT_EQ (t.dialogs.shown[0].message, "\"pad\" is already the name of the preset \"Pad\", choose another name");
    EXPECT_EQ (t.slots(), "0|Pad|1 / 1|Lead|1 / 2|Pad 2|1");
    EXPECT_TRUE (t.presetsMenu().endsWith ("/ Lead / Pad / Pad 2 (ticked)")) << "the hidden preset is back";
}
