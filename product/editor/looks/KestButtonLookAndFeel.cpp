/*
 * Draws flat buttons: a filled rectangle, an optional stroked icon and centred text. Both drawing
 * methods ask isDrawnOn which colour pair to use and look the colours up through the button, so a
 * colour set on a single button overrides the defaults from the constructor. The icon and the text
 * ratio belong to the look-and-feel, so all buttons sharing an instance share them.
 */
#include "product/editor/looks/KestButtonLookAndFeel.h"

#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/looks/SharedLookAndFeel.h"
#include "product/editor/looks/KestColours.h"

KestButtonLookAndFeel::KestButtonLookAndFeel (const vx::StuffRepository* repository)
    : typeface (getTypefaceFrom (repository, "Myriad Pro Regular"))
{
    setColour (juce::TextButton::buttonColourId, KestColours::buttonFill);
    setColour (juce::TextButton::buttonOnColourId, KestColours::accent);
    setColour (juce::TextButton::textColourOffId, KestColours::text);
    setColour (juce::TextButton::textColourOnId, KestColours::textOn);
}

KestButtonLookAndFeel& KestButtonLookAndFeel::getInstance()
{
    return vx::SharedLookAndFeel<KestButtonLookAndFeel>::get();
}

void KestButtonLookAndFeel::setIcon (const juce::Path& path, const juce::PathStrokeType& stroke,
                                     juce::Rectangle<float> pathArea, juce::RectanglePlacement placement)
{
    icon = path;
    iconStroke = stroke;
    iconArea = pathArea;
    iconPlacement = placement;
}

void KestButtonLookAndFeel::setTextHeightRatio (float ratio)
{
    textHeightRatio = ratio;
}

// A toggling button shows its toggle state and ignores the press; any other is lit only while held
// down.
bool KestButtonLookAndFeel::isDrawnOn (const juce::Button& button, bool isButtonDown)
{
    return button.getClickingTogglesState() ? button.getToggleState() : isButtonDown;
}

void KestButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                  bool isButtonDown)
{
    const bool on = isDrawnOn (button, isButtonDown);
    // Starts from the disabled colours, which are fixed and not looked up through the button; an
    // enabled button replaces both fill and ink.
    juce::Colour ink = KestColours::disabledText;
    g.setColour (KestColours::disabledFill);
    if (button.isEnabled())
    {
        g.setColour (button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
        ink = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    }
    g.fillRect (button.getLocalBounds());

    // An area without width or height has no scale that could fit it to the button, so only the
    // fill is drawn.
    if (icon.isEmpty() || iconArea.getWidth() <= 0.0f || iconArea.getHeight() <= 0.0f)
        return;

    // Drawn through the context's transform so that the stroke scales with the icon.
    juce::Graphics::ScopedSaveState saved (g);
    // A 10 by 10 area fitted into a 40 by 40 button is scaled by 4, and a stroke 1 wide then comes
    // out 4 wide.
    g.addTransform (iconPlacement.getTransformToFit (iconArea, button.getLocalBounds().toFloat()));
    g.setColour (ink);
    g.strokePath (icon, iconStroke);
}

void KestButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isButtonDown)
{
    const bool on = isDrawnOn (button, isButtonDown);
    g.setColour (button.isEnabled()
                     ? button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     : KestColours::disabledText);

    const auto height = (float) button.getHeight();
    const float ascent = height * textHeightRatio;
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // The same margin is taken off all four sides: at height 20 and ratio 0.5 the ascent is 10 and
    // the margin 5, leaving a text box 10 high. Text too wide for it ends in an ellipsis.
    const float margin = (height - ascent) * 0.5f;
    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat().reduced (margin),
                juce::Justification::centred, true);
}

// Works from the height passed in, not the button's own. drawButtonText passes the button's
// height, so font and margin there rest on the same height and ratio.
juce::Font KestButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return vx::fontFromTypeface (typeface, vx::fontHeightForAscent (typeface, (float) buttonHeight, textHeightRatio));
}
