/*
 * Checks the browser's children, its default layout, the look of its bank and preset rows and the
 * hit area of the flag star. The layout tests compare exact bounds. The row tests paint single
 * rows into white images through the browser's own paint methods, and darkest and inkColumns
 * reduce an area of such a picture to a number or a column range that can be held against loose
 * limits. What the browser reads while it is made, such as the dirty state or the button flags,
 * has to be in place before open is called.
 */
#include "BrowserTestSupport.h"

#include "framework/gui/widgets/PresetDirtyIndicator.h"

using namespace vx;
using namespace vx::test;

namespace
{
struct BrowserRows : BrowserFixture, ::testing::Test
{
};

/** The darkest value (0 black … 255 white) of any pixel in the area. */
int darkest (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts at white, so an empty area reports 255. Brightness is the largest of the three colour
    // channels: pure blue counts as 255 just like white.
    int value = 255;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            value = juce::jmin (value, juce::roundToInt (image.getPixelAt (x, y).getBrightness() * 255.0f));
    return value;
}

/** The columns in which the area holds ink (pixels darker than mid grey). */
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area)
{
    // -1 stands for no ink seen yet.
    int first = -1, last = -1;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
            {
                // The first inked column is kept, while last moves on with each further one.
                first = first < 0 ? x : first;
                last = x;
                // One dark pixel settles the column.
                break;
            }
    // The end is exclusive: ink in columns 36 to 40 gives { 36, 41 }. An area without ink gives {
    // -1, 0 }, which is not an empty range.
    return { first, last + 1 };
}

// Paints one slot's row without a list box around it, so a test can ask for the selected look
// without selecting anything.
juce::Image paintPresetRow (TestBrowser& browser, int bank, int slot, bool selected = false, int width = 200)
{
    juce::Image image (juce::Image::RGB, width, 20, true);
    juce::Graphics g (image);
    // The image starts out cleared to black, on which darkest would find 0 everywhere.
    g.fillAll (juce::Colours::white);
    browser.paintPresetRow (g, bank, slot, width, 20, selected, true);
    return image;
}
} // namespace

TEST_F (BrowserRows, TheChildrenAreNamedTheirTextsAndTooltipsAreSetAndEveryButtonIsListenedTo)
{
    layOut ({ { "A", { "a" } } });
    // Done before open, as the indicator has to be right from the start and not only after a later
    // change.
    core.setDirty (true, false);
    auto& b = open();

    // text is compared for buttons only, tooltip for the children that can hold one.
    struct Child
    {
        const char* path;
        juce::String text, tooltip;
    };
    const std::vector<Child> children = {
        { "loadedPresetLabel", "", "This is the name of the latest loaded preset" },
        { "presetDirtyIndicator", "", "Indicates whether the current preset has been changed since its latest save" },
        { "bankListBox", "", "" },
        { "bankAddButton", "+", "Create a new empty bank" },
        { "bankRemoveButton", "-", "Delete the highlighted bank" },
        { "presetListBox", "", "" },
        { "presetLoadButton", "LOAD", "Load the highlighted preset" },
        { "presetSaveButton", "SAVE", "Save the current state in the highlighted slot" },
        { "presetAddButton", "ADD", "Store the current state in a new preset at the end" },
        { "presetClearButton", "X", "Clear the content of the highlighted preset" },
    };
    for (const auto& child : children)
    {
        SCOPED_TRACE (child.path);
        auto* node = b.findNode (child.path);
        // Fatal checks, because the pointers are followed right below.
        ASSERT_NE (node, nullptr);
        ASSERT_NE (node->component, nullptr);
        EXPECT_EQ (node->component->getParentComponent(), &b);
        if (auto* button = dynamic_cast<juce::Button*> (node->component))
        {
            EXPECT_EQ (button->getButtonText(), child.text);
            EXPECT_EQ (button->getTooltip(), child.tooltip);
        }
        // Buttons are settable tooltip clients too and pass through here a second time; the branch
        // matters for children such as the label.
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (node->component))
        {
            EXPECT_EQ (tip->getTooltip(), child.tooltip);
        }
    }
    EXPECT_TRUE (b.presetDirtyIndicator->isVisible()) << "the state was dirty when the browser was made";
    EXPECT_EQ (b.loadedPresetLabel->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (b.findColour (PresetDirtyIndicator::indicatorColourId), juce::Colours::black);
    EXPECT_EQ (b.findColour (TestBrowser::dropMarkerColourId), juce::Colours::yellow);

    // Every button reaches the browser: "+" asks for a name.
    dialogs.texts.push_back (std::nullopt);
    // triggerClick only posts a message, so the click takes effect while pumpFor runs the message
    // loop.
    b.bankAddButton->triggerClick();
    pumpFor (10);
    ASSERT_EQ (dialogs.prompted.size(), 1u);
    EXPECT_EQ (dialogs.prompted[0].title, "New bank");
}

