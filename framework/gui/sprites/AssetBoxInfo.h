#pragma once

#include <juce_core/juce_core.h>

/** The descriptor of one installed sprite box, supplied with the box files: where the file lies below the box root
    folder and the size and digest it must have. */
struct AssetBoxInfo
{
    /** "/"-separated, relative to the box root: "<folder>/<md5>.box", or "<md5>.box" for a box at the root. */
    juce::String path;

    /** The file's expected size in bytes. */
    int size = 0;

    /** The expected MD5 digest of the whole file, 32 lower-case hexadecimal characters. */
    juce::String md5;
};
