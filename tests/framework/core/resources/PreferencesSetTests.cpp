/*
 * Exercises a set of preferences in memory, in its XML file and through the listeners and carers
 * that tie it to controls. The fixture registers three preferences, and most tests first call
 * openAndSave() to get a file with known contents. They then compare getValue(), which shows the
 * memory, with stored(), which reads the file. Delayed saves and button clicks need the message
 * loop, so those tests pump it before they check.
 */
#include "MessageLoop.h"
#include "PreferencesFile.h"
#include "ScratchFolder.h"
#include "framework/core/resources/PreferencesSet.h"

#include <gtest/gtest.h>

namespace
{
using vx::test::pumpFor;
using vx::test::pumpUntil;
using vx::test::readStoredText;

constexpr int scale = 0x2000001;
constexpr int scribbles = 0x2000000;
constexpr int path = 0x2000002;

// Appends "name:id", with the id in hexadecimal, to a log that several listeners can share, so the
// log shows the order of the calls across them. The entry is made before onCall runs, so a
// listener that removes itself there is still recorded.
struct RecordingListener : vx::PreferencesSet::Listener
{
    RecordingListener (juce::String n, juce::StringArray& l)
        : name (std::move (n))
        , log (l)
    {
    }

    void preferenceChanged (vx::PreferencesSet& set, int id) override
    {
        log.add (name + ":" + juce::String::toHexString (id));
        if (onCall)
            onCall (set);
    }

    juce::String name;
    juce::StringArray& log;
    std::function<void (vx::PreferencesSet&)> onCall;
};

class PreferencesSetTest : public ::testing::Test
{
protected:
    PreferencesSetTest()
    {
        set = std::make_unique<vx::PreferencesSet>();
        set->addPreference (scribbles, "showScribbles", true, false);
        set->addPreference (scale, "userScalePercent", 100, false);
        set->addPreference (path, "importExportDirectory", "/home/someone/Documents", false);
    }

    // The file does not exist yet when load() runs, so the values stay at their defaults and
    // save() writes those.
    void openAndSave()
    {
        set->setFile (&file);
        set->load();
        set->save();
    }

    // Reads the file and not the set, so a value that is only in memory does not show up here.
    juce::var stored (const juce::String& key) const { return readStoredText (file, key); }

    vx::test::ScratchFolder folder;
    juce::File file = folder.getChildFile ("preferences.xml");
    // Declared last and so destroyed first: its destructor may still write to file, which it knows
    // by pointer and which lies in folder.
    std::unique_ptr<vx::PreferencesSet> set;
};
} // namespace

TEST_F (PreferencesSetTest, StoresJsonTextsOfEveryRegisteredKey)
{
    openAndSave();
    EXPECT_EQ (stored ("showScribbles"), "true");
    EXPECT_EQ (stored ("userScalePercent"), "100");
    // A string is stored as JSON text, so its quotes are part of the stored value.
    EXPECT_EQ (stored ("importExportDirectory"), "\"/home/someone/Documents\"");

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    EXPECT_EQ (xml->getNumChildElements(), 3);
}

TEST_F (PreferencesSetTest, UnknownIdsAndUnchangedValuesChangeNothing)
{
    juce::StringArray log;
    RecordingListener listener ("l", log);
    set->addListener (&listener);

    EXPECT_TRUE (set->getValue (0x1234).isVoid());
    // Setting an unknown id does not register it; the value stays void afterwards.
    EXPECT_FALSE (set->setValue (0x1234, 5, 1, true));
    EXPECT_TRUE (set->getValue (0x1234).isVoid());

    // The value is already 100, so the call reports no change and calls no listener, although
    // notification is asked for.
    EXPECT_FALSE (set->setValue (scale, 100, 1, true));
    EXPECT_TRUE (log.isEmpty());

    // Equal but of another type is a change.
    EXPECT_TRUE (set->setValue (scale, 100.0, 0, true));
    EXPECT_TRUE (set->getValue (scale).isDouble());
    EXPECT_EQ (log, juce::StringArray ({ "l:2000001" }));
    // The set belongs to the fixture and outlives this local listener, so it must not keep a
    // pointer to it.
    set->removeListener (&listener);
}

