/*
 * Forwards each timer tick to the stored callback; without one, a tick does nothing.
 */
#include "framework/core/threads/LambdaTimer.h"

namespace vx
{
LambdaTimer::~LambdaTimer()
{
    stopTimer();
}

void LambdaTimer::timerCallback()
{
    if (callback)
        callback();
}
} // namespace vx
