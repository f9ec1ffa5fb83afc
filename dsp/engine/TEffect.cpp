#include "dsp/engine/TEffect.h"

void TEffect::prepare (int, int, float) {}

void TEffect::getInfo (TEffectInfo&) {}

float TEffect::setParameter (int, bool, float)
{
    return -1.0f;
}

void TEffect::setTempo (float) {}

void TEffect::auxiliaryHook (int, void*) {}

void TEffect::setActive (int newActive)
{
    if (requestedActive.load (std::memory_order_relaxed) == newActive)
        return;

    // The flag goes first: a block that sees the new state through the release below also sees the reset request.
    if (newActive == 1)
        resetPending.store (true, std::memory_order_relaxed);
    requestedActive.store (newActive, std::memory_order_release);
}

void TEffect::processBlock (TAudioBlock* outputs, const TAudioBlock* inputs)
{
    const int requested = requestedActive.load (std::memory_order_acquire);
    if (resetPending.exchange (false, std::memory_order_relaxed))
        reset();
    active.store (requested, std::memory_order_relaxed);
    process (outputs, inputs);
}
