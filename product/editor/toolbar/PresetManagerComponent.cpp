/*
 * Styles the child widgets set up by the base browser and arranges them in two columns of title,
 * list and button strip. The constructor does the styling once, layoutComponents computes the
 * places from the current size, and the paint overrides adjust the font and height before the base
 * draws the row. Lists and buttons point at look-and-feels that are members here, so the
 * destructor has to detach them.
 */
#include "product/editor/toolbar/PresetManagerComponent.h"

#include "framework/core/resources/StuffRepository.h"
#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/widgets/PresetDirtyIndicator.h"
#include "framework/presets/browser/BankListBox.h"
#include "framework/presets/browser/PresetListBox.h"
#include "product/editor/looks/KestColours.h"
#include "product/editor/looks/KestPopupMenuLookAndFeel.h"

namespace
{
// Also the height of the titles and of the button strip, so layoutComponents relies on it as well
// as the lists.
constexpr int rowHeight = 24;
constexpr int scrollBarThickness = 8;
// For a 24-pixel button this ratio gives text 14 pixels high.
constexpr float buttonTextRatio = 7.0f / 12.0f;

juce::Font repositoryFont (const juce::String& typeface, float height)
{
    return vx::fontFromTypeface (getTypefaceFrom (getProductRepository(), typeface), height);
}
} // namespace

// The two flags ask the base for drawable clear and remove buttons; the cast to DrawableButton at
// the end of the constructor depends on them.
PresetManagerComponent::PresetManagerComponent (vx::PluginCore& c)
    : vx::PluginPresetManagerComponent ("PresetManagerComponent", c, clearPresetDrawable | removeBankDrawable)
    , rowFont (repositoryFont ("Myriad Pro Regular", 18.0f))
{
    setColour (dropMarkerColourId, KestColours::accent);

    scrollBarLookAndFeel.thumbInsets = { 1, 1, 1, 1 };
    scrollBarLookAndFeel.setColour (juce::ScrollBar::thumbColourId, KestColours::buttonFill);
    // The thumb lightens under the pointer, and more while it is held.
    scrollBarLookAndFeel.setColour (strata::FlatScrollBarLookAndFeel::thumbMouseOverColourId,
                                    juce::Colour (0x1affffff));
    scrollBarLookAndFeel.setColour (strata::FlatScrollBarLookAndFeel::thumbMouseDownColourId,
                                    juce::Colour (0x33ffffff));
    buttonLookAndFeel.setTextHeightRatio (buttonTextRatio);
    setPopupMenuLookAndFeel (&KestPopupMenuLookAndFeel::getInstance());

    for (auto* label : { &banksLabel, &presetsLabel })
    {
        label->setFont (repositoryFont ("Myriad Pro Semibold", 18.0f));
        label->setColour (juce::Label::textColourId, KestColours::text);
        addAndMakeVisible (*label);
    }

    setPresetFlagsVisible (false);
    // These children belong to the base's set and are hidden, not deleted. With a zero size, and
    // no bounds given in layoutComponents, they would stay out of sight even if they were made
    // visible again.
    for (auto* hidden : std::initializer_list<juce::Component*> { loadedPresetLabel, presetDirtyIndicator })
    {
        hidden->setSize (0, 0);
        hidden->setVisible (false);
    }

    bankListBox->setRowHeight (rowHeight);
    bankListBox->setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    bankListBox->getViewport()->setScrollBarThickness (scrollBarThickness);
    // Row height and scroll bar thickness are read back from the bank list, so the rows of both
    // columns stay level when its values change.
    presetListBox->setRowHeight (bankListBox->getRowHeight());
    presetListBox->setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    presetListBox->getViewport()->setScrollBarThickness (bankListBox->getViewport()->getScrollBarThickness());
    // Set on the scroll bars themselves, so the lists keep their own look-and-feel for the rest.
    for (auto* list : std::initializer_list<juce::ListBox*> { bankListBox, presetListBox })
        list->getVerticalScrollBar().setLookAndFeel (&scrollBarLookAndFeel);

    setColour (rowBackgroundColourId, KestColours::buttonFill);
    setColour (rowNameColourId, KestColours::text);
    setColour (rowNumberColourId, KestColours::text);
    setColour (selectedRowBackgroundColourId, KestColours::accent);
    setColour (selectedRowNameColourId, KestColours::textOn);
    setColour (selectedRowNumberColourId, KestColours::textOn);

    bankAddButton->setButtonText ("ADD");
    for (auto* button : { bankAddButton, bankRemoveButton, presetLoadButton, presetSaveButton, presetClearButton })
        button->setLookAndFeel (&buttonLookAndFeel);

    const auto* repository = getProductRepository();
    // Null when there is no repository or it lacks the drawing; the buttons then keep the images
    // they have.
    const auto* trash = repository != nullptr ? repository->getDrawable ("/vector/trash") : nullptr;
    for (auto* button : { bankRemoveButton, presetClearButton })
    {
        auto* imageButton = dynamic_cast<juce::DrawableButton*> (button);
        jassert (imageButton != nullptr);
        // DrawableButton copies the images it is given, so the temporary copy may go at the end of
        // the statement.
        if (trash != nullptr)
            imageButton->setImages (trash->createCopy().get());
        imageButton->setEdgeIndent (5);
    }
}

