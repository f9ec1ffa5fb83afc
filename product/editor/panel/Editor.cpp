#include "product/editor/panel/Editor.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/gui/update/NewVersionAvailableComponent.h"
#include "product/core/processor/Core.h"
#include "product/core/resources/KestResources.h"
#include "product/editor/looks/KestAlertWindowLookAndFeel.h"
#include "product/editor/panel/AssetBoxes.h"
#include "product/editor/panel/PanelAssetStore.h"

#include <utility>

namespace
{
juce::File systemFolder()
{
    auto* resources = vx::PluginResources::getInstance();
    return resources != nullptr ? resources->getSystemFolder() : juce::File();
}

// The core builds the content through the factory this library registers, so the core stays below the interface.
const bool editorContentRegistered = []
{
    // The variable exists only for this call, which runs while the library's globals are
    // initialised. The editor is returned as a bare pointer from new, so whoever calls the factory
    // has to take ownership.
    Core::setEditorContentFactory ({ [] { return Editor::verifyAssetBoxes(); },
                                     [] (Core& core) -> juce::Component* { return new Editor (&core); } });
    return true;
}();
} // namespace

Editor::Editor (KestCore* owner)
    : KestEditor (owner, Options()
                             .withPresetsMenuWidth (260)
                             .withUserManual (systemFolder().getChildFile ("Vantorel Kest - User Manual.pdf"))
                             .withImportExport (true))
{
    // The picture's size decides the layout: a picture of 900 by 300 at x = 0 under a toolbar 30
    // high would give an editor of 900 by 330.
    backgroundImage = getBackgroundAssetBox().getImage ("background");

    toolbar = std::make_unique<KestToolbar> (*this);
    toolbar->setBounds (0, 0, backgroundImage.getWidth(), toolbarHeight);
    addAndMakeVisible (*toolbar);

    background = std::make_unique<vx::PaintableComponent> ("background");
    background->delegate = this;
    background->setBounds (backgroundImage.getBounds().getX(), toolbarHeight, backgroundImage.getWidth(),
                           backgroundImage.getHeight());
    addAndMakeVisible (*background);
    setSize (background->getRight(), background->getBottom());

    // Knobs and lamp are children of the background, so their KnobLayout positions count from the
    // picture's corner, not from the editor's.
    for (size_t i = 0; i < knobs.size(); ++i)
        createKnob_ (knobs[i], owner, KnobLayout::knobs[i].parameter, background.get());

    lamp = std::make_unique<vx::box::SpriteComponent> (
        getLedAssetBox(), vx::box::SpriteComponent::Options { vx::box::Box::PreloadFrames::afterFirstUse, true });
    lamp->setBounds (KnobLayout::getLampBounds());
    background->addAndMakeVisible (*lamp);
    lampCarer =
        std::make_unique<vx::ParameterSpriteCarer> (*owner, vx::ParameterKey { 0, KnobLayout::lampParameter }, *lamp);

    // Without resources or preferences no window is made, and getPreferencesWindow() answers null.
    auto* resources = vx::PluginResources::getInstance();
    if (auto* set = resources != nullptr ? resources->getPreferences() : nullptr)
    {
        preferencesPanel = std::make_unique<PreferencesPanel> (*set);
        // The window can never be dragged even partly outside the editor.
        preferencesConstrainer.setMinimumOnscreenAmounts (10000, 10000, 10000, 10000);
        preferencesWindow = std::make_unique<PreferencesWindow> (*preferencesPanel, preferencesConstrainer);
        preferencesWindow->setTopLeftPosition (0, 0);
        addChildComponent (*preferencesWindow);
    }

    setWantsKeyboardFocus (true);
    // This comes last because refreshContent() uses every carer without testing for null.
    refreshContent();
}

Editor::~Editor()
{
    // Drawn in the product's look, which goes with the toolkit's shutdown objects.
    vx::RefusedUserFiles::closeMessages();
}

bool Editor::verifyAssetBoxes()
{
    return AssetBoxes::verify (systemFolder());
}

