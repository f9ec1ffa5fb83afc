// Feeds arbitrary bytes to the state readers: as a stored binary state (host session, preset contents, "default.bin",
// "initial.bin", the A/B sides), and as the text of a state, as the clipboard's paste check reads it. A state the
// readers accept can be packed and read back.
#include "DocumentFuzzing.h"

#include "framework/core/state/StateDocument.h"
#include "framework/presets/exchange/ExchangeDocument.h"

namespace
{
using fuzzing::check;

/** What the core and the setup read of a state. */
void readLikeTheCore (const juce::XmlElement& setup)
{
    const auto attributes = vx::StateDocument::readCoreAttributes (setup);
    check (attributes.bpmSource >= 0 && attributes.bpmSource <= 2);
    (void) setup.getIntAttribute ("version");
    (void) setup.getDoubleAttribute ("setup_bpm", 120.0);
    if (auto* scribbles = setup.getChildByName ("scribbles"))
        for (auto* note : scribbles->getChildWithTagNameIterator ("scribble"))
            (void) (note->getIntAttribute ("id") + note->getStringAttribute ("text").length() +
                    note->getIntAttribute ("x") + note->getIntAttribute ("y") + note->getDoubleAttribute ("height"));
    if (auto* effect = setup.getChildByName ("effect"))
        if (auto* parameters = effect->getChildByName ("parameters"))
            for (auto* parameter : parameters->getChildWithTagNameIterator ("parameter"))
                (void) (parameter->getStringAttribute ("name").length() + parameter->getDoubleAttribute ("user_value"));
}

/** Packed and read back, a state stays one the readers accept, and packing it again changes nothing more. */
void checkPacksAndReadsBack (const juce::XmlElement& document)
{
    juce::MemoryBlock packed;
    vx::StateDocument::pack (document, packed);
    std::unique_ptr<juce::XmlElement> once;
    check (vx::StateDocument::unpack (packed.getData(), packed.getSize(), once).wasOk() && once != nullptr);

    vx::StateDocument::pack (*once, packed);
    std::unique_ptr<juce::XmlElement> twice;
    check (vx::StateDocument::unpack (packed.getData(), packed.getSize(), twice).wasOk() && twice != nullptr);
    check (twice->isEquivalentTo (once.get(), false));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::unique_ptr<juce::XmlElement> stored;
    const auto unpacked = vx::StateDocument::unpack (data, size, stored);
    check (unpacked.wasOk() == (size == 0 || stored != nullptr));
    check (unpacked.wasOk() || unpacked.getErrorMessage().isNotEmpty());
    if (stored != nullptr)
    {
        readLikeTheCore (*stored);
        checkPacksAndReadsBack (*stored);
    }

    const auto document = fuzzing::readDocument (data, size);
    if (document == nullptr)
        return 0;

    juce::String error;
    const auto pasted = vx::ExchangeDocument::readText (juce::String::fromUTF8 ((const char*) data, (int) size), error);
    check (pasted != nullptr && pasted->isEquivalentTo (document.get(), false));
    readLikeTheCore (*document);
    checkPacksAndReadsBack (*document);
    return 0;
}
