#include "ListDropSupport.h"

using namespace vx;
using namespace vx::test;

namespace
{
const juce::Colour marker (0xff10e020);

struct DropPosition : ListDropFixture, ::testing::Test
{
    DropPosition()
    {
        layOut ({ { "A", { "a0", "a1", "a2" } }, { "B", {} }, { "C", {} }, { "D", {} }, { "E", {} }, { "F", {} } });
        core.getProperties().clear();
        open();
        browser->setColour (PluginPresetManagerComponent::dropMarkerColourId, marker);
        for (auto* list : lists())
            list->setRowHeight (20);
        browser->bankListBox->selectRow (0);
    }

    std::vector<juce::ListBox*> lists() const { return { browser->bankListBox, browser->presetListBox }; }

    /** The rows of the list's picture, top to bottom, that hold the marker's colour at x. */
    static juce::Array<int> markedRows (juce::Component& list, int x)
    {
        const auto image = list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);
        juce::Array<int> rows;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) == marker)
                rows.add (y);
        return rows;
    }
};
} // namespace

TEST_F (DropPosition, FileDragsAreWantedByExtensionCaseIgnoredAndNeverMixed)
{
    struct Case
    {
        juce::StringArray files;
        bool bankList, presetList;
    };
    const std::vector<Case> cases {
        { { "/d/A.VRB", "/d/b.vrb" }, true, false },
        { { "/d/a.vrp", "/d/B.Vrp", "/d/c.vrp" }, true, true },
        { { "/d/a.vrb", "/d/b.vrp" }, false, false },
        { { "/d/a.vrp", "/d/b.vrb" }, false, false },
        { { "/d/a.xml" }, false, false },
        { { "/d/vrp" }, false, false },
        { { "/d/a.vrp.txt" }, false, false },
        { {}, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files.joinIntoString (" "));
        EXPECT_EQ (browser->bankListBox->isInterestedInFileDrag (c.files), c.bankList);
        EXPECT_EQ (browser->presetListBox->isInterestedInFileDrag (c.files), c.presetList);
    }

    // Replacing slots takes one file at a time.
    auto& fixedBrowser = openFixed (4);
    EXPECT_TRUE (fixedBrowser.presetListBox->isInterestedInFileDrag ({ "/d/a.vrp" }));
    EXPECT_FALSE (fixedBrowser.presetListBox->isInterestedInFileDrag ({ "/d/a.vrp", "/d/b.vrp" }));
}

TEST_F (DropPosition, TheDropRowFollowsThePointerByTheHalvesOfTheRows)
{
    // Six banks and three slots, rows 20 high: the lower half of a row means before the next one.
    struct Case
    {
        int x, y, bankRow, presetRow;
    };
    const std::vector<Case> cases {
        { 60, -3, 0, 0 },   // above the list
        { 60, 2, 0, 0 },    // upper half of row 0
        { 60, 10, 0, 0 },   // the middle itself still counts as the upper half
        { 60, 11, 1, 1 },   // lower half of row 0
        { 60, 62, 3, 3 },   // upper half of row 3
        { 60, 75, 4, 3 },   // lower half of row 3: before row 4, or past the last slot
        { 60, 119, 6, 3 },  // lower half of the last bank row
        { 60, 120, 6, 3 },  // at the bottom of the last row
        { 60, 150, 6, 3 },  // below the rows
        { -4, 45, -1, 1 },  // beside the list, by row 2: no bank position; the preset list takes row 0's lower half
        { -4, 5, -1, 0 },   // beside the list, in row 0's upper half
        { 400, 30, -1, 1 }, // right of the list
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        browser->bankListBox->fileDragMove ({ "/d/a.vrb" }, c.x, c.y);
        EXPECT_EQ (browser->bankListBox->getDropRow(), c.bankRow);
        browser->presetListBox->fileDragMove ({ "/d/a.vrp" }, c.x, c.y);
        EXPECT_EQ (browser->presetListBox->getDropRow(), c.presetRow);
    }

    // An empty list takes every drop at its start; row drags follow the same rule.
    browser->bankListBox->selectRow (1);
    browser->presetListBox->fileDragMove ({ "/d/a.vrp" }, 60, 90);
    EXPECT_EQ (browser->presetListBox->getDropRow(), 0);
    browser->bankListBox->itemDragMove (rowDrag (*browser->bankListBox, 0, { 60, 75 }));
    EXPECT_EQ (browser->bankListBox->getDropRow(), 4);
}

