#pragma once

#include "framework/gui/sprites/AssetBoxInfo.h"
#include "framework/gui/sprites/Box.h"

#include <vector>

/** The registry of the front panel's fourteen sprite boxes: their descriptors, made by the asset generator with the
    box files and registered at program start, the check that every box is installed and untouched, and one box per
    descriptor, opened at its first use and kept until the toolkit shuts down.
    Message thread only. */
namespace AssetBoxes
{
/** The descriptors in registry order: the eleven knobs of KnobLayout, the sticky notes, the panel picture and the
    power lamp. */
const std::vector<const AssetBoxInfo*>& getRegistered();

/** The descriptors in the order they are checked: the sticky notes, the panel picture, then the others by folder. */
const std::vector<const AssetBoxInfo*>& getInCheckOrder();

/** Sets the box root folder to systemFolder / "assets_box" and checks every box in check order, stopping at the first
    that is missing, of another size or of another digest. */
[[nodiscard]] bool verify (const juce::File& systemFolder);

/** What the editor shows in place of the panel when the check failed. */
juce::String getErrorText();
} // namespace AssetBoxes

/** The boxes, each opened once: from its file when that passed the check, else empty (nothing is drawn from it). */
vx::box::Box& getInputAssetBox();
vx::box::Box& getOutputAssetBox();
vx::box::Box& getHpfAssetBox();
vx::box::Box& getLpfAssetBox();
vx::box::Box& getBassFreqAssetBox();
vx::box::Box& getBassGainAssetBox();
vx::box::Box& getMidFreqAssetBox();
vx::box::Box& getMidGainAssetBox();
vx::box::Box& getMidShapeAssetBox();
vx::box::Box& getHighFreqAssetBox();
vx::box::Box& getHighGainAssetBox();
vx::box::Box& getScribbleAssetBox();
vx::box::Box& getBackgroundAssetBox();
vx::box::Box& getLedAssetBox();

/** The box of a folder of the registry ("" for the panel picture); an empty box for any other name. */
vx::box::Box& getAssetBox (const juce::String& folder);
