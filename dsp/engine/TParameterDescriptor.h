#pragma once

#include <cstdint>

/** One entry of an effect type's parameter table: the range of the real value and the curve (taper) that maps a
    normalised value 0..1 to it and back. Tables are constant data, shared by every thread.
*/
struct TParameterDescriptor
{
    enum Taper
    {
        linear = 0,
        exponential = 1,
        stepped = 2,
        linearWithOff = 3,
        exponentialWithEnds = 4,
        bipolarLinear = 5,
        bipolarExponential = 6,
        reverseExponential = 7,
        ratio = 8,
        twoSlopeWithOff = 9,
        splitWithOff = 10
    };

    /** The engine's value for off or not available. */
    static constexpr float offValue = -1000.0f;

    std::int32_t taper;
    float minimum;
    float maximum;
    const char* name;
    const char* unit; // null when the parameter has no unit

    /** The real value of a normalised one. A taper outside 0..10 behaves as linear. */
    float fromNormalised (float normalised) const noexcept;

    /** Clamps value in place by the taper's rule, then returns its normalised value. */
    float toNormalised (float& value) const noexcept;
};

/** The equalizer model's effect type. */
constexpr int brenmorEffectType = 405;

/** The parameter table of an effect type, or null for an unknown type. */
const TParameterDescriptor* getEffectParameterDescriptors (int effectType) noexcept;

/** The number of entries in that table, 0 for an unknown type. */
int getEffectParameterCount (int effectType) noexcept;

/** toNormalised on a copy of value through entry index of the type's table; offValue for an unknown type or an
    index outside the table. */
float engineParameterToNormalised (int effectType, int index, float value) noexcept;

/** fromNormalised through entry index of the type's table; offValue for an unknown type or an index outside it. */
float engineParameterFromNormalised (int effectType, int index, float normalised) noexcept;
