#pragma once

#include "framework/core/resources/StuffRepository.h"

namespace vx::test
{
/** Loads the three typefaces the program's archive holds under the "Myriad Pro" keys from the system's copies of the
    same Open Sans fonts. */
inline void loadOpenSansStandIns (StuffRepository& repository)
{
    const char* files[][2] = { { "Myriad Pro Regular", "OpenSans-Regular.ttf" },
                               { "Myriad Pro Semibold", "OpenSans-Semibold.ttf" },
                               { "Myriad Pro Bold", "OpenSans-Bold.ttf" } };
    for (auto& [name, file] : files)
    {
        juce::FileInputStream stream (juce::File ("/usr/share/fonts/truetype/open-sans").getChildFile (file));
        repository.loadItem ("/fonts/" + juce::String (name), "fonts/" + juce::String (name) + ".ttf", &stream);
    }
}
} // namespace vx::test
