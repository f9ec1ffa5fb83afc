#include "product/editor/notes/KestScribbleComponent.h"

#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/ui/GuiUtilities.h"
#include "product/core/processor/KestCore.h"
#include "product/core/processor/KestSetup.h"
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
#include "product/editor/looks/KestPopupMenuLookAndFeel.h"
#include "product/editor/panel/KestEditor.h"

namespace
{
constexpr int resizerSize = 16;
constexpr int maximumTextLength = 32;
const char* const sizeNames[] = { "Tiny", "Small", "Normal", "Big", "Huge" };

/** The centre of a note of this size whose top-left corner is wanted at (left, top), once kept inside the area as
    dragging keeps it: wholly inside along an axis on which it fits, centred on the area along one on which it does
    not. The corner is wide enough for any position a state may hold. */
juce::Point<int> centreKeptInside (juce::int64 left, juce::int64 top, int width, int height, juce::Rectangle<int> area)
{
    const auto axis = [] (juce::int64 wanted, int areaStart, int areaSize, int size)
    {
        const auto start = juce::jlimit<juce::int64> (areaStart, areaStart + juce::jmax (0, areaSize - size), wanted);
        return (int) start + juce::jmin (size, areaSize) / 2;
    };
    return { axis (left, area.getX(), area.getWidth(), width), axis (top, area.getY(), area.getHeight(), height) };
}
} // namespace

KestScribbleComponent::KestScribbleComponent (int id, KestEditor& owner)
    : juce::Component ("scribble" + juce::String (id))
    , scribbleId (id)
    , editor (owner)
{
    auto& box = editor.getScribbleBox();
    tapeStart = box.getImage ("tape_start");
    tapeMid = box.getImage ("tape_mid");
    tapeEnd = box.getImage ("tape_end");
    unscaledArea = { 0, 0, 0, tapeStart.getHeight() };
    // The font is three quarters of the unscaled tape's height, so the text grows and shrinks with
    // the note through the paint transform alone.
    font = vx::fontFromTypeface (box.getTypeface ("Marker Felt Thin"), 0.75f * tapeStart.getFloatHeight());

    setOpaque (false);

    resizer = std::make_unique<juce::Component> ("resizer");
    resizer->setBounds (0, 0, resizerSize, resizerSize);
    resizer->setInterceptsMouseClicks (true, false);
    resizer->setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    // The resizer has no handlers of its own: the note listens to it, so its events arrive in the
    // same mouse methods and are told apart by eventComponent.
    resizer->addMouseListener (this, false);
    addAndMakeVisible (*resizer);

    getCore().addListener (static_cast<KestCoreListener*> (this));
}

KestScribbleComponent::~KestScribbleComponent()
{
    // Listening ends first, so no notification can reach a half-destroyed note; the note also
    // leaves the resizer's listeners while the resizer still exists.
    getCore().removeListener (static_cast<KestCoreListener*> (this));
    resizer->removeMouseListener (this);
    textDialog.reset();
    resizer.reset();
}

KestCore& KestScribbleComponent::getCore() const
{
    return editor.getKestCore();
}

void KestScribbleComponent::updateFromScribble()
{
    auto* setup = getCore().getKestSetup();
    auto* scribble = setup != nullptr ? setup->getScribble (scribbleId) : nullptr;
    if (scribble == nullptr)
        return;

    if (scribble->text != text)
    {
        text = scribble->text;
        const auto textWidth = (int) std::ceil (font.getStringWidthFloat (text));
        unscaledArea.setWidth (tapeStart.getWidth() + textWidth + tapeEnd.getWidth());
    }

    const auto height = juce::jlimit (minimumHeight, maximumHeight, scribble->height);
    const auto scale = tapeStart.getFloatHeight() > 0.0f ? height / tapeStart.getFloatHeight() : 1.0f;
    const auto scaledArea = unscaledArea.toFloat() * scale;
    const auto size = scaledArea.getSmallestIntegerContainer();
    const int w = size.getWidth(), h = size.getHeight();

    // A state from an older version or a damaged one may put the note anywhere: it is shown where a drag could
    // have put it, so it can be reached. The record keeps its position until the note is moved.
    const auto centre = centreKeptInside ((juce::int64) scribble->x - w / 2, (juce::int64) scribble->y - h / 2, w, h,
                                          editor.getScribbleArea());
    setBounds (centre.x - w / 2, centre.y - h / 2, w, h);
    paintTransform = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit (unscaledArea.toFloat(), scaledArea);
    repaint();
}

