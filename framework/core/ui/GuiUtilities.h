#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace vx
{
/** How createLabel sets up a label; the defaults are those of a plain juce::Label. */
struct LabelSettings
{
    juce::Justification justification = juce::Justification::centredLeft;
    juce::Font font { 15.0f };
    float minimumHorizontalScale = 0.0f;
    bool interceptsMouseClicks = true; ///< for the label and its children alike
    juce::BorderSize<int> border { 1, 5, 1, 5 };
    std::map<int, juce::Colour> colours;
    juce::LookAndFeel* lookAndFeel = nullptr; ///< not owned; none keeps the default
};

/** A label with empty text, set up from settings: justification, mouse-click interception, font, border, minimum
    horizontal scale, colours, then the look-and-feel when one is set. */
std::unique_ptr<juce::Label> createLabel (const juce::String& componentName, const LabelSettings& settings);
std::unique_ptr<juce::Label> createLabel (const juce::String& componentName, const juce::String& text,
                                          const LabelSettings& settings);

/** A font of the given height drawn with typeface; without a typeface (one the archive lacks) the default sans-serif
    font of that height, so a missing typeface is never dereferenced. */
juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height);

/** The font height whose ascent is ratio × targetHeight for a font of typeface: targetHeight × ratio / ascent, where
    ascent is the typeface's ascent as a fraction of its height; targetHeight × ratio when the ascent is not positive
    or there is no typeface. */
float fontHeightForAscent (const juce::Typeface::Ptr& typeface, float targetHeight, float ratio);

/** Gives each button of the alert window the width its text needs in the window's own look-and-feel, then lays the
    window out again. The toolkit sizes the buttons as it adds them, while the window is still drawn by the default
    look-and-feel; a window given another one afterwards needs this. */
void fitAlertWindowButtons (juce::AlertWindow& window);

/** Stores id under "vx_modalId" in the component's properties, which tells modal windows apart. */
void setModalId (juce::Component& component, int id);

/** The top modal component, if any, leaves its modal state with result. */
void exitCurrentModalState (int result);

/** Ends modal states from the top down until none is left. */
void exitAllModalStates (int result);

/** The left button is down and the control key is up. */
bool isPlainLeftClick (const juce::MouseEvent& event);

/** The right button is down, or the left one with the control key. */
bool isPopupMenuClick (const juce::MouseEvent& event);

/** Adds a closed outline running clockwise from the top-left corner; each flagged corner is a quarter circle of
    radius cornerSize (at most half the shorter side), the others are square. */
void addRoundedRectangle (juce::Path& path, float x, float y, float width, float height, bool topLeft, bool topRight,
                          bool bottomRight, bool bottomLeft, float cornerSize);

void fillRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool topLeft, bool topRight,
                           bool bottomRight, bool bottomLeft, float cornerSize);

void drawRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> area, bool topLeft, bool topRight,
                           bool bottomRight, bool bottomLeft, float cornerSize, float lineThickness);
} // namespace vx
