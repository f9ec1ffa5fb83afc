#include "AppScenario.h"
#include "ProgramInput.h"

#include "product/core/processor/KestCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace vx::test;
using kest::test::point;
using kest::test::xdo;

namespace
{
struct Note
{
    juce::String text;
    juce::Point<int> centre;
    float height = 0.0f;
};

/** The notes of a "filterState" value by id. */
std::map<int, Note> notesIn (const juce::String& filterState)
{
    std::map<int, Note> notes;
    auto state = decodeState (filterState);
    EXPECT_NE (state, nullptr);
    if (state == nullptr)
        return notes;
    if (auto* list = state->getChildByName ("scribbles"))
        for (auto* e : list->getChildWithTagNameIterator ("scribble"))
            notes[e->getIntAttribute ("id")] = { e->getStringAttribute ("text"),
                                                 { e->getIntAttribute ("x"), e->getIntAttribute ("y") },
                                                 (float) e->getDoubleAttribute ("height") };
    return notes;
}

std::map<int, Note> savedNotes (const AppRun& app)
{
    auto settings = readSettings (app.getSettingsFile());
    EXPECT_NE (settings, nullptr);
    return settings != nullptr ? notesIn (settingsValue (*settings, "filterState")) : std::map<int, Note>();
}

/** The program's window as seen on the screen. */
juce::Image screenshot (const juce::String& windowId, const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".png");
    runCommand ({ "import", "-window", windowId, file.getFullPathName() });
    return juce::ImageFileFormat::loadFrom (file);
}

/** Where the note menu's items lie below its top: 2 pixels of border, items 24 high, the separator 10. */
constexpr int duplicateItem = 2 + 2 * 24 + 12, deleteItem = 2 + 3 * 24 + 10 + 12;

/** A right click on a note, then the item of its menu that lies itemY below the menu's top, picked as a user does
    with the keys: the pointer highlights it (the accent's orange at the row's left end) and Return picks it (on a
    bare X server the keys go to the window under the pointer). */
void chooseFromMenu (juce::Point<int> note, int itemY)
{
    xdo ({ "mousemove", point (note.x), point (note.y), "click", "3" });
    const auto menus = findWindows ("menu", 3000);
    ASSERT_EQ (menus.size(), 1);
    const auto menu = windowGeometry (menus[0]);
    xdo ({ "mousemove", point (menu.getX() + 30), point (menu.getY() + itemY) });
    ASSERT_TRUE (eventually (
        [&]
        {
            const auto c = captureImage (menus[0]).getPixelAt (4, itemY);
            return std::abs (c.getRed() - 0xeb) <= 3 && std::abs (c.getGreen() - 0x60) <= 3 &&
                   std::abs (c.getBlue() - 0x46) <= 3;
        }))
        << "the item is highlighted";
    xdo ({ "key", "Return" });
    EXPECT_TRUE (eventually ([] { return findWindows ("menu", 0).isEmpty(); }));
}

/** The bounds of the tape's cream pixels within 100 pixels across and 30 up and down of a note's centre. */
juce::Rectangle<int> noteExtent (const juce::Image& image, juce::Point<int> centre)
{
    juce::Rectangle<int> found;
    for (int y = centre.y - 30; y <= centre.y + 30; ++y)
        for (int x = centre.x - 100; x <= centre.x + 100; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() > 170 && c.getGreen() > 160 && c.getBlue() > 120 && c.getRed() > c.getBlue() + 15)
                found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });
        }
    return found;
}

} // namespace