void Editor::createKnob_ (KnobWidgets& out, KestCore* owner, const juce::String& parameterId,
                          vx::PaintableComponent* parent)
{
    // A parameter without a place still gets a slider and a carer, but no bounds, look or detent.
    const auto* place = KnobLayout::find (parameterId);

    vx::ProSlider::Settings knob;
    knob.minimum = 0.0;
    knob.maximum = 1.0;
    knob.interval = 0.0;
    knob.sliderStyle = juce::Slider::RotaryVerticalDrag;
    knob.incDecButtonsMode = 0;
    knob.hideCursorWhileDragging = true;
    knob.restoreCursorAfterDrag = true;
    knob.snapsToMousePosition = false;
    knob.reversed = false;
    knob.resetModifiers = juce::ModifierKeys::commandModifier;
    knob.detentBypassModifiers = juce::ModifierKeys::altModifier;
    knob.fineDragModifiers = juce::ModifierKeys::shiftModifier;
    knob.dragSensitivity = 0;
    knob.textBoxPosition = juce::Slider::NoTextBox;
    knob.textBoxReadOnly = true;
    knob.textBoxWidth = 0;
    knob.textBoxHeight = 0;
    knob.lookAndFeel = place != nullptr
                           ? &PanelAssetStore::get().getKnobLookAndFeel (parameterId, getAssetBox (place->assetBox))
                           : nullptr;

    out.slider = std::make_unique<vx::ProSlider> (parameterId, knob);
    if (place != nullptr)
        out.slider->setBounds (place->getBounds());
    parent->addAndMakeVisible (*out.slider);

    const vx::ParameterKey key { 0, parameterId };
    out.carer = std::make_unique<vx::ParameterSliderCarer> (*owner, key, *out.slider);
    out.carer->refresh();

    if (place != nullptr && place->detent)
    {
        const float d = owner->getCurrentSetup()->getParameterDefaultNormalisedValue (key);
        // The detent sits at the default value with a limit 0.013 to either side: for a default of
        // 0.5 these are 0.487 and 0.513.
        out.slider->addDetent (d, false, d - 0.013f, false, d + 0.013f);
    }
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

juce::Rectangle<int> Editor::getScribbleArea()
{
    // Notes are kept below the toolbar: an editor 330 high with a toolbar of 30 gives an area 300
    // high from y = 30. The maximum keeps the height from going negative in an editor smaller than
    // its toolbar.
    return { 0, toolbarHeight, getWidth(), std::max (0, getHeight() - toolbarHeight) };
}

juce::Component* Editor::getPreferencesWindow()
{
    return preferencesWindow.get();
}

vx::box::Box& Editor::getScribbleBox()
{
    return getScribbleAssetBox();
}

void Editor::refresh()
{
    KestEditor::refresh();

    // The first refresh of any editor in the process asks the update service, just after the panel first appears.
    static bool updateCheckStarted = false;
    if (std::exchange (updateCheckStarted, true))
        return;
    if (auto* resources = dynamic_cast<KestResources*> (vx::PluginResources::getInstance()))
    {
        vx::NewVersionAvailableComponent::EnterModalArgs args;
        args.productId = 3001;
        args.versionCheckFile = resources->getUserFolder().getChildFile ("versioncheck.xml");
        args.owner = this;
        args.launcher = &resources->getThreadLauncher();
        args.propertiesFileOptions = resources->getPropertiesFileOptions();
        vx::NewVersionAvailableComponent::enterModalWindowIfNeeded (args);
    }

    // The files refused at start, the update check's among them, are told once in the product's own look.
    vx::RefusedUserFiles::presentPending (&KestAlertWindowLookAndFeel::getInstance(), this);
}

void Editor::refreshContent()
{
    for (auto& knob : knobs)
        knob.carer->refresh();
    lampCarer->refresh();
}

vx::ProSlider* Editor::findKnob (const juce::String& parameterId) const
{
    // The search relies on the name each slider got in createKnob_(), the parameter id, so
    // renaming a slider would hide it from here.
    for (const auto& knob : knobs)
        if (knob.slider != nullptr && knob.slider->getName() == parameterId)
            return knob.slider.get();
    return nullptr;
}

void Editor::paintComponent (juce::Component& component, juce::Graphics& g)
{
    // The editor is the background's delegate; the picture is drawn from that component's own
    // corner, which already lies below the toolbar.
    if (&component == background.get())
        backgroundImage.drawAt (g, 0, 0);
}
