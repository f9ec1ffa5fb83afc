/*
 * Makes a key-dependent byte stream and XORs it onto the caller's data. The permutation and its
 * indices carry over between process() calls, so data split over several calls comes out as in one
 * call.
 */
#include "framework/core/resources/RC4.h"

namespace vx
{
RC4::RC4 (const void* keyBytes, size_t keyLength, int interval)
    : rekeyInterval (juce::jmax (0, interval))
    , key (static_cast<const juce::uint8*> (keyBytes), static_cast<const juce::uint8*> (keyBytes) + keyLength)
{
    // scheduleKey() takes an index modulo the key length, which must not be zero.
    if (key.empty())
        key.push_back (0);

    scheduleKey();
}

void RC4::scheduleKey() noexcept
{
    for (int n = 0; n < 256; ++n)
        state[n] = (juce::uint8) n;

    const auto keyLength = key.size();
    int k = 0;

    for (int n = 0; n < 256; ++n)
    {
        k = (k + state[n] + key[(size_t) n % keyLength]) & 0xff;
        std::swap (state[n], state[k]);
    }

    i = j = count = 0;
}

void RC4::process (juce::uint8* data, size_t length) noexcept
{
    for (size_t n = 0; n < length; ++n)
    {
        i = (i + 1) & 0xff;
        j = (j + state[i]) & 0xff;
        std::swap (state[i], state[j]);
        data[n] ^= state[(state[i] + state[j]) & 0xff];

        if (rekeyInterval != 0 && ++count == rekeyInterval)
            scheduleKey();
    }
}
} // namespace vx
