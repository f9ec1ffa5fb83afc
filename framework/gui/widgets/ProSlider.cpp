/*
 * A juce::Slider subclass that routes mouse input, hit testing and value mapping through its own
 * rules before handing on to the base class. The constructor copies a settings record into the
 * slider once. After that, mouseDrag sets the sensitivity and the detent bypass for each drag
 * event, and the base class then calls back into the proportion and snapping overrides.
 * startedDragging and stoppedDragging bracket a gesture and share the stored pointer position.
 */
#include "framework/gui/widgets/ProSlider.h"

#include "framework/core/ui/GuiUtilities.h"

namespace vx
{
namespace
{
juce::MouseInputSource* mainMouseSource()
{
    return juce::Desktop::getInstance().getMouseSource (0);
}
} // namespace

// dragSensitivity starts as the base slider's own figure, so a setting of 0 or less leaves a
// usable base for the fine-drag multiplication in mouseDrag.
ProSlider::ProSlider (const juce::String& name, const Settings& settings)
    : juce::Slider (name)
    , resetModifiers (settings.resetModifiers)
    , detentBypassModifiers (settings.detentBypassModifiers)
    , fineDragModifiers (settings.fineDragModifiers)
    , dragSensitivity (getMouseDragSensitivity())
    , hideCursorWhileDragging (settings.hideCursorWhileDragging)
    , restoreCursorAfterDrag (settings.restoreCursorAfterDrag)
    , reversed (settings.reversed)
{
    setHitAreaDeferredToEnclosing();

    // No key swaps the drag into velocity mode: ctrl is the reset modifier.
    setVelocityModeParameters (1.0, 1, 0.0, false, juce::ModifierKeys::ctrlAltCommandModifiers);

    for (int i = settings.properties.size(); --i >= 0;)
        getProperties().set (settings.properties.getName (i), settings.properties.getValueAt (i));

    setRange (settings.minimum, settings.maximum, settings.interval);
    // The record holds the styles as plain ints, and the casts check nothing, so each must be a
    // value of the matching juce::Slider enum.
    setSliderStyle (static_cast<juce::Slider::SliderStyle> (settings.sliderStyle));
    setIncDecButtonsMode (static_cast<juce::Slider::IncDecButtonMode> (settings.incDecButtonsMode));
    setSliderSnapsToMousePosition (settings.snapsToMousePosition);
    setTextBoxStyle (static_cast<juce::Slider::TextEntryBoxPosition> (settings.textBoxPosition),
                     settings.textBoxReadOnly, settings.textBoxWidth, settings.textBoxHeight);

    if (settings.lookAndFeel != nullptr)
        setLookAndFeel (settings.lookAndFeel);

    for (const auto& [id, colour] : settings.colours)
        setColour (id, colour);

    if (settings.dragSensitivity > 0)
    {
        dragSensitivity = settings.dragSensitivity;
        setMouseDragSensitivity (dragSensitivity);
    }
}

void ProSlider::setDefaultValue (double value)
{
    defaultValue = value;
    hasDefaultValue = true;
}

// Switching this off keeps defaultValue, so switching it on again brings the earlier default back.
void ProSlider::setHasDefaultValue (bool hasDefault)
{
    hasDefaultValue = hasDefault;
}

void ProSlider::addDetent (double value, bool lowInclusive, double low, bool highInclusive, double high)
{
    detents.add ({ value, lowInclusive, low, highInclusive, high });
}

void ProSlider::setDragAndDropSource (bool enabled, const juce::String& description, const juce::Image& image)
{
    dragAndDropEnabled = enabled;
    dragDescription = description;
    dragImage = image;
}

void ProSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // Without an enclosing drag container the gesture falls through and moves the slider as usual.
    if (dragAndDropEnabled)
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            if (event.mods.isRightButtonDown() || (event.mods.isLeftButtonDown() && event.mods.isCtrlDown()))
            {
                container->startDragging (dragDescription, this, juce::ScaledImage (dragImage, 1.0));
                return;
            }

    // snapValue receives no modifiers, so the bypass is noted here, before the base class's
    // mouseDrag asks for the snapped value.
    detentsBypassed = event.mods.testFlags (detentBypassModifiers);

    // Ten times the pixels for the full range makes the drag ten times finer: 250 becomes 2500.
    // The factor applies to the stored base, not to the current sensitivity, so repeated events
    // don't compound it.
    const int sensitivity = event.mods.testFlags (fineDragModifiers) ? dragSensitivity * 10 : dragSensitivity;
    if (sensitivity != getMouseDragSensitivity())
        setMouseDragSensitivity (sensitivity);