TEST_F (DropPosition, TheMarkerIsABarOverTheTopOfTheDropRowOrAFrameOnTheSlotReplaced)
{
    auto& banks = *browser->bankListBox;
    EXPECT_TRUE (markedRows (banks, 150).isEmpty());

    // The lower half of row 3: the bar is at the top of row 4, three pixels across y 80.
    banks.fileDragMove ({ "/d/a.vrb" }, 60, 75);
    EXPECT_EQ (markedRows (banks, 150), juce::Array<int> ({ 79, 80, 81 }));
    EXPECT_EQ (markedRows (banks, 0), juce::Array<int> ({ 79, 80, 81 }));

    // Below the last row: at the bottom of the rows.
    banks.fileDragMove ({ "/d/a.vrb" }, 60, 140);
    EXPECT_EQ (markedRows (banks, 150), juce::Array<int> ({ 119, 120, 121 }));

    // A drag that leaves takes its marker along.
    banks.fileDragExit ({ "/d/a.vrb" });
    EXPECT_EQ (banks.getDropRow(), -1);
    EXPECT_TRUE (markedRows (banks, 150).isEmpty());
    banks.itemDragMove (rowDrag (banks, 0, { 60, 30 }));
    banks.itemDragExit (rowDrag (banks, 0, { 60, 30 }));
    EXPECT_TRUE (markedRows (banks, 150).isEmpty());

    // Replacing a slot outlines it: the frame's top and bottom lines, and its sides.
    auto& fixedBrowser = openFixed (4);
    fixedBrowser.setColour (PluginPresetManagerComponent::dropMarkerColourId, marker);
    fixedBrowser.bankListBox->selectRow (0);
    auto& slots = *fixedBrowser.presetListBox;
    slots.setRowHeight (20);
    slots.fileDragMove ({ "/d/a.vrp" }, 60, 45);
    EXPECT_EQ (slots.getDropRow(), 2);
    EXPECT_EQ (markedRows (slots, 150), juce::Array<int> ({ 40, 59 }));
    EXPECT_EQ (markedRows (slots, 0).size(), 20);

    // Past the last slot or beside the list nothing would be replaced.
    slots.fileDragMove ({ "/d/a.vrp" }, 60, 95);
    EXPECT_EQ (slots.getDropRow(), -1);
    slots.fileDragMove ({ "/d/a.vrp" }, -2, 45);
    EXPECT_EQ (slots.getDropRow(), -1);
}

TEST_F (DropPosition, APresetListWhoseBankIsRefusedOffersNoPositionToFiles)
{
    browser->disabledBanks.add (0);
    browser->presetListBox->fileDragMove ({ "/d/a.vrp" }, 60, 30);
    EXPECT_EQ (browser->presetListBox->getDropRow(), -1);
    EXPECT_TRUE (markedRows (*browser->presetListBox, 150).isEmpty());

    browser->disabledBanks.clear();
    browser->presetListBox->fileDragMove ({ "/d/a.vrp" }, 60, 30);
    EXPECT_EQ (browser->presetListBox->getDropRow(), 1);
}

TEST_F (DropPosition, OnlyRowsOfTheSameListMayBeDragged)
{
    auto& banks = *browser->bankListBox;
    auto& presets = *browser->presetListBox;
    EXPECT_TRUE (banks.isInterestedInDragSource (rowDrag (banks, 0, {})));
    EXPECT_FALSE (banks.isInterestedInDragSource (rowDrag (presets, 0, {})));
    EXPECT_TRUE (presets.isInterestedInDragSource (rowDrag (presets, 0, {})));
    EXPECT_FALSE (presets.isInterestedInDragSource (rowDrag (banks, 0, {})));
    EXPECT_FALSE (presets.isInterestedInDragSource ({ juce::var (0), browser.get(), {} }));
}
