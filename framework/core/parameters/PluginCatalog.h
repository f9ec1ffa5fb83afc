#pragma once

#include "framework/core/parameters/Effect.h"

namespace vx
{
/** The prototypes of all effects by class id; every new effect is a clone of its prototype. */
class PluginCatalog
{
public:
    /** The form in which a catalog builds its prototypes: it numbers the parameters it takes from an id base and
        files them under one group with an empty name. */
    class CatalogEffect : public Effect
    {
    public:
        CatalogEffect (const juce::String& classId, const juce::String& productCode, int parameterIdBase,
                       int engineType, const juce::String& text);

        void addParameter (std::unique_ptr<Parameter> parameter, const juce::String& groupName) override;

        const juce::String& getText() const noexcept { return text; }

    private:
        int parameterIdBase;
        juce::String text;
    };

    PluginCatalog() = default;
    virtual ~PluginCatalog() = default;

    /** Takes the prototype; one with a class id already registered replaces (and deletes) the earlier one. */
    void addEffect (std::unique_ptr<Effect> prototype);

    bool hasEffect (const juce::String& classId) const;

    /** A clone of the prototype, or null for a class id that is not registered. */
    std::unique_ptr<Effect> createEffect (const juce::String& classId) const;

    const juce::StringArray& getClassIds() const noexcept { return classIds; }

private:
    std::map<juce::String, std::unique_ptr<Effect>> prototypes;
    juce::StringArray classIds;

    JUCE_DECLARE_NON_COPYABLE (PluginCatalog)
};
} // namespace vx
