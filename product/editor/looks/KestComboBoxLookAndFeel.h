#pragma once

#include "product/editor/looks/KestPopupMenuLookAndFeel.h"

/** The product's combo box: a flat box with a down chevron, its list drawn as the product's popup menus.

    Message thread only.
*/
class KestComboBoxLookAndFeel : public KestPopupMenuLookAndFeel
{
public:
    explicit KestComboBoxLookAndFeel (const vx::StuffRepository* repository = getProductRepository());

    /** The process-wide instance, made on first use, after the product's resources. */
    static KestComboBoxLookAndFeel& getInstance();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    /** The menu font. */
    juce::Font getComboBoxFont (juce::ComboBox&) override { return getPopupMenuFont(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestComboBoxLookAndFeel)
};
