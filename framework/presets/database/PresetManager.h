#pragma once

#include "framework/core/utilities/BuildInfo.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct sqlite3;

namespace vx
{
/** The banks and preset slots of one product in one SQLite database file, read whole into memory.

    Threads: used from the message thread. Readers on any thread take the read lock; open and every edit hold the
    write lock through their statements, the reload and the listener calls, so listeners may read on the same thread. */
class PresetManager : public juce::ActionBroadcaster
{
public:
    struct Bank
    {
        juce::String name;
        int createdWithVersionCode = 0;
        juce::String allowCondition;
        bool allowed = true;
        /** The preset id of each slot, indexed by preset index. */
        juce::Array<juce::int64> presetIds;
    };

    struct Preset
    {
        juce::String name;
        /** Row of the content; 0 for an empty preset. */
        juce::int64 contentId = 0;
        int flag = 0;
    };

    /** A preset as it travels in and out of the database. */
    struct PresetData
    {
        juce::String name;
        int flag = 0;
        juce::MemoryBlock content;
        juce::String productName;
    };

    /** A bank as it travels in and out of the database; presets are keyed by slot index. */
    struct BankData
    {
        juce::String name;
        juce::String allowCondition;
        int createdWithVersionCode = build::productVersionCode;
        juce::String productName;
        std::map<int, PresetData> presets;
    };

