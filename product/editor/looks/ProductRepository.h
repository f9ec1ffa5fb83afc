#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vx
{
class StuffRepository;
}

/** The resource repository of the product's resources; null while they do not exist. Message thread only. */
const vx::StuffRepository* getProductRepository();

/** The repository's typeface of that name; null without a repository or without that typeface. */
juce::Typeface::Ptr getTypefaceFrom (const vx::StuffRepository* repository, const juce::String& name);