// Members are destroyed before the base class, so the lists and buttons can outlive the
// look-and-feels for a moment. The popup-menu look is a shared instance, not a member, and needs
// no detaching here.
PresetManagerComponent::~PresetManagerComponent()
{
    // The look-and-feels are members: nothing may still point at them when they go.
    for (auto* list : std::initializer_list<juce::ListBox*> { presetListBox, bankListBox })
        list->getVerticalScrollBar().setLookAndFeel (nullptr);
    for (auto* button : { bankAddButton, bankRemoveButton, presetLoadButton, presetSaveButton, presetClearButton })
        button->setLookAndFeel (nullptr);
}

// At 400 by 300 the left column is 195 wide, the right one starts at 200 and is 200 wide, and the
// button strip starts at y 276.
void PresetManagerComponent::layoutComponents()
{
    const int w = getWidth();
    const int h = getHeight();
    const int left = w / 2 - 5;
    const int c = w / 2;
    // Taken as the remainder, so an odd width loses no pixel: 401 gives a column start of 200 and
    // a width of 201.
    const int right = w - w / 2;
    const int y = h - rowHeight;

    banksLabel.setBounds (0, 0, left, rowHeight);
    presetsLabel.setBounds (c, 0, right, rowHeight);

    // 49 is the title row, the button strip and one pixel between list and buttons: at height 300
    // the list is 251 high and ends at 275. A very low window gives an empty list, not a negative
    // height.
    const int listHeight = juce::jmax (0, h - 49);
    bankListBox->setBounds (0, rowHeight, left, listHeight);
    presetListBox->setBounds (c, rowHeight, right, listHeight);

    // The remove button is a square at the column's right end, narrowed if the column is. With
    // left at 195 it covers 171 to 195, and the add button takes 0 to 170, one pixel short of it.
    const int a = juce::jmin (rowHeight, left);
    bankRemoveButton->setBounds (left - a, y, a, rowHeight);
    bankAddButton->setBounds (0, y, juce::jmax (0, left - a - 1), rowHeight);

    const int b = juce::jmin (rowHeight, right);
    presetClearButton->setBounds (w - b, y, b, rowHeight);
    const int f = juce::jmax (0, right - b - 1);
    // Load and save share what the clear button leaves, one pixel apart. With right at 200, f is
    // 175 and both get 87; an even f of 176 gives save 87 and load 88. For f at 0 the division
    // truncates to 0, so no width turns negative.
    const int half = juce::jmin (f, (f - 1) / 2);
    presetSaveButton->setBounds (c + f - half, y, half, rowHeight);
    presetLoadButton->setBounds (c, y, juce::jmax (0, f - half - 1), rowHeight);
}

// Only the painted height shrinks; the list's row height is unchanged, so the parting line still
// belongs to the row for clicks.
void PresetManagerComponent::paintBankRow (juce::Graphics& g, int bankIndex, int width, int height, bool selected,
                                           bool enabled, int row)
{
    g.setFont (rowFont);
    vx::PluginPresetManagerComponent::paintBankRow (g, bankIndex, width, height - 1, selected, enabled, row);
}

// Takes off the same pixel as the bank rows, which keeps the lines of the two columns level.
void PresetManagerComponent::paintPresetRow (juce::Graphics& g, int bankIndex, int presetIndex, int width, int height,
                                             bool selected, bool enabled)
{
    g.setFont (rowFont);
    vx::PluginPresetManagerComponent::paintPresetRow (g, bankIndex, presetIndex, width, height - 1, selected, enabled);
}
