/*
 * Models a choice from a list of texts whose only changing state is one index, plus a variant
 * typed for the engine. Writes by user value and by index both end in store, while the user and
 * normalised forms are worked out from the index when read, so they cannot drift apart from it.
 * The same conversion serves the current and the default index.
 */
#pragma once

#include "framework/core/parameters/Parameter.h"

namespace vx
{
/** A choice among item texts, addressed by index. Callers keep values in range; nothing here clamps. */
class DiscreteParameter : public Parameter
{
public:
    DiscreteParameter (int id, const juce::String& name, const juce::String& displayName, int defaultIndex,
                       const juce::StringArray& items);

    std::unique_ptr<Parameter> clone() const override;
    Type getType() const override { return Type::plainDiscrete; }
    bool hasNormalisedValue() const override { return true; }
    bool isDiscrete() const override { return true; }

    bool setNormalisedValue (float x) override;
    // Rounds to the nearest index by adding a half and truncating: 2.4 becomes 2 and 2.6 becomes
    // 3. This holds for non-negative values, as the cast truncates towards zero.
    bool setUserValue (float x) override { return store (static_cast<int> (x + 0.5f)); }
    bool setIndex (int i) override { return store (i); }

    float getNormalisedValue() const override { return indexToNormalised (index); }
    float getUserValue() const override { return static_cast<float> (index); }
    int getIndex() const override { return index; }
    // One step per item, so valid indexes run from 0 to this count minus one.
    int getNumSteps() const override { return items.size(); }

    float getDefaultNormalisedValue() const override { return indexToNormalised (defaultIndex); }
    float getDefaultUserValue() const override { return static_cast<float> (defaultIndex); }
    int getDefaultIndex() const override { return defaultIndex; }

    void getValueText (bool withUnit, juce::String& text) const override;
    void getIndexText (int i, juce::String& text) const override;

    const juce::StringArray& getItems() const noexcept { return items; }

protected:
    // Protected so that outside code copies through the virtual clone and cannot slice an engine
    // parameter down to its base.
    DiscreteParameter (const DiscreteParameter&) = default;
    float sanitiseRestoredUserValue (float v) const override;

private:
    bool store (int i);
    float indexToNormalised (int i) const;

    juce::StringArray items;
    int defaultIndex;
    int index;
};

/** A choice pushed to the engine as its index. */
class EngineDiscreteParameter : public DiscreteParameter
{
public:
    using DiscreteParameter::DiscreteParameter;

    std::unique_ptr<Parameter> clone() const override;
    Type getType() const override { return Type::engineDiscrete; }

protected:
    EngineDiscreteParameter (const EngineDiscreteParameter&) = default;
};

// Takes the engine index as well, which the inherited constructor has no argument for; without
// setEngineIndex it stays at −1.
std::unique_ptr<EngineDiscreteParameter> createEngineDiscreteParameter (int id, const juce::String& name,
                                                                        const juce::String& displayName,
                                                                        int engineIndex, int defaultIndex,
                                                                        const juce::StringArray& items);
} // namespace vx
