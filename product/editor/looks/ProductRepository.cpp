/*
 * Looks up the product's repository and its typefaces afresh at each call, and hands back null
 * when the resources or the repository are absent.
 */
#include "product/editor/looks/ProductRepository.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/StuffRepository.h"

const vx::StuffRepository* getProductRepository()
{
    auto* resources = vx::PluginResources::getInstance();
    return resources != nullptr ? resources->getStuffRepository() : nullptr;
}

juce::Typeface::Ptr getTypefaceFrom (const vx::StuffRepository* repository, const juce::String& name)
{
    return repository != nullptr ? repository->getTypeface (name) : nullptr;
}
