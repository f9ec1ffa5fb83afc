#pragma once

#include "framework/core/parameters/Parameter.h"

namespace vx
{
/** A continuous value in its own unit; it has no normalised form. */
class FloatParameter : public Parameter
{
public:
    FloatParameter (int id, const juce::String& name, const juce::String& displayName, const juce::String& unit,
                    float defaultUserValue);

    std::unique_ptr<Parameter> clone() const override;
    Type getType() const override { return Type::plainFloat; }
    bool hasNormalisedValue() const override { return false; }
    bool isDiscrete() const override { return false; }

    bool setUserValue (float value) override;
    float getUserValue() const override { return userValue; }
    float getDefaultUserValue() const override { return defaultUserValue; }

    void getValueText (bool withUnit, juce::String& text) const override;
    void getUnit (juce::String& result) const override { result = unit; }

    /** The text of a user value v in the given unit; normalised is the value the shelf and filter units test
        (−1 when there is none). */
    static juce::String formatUserValue (float v, const juce::String& unit, bool withUnit, float normalised);

protected:
    FloatParameter (const FloatParameter&) = default;

    /** The normalised value the unit texts test; a plain float has none. */
    virtual float getNormalisedValueForText() const { return -1.0f; }
    float sanitiseRestoredUserValue (float value) const override;

    juce::String unit;
    float defaultUserValue;
    float userValue;
};

/** A continuous value pushed to the engine; it converts through the descriptors of its effect's engine type. */
class EngineContinuousParameter : public FloatParameter
{
public:
    using FloatParameter::FloatParameter;

    std::unique_ptr<Parameter> clone() const override;
    Type getType() const override { return Type::engineContinuous; }
    bool hasNormalisedValue() const override { return true; }

    bool setNormalisedValue (float value) override;
    bool setUserValue (float value) override;
    float getNormalisedValue() const override { return normalisedValue; }
    float getDefaultNormalisedValue() const override { return defaultNormalisedValue; }

    void attachedToEffect() override;

protected:
    EngineContinuousParameter (const EngineContinuousParameter&) = default;

    float getNormalisedValueForText() const override { return normalisedValue; }
    float sanitiseRestoredUserValue (float value) const override;

private:
    int getEngineType() const;
    float toNormalised (float user) const;
    float fromNormalised (float normalised) const;

    float defaultNormalisedValue = -1.0f;
    float normalisedValue = -1.0f;
};

std::unique_ptr<EngineContinuousParameter> createEngineContinuousParameter (int id, const juce::String& name,
                                                                            const juce::String& displayName,
                                                                            int engineIndex, const juce::String& unit,
                                                                            float defaultUserValue);
} // namespace vx
