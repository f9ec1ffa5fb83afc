/*
 * Stands in as the editor when the processor failed to load: it paints a notice and shows the
 * initialisation error in a message box. The box is requested once after construction through an
 * async update and again on each mouse release, both through showError().
 * installAsFailedLoadEditor() has to run before the failed processor is asked for an editor, as it
 * registers the factory that makes this one.
 */
#include "framework/gui/editor/FailedAudioProcessorEditor.h"

#include "framework/core/processor/FailedAudioProcessor.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/ui/DialogPresenter.h"

namespace vx
{
namespace
{
// A font whose height makes text span 90 % of width.
juce::Font fontSpanning (juce::Font font, const juce::String& text, int width)
{
    // Measures at a height of 100 and scales in proportion: text 500 wide there, for a width of
    // 300, gets 300 / 500 * 100 * 0.9 = 54.
    font.setHeight (100.0f);
    const auto textWidth = font.getStringWidthFloat (text);
    // Text without width keeps the height of 100 and avoids a division by zero.
    if (textWidth > 0.0f)
        font.setHeight ((float) width / textWidth * 100.0f * 0.9f);
    return font;
}

void drawWithShadow (juce::Graphics& g, const juce::String& text, juce::Justification justification,
                     juce::Rectangle<int> shadowArea, juce::Rectangle<int> textArea)
{
    // The dark copy goes first so that the light text lies on top of it.
    g.setColour (juce::Colour (0xff171717));
    g.drawFittedText (text, shadowArea, justification, 1, 0.0f);
    g.setColour (juce::Colour (0xfff0f0f0));
    g.drawFittedText (text, textArea, justification, 1, 0.0f);
}
} // namespace

FailedAudioProcessorEditor::FailedAudioProcessorEditor (juce::AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    setSize (300, 200);
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Defers the message to the message loop, so it is not raised from inside the constructor.
    triggerAsyncUpdate();
}

void FailedAudioProcessorEditor::installAsFailedLoadEditor()
{
    FailedAudioProcessor::setEditorFactory ([] (FailedAudioProcessor& processor) -> juce::AudioProcessorEditor*
                                            { return new FailedAudioProcessorEditor (processor); });
}

FailedAudioProcessorEditor::~FailedAudioProcessorEditor()
{
    // An update still queued must not reach a destroyed editor.
    cancelPendingUpdate();
}

void FailedAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 10 || h < 5)
        return;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff202020), 0.0f, 0.0f, juce::Colour (0xff8f2020), 0.0f,
                                             (float) h, false));
    g.fillAll();

    // At the initial height of 200 the title is set at the bottom of 0 to 100, and the subtitle at
    // the top of 110 to 200, which leaves a gap of 10 between their areas.
    const int hh = h / 2;
    const juce::String title ("Kest Arvel failed to load");
    g.setFont (fontSpanning (juce::Font (100.0f, juce::Font::bold), title, w));
    drawWithShadow (g, title, juce::Justification::centredBottom, { 3, 3, w, hh }, { 0, 0, w, hh });

    const juce::String subtitle ("Click here for more information");
    g.setFont (fontSpanning (juce::Font (100.0f, juce::Font::underlined), subtitle, w));
    drawWithShadow (g, subtitle, juce::Justification::centredTop, { 2, hh + 12, w, hh - 10 },
                    { 0, hh + 10, w, hh - 10 });
}

void FailedAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    showError();
}

void FailedAudioProcessorEditor::handleAsyncUpdate()
{
    showError();
}

void FailedAudioProcessorEditor::showError()
{
    DialogPresenter::Message message;
    message.icon = juce::MessageBoxIconType::WarningIcon;
    message.title = "Kest Arvel Error";
    message.message = PluginResources::getInitialisationError();
    message.native = true;
    DialogPresenter::get().showMessageAsync (message);
}
} // namespace vx
