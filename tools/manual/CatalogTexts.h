#pragma once

#include "framework/core/parameters/Effect.h"

namespace kest::manual
{
/** Fills the source's placeholders from the product itself, so that the manual cannot drift from the program:
    "{name:id}" (the parameter's display name), "{steps:id}" (its settings, or its range when continuous),
    "{default:id}", "{count:id}" (its number of settings) and "{version}". */
class CatalogTexts
{
public:
    CatalogTexts (vx::Effect& effect, const juce::String& version);

    /** Copies source to out with every placeholder replaced, except in comment lines (those starting with "%"); an
        unknown placeholder or parameter fails, naming its line. */
    [[nodiscard]] juce::Result expand (const juce::String& source, juce::String& out) const;

    /** The text of one placeholder's body ("steps:hpf"); empty when it names nothing known. */
    juce::String lookUp (const juce::String& placeholder) const;

private:
    vx::Effect& effect;
    juce::String version;
};
} // namespace kest::manual
