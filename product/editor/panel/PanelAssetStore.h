#pragma once

#include "framework/gui/sprites/Box.h"
#include "framework/gui/sprites/KnobLaF.h"

#include <functional>
#include <map>
#include <memory>

/** Owns the front panel's sprite boxes and the knob look-and-feels drawn from them: each made at its first use and
    shared by every editor of the process, all deleted while the toolkit shuts down (not after it), look-and-feels
    before the boxes they draw from. Message thread only. */
class PanelAssetStore : private juce::DeletedAtShutdown
{
public:
    /** The store, made at the first call. */
    static PanelAssetStore& get();

    /** The box kept under key, opened at the first request from the file that fileToOpen names then. */
    vx::box::Box& getBox (const void* key, const std::function<juce::File()>& fileToOpen);

    /** The knob look-and-feel of a parameter, made at the first request over box, preloading its frames after their
        first use and keeping every decoded frame. */
    vx::box::KnobLaF& getKnobLookAndFeel (const juce::String& parameter, vx::box::Box& box);

private:
    PanelAssetStore() = default;
    ~PanelAssetStore() override;

    std::map<const void*, std::unique_ptr<vx::box::Box>> boxes;
    std::map<juce::String, std::unique_ptr<vx::box::KnobLaF>> knobLooks;

    JUCE_DECLARE_NON_COPYABLE (PanelAssetStore)
};
