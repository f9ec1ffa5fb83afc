#include "AppScenario.h"
#include "ProgramInput.h"
#include "ScopedEnvironment.h"

#include "product/core/resources/Catalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace vx::test;
using kest::test::point;
using kest::test::xdo;

namespace
{
/** The high gain knob in the window at 100 %, below the toolbar. */
const juce::Rectangle<int> highGainKnob { 566, 248, 85, 90 };
} // namespace

namespace
{
/** What the X clipboard holds, as another program reads it. */
juce::String clipboard()
{
    return runCommand ({ "xclip", "-selection", "clipboard", "-o" });
}

/** Hands the file's bytes to the X clipboard through xclip, which serves them until another program takes it. The
    primary selection gets them too: the toolkit falls back to it when the clipboard gives no text, and the program
    still owns it from its own last copy. */
void offerOnClipboard (const juce::File& file)
{
    for (auto* selection : { "clipboard", "primary" })
        runCommand ({ "xclip", "-selection", selection, "-i", file.getFullPathName() });
}

/** Whether the window with this name goes within timeoutMs. */
bool goes (const juce::String& name, int timeoutMs = 3000)
{
    return eventually ([&name] { return findWindows (name, 0).isEmpty(); }, timeoutMs);
}

/** The brightest grey level along an item's row of the menu's picture: its text's colour. */
int textLevel (const juce::Image& menu, int centreY)
{
    int level = 0;
    for (int y = centreY - 6; y <= centreY + 6; ++y)
        for (int x = 10; x < menu.getWidth() - 10; ++x)
        {
            const auto c = menu.getPixelAt (x, y);
            level = juce::jmax (level, ((int) c.getRed() + c.getGreen() + c.getBlue()) / 3);
        }
    return level;
}

/** The burger menu as the program shows it without Alt: the items in order, a separator as "-". */
const juce::StringArray menuItems { "Ver.",
                                    "Manual",
                                    "Preferences",
                                    "Audio settings",
                                    "Add Scribble",
                                    "-",
                                    "Copy current state",
                                    "Paste current state",
                                    "-",
                                    "Export...",
                                    "Import preset(s)" };

/** The product's menus: 2 pixels of border, items 24 high, separators 10. */
int itemCentreY (const juce::String& item)
{
    int y = 2;
    for (const auto& each : menuItems)
    {
        if (each == item)
            return y + 12;
        y += each == "-" ? 10 : 24;
    }
    ADD_FAILURE() << item;
    return 0;
}

int menuHeight()
{
    int h = 4;
    for (const auto& each : menuItems)
        h += each == "-" ? 10 : 24;
    return h;
}

/** Whether the item's row of the menu's picture shows the highlight, the accent's orange, at its left end. */
bool highlighted (const juce::Image& menu, const juce::String& item)
{
    if (! menu.isValid())
        return false;
    const auto c = menu.getPixelAt (4, itemCentreY (item));
    return std::abs (c.getRed() - 0xeb) <= 3 && std::abs (c.getGreen() - 0x60) <= 3 &&
           std::abs (c.getBlue() - 0x46) <= 3;
}

/** The program's window and its burger menu, opened by a click on the three-bar button at the toolbar's right. */
struct RunningMenu
{
    explicit RunningMenu (const juce::String& windowId)
        : origin (windowGeometry (windowId).getPosition())
    {
    }

    /** Opens the menu; its geometry once it is drawn (an item that is always enabled shows its text), or an empty
        rectangle when it did not appear within timeoutMs. */
    juce::Rectangle<int> open (int timeoutMs = 3000)
    {
        xdo ({ "mousemove", point (origin.x + 660), point (origin.y + 20), "click", "1" });
        const auto menus = findWindows ("menu", timeoutMs);
        if (menus.size() != 1)
            return {};
        const auto drawn = [&menus]
        {
            const auto image = captureImage (menus[0]);
            return image.isValid() && textLevel (image, itemCentreY ("Copy current state")) > 150;
        };
        return eventually (drawn, timeoutMs) ? windowGeometry (menus[0]) : juce::Rectangle<int>();
    }

    /** Puts the pointer on the item, which the menu then highlights when it is enabled. */
    void pointAt (const juce::Rectangle<int>& menu, const juce::String& item)
    {
        xdo ({ "mousemove", point (menu.getX() + 40), point (menu.getY() + itemCentreY (item)) });
    }

    /** Picks an enabled item as a user does with the keys: the pointer highlights it and Return picks it (on a bare X
        server the keys go to the window under the pointer), and the menu closes. A click is not used: the menu takes
        none in its first 250 ms. */
    void choose (const juce::Rectangle<int>& menu, const juce::String& item)
    {
        pointAt (menu, item);
        const auto menus = findWindows ("menu", 0);
        ASSERT_EQ (menus.size(), 1);
        ASSERT_TRUE (eventually ([&] { return highlighted (captureImage (menus[0]), item); })) << item;
        xdo ({ "key", "Return" });
        EXPECT_TRUE (goes ("menu")) << item;
    }

