/*
 * Keeps an on/off value in one bool, picks its texts, and copies or builds switches whole,
 * including the engine index a factory adds after construction.
 */
#include "framework/core/parameters/BoolParameter.h"

#include <cmath>

namespace vx
{
BoolParameter::BoolParameter (int i, const juce::String& n, const juce::String& d, bool def, const juce::String& off,
                              const juce::String& on)
    : Parameter (i, n, d)
    , offText (off)
    , onText (on)
    , defaultValue (def)
    , value (def)
{
}

std::unique_ptr<Parameter> BoolParameter::clone() const
{
    // Uses plain new because the copy constructor is protected and out of make_unique's reach.
    return std::unique_ptr<Parameter> (new BoolParameter (*this));
}

bool BoolParameter::store (bool b)
{
    if (b == value)
        return false;
    value = b;
    return true;
}

void BoolParameter::getValueText (bool, juce::String& text) const
{
    text = value ? onText : offText;
}

void BoolParameter::getIndexText (int index, juce::String& text) const
{
    // Only index 1 gives the on text; 2 or -1 gives the off text, although setIndex takes both as
    // on.
    text = index == 1 ? onText : offText;
}

float BoolParameter::sanitiseRestoredUserValue (float v) const
{
    // NaN and infinity become the default. A finite 7 passes unclamped, as the threshold in
    // setUserValue turns it into on.
    return std::isfinite (v) ? v : getDefaultUserValue();
}

std::unique_ptr<Parameter> EngineBoolParameter::clone() const
{
    return std::unique_ptr<Parameter> (new EngineBoolParameter (*this));
}

std::unique_ptr<EngineBoolParameter> createEngineBoolParameter (int id, const juce::String& name,
                                                                const juce::String& displayName, int engineIndex,
                                                                bool defaultValue, const juce::String& offText,
                                                                const juce::String& onText)
{
    auto p = std::make_unique<EngineBoolParameter> (id, name, displayName, defaultValue, offText, onText);
    p->setEngineIndex (engineIndex);
    return p;
}
} // namespace vx
