/*
 * Holds continuous values, turns them into display text by unit, and converts them for the engine.
 * The plain kind stores a user value alone; the engine kind keeps a normalised value beside it,
 * and either setter recomputes the other. The conversion depends on the engine type of the owning
 * effect, so the normalised default can be worked out only on attachment. Restored values are
 * first bounded by the ends of the same conversion.
 */
#include "framework/core/parameters/FloatParameter.h"

#include "dsp/engine/TParameterDescriptor.h"
#include "framework/core/parameters/Effect.h"
#include "framework/core/utilities/TextUtilities.h"

#include <cmath>

namespace vx
{
namespace
{
bool endsWithDigit (const juce::String& text)
{
    return text.isNotEmpty() && juce::CharacterFunctions::isDigit (text.getLastCharacter());
}

// Puts a space before the unit only after a digit: "440" gives "440 Hz", while a text ending in a
// prefix letter, such as "1.2 k", gives "1.2 kHz".
juce::String withUnitAfter (const juce::String& text, const juce::String& unit)
{
    if (unit.isEmpty())
        return text;
    return text + (endsWithDigit (text) ? " " : "") + unit;
}

juce::String fixed (float v, int decimals)
{
    return juce::String (v, decimals);
}

juce::String decibels (const juce::String& number, bool withUnit)
{
    return withUnit ? number + " dB" : number;
}
} // namespace

FloatParameter::FloatParameter (int i, const juce::String& n, const juce::String& d, const juce::String& u, float def)
    : Parameter (i, n, d)
    , unit (u)
    , defaultUserValue (def)
    , userValue (def)
{
}

std::unique_ptr<Parameter> FloatParameter::clone() const
{
    return std::unique_ptr<Parameter> (new FloatParameter (*this));
}

// Stores the value as given, without a range check; restoring goes through
// sanitiseRestoredUserValue first.
bool FloatParameter::setUserValue (float value)
{
    // Written so that a NaN always counts as a change.
    if (value == userValue)
        return false;
    userValue = value;
    return true;
}

float FloatParameter::sanitiseRestoredUserValue (float value) const
{
    return std::isfinite (value) ? value : defaultUserValue;
}

void FloatParameter::getValueText (bool withUnit, juce::String& text) const
{
    text = formatUserValue (userValue, unit, withUnit, getNormalisedValueForText());
}

// Tests the unit strings from the top and returns at the first match; an unlisted unit falls
// through to the general number format at the end. Some unit strings select a format and are never
// shown themselves, such as "dB-off".
juce::String FloatParameter::formatUserValue (float v, const juce::String& unit, bool withUnit, float normalised)
{
    if (unit == "Hz")
        return withUnit ? withUnitAfter (formatValue (v, true, false, {}, "-"), "Hz")
                        : formatValue (v, false, false, {}, "-");

    if (unit == "s")
        return withUnit ? withUnitAfter (formatValue (v, false, true, {}, "-"), "s")
                        : formatValue (v, false, false, {}, "-");

    // The filter units compare the normalised value exactly with its ends, so only a control set
    // fully to an end shows the word. A plain float passes −1 and therefore shows the number.
    if (unit == "Qs")
        return normalised == 0.0f ? juce::String ("Shelf") : fixed (v, 2);

    if (unit == "Qxl")
        return normalised == 0.0f ? juce::String ("L-Shelf") : normalised == 1.0f ? juce::String ("HPF") : fixed (v, 2);

    if (unit == "Qxh")
        return normalised == 0.0f ? juce::String ("H-Shelf") : normalised == 1.0f ? juce::String ("LPF") : fixed (v, 2);

    // Values from −1000 dB down stand for silence and show a word without the unit: −1000 gives
    // "-oo", −12.34 gives "-12.3 dB".
    if (unit == "dB")
        return v <= -1000.0f ? juce::String ("-oo") : decibels (fixed (v, 1), withUnit);

    if (unit == "dB-off")
        return v <= -1000.0f ? juce::String ("Off") : decibels (fixed (v, 1), withUnit);

    // Here the floor text also passes through decibels, so it reads "-oo dB" when the unit is
    // wanted.
    if (unit == "dB-2digit")
        return decibels (v <= -1000.0f ? juce::String ("-oo") : formatValueCompact (v, false, false, {}, "-"),
                         withUnit);

    if (unit == "dB-3digit")
        return decibels (v <= -1000.0f ? juce::String ("-oo") : formatValue (v, false, false, {}, "-"), withUnit);

    // Any value above zero means off, so 0 itself still shows as a level.
    if (unit == "dB-clip")
        return v > 0.0f ? juce::String ("Off") : decibels (fixed (v, 1), withUnit);

    // The sign and the percent mark are part of this text whatever withUnit says: 12 gives "+12
    // %".
    if (unit == "+%")
        return v == 0.0f ? juce::String ("Original") : juce::String::formatted ("%+.0f %%", static_cast<double> (v));

    // The side replaces the sign, so the number is formatted from the absolute value: −30 gets "L
    // " in front and 30 gets "R ". Without the unit the side is lost.
    if (unit == "%LR")
    {
        const auto number = formatValue (std::abs (v), false, false, {}, "-");
        if (! withUnit)
            return number;
        if (v == 0.0f)
            return "0";
        return (v < 0.0f ? "L " : "R ") + number;
    }

    if (unit == "volts")
        return withUnit ? fixed (v, 1) + " V" : fixed (v, 1);

    const auto number = formatValue (v, false, false, {}, "-");
    return withUnit ? withUnitAfter (number, unit) : number;
}

std::unique_ptr<Parameter> EngineContinuousParameter::clone() const
{
    return std::unique_ptr<Parameter> (new EngineContinuousParameter (*this));
}

int EngineContinuousParameter::getEngineType() const
{
    // Unattached parameters convert like an unknown engine type: to the engine's "not available" value.
    return getEffect() != nullptr ? getEffect()->getEngineType() : -1;
}

float EngineContinuousParameter::toNormalised (float user) const
{
    return engineParameterToNormalised (getEngineType(), getEngineIndex(), user);
}

float EngineContinuousParameter::fromNormalised (float normalised) const
{
    return engineParameterFromNormalised (getEngineType(), getEngineIndex(), normalised);
}

// Stores the value unclamped and derives the user value from it. The result ignores moves of up to
// 1e-6, though the new value is stored even then.
bool EngineContinuousParameter::setNormalisedValue (float value)
{
    const float old = normalisedValue;
    normalisedValue = value;
    const float user = fromNormalised (value);
    if (user != userValue)
        userValue = user;
    return std::abs (old - value) > 1e-6f;
}

// Keeps the user value exactly as given instead of converting it back from the normalised one. The
// result tells whether the normalised value moved, so a change of user value that the curve maps
// to the same point returns false.
bool EngineContinuousParameter::setUserValue (float value)
{
    if (value != userValue)
        userValue = value;
    const float old = normalisedValue;
    normalisedValue = toNormalised (value);
    return std::abs (old - normalisedValue) > 1e-6f;
}

// Relies on the effect being set already. A negative normalised value marks a parameter that was
// never set, which takes the default; a clone arrives with its source's value and keeps it.
void EngineContinuousParameter::attachedToEffect()
{
    defaultNormalisedValue = toNormalised (defaultUserValue);
    if (normalisedValue < 0.0f)
        normalisedValue = defaultNormalisedValue;
}

float EngineContinuousParameter::sanitiseRestoredUserValue (float value) const
{
    if (! std::isfinite (value))
        return defaultUserValue;

    // The ends of the descriptor's curve bound what the engine can take; an "off" end stays reachable.
    const float a = fromNormalised (0.0f), b = fromNormalised (1.0f);
    // Without two distinct finite ends there is no range to apply, so the finite value passes as
    // it is.
    if (! std::isfinite (a) || ! std::isfinite (b) || a == b)
        return value;
    // The curve may fall as well as rise, hence the min and max. With ends 20000 and 20, a stored
    // 30000 becomes 20000.
    return juce::jlimit (std::min (a, b), std::max (a, b), value);
}

// The result has no usable normalised value until an effect takes it.
std::unique_ptr<EngineContinuousParameter> createEngineContinuousParameter (int id, const juce::String& name,
                                                                            const juce::String& displayName,
                                                                            int engineIndex, const juce::String& unit,
                                                                            float defaultUserValue)
{
    auto p = std::make_unique<EngineContinuousParameter> (id, name, displayName, unit, defaultUserValue);
    p->setEngineIndex (engineIndex);
    return p;
}
} // namespace vx
