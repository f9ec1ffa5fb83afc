#pragma once

#include "framework/core/resources/ScaledImage.h"
#include "framework/gui/carers/ParameterSliderCarer.h"
#include "framework/gui/carers/ParameterSpriteCarer.h"
#include "framework/gui/components/PaintableComponent.h"
#include "framework/gui/sprites/SpriteComponent.h"
#include "framework/gui/widgets/ProSlider.h"
#include "product/editor/panel/KestEditor.h"
#include "product/editor/panel/KnobLayout.h"
#include "product/editor/preferences/PreferencesPanel.h"
#include "product/editor/preferences/PreferencesWindow.h"
#include "product/editor/toolbar/KestToolbar.h"

#include <array>
#include <memory>

/** This product's editor content: the toolbar strip across the top, the front-panel picture below it, the eleven
    sprite knobs and the power lamp on the picture. It is built only once every sprite box of the panel has passed
    its size-and-digest check (verifyAssetBoxes). Message thread only. */
class Editor : public KestEditor, private vx::PaintableWithDelegate::Delegate
{
public:
    /** The height of the toolbar strip above the panel picture. */
    static constexpr int toolbarHeight = 40;

    /** The knobs and the lamp show the core's current values at once. */
    explicit Editor (KestCore* owner);
    ~Editor() override;

    /** Points the box root at the system folder's "assets_box" and checks the panel's fourteen boxes, "scribble"
        first, stopping at the first that is missing or altered. */
    [[nodiscard]] static bool verifyAssetBoxes();

    /** Opaque black, under the toolbar and the picture. */
    void paint (juce::Graphics& g) override;
    /** The area below the toolbar. */
    juce::Rectangle<int> getScribbleArea() override;
    juce::Component* getPreferencesWindow() override;
    vx::box::Box& getScribbleBox() override;
    void refresh() override;
    /** Brings the knobs, in layout order, and then the lamp to the current parameter values. */
    void refreshContent() override;

    /** The knob of a parameter, or null. */
    vx::ProSlider* findKnob (const juce::String& parameterId) const;
    vx::box::SpriteComponent* getPowerLamp() const noexcept { return lamp.get(); }
    vx::PaintableComponent* getBackground() const noexcept { return background.get(); }
    PreferencesPanel* getPreferencesPanel() const noexcept { return preferencesPanel.get(); }

private:
    struct KnobWidgets
    {
        std::unique_ptr<vx::ProSlider> slider;
        std::unique_ptr<vx::ParameterSliderCarer> carer;
    };

    /** Builds the knob of parameterId inside parent, bound to the parameter; a parameter without a place in the
        layout gets empty bounds and the default look. */
    void createKnob_ (KnobWidgets& out, KestCore* owner, const juce::String& parameterId,
                      vx::PaintableComponent* parent);
    void paintComponent (juce::Component& component, juce::Graphics& g) override;

    vx::ScaledImage backgroundImage;
    std::unique_ptr<KestToolbar> toolbar;
    std::unique_ptr<vx::PaintableComponent> background;
    std::array<KnobWidgets, KnobLayout::numKnobs> knobs;
    std::unique_ptr<vx::box::SpriteComponent> lamp;
    std::unique_ptr<vx::ParameterSpriteCarer> lampCarer;
    std::unique_ptr<PreferencesPanel> preferencesPanel;
    juce::ComponentBoundsConstrainer preferencesConstrainer;
    std::unique_ptr<KestEditor::PreferencesWindow> preferencesWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