TEST_F (PreferencesSetTest, ListenersAreCalledLastRegisteredFirstAndMayRemoveThemselves)
{
    juce::StringArray log;
    RecordingListener a ("a", log), b ("b", log), c ("c", log);
    set->addListener (&a);
    set->addListener (&b);
    // Adding b twice has no effect: it is called once below, and its single removal is enough.
    set->addListener (&b);
    set->addListener (&c);
    b.onCall = [&b] (vx::PreferencesSet& s) { s.removeListener (&b); };

    EXPECT_TRUE (set->setValue (scale, 125, 0, true));
    EXPECT_EQ (set->getValue (scale), juce::var (125));
    // b removes itself during the round, and a still gets its call.
    EXPECT_EQ (log, juce::StringArray ({ "c:2000001", "b:2000001", "a:2000001" }));

    log.clear();
    c.onCall = [&a] (vx::PreferencesSet& s) { s.removeListener (&a); };
    EXPECT_TRUE (set->setValue (scale, 150, 0, true));
    // b is gone since the first round, and c, called first, removes a before its turn comes.
    EXPECT_EQ (log, juce::StringArray ({ "c:2000001" }));

    log.clear();
    // With the last argument false the value changes but no listener hears of it.
    EXPECT_TRUE (set->setValue (scale, 175, 0, false));
    EXPECT_TRUE (log.isEmpty());
    set->removeListener (&c);
}

TEST_F (PreferencesSetTest, SaveArgumentChoosesMemoryImmediateOrDelayedWriting)
{
    openAndSave();

    // 0: memory only, until the next save.
    EXPECT_TRUE (set->setValue (scale, 125, 0, false));
    EXPECT_EQ (stored ("userScalePercent"), "100");
    set->save();
    EXPECT_EQ (stored ("userScalePercent"), "125");

    // 1: written before the call returns.
    EXPECT_TRUE (set->setValue (scale, 150, 1, false));
    EXPECT_EQ (stored ("userScalePercent"), "150");

    // n > 1: written once, about n - 1 ms later (JUCE's timers may fire up to 100 ms early).
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // 501 asks for a delay of about 500 ms, so after 300 ms the file must still hold the old
    // value.
    EXPECT_TRUE (set->setValue (scale, 175, 501, false));
    pumpFor (300);
    EXPECT_EQ (stored ("userScalePercent"), "150");
    ASSERT_TRUE (pumpUntil ([&] { return stored ("userScalePercent") == "175"; }));
    // 500 ms less the 100 ms a timer may be early is 400, and 390 leaves a little room for
    // rounding.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 390.0);
    // With the file deleted, a second write would show by bringing it back.
    file.deleteFile();
    pumpFor (300);
    EXPECT_FALSE (file.exists());

    // An immediate save overtakes a delayed one and cancels it.
    EXPECT_TRUE (set->setValue (scale, 200, 101, false));
    // Saving one preference writes the whole set, so the pending 200 of the other one reaches the
    // file as well.
    EXPECT_TRUE (set->setValue (scribbles, false, 1, false));
    EXPECT_EQ (stored ("userScalePercent"), "200");
    file.deleteFile();
    // Well past the 100 ms of the delayed save, which would have created the file again.
    pumpFor (250);
    EXPECT_FALSE (file.exists());
}

TEST_F (PreferencesSetTest, DestructorWritesWhatWasKeptInMemory)
{
    openAndSave();
    // Save argument 0 keeps the change in memory, so only the destructor can have written it.
    EXPECT_TRUE (set->setValue (path, "/elsewhere", 0, false));
    set.reset();
    EXPECT_EQ (stored ("importExportDirectory"), "\"/elsewhere\"");
}

TEST_F (PreferencesSetTest, LoadTakesStoredJsonAndVoidsTextThatIsNotJson)
{
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                          "  <VALUE name=\"userScalePercent\" val=\"not json\"/>\n"
                          "  <VALUE name=\"importExportDirectory\" val=\"&quot;/stored/path&quot;\"/>\n"
                          "  <VALUE name=\"somethingElse\" val=\"1\"/>\n"
                          "</PROPERTIES>\n");
    set->setFile (&file);
    set->load();
    // The file has no entry for this key, so the registered default stays.
    EXPECT_EQ (set->getValue (scribbles), juce::var (true));
    EXPECT_TRUE (set->getValue (scale).isVoid());
    EXPECT_EQ (set->getValue (path), juce::var ("/stored/path"));

    set->save();
    // The void value is written as JSON null, while the entry of a key that was never registered
    // survives the save unchanged.
    EXPECT_EQ (stored ("userScalePercent"), "null");
    EXPECT_EQ (stored ("showScribbles"), "true");
    EXPECT_EQ (stored ("somethingElse"), "1");

    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                          "  <VALUE name=\"showScribbles\" val=\"false\"/>\n"
                          "  <VALUE name=\"userScalePercent\" val=\"125\"/>\n"
                          "</PROPERTIES>\n");
    set->setFile (&file);
    set->load();
    // The type is checked separately because juce::var compares across types: 1 and true count as
    // equal.
    EXPECT_TRUE (set->getValue (scribbles).isBool());
    EXPECT_EQ (set->getValue (scribbles), juce::var (false));
    EXPECT_TRUE (set->getValue (scale).isInt());
    EXPECT_EQ (set->getValue (scale), juce::var (125));
}

