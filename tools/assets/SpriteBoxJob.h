#pragma once

#include <juce_core/juce_core.h>

namespace kest::assets
{
/** Makes the fourteen sprite boxes of the front panel into the "assets_box" folder: draws the panel picture, every
    knob frame and the lamp, and packs them with the sticky notes' tape and typeface. Each box is named after its own
    MD5. Writes with them the header that registers every box's path, size and digest, so files and registry always
    agree, and, when asked, composite pictures of the whole panel at 100 % and 200 %. */
class SpriteBoxJob
{
public:
    struct Options
    {
        juce::File sources;   ///< holds the manifest "assets_box.txt"
        juce::File boxFolder; ///< emptied and filled
        juce::File registryHeader;
        juce::File previewFolder;  ///< none: no composite pictures
        juce::File dependencyFile; ///< none: no dependency file
    };

    static juce::Result run (const Options& options);
};
} // namespace kest::assets
