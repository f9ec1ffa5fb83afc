#pragma once

#include <juce_events/juce_events.h>

namespace vx
{
/** The one process-wide instance of a look-and-feel class: made on first use, deleted with the toolkit's other
    shutdown objects, after the windows that draw with it are gone.

    Message thread only.
*/
template <typename LookAndFeelType>
class SharedLookAndFeel final : private juce::DeletedAtShutdown
{
public:
    static LookAndFeelType& get()
    {
        if (holder == nullptr)
            holder = new SharedLookAndFeel();
        return holder->lookAndFeel;
    }

private:
    SharedLookAndFeel() = default;
    ~SharedLookAndFeel() override { holder = nullptr; }

    LookAndFeelType lookAndFeel;
    static inline SharedLookAndFeel* holder = nullptr;
};
} // namespace vx
