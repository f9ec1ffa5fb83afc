/*
 * Converts parameter values between engine units and the normalised range 0..1, with one formula
 * per taper, and holds the constant table of one effect type. The two member conversions mirror
 * each other: one applies a curve to a position, the other clamps the value and then applies the
 * inverse curve, so a changed formula needs its counterpart changed too. The free functions find
 * an entry by effect type and index and hand the value to it. No state is kept, so calls can come
 * in any order.
 */
#include "dsp/engine/TParameterDescriptor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The position of zero in the split taper, 7/9, and the 2/9 left above it. They must add up to 1,
// or the maximum would not land on 1.
constexpr float splitPoint = 0.7777778f;
constexpr float splitUpperWidth = 0.22222222f;

// The array position is the parameter index, as findEntry adds the index to the table start: 0 is
// High Freq, 9 is In Gain. Inserting an entry renumbers those after it.
const TParameterDescriptor brenmorParameters[] = {
    { TParameterDescriptor::stepped, 0.0f, 2.0f, "High Freq", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 10.0f, "High Gain", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 10.0f, "Mid Freq", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 10.0f, "Mid Gain", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 2.0f, "Mid Q", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 2.0f, "Low Freq", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 10.0f, "Low Gain", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 3.0f, "HPF", nullptr },
    { TParameterDescriptor::stepped, 0.0f, 4.0f, "LPF", nullptr },
    { TParameterDescriptor::linear, -10.0f, 10.0f, "In Gain", "dB" },
    { TParameterDescriptor::linear, -10.0f, 10.0f, "Out Level", "dB" },
    { TParameterDescriptor::stepped, 0.0f, 1.0f, "Oversampling", nullptr },
};

int effectiveTaper (std::int32_t taper) noexcept
{
    // Tests only the two ends of the enum, so the tapers must stay numbered without gaps. One
    // added after splitWithOff would run as linear until the upper bound moves.
    return taper >= TParameterDescriptor::linear && taper <= TParameterDescriptor::splitWithOff
               ? static_cast<int> (taper)
               : static_cast<int> (TParameterDescriptor::linear);
}

const TParameterDescriptor* findEntry (int effectType, int index) noexcept
{
    // The count is 0 for an unknown type, so every index is refused before the null table pointer
    // could be offset.
    if (index < 0 || index >= getEffectParameterCount (effectType))
        return nullptr;
    return getEffectParameterDescriptors (effectType) + index;
}
} // namespace

float TParameterDescriptor::fromNormalised (float v) const noexcept
{
    // The position is used as given, without a clamp: 1.5 on a linear entry of -10..10 yields 20.
    const float lo = minimum, hi = maximum;
    const auto lin = [&] { return lo + (hi - lo) * v; };
    const auto expo = [&] { return lo * std::pow (hi / lo, v); };

    switch (effectiveTaper (taper))
    {
        case exponential:
            return expo();
        case stepped:
        {
            const float x = lin();
            // Rounds halves away from zero: 0.25 on a range of 0..10 is 2.5 and becomes 3.
            return std::trunc (x < 0.0f ? x - 0.5f : x + 0.5f);
        }
        case linearWithOff:
            return v <= 0.0f ? offValue : lin();
        case exponentialWithEnds:
            // The exact ends return fixed values instead of the range limits; only positions
            // between them follow the curve.
            if (v == 0.0f)
                return 0.0f;
            if (v == 1.0f)
                return 1000.0f;
            return expo();
        case bipolarLinear:
            if (v == 0.5f)
                return 0.0f;
            // Each half is scaled by its own limit, so zero stays at the centre of an uneven
            // range: with -20..10, 0.25 gives -10 and 0.75 gives 5.
            return v > 0.5f ? 2.0f * hi * (v - 0.5f) : 2.0f * lo * (0.5f - v);
        case bipolarExponential:
            if (v == 0.5f)
                return 0.0f;
            // Here the limits are magnitudes and both must be positive. With 1..100, 0.75 gives 10
            // and 0.25 gives -10; just off the centre the result jumps to plus or minus 1.
            return v > 0.5f ? lo * std::pow (hi / lo, 2.0f * v - 1.0f) : -lo * std::pow (hi / lo, 1.0f - 2.0f * v);
        case reverseExponential:
            // The exponential curve turned round, so it flattens towards the maximum: 1..100 at
            // 0.5 gives 101 - 10 = 91.
            return hi + lo - lo * std::pow (hi / lo, 1.0f - v);
        case ratio:
            if (v == 0.5f)
                return 1.0f;
            // Two exponentials that meet at 1 in the centre: with 0.25..4, 0.25 gives 0.5 and 0.75
            // gives 2.
            return v > 0.5f ? std::pow (hi, 2.0f * v - 1.0f) : lo * std::pow (1.0f / lo, 2.0f * v);
        case twoSlopeWithOff:
            if (v == 0.0f)
                return offValue;
            // The lower half covers two thirds of the range and the upper half the last third:
            // with 0..30, 0.25 gives 10, 0.5 gives 20 and 0.75 gives 25.
            return v <= 0.5f ? lo + (hi - lo) * 4.0f * v / 3.0f : lo + (hi - lo) * (2.0f * v + 1.0f) / 3.0f;
        case splitWithOff:
            if (v <= 0.0f)
                return offValue;
            return v < splitPoint ? (1.0f - v / splitPoint) * lo : (v - splitPoint) / splitUpperWidth * hi;
        case linear:
        default:
            return lin();
    }
}

