/*
 * Builds the product's core and editor through MenuBenchProgram and takes the core's state as text
 * once. That text serves as clipboard content for the menu build, as the one text the check must
 * accept, and as the document pasted back. Wrong verdicts and failed pastes add to failures, which
 * decides the exit code, so a run can print all its figures and still fail.
 */
#include "BenchSupport.h"
#include "MenuBenchProgram.h"
#include "app/AppBenchSupport.h"

#include "framework/core/parameters/PluginCatalog.h"
#include "framework/core/resources/PluginResources.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "product/core/processor/Core.h"
#include "product/editor/menus/KestBurgerMenu.h"
#include "product/editor/menus/StateClipboard.h"
#include "product/editor/panel/Editor.h"

#include <cstdlib>

// What opening the burger menu costs, since it reads and checks the clipboard each time: the whole build with the
// program's own state on the X clipboard, then the check alone for the hostile texts the menu must shrug off and a
// text just under the size cap; last, copying and pasting the state itself.

namespace
{
double milliseconds (double seconds)
{
    return seconds * 1000.0;
}

// Nine entities, b to j, each hold ten references to the one before: b stands for ten copies of a,
// c for a hundred, j for a billion. The text itself stays short; only expanding it is costly.
juce::String entityBomb()
{
    juce::String text = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        text << "<!ENTITY " << c << " \""
             << juce::String::repeatedString ("&" + juce::String::charToString (c - 1) + ";", 10) << "\">";
    return text + "]><setup version=\"1\"><effect id=\"TA_BRNM\">&j;</effect></setup>";
}
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return bench::app::reexecUnderXvfb (argc, argv); // the clipboard needs a display

    // Outlives the inner block, so the editor and processor are destroyed while JUCE is still
    // initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    int failures = 0;
    {
        bench::menus::MenuBenchProgram program ("kest-burger-bench");
        if (! program.isReady())
            return 1;
        auto* core = program.core;
        auto* editor = program.editor;

        BurgerMenuContext context;
        context.owner = editor;
        context.editor = editor;
        context.userManual = editor->getOptions().userManual;

        const auto state = StateClipboard::stateText (*core);
        vx::DialogPresenter::get().copyTextToClipboard (state);
        bench::printFigure ("burger_menu_build_own_state_on_clipboard",
                            milliseconds (bench::medianSeconds (
                                [&] { bench::keep (KestBurgerMenu::create (context, false).getNumItems()); })),
                            "ms");

        const auto& catalog = *vx::PluginResources::getInstance()->getCatalog();
        // Tags that open and never close: every seven characters add a level.
        juce::String deep;
        for (int i = 0; i < 200000; ++i)
            deep << "<setup>";
        // The tags take 27 bytes, so the text ends 37 bytes under the cap and length alone cannot
        // be the reason to refuse it.
        const auto underCap = "<setup version=\"1\">" +
                              juce::String::repeatedString ("x", StateClipboard::maximumTextBytes - 64) + "</setup>";
        const struct
        {
            const char* name;
            juce::String text;
            bool pastable;
        } texts[] = { { "state_check_own_state", state, true },
                      { "state_check_entity_bomb", entityBomb(), false },
                      { "state_check_200000_nested", deep, false },
                      { "state_check_text_under_clipboard_cap", underCap, false } };
        for (const auto& t : texts)
        {
            bool pastable = false;
            const double seconds = bench::medianSeconds (
                [&] { pastable = StateClipboard::readPastable (t.text, catalog) != nullptr; }, { 1, 7 });
            // Holds the last run's verdict. A mismatch either way counts once: the own state
            // refused, or another text accepted.
            failures += pastable == t.pastable ? 0 : 1;
            bench::printFigure (t.name, milliseconds (seconds), "ms");
        }

        bench::printFigure (
            "state_copy_as_text",
            milliseconds (bench::medianSeconds ([&] { bench::keep (StateClipboard::stateText (*core)); })), "ms");
        // Read once outside the timing, so each timed run pastes the same parsed document.
        const auto document = StateClipboard::readPastable (state, catalog);
        bench::printFigure ("state_paste_checked_then_restored",
                            milliseconds (bench::medianSeconds (
                                [&] { failures += StateClipboard::paste (*core, *document).wasOk() ? 0 : 1; })),
                            "ms");
    }
    return failures == 0 ? 0 : 1;
}
