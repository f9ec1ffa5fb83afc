// Feeds arbitrary bytes to the readers of the user folder's properties files as the program reads them:
// "standalone.xml" (its "audioSetup" element and its "filterState"), "preferences.xml" (a JSON text per key) and
// "versioncheck.xml" (a time per offer). The file is checked by the safe reader before the toolkit's properties file
// reads it, and saved again as the program saves it.
#include "DocumentFuzzing.h"

#include "framework/core/state/StateDocument.h"
#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/SafeJsonReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <unistd.h>

namespace
{
using fuzzing::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("kest-properties-fuzz-" + juce::String ((int) getpid()) + ".xml");
    check (file.replaceWithData (data, size));

    juce::String reason;
    const auto checked = vx::SafeXmlReader::parsePropertiesFile (file, &reason);
    check (checked != nullptr || reason.isNotEmpty());
    if (checked == nullptr)
        return 0;
    fuzzing::checkReadAsTheToolkitReads (juce::String::fromUTF8 ((const char*) data, (int) size), *checked);

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile properties (file, options);

    (void) (properties.getIntValue ("windowX") + properties.getIntValue ("windowY"));
    const auto audioSetup = properties.getValue ("audioSetup");
    if (audioSetup.isNotEmpty())
    {
        juce::String error;
        const auto setup = vx::SafeXmlReader::parse (audioSetup, &error);
        check (setup != nullptr || error.isNotEmpty());
        if (setup != nullptr)
            fuzzing::checkReadAsTheToolkitReads (audioSetup, *setup);
    }
    juce::MemoryBlock state;
    if (vx::decodeStoredState (properties.getValue ("filterState"), state))
    {
        std::unique_ptr<juce::XmlElement> document;
        (void) vx::StateDocument::unpack (state.getData(), state.getSize(), document);
    }

    const auto& all = properties.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        const auto value = vx::SafeJsonReader::fromString (all.getAllValues()[i]);
        (void) value.toString();
        (void) all.getAllValues()[i].getLargeIntValue();
    }

    // Saving parses every value again with the toolkit's parser; what it writes passes the check again.
    check (properties.save());
    check (vx::SafeXmlReader::parsePropertiesFile (file, &reason) != nullptr);
    return 0;
}
