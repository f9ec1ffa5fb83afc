#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vx
{
/** The RC4 stream cipher; the same call enciphers and deciphers in place. With a re-key interval, the state is
    rebuilt from the key after every that many bytes, as the asset files expect. */
class RC4
{
public:
    /** Copies the key; rekeyInterval 0 (or less) never re-keys. An empty key acts as a single zero byte. */
    RC4 (const void* key, size_t keyLength, int rekeyInterval = 0);

    void process (juce::uint8* data, size_t length) noexcept;

private:
    void scheduleKey() noexcept;

    juce::uint8 state[256];
    int i = 0, j = 0, count = 0;
    int rekeyInterval;
    std::vector<juce::uint8> key;

    JUCE_DECLARE_NON_COPYABLE (RC4)
};
} // namespace vx
