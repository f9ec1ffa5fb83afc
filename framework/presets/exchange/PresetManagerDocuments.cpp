// The exchange documents of PresetManager, kept apart from its database code. They change the database only through
// its edits; a document is outside input and is checked whole before anything of it is stored.
#include "framework/presets/database/PresetManager.h"

#include "framework/core/utilities/Base64.h"
#include "framework/core/utilities/BinaryState.h"
#include "framework/core/utilities/DocumentLimits.h"
#include "framework/core/utilities/SafeXmlReader.h"
#include "framework/core/utilities/TextUtilities.h"

#include <limits>

namespace vx
{
namespace
{
// These names are shared by the code that writes documents and the code that reads them back.
// Documents already saved carry them as literal text, so changing one makes the reader refuse such
// a document or pass over the value it holds.
const juce::String attributeFormatVersion ("manager_format_version");
const juce::String attributeName ("name");
const juce::String attributeFlag ("flag");
const juce::String attributeIndex ("index");
const juce::String attributeProductName ("product_name");
const juce::String attributeCreatedWith ("created_with");
const juce::String attributeAllowCondition ("allow_condition");
const juce::String attributeContent ("content");
const juce::String tagPreset ("preset");
const juce::String tagBank ("bank");

// Stamped on every preset and bank element written here. It has to stay below
// firstUnknownFormatVersion, or checkCommonAttributes would refuse the documents this code has
// just written.
constexpr int writtenFormatVersion = 1;
// The first version the reader turns away: 1 is read and 2 is refused as a newer format.
constexpr int firstUnknownFormatVersion = 2;

// Ends a check in one return statement: it stores the text and hands back the empty value of the
// caller's return type, which is false for bool, null for a unique_ptr and nullopt for an
// optional. The type appears only in the result, so it cannot be deduced and each call names it.
template <typename Result>
Result refuse (juce::String* reason, const juce::String& text)
{
    // Callers that need no explanation pass null, as parseBank does for the presets inside a bank.
    if (reason != nullptr)
        *reason = text;
    return {};
}

/** A whole decimal integer that fits an int, with an optional sign; anything else (JUCE's reader would take "2e9"
    as 2 and let "99999999999" wrap) is not a number. */
bool readInteger (const juce::String& text, int& value)
{
    // Blanks around the number are dropped, but one inside fails the digit test: " 12 " gives 12,
    // "1 2" is refused.
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Blank text and a sign on its own end here; without this test both would be read as 0.
    if (p.isEmpty())
        return false;

    // Kept in 64 bits because a step may go past the int range before the limit is tested. The
    // limit stops the loop long before this type could overflow, however many digits follow.
    juce::int64 magnitude = 0;
    for (; ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // The limit is one above the largest int, because the lowest int has the magnitude
        // 2147483648. Whether that magnitude is allowed depends on the sign and is settled after
        // the loop.
        if (magnitude > (juce::int64) std::numeric_limits<int>::max() + 1)
            return false;
    }

    const auto signedValue = negative ? -magnitude : magnitude;
    // Only the magnitude 2147483648 without a minus can fail here: "-2147483648" passes,
    // "2147483648" does not.
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    // Written on success alone, so a refused text leaves the caller's variable as it was.
    value = (int) signedValue;
    return true;
}

/** Reads an integer attribute: fallback when it is missing, false when it is there but not a number. */
bool readIntegerAttribute (const juce::XmlElement& e, const juce::String& name, int fallback, int& value)
{
    if (! e.hasAttribute (name))
    {
        // A missing attribute is a success, so callers can tell it from a malformed one. An
        // attribute that is present but empty goes to readInteger and fails.
        value = fallback;
        return true;
    }
    return readInteger (e.getStringAttribute (name), value);
}

/** The first child that is an element; text beside it does not count. */
juce::XmlElement* firstChildElement (const juce::XmlElement& e)
{
    for (auto* child : e.getChildIterator())
        if (! child->isTextElement())
            return child;
    return nullptr;
}

/** How many elements deep the element goes, counting itself; text does not count. */
int depthOf (const juce::XmlElement& e)
{
    // Text gives 0, so an element holding nothing but text counts 1, and an element around that
    // one counts 2.
    if (e.isTextElement())
        return 0;
    int deepest = 0;
    for (auto* child : e.getChildIterator())
        deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}

/** Whether any element holds text beside other children: the indented form a document is written in would change
    that text's white space. */
bool hasMixedContent (const juce::XmlElement& e)
{
    bool text = false, elements = false;
    for (auto* child : e.getChildIterator())
    {
        // Text alone is harmless, as in <a>x</a>; it counts only when an element stands beside it,
        // as in <a>x<b/></a>. One such place at any depth settles the answer for the whole tree.
        if (child->isTextElement())
            text = true;
        else if (hasMixedContent (*child))
            return true;
        else
            elements = true;
    }
    return text && elements;
}

/** Checks what every document has: its tag, a format this version reads and the attributes it needs. */
bool checkCommonAttributes (const juce::XmlElement& e, const juce::String& tag, const juce::StringArray& required,
                            juce::String* reason)
{
    const auto what = tag == tagPreset ? juce::String ("preset") : juce::String ("bank");
    if (! e.hasTagName (tag))
    {
        if (e.hasTagName (tagPreset) || e.hasTagName (tagBank))
            return refuse<bool> (reason, "The document holds a " + e.getTagName() + ", not a " + what);
        return refuse<bool> (reason, "The document is not a " + what + " document (its element is " +
                                         inQuotes (e.getTagName()) + ")");
    }

    // A missing version counts as 0 and so passes the test below. This is how a document without
    // the attribute gets through when no format converter has handled it.
    int version = 0;
    if (! readIntegerAttribute (e, attributeFormatVersion, 0, version))
        return refuse<bool> (reason, "The " + what + "'s format version is not a number");
    if (version >= firstUnknownFormatVersion)
        return refuse<bool> (reason,
                             "The " + what + " was written in a newer format (version " + juce::String (version) + ")");

    // Only presence is asked for; an attribute with an empty value passes, and what it holds is
    // left to the parse methods.
    for (const auto& name : required)
        if (! e.hasAttribute (name))
            return refuse<bool> (reason, "The " + what + " lacks the attribute " + inQuotes (name));
    return true;
}

/** Decodes the "content" attribute strictly; a missing attribute gives an empty block. */
bool decodeContent (const juce::XmlElement& e, juce::MemoryBlock& content)
{
    // Cleared first, so that a missing attribute cannot leave earlier bytes of a reused block
    // behind. As missing and empty content both succeed, a caller that must tell them apart asks
    // hasAttribute itself.
    content.reset();
    return ! e.hasAttribute (attributeContent) || base64Decode (content, e.getStringAttribute (attributeContent));
}
} // namespace

// Turns a position into an id and leaves the rest to createPresetXmlForId. The read lock is held
// across both steps, so the id cannot go stale between them; the same thread may take it again
// inside the second method.
std::unique_ptr<juce::XmlElement> PresetManager::createPresetXml (int bankIndex, int presetIndex, bool inlineXml) const
{
    const juce::ScopedReadLock sl (lock);
    if (database == nullptr)
        return nullptr;
    const auto presetId = getPresetId (bankIndex, presetIndex);
    return presetId > 0 ? createPresetXmlForId (presetId, inlineXml) : nullptr;
}

// Builds the element from the preset's entry in memory and its content from the database. An
// unknown id, an entry whose contentId is 0 or content that cannot be read gives null, which
// createBankXml takes as a slot to leave out.
std::unique_ptr<juce::XmlElement> PresetManager::createPresetXmlForId (juce::int64 presetId, bool inlineXml) const
{
    const juce::ScopedReadLock sl (lock);
    const auto preset = presets.find (presetId);
    if (database == nullptr || preset == presets.end() || preset->second.contentId == 0)
        return nullptr;

    PresetData data;
    data.name = preset->second.name;
    data.flag = preset->second.flag;
    // The entry's product is not looked up: a preset from this database is written under the
    // manager's own product name.
    data.productName = productName;
    // A document without the content would pass for an empty preset on import.
    if (! readPresetContent (presetId, data.content))
        return nullptr;
    return presetDataToXml (data, inlineXml);
}

// Works from the given data alone, without the manager's state. The content goes out either as a
// child element or as Base64 in an attribute; parsePreset accepts both.
std::unique_ptr<juce::XmlElement> PresetManager::presetDataToXml (const PresetData& data, bool inlineXml)
{
    auto e = std::make_unique<juce::XmlElement> (tagPreset);
    e->setAttribute (attributeFormatVersion, writtenFormatVersion);
    e->setAttribute (attributeName, data.name);
    e->setAttribute (attributeFlag, data.flag);
    e->setAttribute (attributeProductName, data.productName);

    // Stored contents are outside input too; one the safe reader refuses travels as Base64, untouched, and so do a
    // state too deep to be read back inside a preset inside a bank and one whose text the indentation would change.
    if (inlineXml)
    {
        auto state = SafeXmlReader::parseBinaryState (data.content.getData(), data.content.getSize());
        // The 2 stands for the preset and bank elements that may come to enclose the state. A
        // state three elements deep therefore needs a reader that allows five.
        if (state != nullptr && depthOf (*state) + 2 <= SafeXmlReader::maximumDepth && ! hasMixedContent (*state))
        {
            // The parent takes ownership through release, and the early return keeps the content
            // from being written a second time as an attribute.
            e->addChildElement (state.release());
            return e;
        }
    }

    e->setAttribute (attributeContent, base64Encode (data.content));
    return e;
}

// Writes the bank's own attributes and then one preset element for each slot that can be exported.
// The read lock is held throughout, so the list of ids and the presets belong to the same moment.
std::unique_ptr<juce::XmlElement> PresetManager::createBankXml (juce::int64 bankId, bool inlineXml) const
{
    const juce::ScopedReadLock sl (lock);
    const auto bank = banks.find (bankId);
    if (database == nullptr || bank == banks.end())
        return nullptr;

    auto e = std::make_unique<juce::XmlElement> (tagBank);
    e->setAttribute (attributeFormatVersion, writtenFormatVersion);
    e->setAttribute (attributeName, bank->second.name);
    e->setAttribute (attributeProductName, productName);
    e->setAttribute (attributeCreatedWith, bank->second.createdWithVersionCode);
    e->setAttribute (attributeAllowCondition, bank->second.allowCondition);

    const auto& presetIds = bank->second.presetIds;
    for (int i = 0; i < presetIds.size(); ++i)
    {
        if (auto preset = createPresetXmlForId (presetIds.getUnchecked (i), inlineXml))
        {
            // The slot is written out because skipped presets leave gaps: if slot 1 of three
            // cannot be exported, the document holds indexes 0 and 2, and an import puts both back
            // in their places. A preset without an index is dropped by parseBank.
            preset->setAttribute (attributeIndex, i);
            e->addChildElement (preset.release());
        }
    }
    return e;
}

// Brings a document to the current format and to this product, or refuses it. It takes ownership
// because a format converter replaces the whole element and a content converter rewrites
// attributes in place. The name, flag and content are not judged here; parsePreset does that.
std::unique_ptr<juce::XmlElement> PresetManager::validatePresetXml (std::unique_ptr<juce::XmlElement> e,
                                                                    const juce::String& fallbackName,
                                                                    juce::String* reason) const
{
    using Refused = std::unique_ptr<juce::XmlElement>;
    if (e == nullptr)
        return refuse<Refused> (reason, "There is no document");

    const juce::ScopedReadLock sl (lock);
    // This comes before the attribute check, since an older document may lack the very attributes
    // that check demands. A format version marks a document as current, so one that has it is
    // never converted.
    if (formatConverter != nullptr && formatConverter->supportsPresets() && ! e->hasAttribute (attributeFormatVersion))
    {
        e = formatConverter->convertPreset (*e, fallbackName);
        if (e == nullptr)
            return refuse<Refused> (reason, "The preset is in an older format that cannot be converted");
    }

    if (! checkCommonAttributes (*e, tagPreset, { attributeName, attributeFlag, attributeProductName }, reason))
        return nullptr;

    const auto documentProduct = e->getStringAttribute (attributeProductName);
    if (documentProduct == productName)
        return e;

    // Converters are found by the product the document names, so a foreign preset is accepted only
    // when one is registered for exactly that name.
    const auto converter = contentConverters.find (documentProduct);
    if (converter == contentConverters.end())
        return refuse<Refused> (reason, "The preset belongs to another product (" + inQuotes (documentProduct) + ")");

    juce::MemoryBlock foreign;
    if (! decodeContent (*e, foreign))
        return refuse<Refused> (reason, "The preset's content is not valid Base64");
    const auto converted = converter->second->convertContent (foreign);
    if (! converted.has_value())
        return refuse<Refused> (reason, "The preset's content cannot be converted from " + inQuotes (documentProduct));

    // Name and content are changed together: parsePreset refuses a product name other than the
    // manager's, and the content now belongs to this product.
    e->setAttribute (attributeProductName, productName);
    e->setAttribute (attributeContent, base64Encode (*converted));
    return e;
}

// Does for a bank what validatePresetXml does for a preset. In a bank of this product the presets
// are not looked at here; parseBank sends each one it considers through parsePreset.
std::unique_ptr<juce::XmlElement> PresetManager::validateBankXml (std::unique_ptr<juce::XmlElement> e,
                                                                  const juce::String& fallbackName,
                                                                  juce::String* reason) const
{
    using Refused = std::unique_ptr<juce::XmlElement>;
    if (e == nullptr)
        return refuse<Refused> (reason, "There is no document");

    const juce::ScopedReadLock sl (lock);
    if (formatConverter != nullptr && formatConverter->supportsBanks() && ! e->hasAttribute (attributeFormatVersion))
    {
        e = formatConverter->convertBank (*e, fallbackName);
        if (e == nullptr)
            return refuse<Refused> (reason, "The bank is in an older format that cannot be converted");
    }

    if (! checkCommonAttributes (*e, tagBank, { attributeName, attributeProductName }, reason))
        return nullptr;

    const auto documentProduct = e->getStringAttribute (attributeProductName);
    if (documentProduct == productName)
        return e;

    const auto converter = contentConverters.find (documentProduct);
    if (converter == contentConverters.end())
        return refuse<Refused> (reason, "The bank belongs to another product (" + inQuotes (documentProduct) + ")");

    // A single preset that cannot be converted refuses the whole bank, whereas parseBank merely
    // leaves out a preset it cannot read. Each child gets the new product name too, or its own
    // validation in parsePreset would see a foreign product again.
    for (auto* child : e->getChildWithTagNameIterator (tagPreset))
    {
        juce::MemoryBlock foreign;
        std::optional<juce::MemoryBlock> converted;
        if (decodeContent (*child, foreign))
            converted = converter->second->convertContent (foreign);
        if (! converted.has_value())
            return refuse<Refused> (reason,
                                    "A preset of the bank cannot be converted from " + inQuotes (documentProduct));
        child->setAttribute (attributeProductName, productName);
        child->setAttribute (attributeContent, base64Encode (*converted));
    }
    e->setAttribute (attributeProductName, productName);
    return e;
}

// Runs the validation, then checks and copies each value, and returns data only when everything
// passed. It stores nothing, so a refusal leaves the database untouched. The element is used up
// either way.
std::optional<PresetManager::PresetData> PresetManager::parsePreset (std::unique_ptr<juce::XmlElement> element,
                                                                     const juce::String& fallbackName,
                                                                     juce::String* reason) const
{
    using Refused = std::optional<PresetData>;
    const auto e = validatePresetXml (std::move (element), fallbackName, reason);
    if (e == nullptr)
        return std::nullopt;

    PresetData data;
    data.name = e->getStringAttribute (attributeName);
    data.productName = e->getStringAttribute (attributeProductName);
    if (const auto checked =
            DocumentLimits::checkLength (data.name, DocumentLimits::maximumNameLength, "The preset's name");
        checked.failed())
        return refuse<Refused> (reason, checked.getErrorMessage());
    if (! readIntegerAttribute (*e, attributeFlag, 0, data.flag))
        return refuse<Refused> (reason, "The preset's flag is not a number");
    if (data.productName != productName)
        return refuse<Refused> (reason, "The preset belongs to another product (" + inQuotes (data.productName) + ")");

    // The attribute wins when a document has both forms. With neither, the content stays empty and
    // the preset is still accepted, as the checks below apply only to content that is there.
    if (e->hasAttribute (attributeContent))
    {
        if (! decodeContent (*e, data.content))
            return refuse<Refused> (reason, "The preset's content is not valid Base64");
    }
    else if (const auto* state = firstChildElement (*e))
    {
        // An inline state is packed into the binary form, so from here on both ways of writing a
        // preset are treated alike.
        packBinaryState (*state, data.content);
    }

    // The content reaches the core as a state later; whatever the core would refuse then is refused now.
    if (! data.content.isEmpty())
    {
        juce::String stateError;
        // The parsed state is thrown away; only whether it can be read matters, and the bytes are
        // what is kept.
        if (DocumentLimits::readBinaryState (data.content.getData(), data.content.getSize(), &stateError) == nullptr)
            return refuse<Refused> (reason, "The preset's content is not a valid state: " + stateError);

        // The lock covers the use of contentCheck. The check is optional, and without one a
        // readable state is enough.
        const juce::ScopedReadLock sl (lock);
        if (contentCheck != nullptr)
            if (const auto checked = contentCheck (data.content); checked.failed())
                return refuse<Refused> (reason, "The preset's content is not a state this product loads: " +
                                                    checked.getErrorMessage());
    }
    return data;
}

// Reads the bank's own values strictly and its presets leniently: a bad name, version code or
// condition refuses the bank, while a bad preset only leaves its slot empty. A bank may therefore
// come back with fewer presets than its document holds, or with none.
std::optional<PresetManager::BankData> PresetManager::parseBank (std::unique_ptr<juce::XmlElement> element,
                                                                 const juce::String& fallbackName,
                                                                 juce::String* reason) const
{
    using Refused = std::optional<BankData>;
    const auto e = validateBankXml (std::move (element), fallbackName, reason);
    if (e == nullptr)
        return std::nullopt;

    BankData data;
    data.name = e->getStringAttribute (attributeName);
    data.allowCondition = e->getStringAttribute (attributeAllowCondition);
    data.productName = e->getStringAttribute (attributeProductName);
    // A bank that does not say which version made it is taken as made with the running one.
    if (! readIntegerAttribute (*e, attributeCreatedWith, build::productVersionCode, data.createdWithVersionCode))
        return refuse<Refused> (reason, "The bank's version code is not a number");
    if (data.productName != productName)
        return refuse<Refused> (reason, "The bank belongs to another product (" + inQuotes (data.productName) + ")");
    if (const auto checked =
            DocumentLimits::checkLength (data.name, DocumentLimits::maximumNameLength, "The bank's name");
        checked.failed())
        return refuse<Refused> (reason, checked.getErrorMessage());
    if (const auto checked = DocumentLimits::checkLength (
            data.allowCondition, DocumentLimits::maximumAllowConditionLength, "The bank's allow condition");
        checked.failed())
        return refuse<Refused> (reason, checked.getErrorMessage());

    // A fixed-size bank takes no more slots than presetsPerBank, and no bank takes more than
    // maxPresetsPerBank. Valid indexes run from 0 to one below this limit.
    const int slotLimit = hasFixedSize() ? juce::jmin (presetsPerBank, (int) maxPresetsPerBank) : maxPresetsPerBank;

    // Each child is taken out of the bank as it is read; the first child is found at once, so even a bank of a
    // hundred thousand children is read in one pass.
    while (auto* first = e->getFirstChildElement())
    {
        // False detaches the child without deleting it, and the unique_ptr on the next line
        // becomes its owner, so skipped children are freed too. The removal also ends the loop, as
        // every pass takes one child away.
        e->removeChildElement (first, false);
        std::unique_ptr<juce::XmlElement> child (first);
        if (! child->hasTagName (tagPreset))
            continue;

        int index = -1;
        // A preset without a usable index is skipped, not moved to another slot. Of two with index
        // 3, the first that can be read is kept; a first one that fails to parse leaves the slot
        // open for the second.
        if (! child->hasAttribute (attributeIndex) ||
            ! readInteger (child->getStringAttribute (attributeIndex), index) || index < 0 || index >= slotLimit ||
            data.presets.count (index) != 0)
            continue;

        // No reason is passed on, since a failure here does not fail the bank.
        if (auto preset = parsePreset (std::move (child), {}))
            data.presets.emplace (index, std::move (*preset));
    }
    return data;
}

// The document is parsed before the database is asked about, so a bad document is reported as such
// even when the database is closed or read-only. Nothing is stored until both have passed.
bool PresetManager::importPreset (bool insert, int bankIndex, int presetIndex,
                                  std::unique_ptr<juce::XmlElement> element, const juce::String& fallbackName,
                                  bool notify, juce::String* reason)
{
    auto data = parsePreset (std::move (element), fallbackName, reason);
    if (! data.has_value())
        return false;

    if (! isOpen())
        return refuse<bool> (reason, "The preset database is not open");
    if (! isWritable())
        return refuse<bool> (reason, "The preset database is read-only");
    if (! storePreset (insert, bankIndex, presetIndex, *data, notify))
        return refuse<bool> (reason, "The preset database could not store the preset");
    return true;
}

// Here the state of the database is checked first, so a closed or read-only one is reported
// without reading the bank. Presets dropped by parseBank are not reported: the import still
// succeeds with the rest.
bool PresetManager::importBank (int bankIndex, std::unique_ptr<juce::XmlElement> element,
                                const juce::String& fallbackName, bool notify, juce::String* reason)
{
    if (! isOpen())
        return refuse<bool> (reason, "The preset database is not open");
    if (! isWritable())
        return refuse<bool> (reason, "The preset database is read-only");

    const auto data = parseBank (std::move (element), fallbackName, reason);
    if (! data.has_value())
        return false;

    if (! insertBankData (bankIndex, *data, notify))
        return refuse<bool> (reason, "The preset database could not store the bank");
    return true;
}

// Copies the factory's newer banks into this database by way of bank documents, so they pass the
// same checks as any import. Gives the number of banks imported, 0 when the stored version is
// already at the target, and -1 when the upgrade cannot start.
int PresetManager::upgradeFromFactory (const PresetManager& factory, int targetVersionCode, bool notify)
{
    // Held for the whole upgrade, so other threads do not see it half done. The imports below take
    // the read lock on this same thread, which JUCE allows to the thread that holds the write
    // lock.
    const juce::ScopedWriteLock sl (lock);
    if (! isOpen() || ! factory.isOpen() || ! isWritable())
        return -1;

    const int version = getUserVersion();
    if (version < 0 || targetVersionCode <= 0)
        return -1;
    if (version >= targetVersionCode)
        return 0;

    int imported = 0;
    bool everyImportSucceeded = true;
    for (int b = 0; b < factory.getNumBanks(); ++b)
    {
        // With a stored version of 3, a bank made with 3 is passed over and one made with 4 is
        // imported.
        if (factory.getBankCreatedWithVersionCode (b) <= version)
            continue;
        // Presets travel as Base64 here, which keeps their content byte for byte. If the factory
        // cannot produce the bank, a null document goes in, importBank refuses it and the bank
        // counts as failed.
        if (importBank (-1, factory.createBankXml (factory.getBankId (b), false), factory.getBankName (b), notify))
            ++imported;
        else
            everyImportSucceeded = false;
    }

    // The version moves only when every bank went in. After a failure it keeps its old value, so a
    // later call does not take the upgrade as done.
    if (everyImportSucceeded)
        writeUserVersion (targetVersionCode);
    return imported;
}
} // namespace vx
