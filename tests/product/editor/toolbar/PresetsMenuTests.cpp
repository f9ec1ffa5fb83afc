/*
 * Builds the presets menu from plain values and compares it, line by line, with the text expected
 * for each state. The name index supplies the preset lines, while the current slot, the two file
 * flags and the Alt key decide which actions are listed, enabled or ticked.
 */
#include "EditorTestSupport.h"

#include "product/editor/toolbar/PresetsMenu.h"

namespace
{
/** "id text" per item, "(off) " before a disabled one, " (ticked)" after a ticked one, "-" for a separator. */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    // The iterator does not enter submenus by default, so just the top level is described.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add ("-");
        else
            lines.add ((item.isEnabled ? "" : "(off) ") + juce::String (item.itemID) + " " + item.text +
                       (item.isTicked ? " (ticked)" : ""));
    }
    return lines;
}
} // namespace

TEST (PresetsMenu, ListsTheActionsAndThePresetsInNameOrderWithTheCurrentOneTicked)
{
    // The menu's look draws with the product's typefaces, which come with the running resources.
    vx::test::RunningCore running;
    // A preset's item id is its slot plus 6, since 1 to 5 belong to the actions: "Air" in slot 3
    // becomes 9.
    const PresetNameIndex index { { "Air", 3 }, { "bass", 0 }, { "Cello", 1 } };
    const juce::StringArray presets { "9 Air", "6 bass", "7 Cello" };
    // Listed only when Alt is held and the default exists; the fourth case has Alt without the
    // default.
    const juce::String restore = "4 Restore Initial Preset to default settings";

    const struct
    {
        const char* what;
        int currentSlot;
        bool defaultExists, initialExists, alt;
        juce::StringArray head;
        int ticked; // line of presets ticked, -1 for none
    } cases[] = {
        { "no current preset",
          -1,
          true,
          true,
          false,
          { "(off) 1 Rename", "(off) 2 Delete", "3 Save as Initial Preset" },
          -1 },
        { "current preset", 0, true, true, false, { "1 Rename", "2 Delete", "3 Save as Initial Preset" }, 1 },
        { "Alt held", 3, true, true, true, { "1 Rename", "2 Delete", restore, "3 Save as Initial Preset" }, 0 },
        { "Alt held without default.bin",
          1,
          false,
          true,
          true,
          { "1 Rename", "2 Delete", "3 Save as Initial Preset" },
          2 },
        { "no initial.bin",
          -1,
          true,
          false,
          false,
          { "(off) 1 Rename", "(off) 2 Delete", "3 Save as Initial Preset" },
          -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto menu = PresetsMenu::create ({ index, c.currentSlot, c.defaultExists, c.initialExists, c.alt });
        auto expected = c.head;
        // The Initial Preset item keeps its place when its file is missing and is merely disabled.
        expected.addArray ({ "-", juce::String (c.initialExists ? "" : "(off) ") + "5 Initial Preset", "-" });
        for (int i = 0; i < presets.size(); ++i)
            expected.add (presets[i] + (i == c.ticked ? " (ticked)" : ""));
        EXPECT_EQ (describe (menu), expected);
    }
}
