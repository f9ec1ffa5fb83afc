/*
 * Follows an update offer from the service's answer to the user's choice. Some tests build the
 * notice directly and read its layout, the stored choice and the page it asks to open. Others use
 * UpdateCheck, which runs the check on its thread against a loopback server: start() launches it,
 * finish() waits for the thread and returns the dialog or null, and methodsAsked() tells what the
 * server was asked. The choice lives in versioncheck.xml under a key made of both versions and is
 * written when the notice is destroyed, so tests read it only after that.
 */
#include "DesktopWindows.h"
#include "LoopbackHttpServer.h"
#include "MessageLoop.h"
#include "OpenSansStandIns.h"
#include "PreferencesFile.h"
#include "ScopedEnvironment.h"
#include "ScratchFolder.h"
#include "ScriptedDialogPresenter.h"
#include "SyntheticInput.h"
#include "UpdateReplies.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/resources/StuffRepository.h"
#include "framework/core/threads/LambdaThreadLauncher.h"
#include "framework/gui/dialogs/PluginDialog.h"
#include "framework/gui/looks/SnowWhiteTheme.h"
#include "framework/gui/update/NewVersionAvailableComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace vx;
using namespace vx::test;
using Notice = NewVersionAvailableComponent;
using Request = LoopbackHttpServer::Request;
using Response = LoopbackHttpServer::Response;

namespace
{
// The title also serves to find the notice, both among the toolkit's windows and on the X server.
const juce::String noticeTitle = "New version available";
// The "&" and "#" are there to show damage: an address that was split, escaped or read by a shell
// on its way to the browser would no longer compare equal.
const juce::String downloadPage = "https://example.invalid/download?os=linux&arch=x86_64#latest";
const juce::String changelog = "1.3.0\n- A quieter saturation stage\n- The high band's bell is wider at low gains";

/** Resources in a folder of the test's own whose archive holds the typefaces the light theme draws with, as the
    program's archive does; the theme made first in the process takes them. */
class ResourcesWithFonts : public PluginResources
{
public:
    explicit ResourcesWithFonts (const juce::File& root)
        : PluginResources (settingsIn (root))
    {
        getSystemFolder().createDirectory();
        // Called in this constructor's body and not from the base's, because a virtual call made
        // during the base's constructor would not reach the fillStuffRepository below.
        EXPECT_TRUE (initialise()) << getInitialisationError();
    }

    juce::File getVersionCheckFile() const { return getUserFolder().getChildFile ("versioncheck.xml"); }

private:
    // Static because it runs before the base class is constructed, when there is no object yet to
    // call a member on.
    static Settings settingsIn (const juce::File& root)
    {
        Settings settings;
        settings.dataRoot = root.getChildFile ("data");
        settings.systemRoot = root.getChildFile ("system");
        // These tests put no installation file in the scratch folder, so initialising must not ask
        // for one.
        settings.checkInstallation = false;
        return settings;
    }

    bool fillStuffRepository (StuffRepository& repository) override
    {
        loadOpenSansStandIns (repository);
        return true;
    }
};

VantorelServer::NewVersionInfo offerOf (const juce::String& version, const juce::String& log,
                                        const juce::String& url = downloadPage)
{
    VantorelServer::NewVersionInfo info;
    info.newVersionAvailable = true;
    info.productId = 3001;
    info.version = version;
    // Keeps the address as one string. The usual constructor would take the query apart into
    // parameters, and putting it together again could change the text.
    info.downloadUrl = juce::URL::createWithoutParsing (url);
    info.changelogText = log;
    return info;
}

// Null when there is no node of that name, when it has no component or when the component is of
// another type, so a caller can assert on one result.
template <typename Child>
Child* child (const Notice& notice, const char* name)
{
    auto* node = notice.findNode (name);
    return node != nullptr ? dynamic_cast<Child*> (node->component) : nullptr;
}

/** An "xdg-open" first on the PATH that writes each argument it gets as a line of a log file. */
struct StubOpener
{
    StubOpener()
    {
        const auto script = folder.getChildFile ("xdg-open");
        // Each argument becomes its own line, so an address torn in two would show as two lines.
        // The plain line feed matters: a carriage return after "#!/bin/sh" would count as part of
        // the interpreter's name and the script would not start.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log.getFullPathName() + "'\n", false, false,
                                "\n");
        script.setExecutePermission (true);
    }