TEST (Notes, AreMovedResizedEditedDuplicatedAndDeletedInTheProgramAndComeBackAfterARestart)
{
    JackServer server;
    ASSERT_TRUE (server.isReady());
    AppRun app;
    const auto shots = app.root.getChildFile ("screenshots");
    shots.createDirectory();

    // There is no "Add Scribble" in the program yet: the notes go into its stored state through the product
    // core's own operation, which that menu entry calls.
    {
        OfflineCore offline;
        auto* core = dynamic_cast<KestCore*> (offline.core());
        ASSERT_NE (core, nullptr);
        core->addScribble ("First", { 150, 120 }, 29.5f, true);
        core->addScribble ("Second", { 450, 300 }, 23.25f, true);
        core->addScribble ("Third", { 320, 230 }, 35.75f, true);
        writeSettings (app.getSettingsFile(),
                       { { "windowX", "100" }, { "windowY", "80" }, { "filterState", offline.stateAsBase64() } });
    }

    juce::Rectangle<int> second, resized;
    {
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        const auto window = session.windows[0];
        const auto origin = windowGeometry (window).getPosition();
        // The notes appear with the panel's first refresh, just after the window.
        ASSERT_TRUE (eventually (
            [&] {
                return ! noteExtent (screenshot (window, shots, "start"), { 150, 120 }).isEmpty();
            }));

        // "First" is dragged by (100, 50).
        const auto first = origin + juce::Point<int> (150, 120);
        xdo ({ "mousemove", point (first.x), point (first.y), "mousedown", "1", "mousemove", point (first.x + 40),
               point (first.y + 20), "mousemove", point (first.x + 100), point (first.y + 50), "mouseup", "1" });
        ASSERT_TRUE (eventually (
            [&] {
                return noteExtent (screenshot (window, shots, "dragged"), { 150, 120 }).isEmpty();
            }))
            << "the note has left its place";
        const auto dragged = screenshot (window, shots, "before-text");

        // A double click opens its text dialog; the new text replaces the old.
        xdo ({ "mousemove", point (first.x + 100), point (first.y + 50), "click", "--repeat", "2", "--delay", "80",
               "1" });
        const auto dialogs = findWindows ("Scribble Text", 5000);
        ASSERT_EQ (dialogs.size(), 1);
        xdo ({ "windowfocus", "--sync", dialogs[0] });
        xdo ({ "key", "ctrl+a" });
        xdo ({ "type", "--delay", "30", "Kick drum" });
        xdo ({ "key", "Return" });
        EXPECT_TRUE (eventually ([] { return findWindows ("Scribble Text", 0).isEmpty(); }));
        EXPECT_TRUE (kest::test::comesToDiffer (window, dragged, { 150, 140, 200, 60 })) << "the note shows its text";

        // "Second" is resized from its corner, 20 pixels to the right, which it grows by twice around its centre.
        second = noteExtent (screenshot (window, shots, "before-resize"), { 450, 300 });
        ASSERT_GT (second.getWidth(), 40);
        const auto corner = origin + second.getBottomRight() - juce::Point<int> (6, 6);
        xdo ({ "mousemove", point (corner.x), point (corner.y), "mousedown", "1", "mousemove", point (corner.x + 8),
               point (corner.y), "mousemove", point (corner.x + 20), point (corner.y), "mouseup", "1" });
        EXPECT_TRUE (eventually (
            [&]
            {
                resized = noteExtent (screenshot (window, shots, "resized"), { 450, 300 });
                return resized.getWidth() > second.getWidth() + 30;
            }));
        EXPECT_NEAR (resized.getWidth(), second.getWidth() + 40, 3);
        EXPECT_NEAR (resized.getCentreX(), second.getCentreX(), 2);

        // Its menu duplicates it, 5 pixels right and down; the menu of "Third" deletes that one.
        chooseFromMenu (origin + juce::Point<int> (450, 300), duplicateItem);
        EXPECT_TRUE (eventually (
            [&] {
                return noteExtent (screenshot (window, shots, "duplicated"), { 450, 300 }).getRight() >=
                       resized.getRight() + 4;
            }))
            << "the copy shows beside it";
        chooseFromMenu (origin + juce::Point<int> (320, 230), deleteItem);
        EXPECT_TRUE (eventually (
            [&] {
                return noteExtent (screenshot (window, shots, "deleted"), { 320, 230 }).isEmpty();
            }))
            << "the third is gone";
        EXPECT_EQ (session.quit(), 0);
    }

    const auto notes = savedNotes (app);
    ASSERT_EQ (notes.size(), 3u);
    ASSERT_EQ (notes.count (1) + notes.count (2) + notes.count (4), 3u) << "the third is gone, the copy is new";
    EXPECT_EQ (notes.at (1).text, "Kick drum");
    EXPECT_EQ (notes.at (1).centre, juce::Point<int> (250, 170));
    EXPECT_EQ (notes.at (1).height, 29.5f);
    EXPECT_EQ (notes.at (2).text, "Second");
    EXPECT_EQ (notes.at (2).centre, juce::Point<int> (450, 300));
    EXPECT_GT (notes.at (2).height, 23.25f * (float) (second.getWidth() + 30) / (float) second.getWidth());
    EXPECT_LT (notes.at (2).height, 23.25f * (float) (second.getWidth() + 50) / (float) second.getWidth());
    EXPECT_EQ (notes.at (4).text, "Second");
    EXPECT_EQ (notes.at (4).centre, juce::Point<int> (455, 305));
    EXPECT_EQ (notes.at (4).height, notes.at (2).height);

    // Started again, at twice the size: the same notes where they were left, scaled with the panel.
    app.getUserFolder().getChildFile ("preferences.xml").replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="userScalePercent" val="200"/>
</PROPERTIES>)");
    {
        Session session (app, server);
        ASSERT_EQ (session.windows.size(), 1);
        juce::Image image;
        EXPECT_TRUE (eventually (
            [&]
            {
                image = screenshot (session.windows[0], shots, "restarted");
                return ! noteExtent (image, { 910, 610 }).isEmpty();
            }));
        const auto kick = noteExtent (image, { 500, 340 });
        EXPECT_NEAR (kick.getCentreX(), 500, 2);
        EXPECT_NEAR (kick.getCentreY(), 340, 2);
        EXPECT_NEAR (kick.getHeight(), 2 * 27, 4) << "the tape covers 27 of the note's 30 rows";
        const auto copy = noteExtent (image, { 910, 610 });
        EXPECT_NEAR (copy.getRight(), 2 * (455 + resized.getWidth() / 2), 4);
        EXPECT_TRUE (noteExtent (image, { 640, 460 }).isEmpty()) << "nothing where the third was";
        EXPECT_EQ (session.quit(), 0);
    }
    const auto again = savedNotes (app);
    ASSERT_EQ (again.size(), 3u);
    for (const auto& [id, note] : notes)
    {
        EXPECT_EQ (again.at (id).text, note.text) << id;
        EXPECT_EQ (again.at (id).centre, note.centre) << id;
        EXPECT_EQ (again.at (id).height, note.height) << id;
    }
}