    /** What the open menu shows. */
    juce::Image picture (const juce::File& png)
    {
        const auto menus = findWindows ("menu", 0);
        EXPECT_EQ (menus.size(), 1);
        if (menus.size() != 1 || ! captureWindow (menus[0], png))
            return {};
        return juce::ImageFileFormat::loadFrom (png);
    }

    juce::Point<int> origin;
};

juce::String savedState (const AppRun& app)
{
    auto settings = readSettings (app.getSettingsFile());
    return settings != nullptr ? settingsValue (*settings, "filterState") : juce::String();
}

float userValueIn (const juce::XmlElement& state, const juce::String& parameter)
{
    if (auto* effect = state.getChildByName ("effect"))
        if (auto* list = effect->getChildByName ("parameters"))
            for (auto* p : list->getChildWithTagNameIterator ("parameter"))
                if (p->getStringAttribute ("name") == parameter)
                    return (float) p->getDoubleAttribute ("user_value");
    return -1000.0f;
}
} // namespace

TEST (BurgerMenuApp, CopiesTheVersionAndTheStateToTheXClipboardPastesAStateAndIgnoresHostileText)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    writeSettings (app.getSettingsFile(), { { "windowX", "100" }, { "windowY", "80" } });
    Session session (app, server);
    ASSERT_EQ (session.windows.size(), 1);
    ASSERT_TRUE (session.panelShown);
    RunningMenu burger (session.windows[0]);

    auto menu = burger.open();
    ASSERT_FALSE (menu.isEmpty()) << "the menu opens";
    EXPECT_EQ (menu.getHeight(), menuHeight()) << "the items are those expected";
    burger.choose (menu, "Ver.");
    const auto notice = findWindows ("Copied to the clipboard", 3000);
    ASSERT_EQ (notice.size(), 1);
    EXPECT_EQ (clipboard(), "Kest Arvel 1.2.5 (App, Intel 64-bit, #2403, 20b43f960)");
    xdo ({ "windowfocus", "--sync", notice[0] });
    xdo ({ "key", "Return" });
    EXPECT_TRUE (goes ("Copied to the clipboard"));

    menu = burger.open();
    ASSERT_FALSE (menu.isEmpty());
    burger.choose (menu, "Copy current state");
    juce::String copied;
    EXPECT_TRUE (eventually ([&copied] { return (copied = clipboard()).contains ("</setup>"); }));
    EXPECT_TRUE (copied.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (copied.contains ("<effect id=\"TA_BRNM\">")) << copied;
    auto document = juce::parseXML (copied);
    ASSERT_NE (document, nullptr);
    ASSERT_EQ (document->getTagName(), "setup");

    // The same state with the high band raised goes back through the clipboard into the program.
    auto* high =
        document->getChildByName ("effect")->getChildByName ("parameters")->getChildByAttribute ("name", "high_gain");
    ASSERT_NE (high, nullptr);
    high->setAttribute ("user_value", 8.0); // +6 dB, three steps up
    const auto edited = app.root.getChildFile ("edited.xml");
    ASSERT_TRUE (edited.replaceWithText (document->toString()));
    offerOnClipboard (edited);
    const auto beforePaste = captureImage (session.windows[0]);
    menu = burger.open();
    ASSERT_FALSE (menu.isEmpty());
    const auto enabled = burger.picture (app.root.getChildFile ("enabled.png"));
    EXPECT_GE (textLevel (enabled, itemCentreY ("Paste current state")),
               textLevel (enabled, itemCentreY ("Copy current state")) * 3 / 4)
        << "Paste is drawn enabled";
    burger.choose (menu, "Paste current state");
    EXPECT_TRUE (kest::test::comesToDiffer (session.windows[0], beforePaste, highGainKnob))
        << "the high gain knob turns";

    // Hostile text on the clipboard: the menu opens as quickly as ever and "Paste current state" does nothing (Return
    // on a disabled item leaves the menu open, and Escape after it closes it).
    juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        bomb << "<!ENTITY " << c << " \""
             << juce::String::repeatedString ("&" + juce::String::charToString (c - 1) + ";", 10) << "\">";
    bomb << "]><setup version=\"1\"><effect id=\"TA_BRNM\">&j;</effect></setup>";
    const struct
    {
        const char* what;
        std::function<void (juce::FileOutputStream&)> write;
    } hostile[] = {
        { "entity bomb", [&] (juce::FileOutputStream& out) { out << bomb; } },
        { "200 000 nested elements",
          [] (juce::FileOutputStream& out)
          {
              for (int i = 0; i < 200000; ++i)
                  out << "<setup>";
          } },
        { "50 MB",
          [&] (juce::FileOutputStream& out)
          {
              out << copied;
              const juce::String spaces = juce::String::repeatedString (" ", 1024 * 1024);
              for (int i = 0; i < 50; ++i)
                  out << spaces;
          } },
    };
    for (const auto& h : hostile)
    {
        SCOPED_TRACE (h.what);
        const auto file = app.root.getChildFile ("hostile.txt");
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            h.write (out);
        }
        offerOnClipboard (file);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        menu = burger.open (2000);
        ASSERT_FALSE (menu.isEmpty()) << "the menu opens within 2 s";
        const auto openMs = juce::Time::getMillisecondCounterHiRes() - start;
        RecordProperty ("menu_open_ms_" + juce::String (h.what).replaceCharacter (' ', '_').toStdString(),
                        juce::String (openMs, 0).toStdString());
        const auto image = burger.picture (app.root.getChildFile ("disabled.png"));
        EXPECT_LT (textLevel (image, itemCentreY ("Paste current state")),
                   textLevel (image, itemCentreY ("Copy current state")) * 3 / 4)
            << "Paste is drawn disabled";
        burger.pointAt (menu, "Paste current state");
        xdo ({ "key", "Return" });
        xdo ({ "key", "Escape" });
        EXPECT_TRUE (goes ("menu"));
    }
    // A small text takes both selections back, so the xclip that serves the largest text in parts can leave.
    offerOnClipboard (edited);
    EXPECT_EQ (session.quit(), 0);

    const auto saved = decodeState (savedState (app));
    ASSERT_NE (saved, nullptr);
    EXPECT_FLOAT_EQ (userValueIn (*saved, "high_gain"), 8.0f) << "the pasted state is the program's";
}