void KestScribbleComponent::paint (juce::Graphics& g)
{
    g.addTransform (paintTransform);

    tapeStart.drawAt (g, 0, 0);

    // Tiles of the middle overlap by one column, the first one the tape start, so no seam shows at any scale.
    const int h = unscaledArea.getHeight();
    const int step = tapeMid.getWidth() - 1;
    int x = tapeStart.getWidth() - 1;
    // With both ends 10 wide and a text of 50, the area is 70 wide and remaining is 70 - 9 - 10 +
    // 1 = 52. x then runs from 9 to 61, so the end piece drawn at x - 1 covers 60 to 70 and closes
    // exactly at the edge.
    int remaining = juce::jmax (0, unscaledArea.getWidth() - (tapeStart.getWidth() - 1)) - tapeEnd.getWidth() + 1;
    // A middle picture one column wide or less gives no positive step, and the loop would never
    // finish without the second test.
    while (remaining > 0 && step > 0)
    {
        const int n = juce::jmin (remaining, step);
        tapeMid.drawArea (g, x, 0, n + 1, h, 0, 0, n + 1, h);
        x += n;
        remaining -= n;
    }

    tapeEnd.drawAt (g, x - 1, 0);

    if (text.isNotEmpty())
    {
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.setFont (font);
        g.drawText (text, unscaledArea, juce::Justification::centred, true);
    }
}

void KestScribbleComponent::resized()
{
    resizer->setTopLeftPosition (getWidth() - resizerSize, getHeight() - resizerSize);
}

void KestScribbleComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != this && e.eventComponent != resizer.get())
        return;

    // Drag offsets count from the press, so the bounds of that moment stay the base for the whole
    // drag; the current bounds would add movement already made a second time.
    dragStartBounds = getBounds();
    dragArea = editor.getScribbleArea();
}

void KestScribbleComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! vx::isPlainLeftClick (e))
        return;

    const auto offset = e.getOffsetFromDragStart();

    if (e.eventComponent == this)
    {
        const auto start = dragStartBounds;
        const auto centre =
            centreKeptInside ((juce::int64) start.getX() + offset.x, (juce::int64) start.getY() + offset.y,
                              start.getWidth(), start.getHeight(), dragArea);
        getCore().setScribblePosition (scribbleId, centre, true);
    }
    else if (e.eventComponent == resizer.get())
    {
        if (unscaledArea.isEmpty())
            return;

        const auto wantedWidth = (float) juce::jmax (0, dragStartBounds.getWidth() + 2 * offset.x);
        const auto wantedHeight = (float) juce::jmax (0, dragStartBounds.getHeight() + 2 * offset.y);
        const auto scale =
            juce::jmax (wantedWidth / (float) unscaledArea.getWidth(), wantedHeight / (float) unscaledArea.getHeight());
        const auto height = juce::jlimit (minimumHeight, maximumHeight, tapeStart.getFloatHeight() * scale);
        getCore().setScribbleHeight (scribbleId, height, true);
    }
}

void KestScribbleComponent::mouseUp (const juce::MouseEvent& e)
{
    // Nothing of the note may be used after the menu, since Duplicate or Delete can destroy it.
    if (vx::isPopupMenuClick (e))
        showMenu_();
}

void KestScribbleComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (vx::isPlainLeftClick (e))
        showTextDialog_();
}

