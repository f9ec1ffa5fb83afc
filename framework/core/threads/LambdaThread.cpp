/*
 * Runs the stored function once per start and keeps it afterwards, so the thread can be started
 * again.
 */
#include "framework/core/threads/LambdaThread.h"

namespace vx
{
LambdaThread::LambdaThread (const juce::String& name)
    : juce::Thread (name)
{
}

LambdaThread::~LambdaThread()
{
    // run() may still be inside the function, so it is released only after the thread has ended.
    stopThread (-1);
    function = nullptr;
}

void LambdaThread::setFunction (std::function<void()> newFunction)
{
    if (! isThreadRunning())
        function = std::move (newFunction);
}

void LambdaThread::startWithFunction (std::function<void()> newFunction)
{
    if (! isThreadRunning())
        function = std::move (newFunction);
    startThread();
}

void LambdaThread::run()
{
    if (function)
        function();
}
} // namespace vx
