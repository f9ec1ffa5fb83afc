/*
 * Passes a bool preference on to one engine parameter as a normalised 1.0 or 0.0. The engine is
 * held by reference, so it has to outlive this object.
 */
#include "product/core/processor/TPublicEffectBoolPreferenceActuator.h"

#include "dsp/engine/TPublicEffect.h"

TPublicEffectBoolPreferenceActuator::TPublicEffectBoolPreferenceActuator (vx::PreferencesSet& set, int preferenceId,
                                                                          TPublicEffect& e, int index)
    : SinglePreferenceCarer (set, preferenceId)
    , effect (e)
    , parameterIndex (index)
{
}

void TPublicEffectBoolPreferenceActuator::applyPreferenceValue()
{
    const bool on = static_cast<bool> (set.getValue (preferenceId));
    effect.setParameterNormalised (parameterIndex, false, on ? 1.0f : 0.0f);
}
