/*
 * Tests the standalone window from its creation to its destruction: where it is placed, what it
 * reads from and writes to its settings file, how it opens the audio settings dialog and what it
 * does with stored data it refuses. A typical test makes a temporary user folder, puts values into
 * the settings file, installs a processor factory and then builds the window, which reads all
 * three. Much of the window's work is done by messages, so the tests pump the loop before they
 * look, and what it saves is checked after its scope has ended. The factory is shared by the whole
 * process, so every test that builds a window sets it first.
 */
#include "MessageLoop.h"
#include "ScopedEnvironment.h"
#include "ScriptedDialogPresenter.h"
#include "WindowManagerAtoms.h"
#include "WindowTestFactories.h"

#include "framework/core/processor/FailedAudioProcessor.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/utilities/TextUtilities.h"
#include "framework/gui/looks/SnowWhiteTheme.h"
#include "framework/gui/widgets/SmartAudioDeviceSelector.h"
#include "framework/standalone/PluginStandaloneWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vx;
using namespace vx::test;

namespace
{
/** A temporary user folder through KEST_DATA_ROOT. */
struct TemporaryUserFolder
{
    // The members below are initialised before this body runs, so root already has its path and
    // KEST_DATA_ROOT already points to it.
    TemporaryUserFolder()
    {
        RefusedUserFiles::resetForTesting();
        announceWindowManagerAtoms();
        root.createDirectory();
    }
    // The folder is deleted while KEST_DATA_ROOT still names it, since dataRoot is destroyed only
    // after this body. A window has to be gone by then, which is why tests declare the folder
    // before the window.
    ~TemporaryUserFolder()
    {
        RefusedUserFiles::resetForTesting();
        root.deleteRecursively();
    }

    juce::File settingsFile() const { return root.getChildFile ("Vantorel/Kest Arvel/standalone.xml"); }

    std::unique_ptr<juce::PropertiesFile> openSettings() const
    {
        juce::PropertiesFile::Options options;
        // A negative delay turns the timed saving off: values reach the disk when the
        // PropertiesFile is destroyed. Callers therefore let it go out of scope, or use a
        // temporary, before they build a window that is to read them.
        options.millisecondsBeforeSaving = -1;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        settingsFile().getParentDirectory().createDirectory();
        return std::make_unique<juce::PropertiesFile> (settingsFile(), options);
    }

    // Has to stay ahead of dataRoot, whose initialiser uses its path.
    juce::File root = juce::File::createTempFile ("kest-window");
    ScopedEnvironment dataRoot { "KEST_DATA_ROOT", root.getFullPathName() };
};

/** The text of the message that tells of refused files, waiting for it; empty when none comes. */
juce::String refusalsTold (const ScriptedDialogPresenter& presenter)
{
    juce::String text;
    // The presenter is searched again after messages have run, because the window shows this
    // message some time after its construction. With several of that title the last one counts.
    pumpUntil (
        [&]
        {
            for (const auto& shown : presenter.shown)
                if (shown.title == RefusedUserFiles::messageTitle)
                    text = shown.message;
            return text.isNotEmpty();
        });
    return text;
}
/** Records the states it is given. */
struct Recording : FailedAudioProcessor
{
    Recording()
        : FailedAudioProcessor (nullptr)
    {
    }
    void setStateInformation (const void* data, int size) override { restored.emplace_back (data, (size_t) size); }
    // Static because the window owns the processor, which is gone by the time the test looks. It
    // keeps its contents from one case to the next and has to be cleared before each.
    static inline std::vector<juce::MemoryBlock> restored;
};
} // namespace

