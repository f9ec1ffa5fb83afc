#include "product/editor/preferences/PreferencesWindow.h"

#include "product/editor/looks/KestColours.h"
#include "product/editor/looks/KestDocumentWindowLookAndFeel.h"

KestEditor::PreferencesWindow::PreferencesWindow (juce::Component& content,
                                                  juce::ComponentBoundsConstrainer& constrainer)
    : juce::DocumentWindow ("Preferences", KestColours::background, juce::DocumentWindow::closeButton, false)
{
    setLookAndFeel (&KestDocumentWindowLookAndFeel::getInstance());
    setConstrainer (&constrainer);
    setContentNonOwned (&content, true);
}

KestEditor::PreferencesWindow::~PreferencesWindow() = default;

void KestEditor::PreferencesWindow::closeButtonPressed()
{
    setVisible (false);
}

juce::BorderSize<int> KestEditor::PreferencesWindow::getBorderThickness()
{
    return juce::BorderSize<int> (2);
}

void KestEditor::PreferencesWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    // A window inside another counts as active only while it holds the focus; its close button would be dead
    // until then.
    if (auto* close = getCloseButton())
        close->setEnabled (true);
}
