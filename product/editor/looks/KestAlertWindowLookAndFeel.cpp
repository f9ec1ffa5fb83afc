/*
 * Styles alert windows by adding two fonts and a set of default colours to the flat button drawing
 * it inherits. The alert is created with this object as its look-and-feel, and its child buttons
 * and text editors find the same object through their parent. Painting the box then looks the
 * colours up through the alert, so a colour set on one alert overrides the default for that alert
 * alone.
 */
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"

#include "framework/core/ui/GuiUtilities.h"
#include "framework/gui/looks/AlertWindowWithLookAndFeel.h"
#include "framework/gui/looks/SharedLookAndFeel.h"
#include "product/editor/looks/KestColours.h"

KestAlertWindowLookAndFeel::KestAlertWindowLookAndFeel (const vx::StuffRepository* repository)
    : KestButtonLookAndFeel (repository)
    , titleFont (vx::fontFromTypeface (getTypefaceFrom (repository, "Myriad Pro Semibold"), 20.0f))
    , messageFont (vx::fontFromTypeface (getTypefaceFrom (repository, "Myriad Pro Regular"), 18.0f))
{
    // These are defaults that findColour reaches when a component has no colour of its own. The
    // base constructor has already set the button colours.
    setColour (juce::AlertWindow::backgroundColourId, KestColours::background);
    // The transparent outline makes the frame in drawAlertBox invisible until an alert sets its
    // own outline colour.
    setColour (juce::AlertWindow::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::AlertWindow::textColourId, KestColours::text);
    setColour (juce::TextEditor::textColourId, KestColours::text);
    setColour (juce::TextEditor::backgroundColourId, KestColours::buttonFill);
    // Shadow and both outlines are transparent, so gaining focus does not put a frame around an
    // editor.
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // Selection fill and selected text belong together: the dark text is meant for the orange
    // accent, not for the editor's dark fill.
    setColour (juce::TextEditor::highlightColourId, KestColours::accent);
    setColour (juce::TextEditor::highlightedTextColourId, KestColours::textOn);
    setColour (juce::CaretComponent::caretColourId, KestColours::text);
}

KestAlertWindowLookAndFeel& KestAlertWindowLookAndFeel::getInstance()
{
    return vx::SharedLookAndFeel<KestAlertWindowLookAndFeel>::get();
}

juce::AlertWindow*
KestAlertWindowLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                               const juce::String& button1, const juce::String& button2,
                                               const juce::String& button3, juce::MessageBoxIconType iconType,
                                               int numButtons, juce::Component* associatedComponent)
{
    return vx::createAlertWindowWithLookAndFeel (*this, title, message, button1, button2, button3, iconType, numButtons,
                                                 associatedComponent);
}

void KestAlertWindowLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                               const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // The fill comes first because it covers the whole box; text and outline go on top.
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.toFloat());
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (alert.getLocalBounds(), 1);
}