TEST (BurgerMenuApp, ManualHandsTheStagedPdfToTheSystemOpenerAndAudioSettingsOpenTheirDialog)
{
    AppRun app;
    const auto bin = app.root.getChildFile ("bin");
    const auto asked = app.root.getChildFile ("asked.txt");
    ASSERT_TRUE (bin.createDirectory());
    const auto stub = bin.getChildFile ("xdg-open");
    ASSERT_TRUE (stub.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + asked.getFullPathName() + "'\n", false,
                                       false, "\n"));
    ASSERT_TRUE (stub.setExecutePermission (true));

    JackServer server;
    ASSERT_TRUE (server.isReady());
    writeSettings (app.getSettingsFile(), { { "windowX", "100" }, { "windowY", "80" } });
    {
        // The program finds the stub first on its PATH.
        std::optional<ScopedEnvironment> path (std::in_place, "PATH",
                                               bin.getFullPathName() + ":" + juce::String (std::getenv ("PATH")));
        Session session (app, server);
        path.reset();
        ASSERT_EQ (session.windows.size(), 1);
        ASSERT_TRUE (session.panelShown);
        RunningMenu burger (session.windows[0]);
        const auto menu = burger.open();
        ASSERT_FALSE (menu.isEmpty());
        burger.choose (menu, "Manual");
        EXPECT_TRUE (eventually ([&asked] { return asked.existsAsFile(); }));

        // The program quits with the dialog still open: it goes with the window whose devices it shows.
        const auto again = burger.open();
        ASSERT_FALSE (again.isEmpty());
        burger.choose (again, "Audio settings");
        const auto dialogs = findWindows ("Audio Settings", 3000);
        ASSERT_EQ (dialogs.size(), 1);
        EXPECT_TRUE (captureWindow (dialogs[0], app.root.getChildFile ("audio-settings.png")));
        EXPECT_EQ (session.quit(), 0);
    }

    const auto lines = juce::StringArray::fromLines (asked.loadFileAsString().trim());
    ASSERT_EQ (lines.size(), 1) << "one file, as one argument";
    const juce::File manual (lines[0]);
    EXPECT_EQ (manual.getFileName(), "Vantorel Kest - User Manual.pdf");
    EXPECT_EQ (manual,
               juce::File (KEST_TEST_STAGE_SHARE).getChildFile ("Vantorel/Kest Arvel/Vantorel Kest - User Manual.pdf"));

    const auto info = runCommand ({ "pdfinfo", manual.getFullPathName() });
    const auto pages = info.fromFirstOccurrenceOf ("Pages:", false, false).trim().getIntValue();
    EXPECT_GT (pages, 1);
    juce::StringArray words;
    words.addTokens (runCommand ({ "pdftotext", "-raw", "-enc", "UTF-8", manual.getFullPathName(), "-" }), " \t\r\n\f",
                     "");
    words.removeEmptyStrings();
    const auto body = words.joinIntoString (" ");
    const Catalog catalog;
    const auto effect = catalog.createEffect (Catalog::effectClassId);
    ASSERT_NE (effect, nullptr);
    for (int i = 0; i < effect->getNumParameters(); ++i)
        EXPECT_TRUE (body.contains (effect->getParameter (i)->getDisplayName()))
            << effect->getParameter (i)->getDisplayName();
}