    juce::StringArray received() const
    {
        // Until the script has run there is no log file; that reads as an empty text and gives an
        // empty list.
        auto lines = juce::StringArray::fromLines (log.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    ScratchFolder folder;
    juce::File log = folder.getChildFile ("opened.txt");
    // The folder is put in front of the old PATH instead of replacing it, because the shell tools
    // the tests run still have to be found. It is declared after folder, from which it is built.
    ScopedEnvironment path { "PATH", folder.get().getFullPathName() + ":" + juce::String (std::getenv ("PATH")) };
};

/** The update service on the loopback interface, an owner window and this product's resources: one start of the
    check as the editor makes it. */
struct UpdateCheck
{
    explicit UpdateCheck (float zoom = 1.0f)
        : owner (std::make_unique<OwnerWindow> (juce::Rectangle<int> (300, 200, 800, 600), zoom))
    {
        // The client keeps its knowledge of the service for the whole process, so what an earlier
        // test left is dropped here and again in the destructor.
        VantorelServer::resetConnectionStateForTesting();
        answerWith (Response::json (replyOffering ("1.3.0", downloadPage, "")));
    }
    ~UpdateCheck()
    {
        // A notice still open, after a failed assertion for instance, is closed and its messages
        // are run while the owner window and the resources still exist.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpFor (20);
        VantorelServer::resetConnectionStateForTesting();
    }

    /** The probe succeeds; the version question gets answer; "/changes" serves the change log. */
    void answerWith (const Response& answer)
    {
        // The script holds its own copy of answer, because it is called for requests that come
        // after this function has returned.
        http.setScript (
            [answer] (const Request& r)
            {
                if (r.getPath() == "/changes")
                    return Response::withBody (200, "text/plain; charset=utf-8", changelog);
                if (r.getFormParameters()["vx_m"] == "chco")
                    return Response::json (R"({"success":true,"returnValue":"pong"})");
                // Whatever is neither the change log nor the probe gets the answer, which in these
                // tests is the version question.
                return answer;
            });
    }

    void start()
    {
        // Every start is a new process for the client: its silence after a failure lasts a process.
        VantorelServer::resetConnectionStateForTesting();
        Notice::EnterModalArgs args;
        args.productId = 3001;
        args.versionCheckFile = resources.getVersionCheckFile();
        // A test may have destroyed the owner window already, so null is allowed for.
        args.owner = owner != nullptr ? &owner->owner : nullptr;
        args.launcher = launcher.get();
        args.propertiesFileOptions = resources.getPropertiesFileOptions();
        // Returns while the check is still going on; finish() collects its outcome.
        Notice::enterModalWindowIfNeeded (args);
    }

    /** Waits until the check's thread has ended and what it posted has run; the dialog it opened, or null. */
    PluginDialog* finish()
    {
        EXPECT_TRUE (pumpUntil ([this] { return launcher->getNumThreads() == 0; }, 10000));
        pumpFor (50);
        return findTopLevelWindow<PluginDialog> (noticeTitle);
    }

    /** The X window of the notice, once the server shows it. */
    static juce::String windowId()
    {
        juce::StringArray ids;
        // The window appears on the server some time after the toolkit has made it, so the search
        // is repeated for up to three seconds.
        EXPECT_TRUE (pumpUntil ([&] { return ! (ids = desktop::findWindows (noticeTitle)).isEmpty(); }, 3000));
        EXPECT_EQ (ids.size(), 1);
        // An index outside a StringArray gives an empty string, so a notice that never appeared
        // ends in failed expectations and not in a crash.
        return ids[0];
    }

    /** Sends a key press and release to the notice's X window, as the server delivers the keyboard's. */
    static void press (const char* key) { desktop::run ({ "xdotool", "key", "--window", windowId(), key }); }

    static Notice* noticeIn (PluginDialog* dialog)
    {
        return dialog != nullptr ? dynamic_cast<Notice*> (dialog->getContentComponent()) : nullptr;
    }

    // A POST is listed by its "vx_m" field and other requests by method and path, for example
    // "chco", "chve", "GET /changes". Comparing the list checks the order of the conversation and
    // that nothing more was asked.
    juce::StringArray methodsAsked() const
    {
        juce::StringArray methods;
        for (const auto& r : http.getRequests())
            methods.add (r.method == "POST" ? r.getFormParameters()["vx_m"] : r.method + " " + r.getPath());
        return methods;
    }

    // The order of the members matters. The resources need the folder, and the origin needs the
    // server's address. On the way out the owner and the launcher go first, while the server and
    // the resources that a running check uses are still there.
    ScratchFolder folder;
    ResourcesWithFonts resources { folder.get() };
    LoopbackHttpServer http;
    ScopedEnvironment origin { "KEST_UPDATE_SERVICE_ORIGIN", http.getOrigin() };
    std::unique_ptr<LambdaThreadLauncher> launcher = std::make_unique<LambdaThreadLauncher>();
    std::unique_ptr<OwnerWindow> owner;
};

/** Clicks the notice's button through the dialog's window, as the user does. */
void clickButton (PluginDialog& dialog, const char* name)
{
    auto* notice = UpdateCheck::noticeIn (&dialog);
    ASSERT_NE (notice, nullptr);
    auto* button = child<juce::Button> (*notice, name);
    ASSERT_NE (button, nullptr);
    // The centre of the button is translated into the dialog's coordinates and clicked there, so
    // the click has to find its way through the window. A triggerClick() on the button would skip
    // that.
    SyntheticInput (dialog).click (dialog.getLocalPoint (button, button->getLocalBounds().getCentre()));
}
} // namespace

TEST (NewVersionAvailableComponent, LaysOutTheMessageTheChangeLogAndTheButtons)
{
    const struct
    {
        juce::String version, log, text;
        // The heights add up from the parts. Without a change log the label ends at 80, the
        // buttons start at 100 and end at 130, and a margin of 20 gives 150. With one, the log
        // fills 100 to 240, so the buttons move to 260 and the height becomes 260 + 30 + 20 = 310.
        int height, buttonsY;
    } cases[] = {
        { "1.3.0", changelog, "A new version of Kest Arvel is available (1.3.0).\n\nDo you want to download it?", 310,
          260 },
        { "1.3.0", "", "A new version of Kest Arvel is available (1.3.0).\n\nDo you want to download it?", 150, 100 },
        { "", "", "A new version of Kest Arvel is available.\n\nDo you want to download it?", 150, 100 },
    };
    ScratchFolder folder;
    auto& theme = *SnowWhiteTheme::getInstance();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        Notice notice ("newVersionAvailableComponent", offerOf (c.version, c.log), folder.getChildFile ("v.xml"));
        EXPECT_EQ (notice.getName(), "newVersionAvailableComponent");
        EXPECT_EQ (notice.getBounds(), juce::Rectangle<int> (0, 0, 500, c.height));
        // Both start as the opposite of what is expected, so the calls below prove that the notice
        // set them. It lets clicks on itself pass through while its buttons still receive theirs.
        bool self = true, children = false;
        notice.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_TRUE (children);

        auto* label = child<juce::Label> (notice, "textLabel");
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), c.text);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (20, 20, 460, 60));
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centredTop));
        EXPECT_EQ (label->getFont(), theme.titleFont);

        auto* log = child<juce::TextEditor> (notice, "changelogText");
        ASSERT_NE (log, nullptr);
        // The editor is there in each case and is only hidden when the log is empty. Its bounds
        // stay the same, so if it were visible in the short layout it would cover the buttons.
        EXPECT_EQ (log->isVisible(), c.log.isNotEmpty());
        EXPECT_EQ (log->getText(), c.log);
        EXPECT_EQ (log->getBounds(), juce::Rectangle<int> (20, 100, 460, 140));
        EXPECT_TRUE (log->isMultiLine() && log->isReadOnly());
        // The text editor has no accessor for its viewport, so it is looked for among the
        // children.
        for (auto* viewport : log->getChildren())
            if (auto* v = dynamic_cast<juce::Viewport*> (viewport))
                EXPECT_EQ (v->getScrollBarThickness(), 15);
        EXPECT_EQ (log->findColour (juce::TextEditor::backgroundColourId), juce::Colours::white.withAlpha (0.1f));
        EXPECT_EQ (log->findColour (juce::TextEditor::textColourId), juce::Colour (0xff413b33));

        const struct
        {
            const char* name;
            const char* text;
            // Three buttons of 140 with gaps of 20: 20, 20 + 160 = 180 and 180 + 160 = 340. The
            // last ends at 480, which leaves a margin of 20 in the width of 500.
            int x;
        } buttons[] = { { "yesButton", "Yes", 20 },
                        { "notNowButton", "Not now", 180 },
                        { "skipVersionButton", "Skip this version", 340 } };
        for (const auto& b : buttons)
        {
            auto* button = child<juce::TextButton> (notice, b.name);
            ASSERT_NE (button, nullptr) << b.name;
            EXPECT_EQ (button->getButtonText(), b.text);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (b.x, c.buttonsY, 140, 30)) << b.name;
        }
        // Return and Escape are the keys that later tests send through the X server, so these
        // shortcuts are what those tests rest on.
        EXPECT_TRUE (child<juce::Button> (notice, "yesButton")
                         ->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (child<juce::Button> (notice, "notNowButton")
                         ->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    }
}