    /** Every operation receives the manager first and does nothing by default. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void databaseOpened (PresetManager&) {}
        virtual void databaseClosed (PresetManager&) {}
        virtual void bankInserted (PresetManager&, int /*bankIndex*/) {}
        virtual void bankDeleted (PresetManager&, int /*bankIndex*/) {}
        virtual void bankEdited (PresetManager&, int /*bankIndex*/) {}
        virtual void bankRenamed (PresetManager&, int /*bankIndex*/) {}
        virtual void bankMoved (PresetManager&, int /*fromIndex*/, int /*toIndex*/) {}
        virtual void presetInserted (PresetManager&, int /*bankIndex*/, int /*presetIndex*/) {}
        virtual void presetDeleted (PresetManager&, int /*bankIndex*/, int /*presetIndex*/) {}
        virtual void presetChanged (PresetManager&, int /*bankIndex*/, int /*presetIndex*/) {}
        virtual void presetMoved (PresetManager&, int /*bankIndex*/, int /*fromIndex*/, int /*toIndex*/) {}
        virtual void allowedBanksChanged (PresetManager&) {}
    };

    /** Turns exchange documents of an older format into the current one. */
    class FormatConverter
    {
    public:
        virtual ~FormatConverter() = default;
        virtual std::unique_ptr<juce::XmlElement> convertPreset (const juce::XmlElement&,
                                                                 const juce::String& fallbackName) = 0;
        virtual juce::String getPresetFilePatterns() = 0;
        virtual std::unique_ptr<juce::XmlElement> convertBank (const juce::XmlElement&,
                                                               const juce::String& fallbackName) = 0;
        virtual juce::String getBankFilePatterns() = 0;
        virtual bool supportsPresets() = 0;
        virtual bool supportsBanks() = 0;
    };

    /** Turns the preset content of one other product into this product's; nothing when it cannot. */
    class ContentConverter
    {
    public:
        virtual ~ContentConverter() = default;
        virtual std::optional<juce::MemoryBlock> convertContent (const juce::MemoryBlock& foreignContent) = 0;
    };

    /** Decides from a bank's allow condition whether the bank may be used. */
    class AllowConditionEvaluator
    {
    public:
        virtual ~AllowConditionEvaluator() = default;
        virtual bool isAllowed (const juce::String& allowCondition) = 0;
    };

    /** Whether a preset content that a document brings may be stored; the reason when not. */
    using ContentCheck = std::function<juce::Result (const juce::MemoryBlock& content)>;

    /** Slot indices from this on are refused: a hostile bank document would otherwise fill millions of rows. */
    static constexpr int maxPresetsPerBank = 10000;

    /** How long an edit waits for another connection's write lock on the file before it fails. */
    static constexpr int busyTimeoutMs = 2000;

    PresetManager (const juce::String& productName, int presetsPerBank, const juce::File& databaseFile);
    ~PresetManager() override;

    /** Makes a new database file with the empty schema. A file this call made is removed again when any step fails;
        a file that was already there is never removed. */
    static bool createDatabase (const juce::File& file);

    /** Opens the file read-only or read-write (never creating it), migrates and checks it, and reads it into memory. */
    bool open (bool writable, bool notify);
    /** Opens the file read-write; when that fails for another reason than its content (a lock held past the busy
        timeout, permissions, a read-only file system, a full disk), opens it for reading and keeps that reason. */
    bool openWritableOrForReading (bool notify);
    void close();

    /** Why the last open failed: SQLite's own text with its error code, or the reason of a check of the manager's
        own; empty after an open that succeeded. */
    const juce::String& getOpenError() const noexcept { return openError; }
    /** SQLite's extended result code of the last failed open; 0 after one that succeeded. */
    int getOpenErrorCode() const noexcept { return openErrorCode; }
    /** Whether the last open failed on what the file holds (not a database, not one of presets, damaged) rather than
        on how it can be reached. */
    bool openFailedOnContent() const noexcept;
    /** Why a database that openWritableOrForReading opened is open for reading only; empty otherwise. */
    const juce::String& getReadOnlyReason() const noexcept { return readOnlyReason; }

    bool isOpen() const noexcept;
    bool isWritable() const noexcept;
    int getPresetsPerBank() const noexcept { return presetsPerBank; }
    const juce::String& getProductName() const noexcept { return productName; }
    const juce::File& getDatabaseFile() const noexcept { return databaseFile; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void setFormatConverter (std::unique_ptr<FormatConverter> converter);
    /** The installed converter, or null; owned by the manager. */
    FormatConverter* getFormatConverter() const noexcept { return formatConverter.get(); }
    void setContentConverter (const juce::String& foreignProductName, std::unique_ptr<ContentConverter> converter);
    /** Installs the check every non-empty content read from a document must pass besides being a binary state
        within the caps: the core installs its trial restore, so that no preset it would refuse to load is stored.
        An empty function removes it. */
    void setContentCheck (ContentCheck check);
    /** Installs the evaluator and re-evaluates the banks of an open database. */
    void setAllowConditionEvaluator (std::unique_ptr<AllowConditionEvaluator> evaluator);

    int getNumBanks() const;
    const juce::String& getBankName (int bankIndex) const;
    int getBankCreatedWithVersionCode (int bankIndex) const;
    bool isBankAllowed (int bankIndex) const;
    bool isBankEmpty (int bankIndex, bool requireEmptyName) const;
    /** The bank's row id; -1 when closed or out of range. */
    juce::int64 getBankId (int bankIndex) const;
    /** The position of a bank row id; -1 when unknown. */
    int getBankIndex (juce::int64 bankId) const;
    const juce::String& getBankAllowCondition (int bankIndex) const;
    int getNumPresets (int bankIndex) const;
    bool isPresetEmpty (int bankIndex, int presetIndex) const;
    juce::String getPresetName (int bankIndex, int presetIndex) const;
    const juce::String& getPresetNameRef (int bankIndex, int presetIndex) const;
    juce::int64 getPresetId (int bankIndex, int presetIndex) const;
    int getPresetFlag (int bankIndex, int presetIndex) const;
    bool getPresetContent (int bankIndex, int presetIndex, juce::MemoryBlock& content) const;
    bool findPreset (juce::int64 presetId, int& bankIndex, int& presetIndex) const;

    /** False for an empty or unknown preset and when its content row cannot be read (the block is then untouched). */
    bool readPresetContent (juce::int64 presetId, juce::MemoryBlock& content) const;

    /** The file's "user_version"; -1 when it cannot be read. */
    int readUserVersion() const;
    /** The cached user version, read and cached when still unknown. */
    int getUserVersion();

    // Edits. Each is one transaction; the result is whether it was committed (or had nothing to do). A refused or
    // failed edit changes nothing and notifies nobody.
    bool insertBank (int bankIndex, const juce::String& name, const juce::String& allowCondition, bool notify);
    bool deleteBank (int bankIndex, bool notify);
    bool renameBank (int bankIndex, const juce::String& name, bool notify);
    bool moveBank (int fromIndex, int toIndex, bool notify);
    bool insertEmptyPreset (int bankIndex, int presetIndex, bool notify);
    bool deletePreset (int bankIndex, int presetIndex, bool notify);
    bool clearPreset (int bankIndex, int presetIndex, bool notify);
    bool movePreset (int bankIndex, int fromIndex, int toIndex, bool notify);
    bool setPresetContent (int bankIndex, int presetIndex, const juce::MemoryBlock& content, bool notify);
    bool renamePreset (int bankIndex, int presetIndex, const juce::String& name, bool notify);
    bool setPresetFlag (int bankIndex, int presetIndex, int flag, bool notify);
    bool storePreset (bool insert, int bankIndex, int presetIndex, const PresetData& data, bool notify);

    /** A new preset at presetIndex (below 0 or past the end: appended); a content row only when content is given.
        Banks of variable size only. */
    bool insertPreset (int bankIndex, int presetIndex, const juce::String& name, int flag,
                       const juce::MemoryBlock* content, bool reload, bool notify);
    /** The slot gets the name, flag and content; without content it becomes empty. */
    bool replacePreset (int bankIndex, int presetIndex, const juce::String& name, int flag,
                        const juce::MemoryBlock* content, bool reload, bool notify);
    /** Removes the slot and its content; banks of variable size only. */
    bool erasePreset (int bankIndex, int presetIndex, bool reload, bool notify);
    /** A new bank holding the data's presets at their slot indices, the gaps filled with empty presets. Refused when
        a slot index is negative, reaches maxPresetsPerBank or, in fixed-size banks, presetsPerBank. */
    bool insertBankData (int bankIndex, const BankData& data, bool notify);
    /** Deletes the bank at bankIndex and puts a bank holding the data in its place, both in one transaction, so a
        failure leaves the old bank as it was. Tells bankDeleted, then bankInserted, of that index. Refused as
        insertBankData refuses, and when there is no bank at bankIndex. */
    bool replaceBankData (int bankIndex, const BankData& data, bool notify);

    // Exchange documents: "preset" and "bank" elements as preset files, bank files and clipboard text carry them.
    // Readers take the document's element and, where given, report why a document was refused in reason.

    /** The slot's preset document; null when the database is closed or the slot is empty. */
    std::unique_ptr<juce::XmlElement> createPresetXml (int bankIndex, int presetIndex, bool inlineXml) const;
    /** The preset document of a preset row; null for an empty or unknown preset or an unreadable content. */
    std::unique_ptr<juce::XmlElement> createPresetXmlForId (juce::int64 presetId, bool inlineXml) const;
    /** The preset document of the data: the content as Base64, or with inlineXml and a content that is a binary
        state, that state's element as the only child. */
    static std::unique_ptr<juce::XmlElement> presetDataToXml (const PresetData& data, bool inlineXml);
    /** The bank document of a bank row: one "preset" child with its "index" for every filled slot. */
    std::unique_ptr<juce::XmlElement> createBankXml (juce::int64 bankId, bool inlineXml) const;

    /** The element when it is a preset document this manager accepts, converted where a converter applies. */
    std::unique_ptr<juce::XmlElement> validatePresetXml (std::unique_ptr<juce::XmlElement> element,
                                                         const juce::String& fallbackName,
                                                         juce::String* reason = nullptr) const;
    /** The element when it is a bank document this manager accepts, converted where a converter applies. */
    std::unique_ptr<juce::XmlElement> validateBankXml (std::unique_ptr<juce::XmlElement> element,
                                                       const juce::String& fallbackName,
                                                       juce::String* reason = nullptr) const;
    /** The preset a document holds. Its name must keep within DocumentLimits::maximumNameLength, and its content
        must be strict Base64 of a binary state within the state cap that the safe reader and the content check
        accept, an inline state that they accept, or nothing at all (an empty content). */
    std::optional<PresetData> parsePreset (std::unique_ptr<juce::XmlElement> element, const juce::String& fallbackName,
                                           juce::String* reason = nullptr) const;
    /** The bank a document holds; its name and allow condition must keep within their caps. A "preset" child whose
       "index" is missing, not a number, negative, beyond the slot cap (or presetsPerBank) or already taken is skipped,
       as is a child that parsePreset refuses. */
    std::optional<BankData> parseBank (std::unique_ptr<juce::XmlElement> element, const juce::String& fallbackName,
                                       juce::String* reason = nullptr) const;
    /** parsePreset, then storePreset into the slot (insert: a new slot, banks of variable size only). */
    [[nodiscard]] bool importPreset (bool insert, int bankIndex, int presetIndex,
                                     std::unique_ptr<juce::XmlElement> element, const juce::String& fallbackName,
                                     bool notify, juce::String* reason = nullptr);
    /** parseBank, then a new bank at bankIndex (below 0 or past the end: appended). */
    [[nodiscard]] bool importBank (int bankIndex, std::unique_ptr<juce::XmlElement> element,
                                   const juce::String& fallbackName, bool notify, juce::String* reason = nullptr);

    /** Appends every factory bank created by a version newer than this database's user version. Gives the number of
        banks imported, 0 when the user version is already at targetVersionCode, -1 when either database is closed,
        this one is read-only or a version is unknown. The user version becomes targetVersionCode only when every
        import succeeded, so a failed bank is offered again at the next merge. */
    int upgradeFromFactory (const PresetManager& factory, int targetVersionCode, bool notify);

private:
    juce::String productName;
    int presetsPerBank;
    juce::File databaseFile;
    sqlite3* database = nullptr;
    bool writable = false;
    int userVersion = -1;
    std::map<juce::int64, Bank> banks;
    std::map<juce::int64, Preset> presets;
    juce::Array<juce::int64> bankIds;
    juce::ReadWriteLock lock;
    juce::ListenerList<Listener> listeners;
    std::unique_ptr<FormatConverter> formatConverter;
    std::map<juce::String, std::unique_ptr<ContentConverter>> contentConverters;
    std::unique_ptr<AllowConditionEvaluator> allowConditionEvaluator;
    juce::String openError, readOnlyReason;
    int openErrorCode = 0;
    ContentCheck contentCheck;

    // Everything below runs with the write lock held.
    void internalClose();
    /** Closes after a failed open, keeping SQLite's reason; false. */
    bool failOpen();
    bool failOpen (int code, const juce::String& text);
    bool failOpenUnlessSqliteSaysWhy (int code, const juce::String& text);
    bool validateSlots();
    /** Rebuilds the model from the file; on failure the previous model stays. */
    bool reload (bool notify = true);
    bool updateAllowedBanks (bool notify);
    bool writeUserVersion (int versionCode);
    bool hasColumn (const char* selectStatement) const;

    bool hasValidSlotIndices (const BankData& data) const;
    /** The statements of insertBankData and deleteBank, to run inside a transaction. */
    bool insertBankDataRows (int bankIndex, const BankData& data);
    bool deleteBankRows (juce::int64 bankId, int bankIndex);

    bool canEdit() const noexcept { return database != nullptr && writable; }
    bool hasFixedSize() const noexcept { return presetsPerBank >= 1; }
    const Bank* findBank (int bankIndex) const;
    const Preset* findPresetAt (int bankIndex, int presetIndex) const;

    /** Runs the statements in one transaction; rolls back and reloads (telling nobody) when any fails, else reloads
        when asked. */
    bool runTransaction (const std::function<bool()>& statements, bool reloadAfter);
    void broadcast (const juce::String& actionId, std::initializer_list<int> arguments);
    void announcePresetChanged (int bankIndex, int presetIndex);

    bool shiftBankIndices (bool increment, int lower, bool lowerInclusive, int upper, bool upperInclusive);
    bool shiftPresetIndices (bool increment, juce::int64 bankId, int lower, bool lowerInclusive, int upper,
                             bool upperInclusive);
    juce::int64 insertBankRow (int bankIndex, const juce::String& name, int createdWithVersionCode,
                               const juce::String& allowCondition);
    juce::int64 insertPresetRow (juce::int64 bankId, int presetIndex, const juce::String& name, int flag,
                                 juce::int64 contentId);
    juce::int64 insertContent (const juce::MemoryBlock& content);
    bool deleteContent (juce::int64 contentId);
    bool deleteBankRow (juce::int64 bankId);
    bool deletePresetRow (juce::int64 presetId);
    bool updateBankIndex (juce::int64 bankId, int bankIndex);
    bool updateBankName (juce::int64 bankId, const juce::String& name);
    bool updatePresetIndex (juce::int64 presetId, int presetIndex);
    bool updatePresetName (juce::int64 presetId, const juce::String& name);
    bool updatePresetFlag (juce::int64 presetId, int flag);
    /** A contentId of -1 empties the slot. */
    bool updatePresetContentId (juce::int64 presetId, juce::int64 contentId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace vx