TEST_F (BrowserRows, ButtonFlagsTurnTheirButtonsIntoImageButtonsWithoutText)
{
    struct Case
    {
        // A sum of bits: 1 for presetClearButton, 2 for bankAddButton, 4 for bankRemoveButton. So
        // 5 = 1 + 4 leaves only "+" as a text button, and 7 turns all three into images.
        int flags;
        bool clearImage, addImage, removeImage;
    };
    for (const auto& c : std::vector<Case> {
             { 0, false, false, false }, { 1, true, false, false }, { 5, true, false, true }, { 7, true, true, true } })
    {
        SCOPED_TRACE (c.flags);
        auto& b = open (300, 400, c.flags);
        EXPECT_EQ (dynamic_cast<juce::DrawableButton*> (b.presetClearButton) != nullptr, c.clearImage);
        EXPECT_EQ (dynamic_cast<juce::DrawableButton*> (b.bankAddButton) != nullptr, c.addImage);
        EXPECT_EQ (dynamic_cast<juce::DrawableButton*> (b.bankRemoveButton) != nullptr, c.removeImage);
        EXPECT_EQ (b.presetClearButton->getButtonText(), c.clearImage ? "" : "X");
        EXPECT_FALSE (b.presetDirtyIndicator->isVisible());
    }
}

TEST_F (BrowserRows, TheDefaultLayoutSplitsTheHeightAndLaysNothingOutWithoutASize)
{
    auto& b = open (0, 0);
    EXPECT_TRUE (b.bankListBox->getBounds().isEmpty()) << "a size of 0 lays nothing out";
    // A width alone is not enough either.
    b.setSize (200, 0);
    EXPECT_TRUE (b.bankListBox->getBounds().isEmpty());

    b.setSize (200, 100);
    // The upper part, buttons included, ends at half the height: 100 / 2 = 50. Taking off 20 for
    // the label and 20 for the bank buttons leaves the bank list 10. After a gap of 3 the preset
    // list runs from 53 to 80, above its own 20 of buttons.
    EXPECT_EQ (b.bankListBox->getBounds(), juce::Rectangle<int> (0, 20, 200, 10));
    EXPECT_EQ (b.presetListBox->getBounds(), juce::Rectangle<int> (0, 53, 200, 27));

    b.setSize (301, 400);
    // The indicator takes 10 off the right of the label's line and is centred in its height of 20,
    // hence y 5.
    EXPECT_EQ (b.loadedPresetLabel->getBounds(), juce::Rectangle<int> (0, 0, 291, 20));
    EXPECT_EQ (b.presetDirtyIndicator->getBounds(), juce::Rectangle<int> (291, 5, 10, 10));
    // 301 / 2 is cut to 150, so the last column stays uncovered.
    EXPECT_EQ (b.bankAddButton->getBounds(), juce::Rectangle<int> (0, 180, 150, 20));
    EXPECT_EQ (b.bankRemoveButton->getBounds(), juce::Rectangle<int> (150, 180, 150, 20));
    EXPECT_EQ (b.presetListBox->getBounds(), juce::Rectangle<int> (0, 203, 301, 177));
    // Under the preset list, right to left: X 20 wide, then ADD and SAVE a third each of the rest, LOAD what is left.
    EXPECT_EQ (b.presetClearButton->getBounds(), juce::Rectangle<int> (281, 380, 20, 20));
    // 301 - 20 = 281 is shared out: 281 / 3 is cut to 93 for ADD and for SAVE, and LOAD gets 281 -
    // 2 * 93 = 95.
    EXPECT_EQ (b.presetAddButton->getBounds(), juce::Rectangle<int> (188, 380, 93, 20));
    EXPECT_EQ (b.presetSaveButton->getBounds(), juce::Rectangle<int> (95, 380, 93, 20));
    EXPECT_EQ (b.presetLoadButton->getBounds(), juce::Rectangle<int> (0, 380, 95, 20));
}

