#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vx
{
/** A juce::Thread that runs a stored function.
    Threads: the function runs on this thread; it is replaced only while the thread is not running, so the owner's
    calls never race with run(). */
class LambdaThread : public juce::Thread
{
public:
    explicit LambdaThread (const juce::String& name);

    /** Stops the thread, waiting without limit, then releases the function. Owners that can bound the wait stop the
        thread themselves first. */
    ~LambdaThread() override;

    /** Replaces the function; ignored while the thread runs. */
    void setFunction (std::function<void()> newFunction);

    bool hasFunction() const { return function != nullptr; }

    /** Replaces the function when the thread is not running, then starts it; a running thread runs on undisturbed. */
    void startWithFunction (std::function<void()> newFunction);

    void run() override;

protected:
    std::function<void()> function;
};
} // namespace vx
