/*
 * Gives the editor base its option copies, its zoom and its layer of sticky notes. Core callbacks
 * and refreshes all end in rebuildScribbles_, which discards the whole layer and makes it anew
 * from the core's setup, while a changed showScribbles only switches visibility. The zoom takes
 * its own way, through a carer into applyZoom. That carer and the preference listener exist only
 * if a preference set was found at construction.
 */
#include "product/editor/panel/KestEditor.h"

#include "framework/core/resources/PluginResources.h"
#include "product/core/processor/KestSetup.h"
#include "product/core/resources/KestPreferenceIds.h"
#include "product/editor/notes/KestScribbleComponent.h"

#include <cmath>

// Works on a copy, so calls can be chained and the object they start from stays unchanged.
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
    // A damaged or hand-edited file may hold anything: only a number zooms, anything else is the default, which
    // the toolkit's conversion would have read as 0 and so as half size.
    int percent = KestPreferenceIds::defaultUserScalePercent;
    // Clamped in 64 bits before narrowing, so a stored 5000000000 gives 200 instead of wrapping. A
    // double is clamped the same way and then loses its fraction: 87.9 becomes 87, a zoom of 0.87.
    if (storedPercent.isInt() || storedPercent.isInt64())
        percent = (int) juce::jlimit<juce::int64> (50, 200, (juce::int64) storedPercent);
    else if (storedPercent.isDouble() && ! std::isnan ((double) storedPercent))
        percent = (int) juce::jlimit (50.0, 200.0, (double) storedPercent);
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
    // The carer's callback captures this, so it goes before the editor does.
    zoomCarer.reset();
    scribbles.clear();
}

void KestEditor::applyZoom()
{
    // Reads preferences without a null check: the only caller is the zoom carer, which is made
    // only when they exist.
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
    // The zoom preference is left to zoomCarer.
    if (id != KestPreferenceIds::showScribbles)
        return;

    const bool show = isShowingScribbles();
    for (auto& [scribbleId, note] : scribbles)
        note->setVisible (show);
}

bool KestEditor::isShowingScribbles() const
{
    // Without preferences the answer is false, so the notes stay hidden.
    return preferences != nullptr && (bool) preferences->getValue (KestPreferenceIds::showScribbles);
}

KestScribbleComponent* KestEditor::getScribbleComponent (int scribbleId) const
{
    // The pointer is good only until the next rebuild, which deletes every note, even those whose
    // scribble is unchanged.
    const auto found = scribbles.find (scribbleId);
    return found != scribbles.end() ? found->second.get() : nullptr;
}

void KestEditor::rebuildScribbles_()
{
    // Cleared before the setup is checked, so a core without a setup leaves an empty layer.
    scribbles.clear();

    auto* setup = kestCore.getKestSetup();
    if (setup == nullptr)
        return;

    for (const auto id : setup->getScribbleIds())
    {
        auto note = std::make_unique<KestScribbleComponent> (id, *this);
        // Added without being made visible; the loop at the end decides that for all notes
        // together.
        addChildComponent (*note);
        note->updateFromScribble();
        scribbles[id] = std::move (note);
    }

    const bool show = isShowingScribbles();
    for (auto& [id, note] : scribbles)
        note->setVisible (show);
}
