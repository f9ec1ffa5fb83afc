#pragma once

#include "product/editor/looks/ProductRepository.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's popup menus: black, light grey items, the highlighted one on the accent; a dot for ticked items.

    Message thread only.
*/
class KestPopupMenuLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** Takes "Myriad Pro Regular" from the repository (the product's by default). */
    explicit KestPopupMenuLookAndFeel (const vx::StuffRepository* repository = getProductRepository());

    /** The process-wide instance, made on first use, after the product's resources. */
    static KestPopupMenuLookAndFeel& getInstance();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return menuFont; }
    /** A separator is 30 wide and the standard height (10 without one); an item is at least 1.3 font heights high
        and as wide as its text plus the icon column and 11 pixels. */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    juce::Font menuFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestPopupMenuLookAndFeel)
};
