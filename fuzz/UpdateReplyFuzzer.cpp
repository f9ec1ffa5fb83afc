// Feeds arbitrary bytes to the JSON reader as the update check reads a reply of the service, and as the preferences
// read a stored value. Wherever the toolkit's own parser reads a text soundly, both give the same value.
#include "framework/core/utilities/SafeJsonReader.h"
#include "framework/core/utilities/WellFormedUtf8.h"

#include <cstdio>
#include <cstdlib>

namespace
{
void check (bool condition, int line = __builtin_LINE())
{
    if (! condition)
    {
        std::fprintf (stderr, "failed check at line %d\n", line);
        std::abort();
    }
}

bool same (const juce::var& a, const juce::var& b)
{
    if (a.isArray() || b.isArray())
    {
        if (! a.isArray() || ! b.isArray() || a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (! same (a[i], b[i]))
                return false;
        return true;
    }
    if (a.isObject() || b.isObject())
    {
        auto* x = a.getDynamicObject();
        auto* y = b.getDynamicObject();
        if (x == nullptr || y == nullptr || x->getProperties().size() != y->getProperties().size())
            return false;
        for (int i = 0; i < x->getProperties().size(); ++i)
            if (x->getProperties().getName (i) != y->getProperties().getName (i) ||
                ! same (x->getProperties().getValueAt (i), y->getProperties().getValueAt (i)))
                return false;
        return true;
    }
    if (a.isDouble() && b.isDouble())
        return (double) a == (double) b || ((double) a != (double) a && (double) b != (double) b);
    return a.equalsWithSameType (b);
}

/** A text the reader accepted that the toolkit's parser also reads soundly: no integer that may overflow 64 bits,
    no exponent that may overflow an int, and no \u escape that may be a surrogate, which it writes as a character
    of its own. */
bool toolkitReadsSoundly (const juce::String& text)
{
    int digits = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        digits = juce::CharacterFunctions::isDigit (*p) ? digits + 1 : 0;
        if (digits >= 19)
            return false;
        if (*p == '\\' && p[1] == 'u' && (p[2] == 'd' || p[2] == 'D'))
            return false;
        if (*p == 'e' || *p == 'E')
        {
            auto q = p + 1;
            if (*q == '+' || *q == '-')
                ++q;
            while (*q == '0')
                ++q;
            int exponentDigits = 0;
            for (; q.isDigit(); ++q)
                ++exponentDigits;
            if (exponentDigits >= 10)
                return false;
        }
    }
    return true;
}

void readLikeTheUpdateCheck (const juce::var& reply)
{
    (void) (bool) reply["success"];
    (void) reply["errorMessage"].toString();
    const auto returnValue = reply["returnValue"];
    (void) (bool) returnValue["new"];
    (void) (returnValue["url"].toString() + returnValue["version"].toString() + returnValue["changelogUrl"].toString());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The client refuses a reply that is not UTF-8.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (! vx::isWellFormedUtf8 (chars, size))
        return 0;
    const auto text = juce::String::fromUTF8 (chars, (int) size);
    const bool comparable = toolkitReadsSoundly (text);

    juce::var reply;
    const auto parsed = vx::SafeJsonReader::parse (text, reply);
    check (parsed.wasOk() || parsed.getErrorMessage().isNotEmpty());
    if (parsed.wasOk())
    {
        readLikeTheUpdateCheck (reply);
        if (comparable)
        {
            juce::var theirs;
            check (juce::JSON::parse (text, theirs).wasOk() && same (reply, theirs));
        }
    }

    const auto value = vx::SafeJsonReader::fromString (text);
    if (! value.isVoid() && comparable)
        check (same (value, juce::JSON::fromString (text)));
    return 0;
}
