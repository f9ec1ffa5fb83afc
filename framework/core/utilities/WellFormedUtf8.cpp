/*
 * Walks the bytes once, one sequence per turn, and stops at the first that breaks the rules; an
 * empty input is well formed.
 */
#include "framework/core/utilities/WellFormedUtf8.h"

namespace vx
{
bool isWellFormedUtf8 (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto* const end = bytes + size;

    while (bytes < end)
    {
        const auto lead = *bytes++;
        if (lead < 0x80)
            continue;

        // The range of the first continuation byte depends on the lead byte; the others are all 0x80 to 0xbf.
        int continuations = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            continuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            continuations = 2;
            // After 0xe0 a second byte below 0xa0 would make an overlong form, and after 0xed one
            // above 0x9f a surrogate: ed a0 80 would be U+D800.
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            continuations = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        else
            return false;

        // Checked before a continuation byte is read: with e2 82 at the very end, two are needed
        // and one is left, so nothing past the end is touched.
        if (end - bytes < continuations)
            return false;
        if (*bytes < low || *bytes > high)
            return false;
        for (int i = 1; i < continuations; ++i)
            if ((bytes[i] & 0xc0) != 0x80)
                return false;
        bytes += continuations;
    }
    return true;
}
} // namespace vx