TEST_F (PreferencesSetTest, SwitchCarerFollowsItsPreferenceBothWays)
{
    openAndSave();
    constexpr int oversampling = 1;
    set->addPreference (oversampling, "oversamplingEnable", false, true);

    juce::ToggleButton button;
    // The carer refers to the button, so it is declared after it and destroyed before it.
    vx::PreferencesSet::SwitchCarer carer (*set, oversampling, button);
    carer.refresh();
    EXPECT_FALSE (button.getToggleState());

    EXPECT_TRUE (set->setValue (oversampling, 1, 0, true));
    EXPECT_TRUE (button.getToggleState());
    // A value that stands for neither on nor off leaves the button as it was.
    EXPECT_TRUE (set->setValue (oversampling, "neither", 0, true));
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (set->setValue (oversampling, false, 0, true));
    EXPECT_FALSE (button.getToggleState());

    // triggerClick() only posts the click, so the message loop has to run before the value
    // changes.
    button.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return set->getValue (oversampling) == juce::var (true); }));
    EXPECT_TRUE (set->getValue (oversampling).isBool());
    // Without setSaveOnChange() a click changes the value in memory only.
    EXPECT_EQ (stored ("oversamplingEnable"), "false");

    carer.setSaveOnChange (true);
    button.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return stored ("oversamplingEnable") == "false" && ! button.getToggleState(); }));
    EXPECT_EQ (set->getValue (oversampling), juce::var (false));

    vx::PreferencesSet::SwitchCarer inverted (*set, oversampling, button, "on", "off");
    set->setValue (oversampling, "on", 0, true);
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (PreferencesSetTest, ComboBoxCarerWritesIndexOrItemId)
{
    openAndSave();
    juce::ComboBox box;
    // The offset 10 gives the items the ids 10, 11 and 12, at the indexes 0, 1 and 2, so the two
    // modes of the carer cannot be mistaken for each other.
    box.addItemList ({ "50 %", "100 %", "150 %" }, 10);

    vx::PreferencesSet::ComboBoxCarer carer (*set, scale, box);
    // Set without notification, so the box follows only when refresh() is called.
    set->setValue (scale, 2, 0, false);
    carer.refresh();
    EXPECT_EQ (box.getSelectedItemIndex(), 2);

    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (set->getValue (scale), juce::var (0));
    // The index 0 went to memory; the file still holds the 100 of openAndSave().
    EXPECT_EQ (stored ("userScalePercent"), "100");

    carer.setSaveOnChange (true);
    box.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (stored ("userScalePercent"), "1");

    carer.setUseItemIds (true);
    // As an id, 12 selects the third item; as an index it would be out of range.
    set->setValue (scale, 12, 0, true);
    EXPECT_EQ (box.getSelectedId(), 12);
    box.setSelectedId (11, juce::sendNotificationSync);
    EXPECT_EQ (set->getValue (scale), juce::var (11));
}

TEST_F (PreferencesSetTest, LambdaCarerRunsForItsOwnPreferenceOnly)
{
    int calls = 0;
    vx::PreferencesSet::LambdaPreferenceCarer carer (*set, scale, [&calls] { ++calls; });
    // Constructing the carer does not run the lambda; refresh() does, without any change of value.
    EXPECT_EQ (calls, 0);
    carer.refresh();
    EXPECT_EQ (calls, 1);
    set->setValue (scribbles, false, 0, true);
    EXPECT_EQ (calls, 1);
    set->setValue (scale, 125, 0, true);
    EXPECT_EQ (calls, 2);
}