float TParameterDescriptor::toNormalised (float& value) const noexcept
{
    const float lo = minimum, hi = maximum;
    const int kind = effectiveTaper (taper);

    // Tapers with an off position clamp only from above, so the off value survives.
    switch (kind)
    {
        case linear:
        case bipolarLinear:
            // The limits are ordered first because a table entry may run downwards, and std::clamp
            // requires its low bound not to exceed its high one.
            value = std::clamp (value, std::min (lo, hi), std::max (lo, hi));
            break;
        case linearWithOff:
        case twoSlopeWithOff:
        case splitWithOff:
            if (value > hi)
                value = hi;
            break;
        case bipolarExponential:
            // The minimum is the smallest magnitude, not the lowest value, so the range is
            // symmetric about zero.
            value = std::clamp (value, -hi, hi);
            break;
        default:
            if (value < lo)
                value = lo;
            else if (value > hi)
                value = hi;
            break;
    }

    const float x = value;
    const auto lin = [&] { return (x - lo) / (hi - lo); };
    const auto expo = [&] { return std::log (x / lo) / std::log (hi / lo); };

    switch (kind)
    {
        case exponential:
        case exponentialWithEnds:
            return expo();
        case linearWithOff:
            return x < lo ? 0.0f : lin();
        case bipolarLinear:
            return x < 0.0f ? 0.5f - 0.5f * x / lo : 0.5f + 0.5f * x / hi;
        case bipolarExponential:
            // Magnitudes below the minimum have no position of their own and fall to the centre,
            // which reads back as 0.
            if (-lo < x && x < lo)
                return 0.5f;
            if (x > 0.0f)
                return 0.5f + 0.5f * std::log (x / lo) / std::log (hi / lo);
            return 0.5f - 0.5f * std::log (-x / lo) / std::log (hi / lo);
        case reverseExponential:
            return 1.0f - std::log ((hi + lo - x) / lo) / std::log (hi / lo);
        case ratio:
            if (x == 1.0f)
                return 0.5f;
            return x < 1.0f ? 0.5f * std::log (x / lo) / std::log (1.0f / lo)
                            : 0.5f + 0.5f * std::log (x) / std::log (hi);
        case twoSlopeWithOff:
            if (x < lo)
                return 0.0f;
            // The bend lies at two thirds of the range, matching the forward curve at 0.5: with
            // 0..30, 10 gives 0.25 and 25 gives 0.75.
            if (x <= lo + 2.0f * (hi - lo) / 3.0f)
                return 3.0f * (x - lo) / (4.0f * (hi - lo));
            return 3.0f * (x - lo) / (2.0f * (hi - lo)) - 0.5f;
        case splitWithOff:
            if (x < lo)
                return 0.0f;
            return x <= 0.0f ? (1.0f - x / lo) * splitPoint : splitPoint + splitUpperWidth * x / hi;
        case linear:
        case stepped:
        default:
            // A stepped value is not rounded on this way: 2.5 on 0..10 gives 0.25, and the
            // rounding happens when it is read back.
            return lin();
    }
}

const TParameterDescriptor* getEffectParameterDescriptors (int effectType) noexcept
{
    return effectType == brenmorEffectType ? brenmorParameters : nullptr;
}

int getEffectParameterCount (int effectType) noexcept
{
    return effectType == brenmorEffectType ? static_cast<int> (std::size (brenmorParameters)) : 0;
}

float engineParameterToNormalised (int effectType, int index, float value) noexcept
{
    const auto* entry = findEntry (effectType, index);
    return entry != nullptr ? entry->toNormalised (value) : TParameterDescriptor::offValue;
}

float engineParameterFromNormalised (int effectType, int index, float normalised) noexcept
{
    const auto* entry = findEntry (effectType, index);
    return entry != nullptr ? entry->fromNormalised (normalised) : TParameterDescriptor::offValue;
}