TEST (NewVersionAvailableComponent, RemembersTheChoiceOnlyWhenTheNoticeGoes)
{
    // The key names the installed and the offered version, so a choice holds for that one step and
    // not for a later offer.
    const auto key = "nextUpdateFrom_1.2.5_To_1.3.0";
    const struct
    {
        const char* button; ///< none: the window was closed
        bool opensPage;
        // A predicate, not a value, since "Not now" stores a moment that depends on the clock. A
        // void value means that nothing was stored.
        std::function<bool (const juce::var&)> stored;
    } cases[] = {
        { "yesButton", true, [] (const juce::var& v) { return v.isVoid(); } },
        { "notNowButton", false,
          [] (const juce::var& v)
          {
              const auto next = v.toString().getLargeIntValue();
              const auto now = juce::Time::currentTimeMillis();
              // The stored text is a time in milliseconds, one day (86400000) after the choice.
              // The choice was made shortly before now was read here, so next can be at most a day
              // ahead, and up to 5 seconds less is accepted for the time between.
              return v.toString().containsOnly ("0123456789") && next > now + 86400000 - 5000 && next <= now + 86400000;
          } },
        { "skipVersionButton", false, [] (const juce::var& v) { return v.toString() == "-1"; } },
        { nullptr, false, [] (const juce::var& v) { return v.isVoid(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button != nullptr ? c.button : "closed");
        ScratchFolder folder;
        const auto file = folder.getChildFile ("versioncheck.xml");
        // Another offer's choice stays as it was.
        file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>)"
                              R"(<PROPERTIES><VALUE name="nextUpdateFrom_1.2.5_To_1.2.9" val="-1"/></PROPERTIES>)");
        ScriptedDialogPresenter presenter;
        auto notice = std::make_unique<Notice> ("newVersionAvailableComponent", offerOf ("1.3.0", ""), file);
        if (c.button != nullptr)
            child<juce::Button> (*notice, c.button)->triggerClick();
        // triggerClick() only posts the click; the notice handles it while the loop is pumped.
        pumpFor (20);
        EXPECT_TRUE (readStoredText (file, key).isVoid()) << "nothing is written while the notice is up";

        // Destroying the notice is what writes the choice.
        notice.reset();
        EXPECT_TRUE (c.stored (readStoredText (file, key))) << readStoredText (file, key).toString();
        EXPECT_EQ (readStoredText (file, "nextUpdateFrom_1.2.5_To_1.2.9").toString(), "-1");
        // "Yes" opens the page and stores nothing, so the same offer may come again at a later
        // start.
        EXPECT_EQ (presenter.opened, c.opensPage ? juce::StringArray (downloadPage) : juce::StringArray());
    }
}

