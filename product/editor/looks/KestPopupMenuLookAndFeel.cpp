/*
 * Paints popup menus in flat colours and tells JUCE how large each item should be. The constructor
 * stores the four menu colours and the font, and the other methods read them back through
 * findColour and getPopupMenuFont. Sizing and painting are tied: both keep an icon column of 5/4
 * of the row's height to the left of the text, so a change to that ratio in one method must be
 * made in the other or labels get squeezed.
 */
#include "product/editor/looks/KestPopupMenuLookAndFeel.h"

#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/looks/SharedLookAndFeel.h"
#include "product/editor/looks/KestColours.h"

KestPopupMenuLookAndFeel::KestPopupMenuLookAndFeel (const vx::StuffRepository* repository)
    : menuFont (vx::fontFromTypeface (getTypefaceFrom (repository, "Myriad Pro Regular"), 18.0f))
{
    setColour (juce::PopupMenu::backgroundColourId, KestColours::background);
    setColour (juce::PopupMenu::textColourId, KestColours::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, KestColours::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, KestColours::textOn);
}

KestPopupMenuLookAndFeel& KestPopupMenuLookAndFeel::getInstance()
{
    return vx::SharedLookAndFeel<KestPopupMenuLookAndFeel>::get();
}

void KestPopupMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // fillAll covers the whole clip region, so the width and height passed in are not needed.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void KestPopupMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                  bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                  const juce::String& text, const juce::String& shortcutKeyText,
                                                  const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId));
        // A line one pixel thick, 5 in from either side and centred: in an area 10 high it lies 4
        // below the top. The limit at 0 keeps an area narrower than 10 from giving a negative
        // width.
        g.fillRect (area.getX() + 5, area.getY() + (area.getHeight() - 1) / 2, juce::jmax (0, area.getWidth() - 10), 1);
        return;
    }

    const auto r = area.reduced (1);
    // The order decides the colour: an item's own colour beats the default, the highlight replaces
    // both, and an inactive item then gets half the alpha of whichever was chosen.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    if (! isActive)
        colour = colour.withMultipliedAlpha (0.5f);

    const auto font = getPopupMenuFont();
    // The column is never wider than the row, so the text width left over cannot go below zero. An
    // area 24 high gives a row of 22 and a column of 27.
    const int iconColumn = juce::jmin (r.getWidth(), r.getHeight() * 5 / 4);
    // With that same area of 24 the icon gets 21 by 16. Very small rows give an empty rectangle,
    // not a negative one.
    const juce::Rectangle<int> iconArea (area.getX() + 4, area.getY() + 4, juce::jmax (iconColumn, 6) - 6,
                                         area.getHeight() < 9 ? 0 : area.getHeight() - 8);
    // An icon takes the place of the tick, so a ticked item that has an icon shows no dot.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto diameter = 0.6f * (float) juce::jmin (iconArea.getWidth(), iconArea.getHeight());
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (iconArea.toFloat().getCentre()));
    }

    int textWidth = r.getWidth() - iconColumn;
    g.setColour (colour);
    if (hasSubMenu)
    {
        const float arrow = font.getAscent() * 0.6f;
        // The arrow's room is taken off the text width before the text area is made, so the label
        // and the shortcut end to the left of it.
        const int arrowWidth = juce::jmin (textWidth, (int) arrow);
        const auto x = (float) (r.getRight() - arrowWidth);
        const auto centreY = (float) r.getY() + (float) r.getHeight() * 0.5f;
        juce::Path triangle;
        triangle.addTriangle (x, centreY - arrow * 0.5f, x, centreY + arrow * 0.5f, x + 0.6f * arrow, centreY);
        g.fillPath (triangle);
        textWidth -= arrowWidth;
    }

    const juce::Rectangle<int> textArea (r.getX() + iconColumn, r.getY(), juce::jmax (0, textWidth - 3), r.getHeight());
    g.setFont (font);
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

void KestPopupMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                          int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 30;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : 10;
        return;
    }

    const auto font = getPopupMenuFont();
    // With a font 18 high, 23.4 is rounded up to 24. The width is then the text plus 30 plus 11,
    // which leaves the label some slack once the painting margins are taken off.
    idealHeight = juce::jmax (standardMenuItemHeight, (int) std::ceil (font.getHeight() * 1.3f));
    idealWidth = font.getStringWidth (text) + idealHeight * 5 / 4 + 11;
}