TEST (PluginStandaloneWindow, PlacementKeepsTheSizeAndPrefersTheLeftAndTopEdges)
{
    // For a 300 × 200 window the largest position inside this area is x = 1920 - 300 = 1620 and y
    // = 1080 - 200 = 880, the numbers in the table. For 2500 × 1200 both differences are negative,
    // and 0, 0 is expected instead.
    const juce::Rectangle<int> area (0, 0, 1920, 1080);
    const struct
    {
        juce::Rectangle<int> wanted, placed;
    } cases[] = {
        { { 100, 100, 300, 200 }, { 100, 100, 300, 200 } },   // inside: unchanged
        { { 5000, -3000, 300, 200 }, { 1620, 0, 300, 200 } }, // off to the right and above
        { { -400, 2000, 300, 200 }, { 0, 880, 300, 200 } },   // off to the left and below
        { { 100, 100, 2500, 1200 }, { 0, 0, 2500, 1200 } },   // larger than the area: its left and top edges
        { { 1800, 50, 300, 200 }, { 1620, 50, 300, 200 } },   // partly outside
    };
    for (const auto& c : cases)
        EXPECT_EQ (PluginStandaloneWindow::constrainToArea (c.wanted, area), c.placed) << c.wanted.toString();

    // A second screen to the right that starts 100 lower. The union is 3200 × 1080 from 0, 0, so a
    // window at the top of the first screen lies inside and keeps its place.
    const juce::Rectangle<int> second (1920, 100, 1280, 800);
    EXPECT_EQ (PluginStandaloneWindow::constrainToArea ({ 100, 0, 300, 200 }, area.getUnion (second)),
               juce::Rectangle<int> (100, 0, 300, 200));
}

TEST (PluginStandaloneWindow, WithoutAProcessorAsksToQuitAndStopsBuilding)
{
    TemporaryUserFolder folder;
    filterFactory() = [] { return nullptr; };
    {
        PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
        EXPECT_EQ (window.getProcessor(), nullptr);
        EXPECT_EQ (window.getDeviceManager(), nullptr);
        EXPECT_EQ (window.getSettings(), nullptr);
        EXPECT_TRUE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    }
    // Looked at only after the window's scope, because its destructor could still have written a
    // file.
    EXPECT_FALSE (folder.settingsFile().exists()) << "nothing is stored";
}

TEST (PluginStandaloneWindow, AFailedStartKeepsTheStoredStateAndAFullScreenQuitKeepsThePosition)
{
    TemporaryUserFolder folder;
    {
        // The inner scope destroys the settings, which writes the file before the window opens it.
        auto settings = folder.openSettings();
        settings->setValue ("filterState", "12.VMjLgvw....O+fW");
        settings->setValue ("windowX", 100);
        settings->setValue ("windowY", 50);
    }
    ScriptedDialogPresenter presenter;
    filterFactory() = [] { return new FailedAudioProcessor (nullptr); };
    {
        PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
        ASSERT_NE (window.getProcessor(), nullptr);
        ASSERT_NE (window.getContentComponent(), nullptr);
        EXPECT_EQ (window.getContentComponent()->getWidth(), 300);
        EXPECT_EQ (window.getContentComponent()->getHeight(), 200);
        EXPECT_EQ (window.getPosition(), juce::Point<int> (100, 50));
        // The error message is not there right after construction; it arrives once the loop runs.
        ASSERT_TRUE (pumpUntil ([&] { return ! presenter.shown.empty(); }));
        EXPECT_EQ (presenter.shown[0].title, "Kest Arvel Error");

        // The window is closed while full screen. The position stored then must be the 100, 50
        // from before, not the screen's corner, and the state of the failed processor must not
        // replace the stored one.
        window.setFullScreen (true);
        ASSERT_TRUE (window.isFullScreen());
    }
    auto settings = folder.openSettings();
    EXPECT_EQ (settings->getValue ("filterState"), "12.VMjLgvw....O+fW");
    EXPECT_TRUE (settings->getBoolValue ("windowMaximised"));
    EXPECT_EQ (settings->getIntValue ("windowX"), 100);
    EXPECT_EQ (settings->getIntValue ("windowY"), 50);
}