TEST (NewVersionAvailableComponent, APageThatCannotBeOpenedIsNamedInAMessage)
{
    ScratchFolder folder;
    // PATH is replaced, not extended, by a folder that does not exist, so no xdg-open can be
    // found.
    ScopedEnvironment path ("PATH", folder.getChildFile ("no-opener").getFullPathName());
    ScriptedDialogPresenter presenter;
    // Makes the presenter try the system's opener; the reason at the end of the message below
    // comes from that attempt.
    presenter.startsSystemOpener = true;
    auto notice = std::make_unique<Notice> ("newVersionAvailableComponent", offerOf ("1.3.0", ""),
                                            folder.getChildFile ("versioncheck.xml"));
    child<juce::Button> (*notice, "yesButton")->triggerClick();
    pumpFor (20);

    ASSERT_EQ (presenter.shown.size(), 1u);
    EXPECT_EQ (presenter.shown[0].title, "Open error");
    EXPECT_EQ (presenter.shown[0].message,
               "Unable to open \"" + downloadPage + "\": xdg-open could not be started (No such file or directory)");
    EXPECT_EQ (presenter.shown[0].lookAndFeel, SnowWhiteTheme::getInstance());
}

TEST (NewVersionAvailableComponent, AChoicesFileTheGuardRefusesIsSetAsideAndAFreshOneTakesTheChoice)
{
    // The list of refused files is process-wide. It is cleared here so that the count below is
    // this test's own, and at the end so that later tests start empty.
    RefusedUserFiles::resetForTesting();
    ScratchFolder folder;
    const auto file = folder.getChildFile ("versioncheck.xml");
    // Well-formed XML, but nested 200000 levels deep. The guard turns it down for its depth, not
    // for bad syntax.
    const auto deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 200000) +
                      juce::String::repeatedString ("</a>", 200000) + "</PROPERTIES>";
    ASSERT_TRUE (file.replaceWithText (deep));
    // A refused file counts as no choice, so the offer is shown. Asking is enough to move the file
    // aside, with its text intact.
    EXPECT_TRUE (Notice::isOfferWanted (file, {}, "1.3.0")) << "no choice can be read from it";
    EXPECT_EQ (file.getSiblingFile ("versioncheck.xml.refused").loadFileAsString(), deep);

    // The same unreadable file again, this time met by the notice when it saves. The first
    // set-aside file still has the name ".refused", so this one becomes ".refused-2" and neither
    // is lost.
    ASSERT_TRUE (file.replaceWithText (deep));
    ScriptedDialogPresenter presenter;
    {
        // The inner block ends the notice's life, and with it the choice is written before the
        // file is read below.
        Notice notice ("newVersionAvailableComponent", offerOf ("1.3.0", ""), file);
        child<juce::Button> (notice, "skipVersionButton")->triggerClick();
        pumpFor (20);
    }
    EXPECT_EQ (readStoredText (file, "nextUpdateFrom_1.2.5_To_1.3.0").toString(), "-1");
    EXPECT_EQ (file.getSiblingFile ("versioncheck.xml.refused-2").loadFileAsString(), deep);
    // One line for each of the two refusals.
    EXPECT_EQ (RefusedUserFiles::getPendingLines().size(), 2);
    RefusedUserFiles::resetForTesting();
}