void KestScribbleComponent::showMenu_()
{
    juce::PopupMenu sizes;
    for (int i = 0; i < 5; ++i)
        sizes.addItem (firstSizeItem + i, sizeNames[i]);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&KestPopupMenuLookAndFeel::getInstance());
    menu.addItem (setTextItem, "Set Text...");
    menu.addSubMenu ("Size", sizes);
    menu.addItem (duplicateItem, "Duplicate");
    menu.addSeparator();
    menu.addItem (deleteItem, "Delete");

    juce::Component::SafePointer<KestScribbleComponent> self (this);
    const int result = menu.show();
    // Anything may have happened while the menu ran its loop, this note's deletion included.
    if (self == nullptr)
        return;

    auto& core = getCore();
    switch (result)
    {
        case setTextItem:
            showTextDialog_();
            break;
        case duplicateItem:
        {
            // The record is looked up after the menu has closed, because it may have changed or
            // gone while the menu was open.
            auto* scribble = core.getKestSetup() != nullptr ? core.getKestSetup()->getScribble (scribbleId) : nullptr;
            if (scribble == nullptr)
                return;
            const juce::Point<int> centre (getX() + getWidth() / 2 + 5, getY() + getHeight() / 2 + 5);
            // The editor rebuilds its notes, this one included: nothing of it may be touched afterwards.
            core.addScribble (text, centre, scribble->height, true);
            return;
        }
        case deleteItem:
            // As above: this note is gone when the call returns.
            core.removeScribble (scribbleId, true);
            return;
        default:
            // Five even steps of 6.25 span the allowed heights: 17, 23.25, 29.5, 35.75 and 42. A
            // dismissed menu returns 0 and fails the range test.
            if (result >= firstSizeItem && result < firstSizeItem + 5)
                core.setScribbleHeight (scribbleId, minimumHeight + (float) (result - firstSizeItem) * 0.25f * 25.0f,
                                        true);
            break;
    }
}

void KestScribbleComponent::showTextDialog_()
{
    vx::DialogPresenter::TextQuestion question;
    question.title = "Scribble Text";
    question.text = text;
    question.editorName = "scribbleText";
    question.maximumLength = maximumTextLength;
    question.selectAllWhenFocused = true;
    question.lookAndFeel = &KestAlertWindowLookAndFeel::getInstance();

    // An earlier dialog of this note goes first; its late answer is ignored by its number.
    textDialog.reset();
    const int number = ++textDialogNumber;
    juce::Component::SafePointer<KestScribbleComponent> self (this);
    textDialog = vx::DialogPresenter::get().askForTextAsync (question,
                                                             [self, number] (std::optional<juce::String> answer)
                                                             {
                                                                 if (auto* note = self.getComponent())
                                                                     note->textDialogFinished_ (answer, number);
                                                             });
}

void KestScribbleComponent::textDialogFinished_ (const std::optional<juce::String>& answer, int dialogNumber)
{
    // An outdated answer returns before the reset below, which would otherwise close the newer
    // dialog.
    if (dialogNumber != textDialogNumber)
        return;

    juce::Component::SafePointer<KestScribbleComponent> self (this);
    // No answer leaves the text alone but still closes the dialog. Trimming comes before the cut,
    // so outer spaces do not use up the 32 characters.
    if (answer.has_value())
        getCore().setScribbleText (scribbleId, answer->trim().substring (0, maximumTextLength), true);

    if (self != nullptr)
        textDialog.reset();
}

void KestScribbleComponent::scribbleTextChanged (KestCore&, int id)
{
    if (id == scribbleId)
        updateFromScribble();
}

void KestScribbleComponent::scribbleHeightChanged (KestCore&, int id)
{
    if (id == scribbleId)
        updateFromScribble();
}

void KestScribbleComponent::scribblePositionChanged (KestCore&, int id)
{
    if (id != scribbleId)
        return;
    if (auto* setup = getCore().getKestSetup())
        if (auto* scribble = setup->getScribble (scribbleId))
            setCentrePosition (centreKeptInside ((juce::int64) scribble->x - getWidth() / 2,
                                                 (juce::int64) scribble->y - getHeight() / 2, getWidth(), getHeight(),
                                                 editor.getScribbleArea()));
}
