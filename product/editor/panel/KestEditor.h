#pragma once

#include "framework/core/resources/PreferencesSet.h"
#include "framework/gui/editor/PluginSimpleEditorContent.h"
#include "framework/gui/sprites/Box.h"
#include "product/core/processor/KestCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class KestScribbleComponent;

/** The editor content of the product family: it carries the family's editor options, zooms the whole content by the
    preference "userScalePercent" (a transform, never a resize, so the editor shell and the window follow), listens to
    the product core and the preferences, and keeps the layer of sticky notes. The product supplies their sprite box.
    Message thread only. */
class KestEditor : public juce::Component,
                   public vx::PluginSimpleEditorContent,
                   public KestCoreListener,
                   public vx::PreferencesSet::Listener
{
public:
    /** The family's editor options, read by the toolbar and the burger menu. */
    struct Options
    {
        /** Width in pixels of the toolbar's presets-menu button. */
        int presetsMenuWidth = 320;
        /** The manual the burger menu opens; with no file there is no "Manual" entry. */
        juce::File userManual;
        /** The toolbar works on banks of presets instead of the single preset list. */
        bool bankMode = false;
        /** The burger menu offers export and import. */
        bool importExport = false;
        /** The toolbar puts undo and redo at its right end. */
        bool undoRedoOnRight = false;

        [[nodiscard]] Options withPresetsMenuWidth (int width) const;
        [[nodiscard]] Options withUserManual (const juce::File& file) const;
        [[nodiscard]] Options withImportExport (bool enabled) const;
    };

    /** The zoom a stored "userScalePercent" gives: a number clamped to 50..200 and taken as a whole percentage,
        divided by 100; anything but a number (nothing, a text, a boolean, a list) counts as the default 100. */
    static float zoomScaleFor (const juce::var& storedPercent);

    /** The preferences window of a product that has one: it lives inside the editor content. */
    class PreferencesWindow;

    /** Named "content"; registers with the preferences and the core, and applies the stored zoom at once. */
    KestEditor (KestCore* owner, const Options& options);
    ~KestEditor() override;

    /** The area, in local coordinates, inside which sticky notes may be dragged: the local bounds here. */
    virtual juce::Rectangle<int> getScribbleArea();
    /** The preferences window, or null when the product has none (here). */
    virtual juce::Component* getPreferencesWindow();
    /** The sprite box of the sticky notes. */
    virtual vx::box::Box& getScribbleBox() = 0;

    /** Refreshes the content, then rebuilds the sticky notes. */
    void stateRestored (vx::PluginCore& restored, int mode) override;
    void scribbleAdded (KestCore&, int scribbleId) override;
    void scribbleRemoved (KestCore&, int scribbleId) override;
    /** Rebuilds the sticky notes. */
    void refresh() override;
    /** For "showScribbles", shows or hides every sticky note by the preference's value. */
    void preferenceChanged (vx::PreferencesSet& set, int id) override;

    /** The current value of the preference "showScribbles". */
    bool isShowingScribbles() const;

    /** The note that shows a scribble, or null. */
    KestScribbleComponent* getScribbleComponent (int scribbleId) const;

    const Options& getOptions() const noexcept { return options; }
    KestCore& getKestCore() const noexcept { return kestCore; }

protected:
    /** Brings the sticky-note layer in line with the current setup's notes. */
    void rebuildScribbles_();

    /** The sticky notes by scribble id, children of this component in its own (unzoomed) coordinates. */
    std::map<int, std::unique_ptr<KestScribbleComponent>> scribbles;

private:
    void applyZoom();

    KestCore& kestCore;
    const Options options;
    vx::PreferencesSet* preferences = nullptr;
    std::unique_ptr<vx::PreferencesSet::LambdaPreferenceCarer> zoomCarer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestEditor)
};