TEST (NewVersionAvailableComponent, AnOfferIsShownUnlessPostponedOrSkipped)
{
    const auto now = juce::Time::currentTimeMillis();
    const struct
    {
        const char* name;
        // Either the raw text of the whole file, when it starts with the byte 1, or the value to
        // be stored for the step to 1.3.0.
        juce::String fileText; ///< empty: no file
        // The file always speaks of 1.3.0, so an offer of 1.3.1 finds no entry of its own and is
        // wanted even though the earlier one was skipped.
        juce::String offered;
        // A time in the future or -1 holds the offer back. A time that has passed and a text that
        // is no number do not: in doubt the offer is shown.
        bool wanted;
    } cases[] = {
        { "no file yet", "", "1.3.0", true },
        { "a file that is not XML", "\x01\x02 not a properties file", "1.3.0", true },
        { "postponed until tomorrow", juce::String (now + 86400000), "1.3.0", false },
        { "postponed until a moment ago", juce::String (now - 1000), "1.3.0", true },
        { "skipped", "-1", "1.3.0", false },
        { "an earlier version skipped", "-1", "1.3.1", true },
        { "not a number", "soon", "1.3.0", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder folder;
        const auto file = folder.getChildFile ("versioncheck.xml");
        if (c.fileText.startsWith ("\x01"))
            file.replaceWithText (c.fileText);
        else if (c.fileText.isNotEmpty())
            file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?><PROPERTIES>)"
                                  R"(<VALUE name="nextUpdateFrom_1.2.5_To_1.3.0" val=")" +
                                  c.fileText + R"("/></PROPERTIES>)");
        EXPECT_EQ (Notice::isOfferWanted (file, {}, c.offered), c.wanted);
    }
}

