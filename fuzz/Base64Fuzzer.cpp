// Feeds arbitrary bytes to the Base64 coder, both as data to round-trip and as outside text to decode, and checks the
// decoder against juce::Base64 on the same text brought into its padded form.
#include "framework/core/utilities/Base64.h"

#include <cstdlib>
#include <vector>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

bool isAlphabet (juce::juce_wchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isSkipped (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Valid UTF-8 is read as such; anything else byte by byte as Latin-1, so code points above 127 appear either way.
juce::String textOf (const uint8_t* data, size_t size)
{
    if (juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    std::vector<juce::juce_wchar> chars (data, data + size);
    chars.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (chars.data()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock bytes (data, size);
    const auto encoded = vx::base64Encode (bytes);
    check ((size_t) encoded.length() == (size + 2) / 3 * 4);
    juce::MemoryBlock roundTrip;
    check (vx::base64Decode (roundTrip, encoded));
    check (roundTrip == bytes);

    const auto text = textOf (data, size);
    juce::MemoryBlock decoded;
    const bool ok = vx::base64Decode (decoded, text);

    juce::String alphabetOnly;
    bool foreign = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '=')
            break;
        if (isAlphabet (c))
            alphabetOnly += juce::String::charToString (c);
        else if (! isSkipped (c))
            foreign = true;
    }

    check (ok != foreign);
    if (! ok)
    {
        check (decoded.isEmpty());
        return 0;
    }

    const int complete = alphabetOnly.length() / 4 * 4;
    const int rest = alphabetOnly.length() - complete;
    auto padded = alphabetOnly.substring (0, rest == 1 ? complete : alphabetOnly.length());
    if (rest >= 2)
        padded += juce::String::repeatedString ("=", 4 - rest);

    juce::MemoryOutputStream reference;
    check (juce::Base64::convertFromBase64 (reference, padded));
    check (decoded == reference.getMemoryBlock());
    check ((int) decoded.getSize() == complete / 4 * 3 + (rest >= 2 ? rest - 1 : 0));
    return 0;
}
