#pragma once

#include "framework/core/resources/PreferencesSet.h"

class TPublicEffect;

/** Keeps one switch of the engine in step with a bool preference; called on the message thread whenever the
    preference changes. */
class TPublicEffectBoolPreferenceActuator : public vx::PreferencesSet::SinglePreferenceCarer
{
public:
    TPublicEffectBoolPreferenceActuator (vx::PreferencesSet& set, int preferenceId, TPublicEffect& effect,
                                         int parameterIndex);

    void applyPreferenceValue() override;

private:
    TPublicEffect& effect;
    int parameterIndex;
};
