/*
 * Builds the product's one effect with its parameters and hands it to the catalog. Apart from
 * "power", a parameter's id is its engine index plus one, for example id 3 for engine index 2.
 */
#include "product/core/resources/Catalog.h"

#include "framework/core/parameters/BoolParameter.h"
#include "framework/core/parameters/DiscreteParameter.h"
#include "framework/core/parameters/FloatParameter.h"
#include "framework/core/utilities/TextUtilities.h"

Catalog::Catalog()
{
    auto effect = std::make_unique<CatalogEffect> (effectClassId, productCode, 0, engineType, juce::String());

    // The items string is split into the choices, and defaultIndex counts them from zero: 5 in
    // "high_gain" selects "0", and 5 in "mid_freq" selects "1k".
    auto discrete = [&effect] (int id, const char* name, const char* displayName, int engineIndex, int defaultIndex,
                               const char* items)
    {
        effect->addParameter (vx::createEngineDiscreteParameter (id, name, displayName, engineIndex, defaultIndex,
                                                                 vx::splitTokens (items)),
                              {});
    };

    // Loading a preset leaves the power switch as it is.
    auto power = vx::createEngineBoolParameter (0, "power", "Power", 10000, true, "Off", "On");
    // Has to come before the move below, which leaves this pointer empty.
    power->setExcluded (true);
    effect->addParameter (std::move (power), {});

    discrete (1, "high_freq", "High Freq", 0, 1, "7 10 14");
    discrete (2, "high_gain", "High Gain", 1, 5, "-15 -9 -6 -4 -2 0 +2 +4 +6 +9 +15");
    discrete (3, "mid_freq", "Mid Freq", 2, 5, "175 250 350 500 700 1k 1.4k 2k 2.8k 4k 5.6k");
    discrete (4, "mid_gain", "Mid Gain", 3, 5, "-10 -8 -6 -4 -2 0 +2 +4 +6 +8 +10");
    discrete (5, "mid_q", "Mid Q", 4, 1, "Narrow Normal Wide");
    discrete (6, "low_freq", "Low Freq", 5, 1, "40 60 100");
    discrete (7, "low_gain", "Low Gain", 6, 5, "-15 -9 -6 -4 -2 0 +2 +4 +6 +9 +15");
    // Both filters start at "Bypass", which is the first item here (index 0) but the last one in
    // "lpf" (index 4).
    discrete (8, "hpf", "HPF", 7, 0, "Bypass 40 63 80");
    discrete (9, "lpf", "LPF", 8, 4, "6.3 9 12.5 16 Bypass");

    effect->addParameter (vx::createEngineContinuousParameter (10, "input", "Input Gain", 9, "dB", 0.0f), {});
    effect->addParameter (vx::createEngineContinuousParameter (11, "output", "Output Level", 10, "dB", 0.0f), {});

    addEffect (std::move (effect));
}
