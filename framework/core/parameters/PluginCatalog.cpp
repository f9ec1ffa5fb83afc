/*
 * Keeps one prototype per class id and hands out clones of it. Parameter ids are shifted once,
 * while the prototype is being filled; clones copy the final ids.
 */
#include "framework/core/parameters/PluginCatalog.h"

namespace vx
{
PluginCatalog::CatalogEffect::CatalogEffect (const juce::String& classId, const juce::String& productCode, int idBase,
                                             int engineType, const juce::String& t)
    : Effect (classId, productCode, engineType)
    , parameterIdBase (idBase)
    , text (t)
{
    addParameterGroup ({}, {});
}

void PluginCatalog::CatalogEffect::addParameter (std::unique_ptr<Parameter> parameter, const juce::String& groupName)
{
    // Must run before the base call, which sets the effect and would make this test fail. With a
    // base of 1000, id 3 becomes 1003; negative ids stay as they are.
    if (parameter->getEffect() == nullptr && parameter->getId() >= 0)
        parameter->setId (parameter->getId() + parameterIdBase);
    Effect::addParameter (std::move (parameter), groupName);
}

void PluginCatalog::addEffect (std::unique_ptr<Effect> prototype)
{
    const auto classId = prototype->getClassId();
    // A replaced prototype keeps its first place in the list.
    if (! classIds.contains (classId))
        classIds.add (classId);
    prototypes[classId] = std::move (prototype);
}

bool PluginCatalog::hasEffect (const juce::String& classId) const
{
    return prototypes.find (classId) != prototypes.end();
}

std::unique_ptr<Effect> PluginCatalog::createEffect (const juce::String& classId) const
{
    auto found = prototypes.find (classId);
    return found != prototypes.end() ? found->second->clone() : nullptr;
}
} // namespace vx
