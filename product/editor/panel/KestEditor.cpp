#include "product/editor/panel/KestEditor.h"

#include "framework/core/resources/PluginResources.h"
#include "product/core/resources/KestPreferenceIds.h"

KestEditor::Options KestEditor::Options::withPresetsMenuWidth (int width) const
{
    auto copy = *this;
    copy.presetsMenuWidth = width;
    return copy;
}

KestEditor::Options KestEditor::Options::withUserManual (const juce::File& file) const
{
    auto copy = *this;
    copy.userManual = file;
    return copy;
}

KestEditor::Options KestEditor::Options::withImportExport (bool enabled) const
{
    auto copy = *this;
    copy.importExport = enabled;
    return copy;
}

float KestEditor::zoomScaleFor (const juce::var& storedPercent)
{
    const int percent = juce::jlimit (50, 200, (int) storedPercent);
    return (float) percent / 100.0f;
}

KestEditor::KestEditor (KestCore* owner, const Options& o)
    : juce::Component ("content")
    , vx::PluginSimpleEditorContent (*owner, vx::PluginSimpleEditorContent::Settings {})
    , kestCore (*owner)
    , options (o)
{
    setAccessible (false);

    if (auto* resources = vx::PluginResources::getInstance())
        preferences = resources->getPreferences();

    if (preferences != nullptr)
    {
        zoomCarer = std::make_unique<vx::PreferencesSet::LambdaPreferenceCarer> (
            *preferences, KestPreferenceIds::userScalePercent, [this] { applyZoom(); });
        zoomCarer->refresh();
        preferences->addListener (this);
    }
    kestCore.addListener (static_cast<KestCoreListener*> (this));
}

KestEditor::~KestEditor()
{
    kestCore.removeListener (static_cast<KestCoreListener*> (this));
    if (preferences != nullptr)
        preferences->removeListener (this);
    zoomCarer.reset();
    scribbles.clear();
}

void KestEditor::applyZoom()
{
    const auto scale = zoomScaleFor (preferences->getValue (KestPreferenceIds::userScalePercent));
    setTransform (juce::AffineTransform::scale (scale));
}

juce::Rectangle<int> KestEditor::getScribbleArea()
{
    return getLocalBounds();
}

juce::Component* KestEditor::getPreferencesWindow()
{
    return nullptr;
}

void KestEditor::stateRestored (vx::PluginCore& restored, int mode)
{
    vx::PluginSimpleEditorContent::stateRestored (restored, mode);
    rebuildScribbles_();
}

void KestEditor::scribbleAdded (KestCore&, int)
{
    rebuildScribbles_();
}

void KestEditor::scribbleRemoved (KestCore&, int)
{
    rebuildScribbles_();
}

void KestEditor::refresh()
{
    rebuildScribbles_();
}

void KestEditor::preferenceChanged (vx::PreferencesSet&, int id)
{
    if (id != KestPreferenceIds::showScribbles)
        return;

    const bool show = isShowingScribbles();
    for (auto& [scribbleId, note] : scribbles)
        note->setVisible (show);
}

bool KestEditor::isShowingScribbles() const
{
    return preferences != nullptr && (bool) preferences->getValue (KestPreferenceIds::showScribbles);
}

void KestEditor::rebuildScribbles_()
{
    // The sticky-note components that fill this layer are not built yet; until then the layer stays empty.
}
