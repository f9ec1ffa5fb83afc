#pragma once

#include "framework/gui/looks/FixedLookAndFeel.h"
#include "product/editor/looks/IconInProperties.h"

/** A dark look-and-feel for whole applications: light grey text, orange highlights, the "Myriad Pro" typefaces of
    the resource repository, and icons that components name in their properties (see IconInProperties). Components
    set "font-height" on a text button for its font, and "withHole" on a button, combo box or slider drawn inside a
    hole (its content shrinks by 2 pixels on each side).

    The product's resources make one for their repository, which owns it as "/interface"; the product's own widgets
    draw with the product look-and-feels instead. Message thread only.
*/
class AppLookAndFeel : public vx::FixedLookAndFeel, public IconInProperties
{
public:
    /** The fonts are built from the repository's typefaces; a missing one gives the default font. */
    explicit AppLookAndFeel (const vx::StuffRepository* repository);
    ~AppLookAndFeel() override;

    /** The component's property "withHole"; false when absent. */
    static bool isDrawnWithHole (const juce::Component& component);

    /** A tooltip taken apart: "*Title* text|extra" gives a title, a text and an extra line. */
    struct TooltipParts
    {
        juce::String title, text, extra;
    };

    /** Without a closing star there is no title and the tip keeps its star; the extra line is what follows the
        first "|". Each part is trimmed. */
    static TooltipParts parseTooltip (const juce::String& tip);

    bool areScrollbarButtonsVisible() override { return false; }
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** The toolkit's alert window drawn by this look-and-feel, its text buttons in holes. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowMessageFont() override { return alertFont; }
    juce::Font getAlertWindowFont() override { return alertFont; }
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override { return popupMenuFont; }
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override { return comboBoxFont; }
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    /** At the given position, the laid-out tip plus 16 pixels in each direction. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    /** The close button only: a drawable button of the repository's close drawings. */
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

private:
    juce::TextLayout layoutTooltip_ (const juce::String& tip) const;
    juce::Drawable* drawable_ (const char* path) const;

    juce::Font buttonFont, comboBoxFont, popupMenuFont, titleFont, alertFont, toggleFont, tooltipTitleFont, tooltipFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppLookAndFeel)
};