TEST (PluginStandaloneWindow, AWindowWhoseContentGrowsNearTheScreenEdgeStaysOnTheScreen)
{
    TemporaryUserFolder folder;
    {
        auto settings = folder.openSettings();
        // Chosen so that the 300 × 200 window just fits: it ends at 1900 and 1050 on a screen of
        // 1920 × 1080.
        settings->setValue ("windowX", 1600);
        settings->setValue ("windowY", 850);
    }
    ScriptedDialogPresenter presenter;
    filterFactory() = [] { return new FailedAudioProcessor (nullptr); };
    PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
    ASSERT_EQ (window.getBounds(), juce::Rectangle<int> (1600, 850, 300, 200));

    // As a zoom to 200 % does: the content doubles and the window follows, moved back onto the 1920 × 1080 screen.
    window.getContentComponent()->setSize (600, 400);
    // The right and bottom edges now decide: 1920 - 600 = 1320 and 1080 - 400 = 680.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (1320, 680, 600, 400));

    window.getContentComponent()->setSize (300, 200);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (1320, 680, 300, 200)) << "shrinking moves nothing";
    pumpFor (20);
}

TEST (PluginStandaloneWindow, TheAudioSettingsDialogGoesThroughThePresenter)
{
    TemporaryUserFolder folder;
    // With this presenter in place the dialog's content is handed over for inspection and no
    // dialog window opens.
    ScriptedDialogPresenter presenter;
    filterFactory() = [] { return new FailedAudioProcessor (nullptr); };
    PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
    window.dialogWidth = 420;
    window.showAudioSettingsDialog (&window, nullptr);
    ASSERT_EQ (presenter.dialogTitles.size(), 1);
    EXPECT_EQ (presenter.dialogTitles[0], "Audio Settings");
    ASSERT_EQ (presenter.dialogContents.size(), 1u);
    auto* selector = dynamic_cast<SmartAudioDeviceSelector*> (presenter.dialogContents[0].get());
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getWidth(), 420);
    // The presenter is declared before the window and so outlives it. The selector it holds uses
    // the window's device manager and has to go while the window still exists.
    presenter.dialogContents.clear();
    pumpFor (20);
}

TEST (PluginStandaloneWindow, TheAudioSettingsDialogOpensInTheLightThemeFittedToItsContents)
{
    TemporaryUserFolder folder;
    filterFactory() = [] { return new FailedAudioProcessor (nullptr); };
    PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
    // As the burger menu opens it.
    window.dialogBackgroundColour = juce::Colour (0xfff1f0ed);
    auto& theme = *SnowWhiteTheme::getInstance();
    window.showAudioSettingsDialog (&window, &theme);

    // Searches the open windows anew on each call, since the dialog appears and disappears through
    // messages; null while there is none.
    auto findDialog = []() -> juce::DialogWindow*
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (dialog->getName() == "Audio Settings")
                    return dialog;
        return nullptr;
    };
    ASSERT_TRUE (pumpUntil ([&] { return findDialog() != nullptr && findDialog()->isShowing(); }));
    auto* dialog = findDialog();
    auto* selector = dynamic_cast<SmartAudioDeviceSelector*> (dialog->getContentComponent());
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (&selector->getLookAndFeel(), &theme);

    // The height is worked out again from where the children ended up, so the test needs no fixed
    // number and follows a change in the devices listed.
    std::vector<juce::Rectangle<int>> children;
    for (auto* child : selector->getChildren())
        children.push_back (child->getBounds());
    EXPECT_EQ (selector->getHeight(), SmartAudioDeviceSelector::fittedHeight (children));
    pumpFor (50);

    const auto snapshot = dialog->createComponentSnapshot (dialog->getLocalBounds());
    // The snapshot covers the whole dialog, title bar included, so the selector's bounds are
    // converted to the dialog's coordinates before pixels are picked.
    const auto content = dialog->getLocalArea (selector, selector->getLocalBounds());
    // Three pixels in from the left corners, at the top and the bottom, to see that the background
    // fills the content over its full height.
    EXPECT_EQ (snapshot.getPixelAt (content.getX() + 3, content.getY() + 3), juce::Colour (0xfff1f0ed));
    EXPECT_EQ (snapshot.getPixelAt (content.getX() + 3, content.getBottom() - 3), juce::Colour (0xfff1f0ed));

    // The labels left of the controls: dark brown, never the toolkit's black.
    const auto labels = content.withWidth (content.getWidth() * 35 / 100);
    int brown = 0, black = 0;
    for (int y = labels.getY(); y < labels.getBottom(); ++y)
        for (int x = labels.getX(); x < labels.getRight(); ++x)
        {
            const auto p = snapshot.getPixelAt (x, y);
            // Only exact matches count. The smoothed edges of letters are mixtures with the
            // background, so a low threshold of 10 pixels is enough to show that text is there.
            brown += p == juce::Colour (0xff413b33) ? 1 : 0;
            // Brightness is the largest channel over 255: the brown's 0x41 gives 65 / 255, about
            // 0.25, so it stays above the 0.15 that counts as black.
            black += p.getBrightness() < 0.15f ? 1 : 0;
        }
    EXPECT_GT (brown, 10);
    EXPECT_EQ (black, 0);

    dialog->closeButtonPressed();
    // The dialog is deleted along the way, so neither dialog nor selector may be used from here
    // on.
    EXPECT_TRUE (pumpUntil ([&] { return findDialog() == nullptr; }));
}

