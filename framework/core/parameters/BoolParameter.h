/*
 * Declares a switch whose bool, normalised, user and index forms are views of one stored bool. The
 * setters all go through store, and the engine variant changes only the reported type and the
 * clone, sharing the rest.
 */
#pragma once

#include "framework/core/parameters/Parameter.h"

namespace vx
{
/** An on/off switch with a text for each state. */
class BoolParameter : public Parameter
{
public:
    BoolParameter (int id, const juce::String& name, const juce::String& displayName, bool defaultValue,
                   const juce::String& offText, const juce::String& onText);

    std::unique_ptr<Parameter> clone() const override;
    Type getType() const override { return Type::plainBool; }
    bool hasNormalisedValue() const override { return true; }
    bool isDiscrete() const override { return true; }

    bool setBoolValue (bool b) override { return store (b); }
    // Half and above is on: 0.5 gives on and 0.49 gives off. NaN gives off, because the comparison
    // fails.
    bool setNormalisedValue (float x) override { return store (x >= 0.5f); }
    bool setUserValue (float x) override { return store (x >= 0.5f); }
    // Any index but 0 switches on, negative ones included.
    bool setIndex (int i) override { return store (i != 0); }

    bool getBoolValue() const override { return value; }
    float getNormalisedValue() const override { return value ? 1.0f : 0.0f; }
    float getUserValue() const override { return value ? 1.0f : 0.0f; }
    int getIndex() const override { return value ? 1 : 0; }
    int getNumSteps() const override { return 2; }

    bool getDefaultBoolValue() const override { return defaultValue; }
    float getDefaultNormalisedValue() const override { return defaultValue ? 1.0f : 0.0f; }
    float getDefaultUserValue() const override { return defaultValue ? 1.0f : 0.0f; }
    int getDefaultIndex() const override { return defaultValue ? 1 : 0; }

    void getValueText (bool withUnit, juce::String& text) const override;
    void getIndexText (int index, juce::String& text) const override;

protected:
    // Protected, so outside code copies through clone and keeps the derived type.
    BoolParameter (const BoolParameter&) = default;
    float sanitiseRestoredUserValue (float v) const override;

private:
    // Returns true only when the value really changed, which the setters pass on to their callers.
    bool store (bool b);

    juce::String offText, onText;
    // Also the starting value; store leaves it alone.
    bool defaultValue;
    bool value;
};

/** A switch pushed to the engine as 0.0 or 1.0. */
class EngineBoolParameter : public BoolParameter
{
public:
    using BoolParameter::BoolParameter;

    // Needed besides the base version, which would return a plain BoolParameter and lose the
    // engineBool type.
    std::unique_ptr<Parameter> clone() const override;
    Type getType() const override { return Type::engineBool; }

protected:
    EngineBoolParameter (const EngineBoolParameter&) = default;
};

// Sets the engine index too, which the constructor does not take.
std::unique_ptr<EngineBoolParameter> createEngineBoolParameter (int id, const juce::String& name,
                                                                const juce::String& displayName, int engineIndex,
                                                                bool defaultValue, const juce::String& offText,
                                                                const juce::String& onText);
} // namespace vx
