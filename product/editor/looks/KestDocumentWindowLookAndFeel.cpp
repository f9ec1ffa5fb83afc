/*
 * Draws and lays out a document window with a flat border, a centred title and a single close
 * button marked with a cross. Creation refuses the other button types, so placement and title-bar
 * painting accept null buttons. Painting reads where the buttons now stand and gives the title the
 * space left over, so it follows placement on either side. Both use titleBarMargin, which gives
 * the button and the title's fill the same height.
 */
#include "product/editor/looks/KestDocumentWindowLookAndFeel.h"

#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/looks/SharedLookAndFeel.h"
#include "product/editor/looks/KestColours.h"

KestDocumentWindowLookAndFeel::KestDocumentWindowLookAndFeel (const vx::StuffRepository* repository)
    : titleFont (vx::fontFromTypeface (getTypefaceFrom (repository, "Myriad Pro Regular"), 20.0f))
    , closeButtonLookAndFeel (repository)
{
    // Two diagonals in a 40 by 40 area, 8 units clear of each edge. The area, not the cross's own
    // bounds, is what gets mapped into the button, so that clearance scales with it.
    juce::Path cross;
    cross.startNewSubPath (8.0f, 8.0f);
    cross.lineTo (32.0f, 32.0f);
    cross.startNewSubPath (32.0f, 8.0f);
    cross.lineTo (8.0f, 32.0f);
    closeButtonLookAndFeel.setIcon (cross, juce::PathStrokeType (3.5f), { 0.0f, 0.0f, 40.0f, 40.0f },
                                    juce::RectanglePlacement::centred);
}

KestDocumentWindowLookAndFeel& KestDocumentWindowLookAndFeel::getInstance()
{
    return vx::SharedLookAndFeel<KestDocumentWindowLookAndFeel>::get();
}

void KestDocumentWindowLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int w, int h,
                                                                   const juce::BorderSize<int>&,
                                                                   juce::ResizableWindow& window)
{
    g.setColour (window.getBackgroundColour());
    g.fillRect (0, 0, w, h);
}

void KestDocumentWindowLookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int w, int h,
                                                               const juce::BorderSize<int>& border,
                                                               juce::ResizableWindow&)
{
    // Each side is clamped to what the opposite one leaves, so no band gets a negative size. With
    // h = 5 and borders of 4, top is 4, bottom 1 and middle 0.
    const int top = juce::jmin (h, border.getTop());
    const int bottom = juce::jmin (h - top, border.getBottom());
    const int left = juce::jmin (w, border.getLeft());
    const int right = juce::jmin (w - left, border.getRight());
    const int middle = h - top - bottom;

    g.setColour (KestColours::buttonFill);
    g.fillRect (0, 0, w, top);
    g.fillRect (0, h - bottom, w, bottom);
    // The side bands fill just the height between top and bottom, so the corners are painted once.
    g.fillRect (0, top, left, middle);
    g.fillRect (w - right, top, right, middle);
}

void KestDocumentWindowLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w,
                                                                int h, int, int, const juce::Image*, bool)
{
    // The title keeps clear of the title-bar buttons on either side.
    int areaX = 0, areaWidth = w;
    const int borderLeft = window.getBorderThickness().getLeft();
    for (auto* button : { window.getCloseButton(), window.getMinimiseButton(), window.getMaximiseButton() })
    {
        if (button == nullptr)
            continue;

        // Button positions count from the window's edge, while this painting starts inside the
        // left border.
        const int x = button->getX() - borderLeft;
        const int width = button->getWidth();
        // A button whose centre lies left of the free area's centre cuts that area from the left,
        // otherwise from the right. With w = 400 and a 22 wide button at x = 376, its centre 387
        // is past 200, so the title keeps 0 to 376.
        if (x + width / 2 < areaX + areaWidth / 2)
        {
            const int right = areaX + areaWidth;
            areaX = x + width;
            areaWidth = juce::jmax (0, right - areaX);
        }
        else
        {
            areaX = juce::jmin (areaX, x);
            areaWidth = juce::jmax (0, x - areaX);
        }
    }

    const int m = titleBarMargin;
    g.setColour (window.isActiveWindow() ? KestColours::buttonFill : KestColours::disabledFill);
    g.fillRect (areaX + m, m, juce::jmax (0, areaWidth - 2 * m), juce::jmax (0, h - 2 * m));

    g.setColour (KestColours::text);
    g.setFont (titleFont);
    g.drawText (window.getName(), areaX, 0, areaWidth, h, juce::Justification::centred, true);
}

juce::Button* KestDocumentWindowLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // The window takes ownership of the returned button; null means it has none of that type.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;

    // A text button starts with its name as its text; the close button shows only its cross.
    auto* button = new juce::TextButton ("closeButton");
    button->setButtonText ({});
    button->setLookAndFeel (&closeButtonLookAndFeel);
    return button;
}

void KestDocumentWindowLookAndFeel::positionDocumentWindowButtons (
    juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW, int titleBarH, juce::Button* minimiseButton,
    juce::Button* maximiseButton, juce::Button* closeButton, bool positionTitleBarButtonsOnLeft)
{
    const int m = titleBarMargin;
    // The square must fit both ways: a title bar 26 high and 400 wide gives 22, and one too small
    // for its margins gives 0.
    const int side = juce::jmin (juce::jmax (0, titleBarH - 2 * m), juce::jmax (0, titleBarW - 2 * m));
    const int step = positionTitleBarButtonsOnLeft ? side + m : -(side + m);
    int x = positionTitleBarButtonsOnLeft ? titleBarX + m : titleBarX + titleBarW - m - side;

    for (auto* button : { closeButton, maximiseButton, minimiseButton })
    {
        if (button == nullptr)
            continue;
        button->setBounds (x, titleBarY + m, side, side);
        // The position moves on just for buttons that exist, so a missing one leaves no gap.
        x += step;
    }
}