TEST (PluginStandaloneWindow, AnOpenAudioSettingsDialogIsBroughtForwardAgainAndGoesWithTheWindow)
{
    TemporaryUserFolder folder;
    filterFactory() = [] { return new FailedAudioProcessor (nullptr); };
    auto countDialogs = []
    {
        int n = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            n += juce::TopLevelWindow::getTopLevelWindow (i)->getName() == "Audio Settings" ? 1 : 0;
        return n;
    };
    {
        PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
        window.showAudioSettingsDialog (&window, SnowWhiteTheme::getInstance());
        window.showAudioSettingsDialog (&window, SnowWhiteTheme::getInstance());
        ASSERT_TRUE (pumpUntil ([&] { return countDialogs() > 0; }));
        // Gives a second dialog time to appear, if the second call had started one, before they
        // are counted.
        pumpFor (50);
        EXPECT_EQ (countDialogs(), 1);
    }
    // Its selector listened to the window's device manager: it must not outlive it.
    EXPECT_EQ (countDialogs(), 0);
    // Runs what is still queued after the window and its dialog are gone, so that a message that
    // reaches for either would show up in this test.
    pumpFor (50);
}

TEST (PluginStandaloneWindow, ASettingsFileTheGuardRefusesIsKeptAsideUnreadAndTheUserIsTold)
{
    // An entity the toolkit would resolve, and a value it would parse, 200 000 levels deep, when it writes the file.
    const juce::String hostile[] = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE p [<!ENTITY x SYSTEM \"/etc/passwd\">]>\n"
        "<PROPERTIES><VALUE name=\"windowX\" val=\"&x;\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"windowX\" val=\"" + juce::String::repeatedString ("&lt;a&gt;", 200000) +
            "\"/></PROPERTIES>",
    };
    TemporaryUserFolder folder;
    folder.settingsFile().getParentDirectory().createDirectory();
    filterFactory() = [] { return new FailedAudioProcessor (nullptr); };
    // The order carries the test: both rounds share one folder, so the file kept in the first
    // round is in the way in the second, which has to choose the name with "-2".
    for (const auto* kept : { "standalone.xml.refused", "standalone.xml.refused-2" })
    {
        const auto& text = hostile[juce::String (kept).endsWith ("-2") ? 1 : 0];
        // The line feed is given explicitly and no byte order mark is written, so the file holds
        // exactly this text and can be compared with the kept copy below.
        folder.settingsFile().replaceWithText (text, false, false, "\n");
        ScriptedDialogPresenter presenter;
        RefusedUserFiles::resetForTesting();
        {
            PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
            ASSERT_NE (window.getSettings(), nullptr);
            // The key stands in both texts, so its absence shows that nothing was taken from the
            // refused file.
            EXPECT_FALSE (window.getSettings()->containsKey ("windowX"));
            // Without the product's editor the window itself tells, once it shows.
            const auto told = refusalsTold (presenter);
            const juce::String reason = text.contains ("DOCTYPE")
                                            ? "The document contains declarations"
                                            : "The document has an attribute value with more references";
            EXPECT_TRUE (told.contains ("\"standalone.xml\": " + reason)) << told;
            EXPECT_TRUE (told.contains (inQuotes (folder.settingsFile().getSiblingFile (kept).getFullPathName())));
        }
        EXPECT_EQ (folder.settingsFile().getSiblingFile (kept).loadFileAsString(), text);
        auto settings = folder.openSettings();
        // The key is back because the window stored its own position when it closed; the refused
        // text is no longer in this file.
        EXPECT_TRUE (settings->containsKey ("windowX")) << "a fresh file is written at the end";
    }
    EXPECT_EQ (folder.settingsFile().getSiblingFile ("standalone.xml.refused").loadFileAsString(), hostile[0])
        << "an earlier one is never replaced";
}