    juce::Slider::mouseDrag (event);
}

void ProSlider::mouseUp (const juce::MouseEvent& event)
{
    // The comparison is exact, unlike the testFlags calls in mouseDrag: one extra modifier
    // prevents the reset, and with resetModifiers at 0 a plain click resets.
    if (isEnabled() && hasDefaultValue && event.mouseWasClicked() && event.mods.isLeftButtonDown() &&
        event.mods.withoutMouseButtons().getRawFlags() == resetModifiers)
        setValue (defaultValue, juce::sendNotificationSync);

    if (isEnabled() && hideCursorWhileDragging)
        if (auto* source = mainMouseSource())
            source->enableUnboundedMouseMovement (false);

    juce::Slider::mouseUp (event);
}

void ProSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isEnabled() && resetOnDoubleClick && hasDefaultValue && isPlainLeftClick (event))
        setValue (defaultValue, juce::sendNotificationAsync);

    juce::Slider::mouseDoubleClick (event);
}

bool ProSlider::hitTest (int x, int y)
{
    return juce::Component::hitTest (x, y) && hitTestOwnArea (x, y);
}

bool ProSlider::hitTestOwnArea (int x, int y)
{
    // Deferring, the slider asks its look-and-feel, which may carry the knob's area; one that defers in turn has
    // nobody left to ask and accepts.
    if (getHitAreaKind() != deferToEnclosing)
        return hitTestArea (x, y);

    // The cast finds a hit area only in a look-and-feel that also derives from SettableHitArea;
    // others accept every point.
    auto* area = dynamic_cast<const SettableHitArea*> (&getLookAndFeel());
    if (area == nullptr || area->getHitAreaKind() == deferToEnclosing)
        return true;
    return area->hitTestArea (x, y);
}

void ProSlider::startedDragging()
{
    if (! hideCursorWhileDragging)
        return;

    if (auto* source = mainMouseSource())
    {
        source->enableUnboundedMouseMovement (true);
        // Where the button went down: a program that reads the press late finds the pointer moved on already. A
        // wheel step, which also starts a drag, leaves the pointer where it is.
        const auto start = source->isDragging() ? source->getLastMouseDownPosition() : source->getScreenPosition();
        // Kept in the slider's own coordinates, so the pointer returns to the same spot on the
        // slider even if it has moved on screen meanwhile.
        dragStartPosition = getLocalPoint (nullptr, start);
    }
}

void ProSlider::stoppedDragging()
{
    if (! hideCursorWhileDragging)
        return;

    if (auto* source = mainMouseSource())
    {
        // Unbounded movement ends before the pointer is placed, so that leaving that mode can't
        // displace it afterwards.
        source->enableUnboundedMouseMovement (false);
        if (restoreCursorAfterDrag)
            source->setScreenPosition (localPointToGlobal (dragStartPosition));
    }
}

// With a range of 0 to 10, no skew and reversed set, a proportion of 0.25 gives 7.5.
// valueToProportionOfLength must mirror the same way, or the drawn position and the dragged value
// would disagree.
double ProSlider::proportionOfLengthToValue (double proportion)
{
    return juce::Slider::proportionOfLengthToValue (reversed ? 1.0 - proportion : proportion);
}

double ProSlider::valueToProportionOfLength (double value)
{
    const double proportion = juce::Slider::valueToProportionOfLength (value);
    return reversed ? 1.0 - proportion : proportion;
}

double ProSlider::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    // detentsBypassed keeps its state from the last drag event, so it counts only while dragging;
    // otherwise the detents hold.
    if (detents.isEmpty() || (dragMode != notDragging && detentsBypassed))
        return attemptedValue;

    // Bounds are compared with the value rounded to float, so an inclusive bound matches exactly
    // only if a float can hold it, as 0.5 can and 0.1 can't. A detent at 0.5 from 0.45 to 0.55
    // turns 0.52 into 0.5.
    const double value = (double) (float) attemptedValue;
    for (const auto& detent : detents)
        if ((detent.low < value && value < detent.high) || (detent.lowInclusive && value == detent.low) ||
            (detent.highInclusive && value == detent.high))
            return detent.value;

    // Outside every detent the unrounded double is returned, so the float rounding never reaches
    // the slider's value.
    return attemptedValue;
}
} // namespace vx
