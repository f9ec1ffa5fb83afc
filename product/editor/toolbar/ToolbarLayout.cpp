/*
 * Computes the toolbar's rectangles in sequence, most of them starting from the edge of one placed
 * before: rightwards from the power button, or leftwards from the burger.
 */
#include "product/editor/toolbar/ToolbarLayout.h"

ToolbarLayout ToolbarLayout::compute (int w, int h, const Settings& settings)
{
    // Integer division sends the remainder to the squares: a height of 39 gives m = 4 and s = 31.
    const int m = h / 8;
    const int s = h - 2 * m;
    const auto square = [m, s] (int x) { return juce::Rectangle<int> (x, m, s, s); };

    ToolbarLayout l;
    l.burger = square (w - m - s);
    l.power = square (m);
    l.previous = square (l.power.getRight() + m);
    l.next = square (l.previous.getRight() + 1);
    l.presets = { l.next.getRight() + 1, m, settings.presetsMenuWidth, s };

    const int saveX = l.presets.getRight() + 1;
    if (settings.saveAsShown)
    {
        l.save = { saveX, m, 75, s / 2 };
        // Placed from the bottom edge, so an odd s leaves its spare pixel between the two buttons.
        l.saveAs = { saveX, h - m - s / 2, 75, s / 2 };
    }
    else
    {
        l.save = { saveX, m, 75, s };
    }

    l.dirtyIndicator = { l.presets.getX() + m, l.presets.getY(), juce::jmax (0, s / 3), l.presets.getHeight() };
    const int nameX = l.dirtyIndicator.getRight() + m;
    // At height 40 and the default width the name runs from x 122 to 392, leaving 30 pixels before
    // the button's end at 422.
    const int nameWidth = juce::jmax (0, juce::jmax (0, l.presets.getRight() - nameX) - s);
    l.presetName = { nameX, l.presets.getY(), nameWidth, l.presets.getHeight() };

    l.a = square (l.save.getRight() + m);
    l.abCopy = square (l.a.getRight() + 1);
    l.baCopy = l.abCopy;
    l.b = square (l.abCopy.getRight() + 1);

    if (settings.undoRedoOnRight)
    {
        l.redo = square (l.burger.getX() - m - s);
        l.undo = square (l.redo.getX() - 1 - s);
    }
    else
    {
        l.undo = square (l.b.getRight() + m);
        l.redo = square (l.undo.getRight() + 1);
    }
    return l;
}