TEST (NewVersionAvailableComponent, OneStartAsksOnceAndShowsTheNoticeCentredOnItsOwner)
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentApplicationFile);
    // The program's path is sent as a form parameter, so it is compared in its escaped form.
    const auto escapedExe = juce::URL::addEscapeChars (exe.getFullPathName(), true);
    const struct
    {
        const char* name;
        float zoom;
        bool withChangelog;
        // In the server's pixels: at zoom 2 the notice of 500 × 310 becomes 1000 × 620.
        int width, height;
    } cases[] = {
        { "notice-with-changelog", 1.0f, true, 500, 310 },
        { "notice-without-changelog", 1.0f, false, 500, 150 },
        { "notice-at-200-percent", 2.0f, true, 1000, 620 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateCheck check (c.zoom);
        // The change log's address points back to this case's own server, whose script serves it
        // under "/changes". An empty address means that there is no log to fetch.
        check.answerWith (Response::json (
            replyOffering ("1.3.0", downloadPage, c.withChangelog ? check.http.getOrigin() + "/changes" : "")));
        check.start();
        auto* dialog = check.finish();
        ASSERT_NE (dialog, nullptr);

        // The probe comes first, then the version question, and the log only when the answer names
        // one.
        EXPECT_EQ (check.methodsAsked(), c.withChangelog ? juce::StringArray ({ "chco", "chve", "GET /changes" })
                                                         : juce::StringArray ({ "chco", "chve" }));
        const auto requests = check.http.getRequests();
        EXPECT_EQ (requests[0].getBodyText(), "vx_m=chco");
        // The whole body is compared, so a field that is added, dropped or moved shows up here.
        EXPECT_EQ (requests[1].getBodyText(),
                   "vx_m=chve&i=3001&v=1.2.5&w=0&b=1&o=Linux&pp=" + escapedExe + "&hp=" + escapedExe);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ (requests[(size_t) i].headers["User-Agent"], exe.getFileName() + "/1.2.5, Standalone, Linux");

        EXPECT_TRUE (dialog->isCurrentlyModal (false));
        EXPECT_EQ ((int) dialog->getProperties()["vx_modalId"], 5);
        auto* notice = UpdateCheck::noticeIn (dialog);
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (child<juce::TextEditor> (*notice, "changelogText")->getText(), c.withChangelog ? changelog : "");

        const auto id = UpdateCheck::windowId();
        const auto shown = desktop::geometry (id);
        EXPECT_EQ (shown.getWidth(), c.width);
        EXPECT_EQ (shown.getHeight(), c.height);
        // Taken from the owner component inside the zoomed view and converted to the screen, so
        // the scale is part of the comparison. Up to 2 pixels are allowed for rounding.
        const auto ownerCentre = check.owner->owner.getScreenBounds().getCentre();
        EXPECT_LE (shown.getCentre().getDistanceFrom (ownerCentre), 2) << shown.toString();

        // Drawn as the window's peer draws it, at the dialog's scale; other tests' windows may cover it on the server.
        const auto image = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, c.zoom);
        desktop::keepForViewing (image, c.name);
        ASSERT_EQ (image.getWidth(), c.width);
        // The light theme's background, and the message drawn in its dark brown.
        EXPECT_EQ (image.getPixelAt (4, c.height - 4).withAlpha ((juce::uint8) 255), SnowWhiteTheme::snowWhite);
        bool textDrawn = false;
        const auto scale = (int) c.zoom;
        // Searches the label's area, 20 to 480 across and 20 to 80 down in logical pixels, and
        // stops at the first dark one. Finding one is enough to show that the text was painted on
        // the light background.
        for (int y = 20 * scale; y < 80 * scale && ! textDrawn; ++y)
            for (int x = 20 * scale; x < 480 * scale && ! textDrawn; ++x)
                textDrawn = image.getPixelAt (x, y).getBrightness() < 0.4f;
        EXPECT_TRUE (textDrawn);

        // Closing the window (what the window manager's close button asks for) answers nothing and remembers nothing.
        dialog->userTriedToCloseWindow();
        EXPECT_TRUE (pumpUntil ([] { return findTopLevelWindow<PluginDialog> (noticeTitle) == nullptr; }));
        // The file does not even come into being when no choice was made.
        EXPECT_FALSE (check.resources.getVersionCheckFile().exists());
    }
}

TEST (NewVersionAvailableComponent, YesHandsTheDownloadPageToTheSystemsBrowser)
{
    // Made before the check and so destroyed after it: the stub is first on the PATH for as long
    // as the notice can start an opener. No scripted presenter stands in between here.
    StubOpener browser;
    UpdateCheck check;
    check.start();
    auto* dialog = check.finish();
    ASSERT_NE (dialog, nullptr);
    UpdateCheck::press ("Return"); // "Yes"
    EXPECT_TRUE (pumpUntil ([] { return findTopLevelWindow<PluginDialog> (noticeTitle) == nullptr; }));
    // The opener is a process of its own and may write its log after the dialog has gone, so the
    // test waits for the first line.
    EXPECT_TRUE (pumpUntil ([&] { return ! browser.received().isEmpty(); }, 3000));
    EXPECT_EQ (browser.received(), juce::StringArray (downloadPage)) << "the address exactly as the service sent it";
    EXPECT_FALSE (check.resources.getVersionCheckFile().exists()) << "Yes remembers nothing";
}

