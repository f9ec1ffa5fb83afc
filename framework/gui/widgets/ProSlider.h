#pragma once

#include "framework/core/ui/SettableHitArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace vx
{
/** The slider of every knob: set up in one go from a settings record, with a default value that a click with exactly
    the reset modifiers restores, finer dragging while a fine-drag modifier is held, detents that catch the value near
    chosen points, an optionally reversed direction and a cursor hidden while dragging.
    Message thread only. */
class ProSlider : public juce::Slider, public SettableHitArea
{
public:
    /** Holds the slider at value while the value lies strictly between low and high, or on a bound whose flag is
        set. */
    struct Detent
    {
        double value = 0.0;
        bool lowInclusive = false;
        double low = 0.0;
        bool highInclusive = false;
        double high = 0.0;
    };

    /** The construction record; its defaults give a plain slider. Modifier sets are juce::ModifierKeys flags. */
    struct Settings
    {
        double minimum = 0.0, maximum = 1.0, interval = 0.0;
        int sliderStyle = juce::Slider::LinearHorizontal;
        int incDecButtonsMode = juce::Slider::incDecButtonsNotDraggable;
        bool hideCursorWhileDragging = false;
        bool restoreCursorAfterDrag = false;
        bool snapsToMousePosition = true;
        bool reversed = false;
        int resetModifiers = 0;
        int detentBypassModifiers = 0;
        int fineDragModifiers = 0;
        /** Pixels for the full range; 0 or less keeps the slider's own. */
        int dragSensitivity = 0;
        int textBoxPosition = juce::Slider::TextBoxLeft;
        bool textBoxReadOnly = false;
        int textBoxWidth = 80, textBoxHeight = 20;
        juce::LookAndFeel* lookAndFeel = nullptr; ///< not owned
        std::map<int, juce::Colour> colours;
        juce::NamedValueSet properties;
    };

    ProSlider (const juce::String& name, const Settings& settings);

    /** The value a reset click restores; also marks the slider as having one. */
    void setDefaultValue (double value);
    void setHasDefaultValue (bool hasDefault);
    double getDefaultValue() const noexcept { return defaultValue; }
    bool getHasDefaultValue() const noexcept { return hasDefaultValue; }

    /** Appends a detent; the one added first wins where detents overlap. */
    void addDetent (double value, bool lowInclusive, double low, bool highInclusive, double high);
    const juce::Array<Detent>& getDetents() const noexcept { return detents; }

    /** A double click with the left button and without ctrl resets too; off unless set here. */
    void setResetOnDoubleClick (bool shouldReset) noexcept { resetOnDoubleClick = shouldReset; }

    /** Lets a right-button drag, or a left-button one with ctrl, drag the slider out as a drag-and-drop source
        carrying description, shown as image; off unless set here. */
    void setDragAndDropSource (bool enabled, const juce::String& description, const juce::Image& image);

    /** Pixels for the full range while no fine-drag modifier is held. */
    int getDragSensitivity() const noexcept { return dragSensitivity; }

    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** The component's own test and the hit area: while the area defers, the look-and-feel's area when the
        look-and-feel has one, else anywhere. */
    bool hitTest (int x, int y) override;

    void startedDragging() override;
    void stoppedDragging() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

private:
    bool hitTestOwnArea (int x, int y);

    double defaultValue = 0.0;
    bool hasDefaultValue = false;
    bool resetOnDoubleClick = false;
    int resetModifiers = 0;
    int detentBypassModifiers = 0;
    bool detentsBypassed = false;
    int fineDragModifiers = 0;
    int dragSensitivity = 0;
    bool hideCursorWhileDragging = false;
    bool restoreCursorAfterDrag = false;
    juce::Point<float> dragStartPosition;
    bool reversed = false;
    juce::Array<Detent> detents;
    bool dragAndDropEnabled = false;
    juce::String dragDescription;
    juce::Image dragImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProSlider)
};
} // namespace vx
