/*
 * Creates boxes and knob looks lazily in maps behind one process-wide pointer, so repeated
 * requests return the same objects.
 */
#include "product/editor/panel/PanelAssetStore.h"

namespace
{
PanelAssetStore* instance = nullptr;
}

PanelAssetStore& PanelAssetStore::get()
{
    if (instance == nullptr)
        instance = new PanelAssetStore();
    return *instance;
}

PanelAssetStore::~PanelAssetStore()
{
    // The look-and-feels draw from the boxes and hand them their images back, so they go first.
    knobLooks.clear();
    boxes.clear();
    // Clearing the pointer keeps get() from returning a deleted store.
    instance = nullptr;
}

vx::box::Box& PanelAssetStore::getBox (const void* key, const std::function<juce::File()>& fileToOpen)
{
    // Indexing inserts a null entry for a new key; once that is filled, fileToOpen is no longer
    // called for the key.
    auto& box = boxes[key];
    if (box == nullptr)
        box = std::make_unique<vx::box::Box> (fileToOpen());
    return *box;
}

vx::box::KnobLaF& PanelAssetStore::getKnobLookAndFeel (const juce::String& parameter, vx::box::Box& box)
{
    auto& look = knobLooks[parameter];
    if (look == nullptr)
        look = std::make_unique<vx::box::KnobLaF> (box, vx::box::Box::PreloadFrames::afterFirstUse, -1);
    return *look;
}