TEST (NewVersionAvailableComponent, NotNowAndSkipThisVersionHoldForLaterStarts)
{
    // One UpdateCheck serves all the starts in this test, so the choices file carries over from
    // one to the next as it would between runs of the program.
    UpdateCheck check;
    const auto file = check.resources.getVersionCheckFile();
    const auto key = Notice::getChoiceKey ("1.3.0");
    EXPECT_EQ (key, "nextUpdateFrom_1.2.5_To_1.3.0");

    check.start();
    auto* dialog = check.finish();
    ASSERT_NE (dialog, nullptr);
    UpdateCheck::press ("Escape"); // "Not now"
    EXPECT_TRUE (pumpUntil ([] { return findTopLevelWindow<PluginDialog> (noticeTitle) == nullptr; }));
    // The dialog has gone by now, and the notice with it, so the choice is in the file.
    const auto postponed = readStoredText (file, key).toString().getLargeIntValue();
    EXPECT_NEAR ((double) postponed, (double) (juce::Time::currentTimeMillis() + 86400000), 5000.0);

    check.start();
    // The service is still asked on this start, as the list at the end shows; the stored choice
    // only holds back the notice.
    EXPECT_EQ (check.finish(), nullptr) << "a start within the day shows nothing";

    // Moves the stored moment into the past instead of waiting a day.
    juce::PropertiesFile choices (file, check.resources.getPropertiesFileOptions());
    choices.setValue (key, juce::String (juce::Time::currentTimeMillis() - 1));
    // The next start reads the file itself, so the value has to be on disk by then. With nothing
    // left unsaved, this object does not write its older value over the "-1" when it is destroyed
    // at the end.
    ASSERT_TRUE (choices.save());
    check.start();
    dialog = check.finish();
    ASSERT_NE (dialog, nullptr) << "a day later the offer comes again";
    clickButton (*dialog, "skipVersionButton");
    EXPECT_TRUE (pumpUntil ([] { return findTopLevelWindow<PluginDialog> (noticeTitle) == nullptr; }));
    EXPECT_EQ (readStoredText (file, key).toString(), "-1");

    check.start();
    EXPECT_EQ (check.finish(), nullptr) << "a skipped version never comes back";
    // Only the version differs from the skipped offer, which gives it a key without an entry.
    check.answerWith (Response::json (replyOffering ("1.3.1", downloadPage, "")));
    check.start();
    dialog = check.finish();
    ASSERT_NE (dialog, nullptr) << "a later version is offered";
    EXPECT_TRUE (child<juce::Label> (*UpdateCheck::noticeIn (dialog), "textLabel")->getText().contains ("(1.3.1)"));
    // Five starts, each with one probe and one question, whether or not a notice came of it.
    EXPECT_EQ (check.methodsAsked().joinIntoString (" "), "chco chve chco chve chco chve chco chve chco chve")
        << "each start asks once";
}