TEST (PluginStandaloneWindow, RestoresAStoredStateAndRefusesOneWhoseLengthItCannotCarry)
{
    juce::MemoryBlock good ("state bytes", 11);
    const struct
    {
        // The text form starts with the length in bytes and a dot, so the good state begins with
        // "11.". The refused ones have a length beyond what an int holds, a negative length, or no
        // dot at all.
        juce::String stored;
        bool restored;
    } cases[] = { { good.toBase64Encoding(), true },
                  { "999999999999.VMjLgvw", false },
                  { "-4.VMjLgvw", false },
                  { "no dot", false },
                  { "", false } };
    for (const auto& c : cases)
    {
        TemporaryUserFolder folder;
        // The temporary is destroyed at the end of this statement, which writes the file before
        // the window is built.
        folder.openSettings()->setValue ("filterState", c.stored);
        ScriptedDialogPresenter presenter;
        Recording::restored.clear();
        filterFactory() = [] { return new Recording(); };
        {
            PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
            pumpFor (10);
        }
        // An assertion rather than an expectation, because the next check reads the first element.
        ASSERT_EQ (Recording::restored.size(), c.restored ? 1u : 0u) << c.stored;
        if (c.restored)
            EXPECT_EQ (Recording::restored[0], good);
        // A stored state that is refused is kept before anything can write over it.
        const auto kept = folder.settingsFile().getSiblingFile ("filterState.refused");
        // A missing file loads as an empty string, so for a restored state this line checks that
        // no copy was kept.
        EXPECT_EQ (kept.loadFileAsString(), c.restored || c.stored.isEmpty() ? juce::String() : c.stored);
    }
}

TEST (PluginStandaloneWindow, AStoredDeviceSetupTheSafeReaderRefusesIsKeptAside)
{
    TemporaryUserFolder folder;
    // The file itself is readable here and only this one value is refused, so the copy is named
    // after the value and not after the settings file.
    folder.openSettings()->setValue ("audioSetup", "not a device setup");
    ScriptedDialogPresenter presenter;
    filterFactory() = [] { return new FailedAudioProcessor (nullptr); };
    {
        PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xffadd8e6));
        // Asked while the window is still open, since it is the window that tells the user.
        EXPECT_TRUE (refusalsTold (presenter).contains ("The audio device setup in \"standalone.xml\": "));
    }
    EXPECT_EQ (folder.settingsFile().getSiblingFile ("audioSetup.refused").loadFileAsString(), "not a device setup");
}
