#pragma once

#include "BrowserTestSupport.h"
#include "ScratchFolder.h"

#include "framework/presets/exchange/ExchangeDocument.h"

namespace vx::test
{
/** The browser fixture with files to drop on its lists: preset and bank documents and junk, written to a folder of
    the test's own, and a second user database whose banks have a fixed size. */
struct ListDropFixture : BrowserFixture
{
    using SourceDetails = juce::DragAndDropTarget::SourceDetails;

    ~ListDropFixture()
    {
        // The browser listens to the fixed database: it goes first.
        browser.reset();
    }

    /** A ".vrp" (or any) file holding a preset document whose state is told apart by seed. */
    juce::String presetFile (const juce::String& fileName, const juce::String& presetName, int seed)
    {
        const auto document = PresetManager::presetDataToXml (presettest::makeStatePreset (presetName, seed), false);
        return write (fileName, *document);
    }

    /** A ".vrb" file holding a bank document with one filled slot per name. */
    juce::String bankFile (const juce::String& fileName, const juce::String& bankName,
                           const juce::StringArray& presetNames)
    {
        PresetManager::BankData data;
        data.name = bankName;
        data.productName = user().getProductName();
        for (int i = 0; i < presetNames.size(); ++i)
            data.presets[i] = presettest::makeStatePreset (presetNames[i], 100 + i);

        PresetManager scratch (user().getProductName(), 0, drops.getChildFile ("scratch-" + fileName + ".db"));
        EXPECT_TRUE (PresetManager::createDatabase (scratch.getDatabaseFile()));
        EXPECT_TRUE (scratch.open (true, false));
        EXPECT_TRUE (scratch.insertBankData (0, data, false));
        const auto document = scratch.createBankXml (scratch.getBankId (0), false);
        return document != nullptr ? write (fileName, *document) : juce::String();
    }

    /** A file that holds no document of this product. */
    juce::String junkFile (const juce::String& fileName, const juce::String& text = "not a document")
    {
        const auto file = drops.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file.getFullPathName();
    }

    /** Drops the files at the position and runs what the drop left for after it returned. */
    static void drop (juce::FileDragAndDropTarget& list, const juce::StringArray& files, juce::Point<int> at)
    {
        list.filesDropped (files, at.x, at.y);
        flush();
    }

    /** Runs every message posted so far. */
    static void flush()
    {
        bool done = false;
        juce::MessageManager::callAsync ([&done] { done = true; });
        EXPECT_TRUE (pumpUntil ([&done] { return done; }));
    }

    /** A point in a row of the list, in its upper or lower half. */
    static juce::Point<int> inRow (const juce::ListBox& list, int row, bool lowerHalf = false)
    {
        const int h = list.getRowHeight();
        return { 60, row * h + (lowerHalf ? h - 2 : 2) };
    }

    /** A row drag of the list's own row, as the drag container hands it to the list. */
    static SourceDetails rowDrag (juce::ListBox& list, int row, juce::Point<int> at)
    {
        return { juce::var (row), &list, at };
    }

    /** A browser of the database whose banks hold a fixed number of slots. */
    TestBrowser& openFixed (int slotsPerBank, int numBanks = 1)
    {
        fixed =
            std::make_unique<PresetManager> (user().getProductName(), slotsPerBank, drops.getChildFile ("fixed.db"));
        EXPECT_TRUE (PresetManager::createDatabase (fixed->getDatabaseFile()));
        EXPECT_TRUE (fixed->open (true, false));
        for (int b = 0; b < numBanks; ++b)
            EXPECT_TRUE (fixed->insertBank (-1, "F" + juce::String (b), {}, false));
        browser = std::make_unique<TestBrowser> (core, *fixed, factory());
        browser->setSize (300, 400);
        return *browser;
    }

    ::testing::AssertionResult fixedConsistent() const
    {
        return presettest::databaseIsConsistent (fixed->getDatabaseFile(), fixed->getPresetsPerBank(), fixed.get());
    }

    vx::test::ScratchFolder drops;
    std::unique_ptr<PresetManager> fixed;

private:
    juce::String write (const juce::String& fileName, const juce::XmlElement& document)
    {
        const auto file = drops.getChildFile (fileName);
        EXPECT_TRUE (ExchangeDocument::writeFile (document, file).wasOk());
        return file.getFullPathName();
    }
};
} // namespace vx::test