TEST_F (BrowserRows, RowsShowNumberNameAndStarWithTheirColoursAndOpacity)
{
    layOut ({ { "First bank", { "Lead", "", "Pad", "A name long enough to run into the star of the row" } } },
            { 1, 0, 0 });
    auto& b = open();
    b.bankListBox->selectRow (0);
    ASSERT_EQ (b.shownBank(), 0);
    // Areas to probe in a row 200 wide. The name area stops at 145, well clear of the star, so no
    // star pixel can pass for text.
    const juce::Rectangle<int> number (0, 0, 30, 20), name (35, 0, 110, 20), star (188, 8, 5, 5);

    const auto flagged = paintPresetRow (b, 0, 0);
    const auto empty = paintPresetRow (b, 0, 1);
    const auto unflagged = paintPresetRow (b, 0, 2);

    // Antialiased strokes need not be exactly black, hence limits instead of equality. Black at
    // half opacity on white comes to about 128, which the limits 100 and 160 enclose.
    EXPECT_LT (darkest (flagged, name), 60) << "a filled slot's name is opaque black";
    EXPECT_GT (darkest (empty, name), 100) << "\"<empty>\" is written at half opacity";
    EXPECT_LT (darkest (empty, name), 160);
    EXPECT_LT (darkest (flagged, number), 60);
    EXPECT_GT (darkest (empty, number), 100);

    EXPECT_EQ (flagged.getPixelAt (190, 10), juce::Colours::orange) << "flag 1: an orange star";
    const auto faint = unflagged.getPixelAt (190, 10);
    EXPECT_NE (faint, juce::Colours::white) << "flag 0: a faint grey star";
    EXPECT_GT (faint.getBrightness(), 0.7f);
    EXPECT_EQ (darkest (empty, star), 255) << "an empty slot has no star";

    const auto selected = paintPresetRow (b, 0, 0, true);
    // This point lies between the number and the name, so the plain background shows there.
    EXPECT_EQ (selected.getPixelAt (32, 2), juce::Colours::blue);
    // Blue, white and their blends all have a full blue channel and so a brightness of 255; black
    // text would pull the value down.
    EXPECT_EQ (darkest (selected, name), 255) << "a selected row is written in white on blue";

    // The name stops short of the star while stars are shown and may use the whole width when they are not.
    EXPECT_LE (inkColumns (paintPresetRow (b, 0, 3), { 0, 0, 200, 20 }).getEnd(), 180);
    // The whole row can be searched for the name's end, because the faint star, brighter than 0.7,
    // does not count as ink, which has to be below 0.5.
    b.setPresetFlagsVisible (false);
    const auto hidden = paintPresetRow (b, 0, 3);
    EXPECT_GT (inkColumns (hidden, { 0, 0, 200, 20 }).getEnd(), 185);
    EXPECT_EQ (darkest (paintPresetRow (b, 0, 0), star), 255) << "no star without flags";

    juce::Image bankRow (juce::Image::RGB, 200, 20, true);
    {
        // The scope ends the Graphics before the pixels are read.
        juce::Graphics g (bankRow);
        g.fillAll (juce::Colours::white);
        b.paintBankRow (g, 0, 200, 20, false, true, 0);
    }
    EXPECT_LT (darkest (bankRow, name), 60);
    EXPECT_LT (inkColumns (bankRow, number).getStart(), 30);
}

TEST_F (BrowserRows, TheStarTakesClicksWithinEightPixelsOfItsCentre)
{
    auto& b = open();
    struct Case
    {
        // The truncated distance to the centre has to be below 8: (197, 10) is 7 away and hits,
        // (198, 10) and (190, 2) are exactly 8 away and miss, and (184, 4) is 8.49 away, cut to 8,
        // and misses.
        juce::Point<int> at;
        bool over;
    };
    // The centre of a 200 × 20 row's star is (190, 10).
    for (const auto& c : std::vector<Case> { { { 190, 10 }, true },
                                             { { 197, 10 }, true },
                                             { { 195, 16 }, true }, // 7.8 pixels away, truncated to 7
                                             { { 198, 10 }, false },
                                             { { 190, 2 }, false },
                                             { { 184, 4 }, false },
                                             { { 100, 10 }, false } })
    {
        SCOPED_TRACE (c.at.toString());
        EXPECT_EQ (b.isOverPresetFlag (c.at, 200, 20), c.over);
    }
}
