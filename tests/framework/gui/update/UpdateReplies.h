#pragma once

#include <juce_core/juce_core.h>

namespace vx::test
{
/** The service's JSON answer offering a version, its download page and its change log. */
inline juce::String replyOffering (const juce::String& version, const juce::String& url,
                                   const juce::String& changelogUrl)
{
    auto* returnValue = new juce::DynamicObject();
    returnValue->setProperty ("new", true);
    returnValue->setProperty ("version", version);
    returnValue->setProperty ("url", url);
    returnValue->setProperty ("changelogUrl", changelogUrl);
    auto* reply = new juce::DynamicObject();
    reply->setProperty ("success", true);
    reply->setProperty ("returnValue", juce::var (returnValue));
    return juce::JSON::toString (juce::var (reply), true);
}
} // namespace vx::test
