#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

namespace vx::test
{
/** Sets an environment variable, or unsets it for a null value, for as long as it lives; then puts back what was
    there before. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variable, const char* value)
        : name (variable)
    {
        if (const char* old = std::getenv (variable))
            previous = juce::String (old);
        if (value == nullptr)
            unsetenv (variable);
        else
            setenv (variable, value, 1);
    }

    ScopedEnvironment (const char* variable, const juce::String& value)
        : ScopedEnvironment (variable, value.toRawUTF8())
    {
    }

    ~ScopedEnvironment()
    {
        if (previous)
            setenv (name.toRawUTF8(), previous->toRawUTF8(), 1);
        else
            unsetenv (name.toRawUTF8());
    }

private:
    const juce::String name;
    std::optional<juce::String> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironment)
};
} // namespace vx::test
