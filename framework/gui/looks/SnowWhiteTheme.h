#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
class StuffRepository;

/** The light theme of the framework's dialogs: the modal dialog window, the update notice and the audio settings
    dialog. A five-colour palette, a colour table for the standard widgets, the typefaces of the resource archive and
    its own drawing of buttons, tick boxes, text editors, scroll bars, combo boxes, popup menus, alert boxes, call-out
    boxes and window title bars. One shared instance lives from the first dialog that needs it until the toolkit shuts
    down. Message thread only. */
class SnowWhiteTheme : public juce::LookAndFeel_V2, private juce::DeletedAtShutdown
{
public:
    /** Backgrounds. */
    inline static const juce::Colour snowWhite { 0xfff1f0ed };
    /** Bevel bottoms, scroll bars, separators. */
    inline static const juce::Colour lightGrey { 0xffdedddb };
    /** Text and glyphs. */
    inline static const juce::Colour darkBrown { 0xff413b33 };
    /** Highlights, ticks, links. */
    inline static const juce::Colour red { 0xffc1272d };
    /** The dialog window's background. */
    inline static const juce::Colour mediumGrey { 0xff5a5a5a };

    /** Typefaces from the program's resource archive, when it is loaded. */
    SnowWhiteTheme();

    /** Typefaces from archive, the default sans-serif font for any it lacks (or all of them when it is null). */
    explicit SnowWhiteTheme (const StuffRepository* archive);

    ~SnowWhiteTheme() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SnowWhiteTheme)

    const juce::Typeface::Ptr regularTypeface, semiboldTypeface, boldTypeface;
    /** Regular 16. */
    const juce::Font popupMenuFont;
    /** Regular 18; the update notice's message uses it too. */
    const juce::Font titleFont;
    /** Semibold 16. */
    const juce::Font buttonFont;
    /** Semibold 18. */
    const juce::Font comboBoxFont;
    /** Regular 18. */
    const juce::Font alertFont;
    /** The tick of a tick box, in the unit square. */
    const juce::Path tickShape;

    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    /** The bar's thickness less one. */
    int getScrollbarButtonSize (juce::ScrollBar&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted,
                               bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isHighlighted, bool isDown) override;

    /** The toolkit's alert window, drawn by the associated component's look-and-feel when one is given. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    /** "minimise" (1), "maximise" (2) and "close" (4); no button for other types. */
    juce::Button* createDocumentWindowButton (int buttonType) override;
    /** Squares of side h − 6 at y + 3: on the right close, maximise, minimise leftwards from x + w − h + 3; on the
        left close, minimise, maximise rightwards from x + 3. */
    void positionDocumentWindowButtons (juce::DocumentWindow&, int x, int y, int w, int h, juce::Button* minimise,
                                        juce::Button* maximise, juce::Button* close, bool onLeft) override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& path,
                                   juce::Image& cachedImage) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnowWhiteTheme)
};
} // namespace vx
