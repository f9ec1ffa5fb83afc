#pragma once

#include "framework/core/resources/ScaledImage.h"
#include "product/core/processor/KestCoreListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class KestEditor;

/** One sticky note of the editor: its text on a strip of drawn tape, scaled to the note's height (17 to 42 logical
    pixels). It is dragged within the editor's scribble area, resized around its centre from the corner, and edited
    through its menu and the "Scribble Text" dialog; every change goes through the product core's scribble
    operations, and the note follows the core's notifications.
    Message thread only. The editor's rebuild may delete a note from inside its own mouse handler: after a core call
    that can rebuild, the note touches nothing of itself. */
class KestScribbleComponent : public juce::Component, private KestCoreListener
{
public:
    /** The heights the user's gestures keep within, in logical pixels. */
    static constexpr float minimumHeight = 17.0f, maximumHeight = 42.0f;

    /** Named "scribble" and the id; takes the tape and the typeface from the editor's scribble box. It reads its
        record only when updated. */
    KestScribbleComponent (int scribbleId, KestEditor& editor);
    ~KestScribbleComponent() override;

    /** Reads the note's record, when there is one: text, size from the clamped height, centre, kept inside the
        scribble area as a drag keeps it. */
    void updateFromScribble();

    int getScribbleId() const noexcept { return scribbleId; }
    const juce::String& getText() const noexcept { return text; }
    /** The note's size before its scale: the tape's height, and its two ends' widths plus the text's. */
    juce::Rectangle<int> getUnscaledArea() const noexcept { return unscaledArea; }
    juce::Component& getResizer() const noexcept { return *resizer; }
    /** The open text dialog, or null. */
    juce::Component* getTextDialog() const noexcept { return textDialog.get(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    enum MenuItem
    {
        setTextItem = 1,
        duplicateItem = 2,
        deleteItem = 3,
        firstSizeItem = 4 ///< "Tiny" .. "Huge" are 4 .. 8
    };

    void scribbleTextChanged (KestCore&, int id) override;
    void scribbleHeightChanged (KestCore&, int id) override;
    void scribblePositionChanged (KestCore&, int id) override;

    KestCore& getCore() const;
    void showMenu_();
    void showTextDialog_();
    void textDialogFinished_ (const std::optional<juce::String>& answer, int dialogNumber);

    const int scribbleId;
    KestEditor& editor;
    vx::ScaledImage tapeStart, tapeMid, tapeEnd;
    juce::Font font;
    juce::String text;
    juce::Rectangle<int> unscaledArea;
    juce::AffineTransform paintTransform;
    std::unique_ptr<juce::Component> resizer;
    std::unique_ptr<juce::Component> textDialog;
    int textDialogNumber = 0;
    juce::Rectangle<int> dragArea, dragStartBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestScribbleComponent)
};