TEST (NewVersionAvailableComponent, AFailureIsSilentAndAFailedProbeAsksNothingMore)
{
    const struct
    {
        const char* name;
        Response probe, question;
        // Shows where the conversation stops: after a failed probe the version question must not
        // be sent.
        juce::StringArray asked;
    } cases[] = {
        { "the probe is dropped", Response::closed(), Response::json ("{}"), { "chco" } },
        { "the probe is not JSON",
          Response::withBody (200, "text/html", "<html>down</html>"),
          Response::json ("{}"),
          { "chco" } },
        { "the question is refused",
          Response::json (R"({"success":true})"),
          Response::json (R"({"success":false,"errorMessage":"Unknown product"})"),
          { "chco", "chve" } },
        { "nothing new",
          Response::json (R"({"success":true})"),
          Response::json (R"({"success":true,"returnValue":{"new":false}})"),
          { "chco", "chve" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateCheck check;
        const auto probe = c.probe, question = c.question;
        // Replaces the script that the fixture set up. The replies are captured as copies, so the
        // script does not depend on the loop's variables.
        check.http.setScript ([probe, question] (const Request& r)
                              { return r.getFormParameters()["vx_m"] == "chco" ? probe : question; });
        ScriptedDialogPresenter presenter;
        check.start();
        EXPECT_EQ (check.finish(), nullptr);
        EXPECT_EQ (check.methodsAsked(), c.asked);
        // Covers both kinds of dialog the presenter records, messages and questions.
        EXPECT_TRUE (presenter.shown.empty() && presenter.asked.empty()) << "no message either";
    }
}

TEST (NewVersionAvailableComponent, LocalFilesAndScriptsAreNeverOpenedOrRead)
{
    ScratchFolder folder;
    const auto secret = folder.getChildFile ("secret.txt");
    secret.replaceWithText ("not for the notice");
    // The file as a URL, so the address is well formed and points to a file that exists; a refusal
    // cannot come from the file being absent.
    const auto secretUrl = juce::URL (secret).toString (false);

    const struct
    {
        const char* name;
        juce::String url, changelogUrl;
        // An unusable download address drops the whole offer, since "Yes" would have nothing to
        // open. An unusable change log address drops only the log.
        bool shown;
    } cases[] = {
        { "a download in a local file", secretUrl, "", false },
        { "a download that is a script", "javascript:alert(1)", "", false },
        { "a change log in a local file", downloadPage, secretUrl, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdateCheck check;
        check.answerWith (Response::json (replyOffering ("1.3.0", c.url, c.changelogUrl)));
        check.start();
        auto* dialog = check.finish();
        EXPECT_EQ (dialog != nullptr, c.shown);
        if (dialog != nullptr)
        {
            // The short layout, so the log was left out altogether and not shown empty.
            EXPECT_EQ (dialog->getContentComponent()->getHeight(), 150) << "no change log";
            EXPECT_TRUE (child<juce::TextEditor> (*UpdateCheck::noticeIn (dialog), "changelogText")->isEmpty());
        }
    }

    // A notice given such an address some other way still hands nothing to the system. The clicks are taken in
    // order, so once the last notice, given the download page, has handed it over, the others have decided.
    ScriptedDialogPresenter presenter;
    // Keeps the notices alive until the comparison. The clicks are only posted, and a notice
    // destroyed before its click was handled would open nothing for that reason alone.
    std::vector<std::unique_ptr<Notice>> notices;
    for (const auto& address : { secretUrl, juce::String ("javascript:alert(1)"), downloadPage })
    {
        notices.push_back (std::make_unique<Notice> ("newVersionAvailableComponent", offerOf ("1.3.0", "", address),
                                                     folder.getChildFile ("versioncheck.xml")));
        child<juce::Button> (*notices.back(), "yesButton")->triggerClick();
    }
    EXPECT_TRUE (pumpUntil ([&presenter] { return ! presenter.opened.isEmpty(); }));
    EXPECT_EQ (presenter.opened, juce::StringArray (downloadPage));
}

TEST (NewVersionAvailableComponent, YesOpensADownloadPageOnlyOverHttps)
{
    ScratchFolder folder;
    // The service's own origin is plain http on the loopback interface here, and still no http
    // page may be opened, on a loopback address or elsewhere.
    const ScopedEnvironment origin ("KEST_UPDATE_SERVICE_ORIGIN", "http://127.0.0.1:9");
    for (const auto* address : { "http://example.org/download", "http://127.0.0.2/download", "https://example.org/" })
    {
        SCOPED_TRACE (address);
        ScriptedDialogPresenter presenter;
        Notice notice ("newVersionAvailableComponent", offerOf ("1.3.0", "", address),
                       folder.getChildFile ("versioncheck.xml"));
        child<juce::Button> (notice, "yesButton")->triggerClick();
        pumpFor (20);
        // Refused addresses leave the list empty; the https one has to arrive unchanged.
        EXPECT_EQ (presenter.opened,
                   juce::String (address).startsWith ("https:") ? juce::StringArray (address) : juce::StringArray());
    }
}

TEST (NewVersionAvailableComponent, NothingIsShownWhenTheOwnerIsGoneBeforeTheAnswer)
{
    UpdateCheck check;
    auto answer = Response::json (replyOffering ("1.3.0", downloadPage, ""));
    // The delay keeps the check waiting after its question has reached the server, which leaves
    // time to destroy the owner in between.
    answer.delayMs = 300;
    check.answerWith (answer);
    check.start();
    // The second request is the version question, so from here on only the answer is outstanding.
    ASSERT_TRUE (check.http.waitForRequests (2, 5000));
    check.owner.reset();
    // The check still runs to its end, and the answer does contain an offer; the lost owner alone
    // accounts for the missing dialog.
    EXPECT_EQ (check.finish(), nullptr);
    EXPECT_EQ (check.methodsAsked(), juce::StringArray ({ "chco", "chve" }));
}

TEST (NewVersionAvailableComponent, ShutdownWithACheckWaitingOnAHungServiceEndsWithinSeconds)
{
    UpdateCheck check;
    check.answerWith (Response::hanging());
    check.start();
    ASSERT_TRUE (check.http.waitForRequests (2, 5000)) << "the probe, then the question that hangs";
    int checkThreads = 0;
    // The system cuts thread names to 15 characters. "newVersionCheck" has exactly 15, so it can
    // be compared whole.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        checkThreads += task.getChildFile ("comm").loadFileAsString().trim() == "newVersionCheck" ? 1 : 0;
    EXPECT_EQ (checkThreads, 1);

    const auto start = juce::Time::getMillisecondCounter();
    // Destroying the launcher has to end a thread that is still waiting for an answer that does
    // not come. The limit below is what keeps closing the program from hanging on the service.
    check.launcher.reset();
    // Both values are unsigned, so the difference stays right even if the counter wraps round in
    // between.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 2500u);
    // Gives anything the ended check may have posted a chance to run, so that a notice opened late
    // would be caught. finish() cannot be used here, as it asks the launcher that is now gone.
    pumpFor (100);
    EXPECT_EQ (findTopLevelWindow<PluginDialog> (noticeTitle), nullptr);
}
