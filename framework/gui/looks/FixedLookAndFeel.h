#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** The toolkit's version-2 look-and-feel under a name of the framework's own, so that look-and-feels built on it
    keep their drawing when the toolkit's newer styles change. */
class FixedLookAndFeel : public juce::LookAndFeel_V2
{
};
} // namespace vx
