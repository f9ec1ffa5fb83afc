#pragma once

#include "framework/core/utilities/DocumentLimits.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
class PluginCatalog;
class PluginCore;
} // namespace vx

/** The whole state as clipboard text: the host-session document of the processor, written in the toolkit's default
    text format, and the checks a text must pass before it may be pasted back. Message thread only. */
class StateClipboard
{
public:
    /** The most clipboard text read when the menu opens; anything longer is no state. The text is indented and
        wrapped, so it may take twice the single-line bytes of a state at its cap. */
    static constexpr int maximumTextBytes = 2 * (int) vx::DocumentLimits::maximumStateBytes;

    /** The processor's session state as text: declaration with UTF-8 encoding, two-space indentation, CR LF. */
    static juce::String stateText (vx::PluginCore& core);

    /** The document text holds when it keeps within the state's element cap, parses with the safe reader and has
        an "effect" child whose "id" the catalog knows; null for anything else. */
    static std::unique_ptr<juce::XmlElement> readPastable (const juce::String& text, const vx::PluginCatalog& catalog);

    /** Restores the document as a host session, through the core's one path for states from outside: a document
        the core refuses changes nothing, and the refusal's reason is returned. */
    [[nodiscard]] static juce::Result paste (vx::PluginCore& core, const juce::XmlElement& document);
};
