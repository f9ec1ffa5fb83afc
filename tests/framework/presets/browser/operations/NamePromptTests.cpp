/*
 * Drives the browser's name prompts as real windows and checks that typing replaces the proposed
 * name. Each case starts an operation with a PromptResponder already waiting, then reads the
 * stored name back from the preset manager. The cases share one browser and one bank layout.
 */
#include "BrowserTestSupport.h"
#include "PromptResponder.h"

using namespace vx;
using namespace vx::test;

namespace
{
/** The browser over the product's core, its name prompts the desktop's own windows. */
struct DesktopPrompts
{
    DesktopPrompts() { announceWindowManagerAtoms(); }

    PresetManager& user() const { return *PluginResources::getInstance()->getUserPresetManager(); }

    ProductFolders folders;
    // Declared in order of dependence: on destruction the browser goes first, then the processor
    // behind core, and the folders last.
    std::unique_ptr<juce::AudioProcessor> processor = ProductFolders::start();
    Core& core = asCore (processor);
    std::unique_ptr<TestBrowser> browser = std::make_unique<TestBrowser> (core);
};
} // namespace

TEST (BrowserNamePrompts, TypingReplacesTheNameTheBankAndPresetPromptsHold)
{
    DesktopPrompts t;
    layOutBanks (t.user(), { { "Strings", { "Cello" } } }, [&t] (int) { return presetStateWithInput (t.core, 0.3f); });
    auto& b = *t.browser;

    // The stored names are read by index: createNewBank (-1) appends, so with Strings at 0 the new
    // bank is 1, and addPreset (0, -1) lands in slot 1 behind Cello.
    const struct
    {
        const char* title;
        std::function<void()> ask;
        juce::String proposed, typed;
        std::function<juce::String()> stored;
    } cases[] = {
        { "New bank", [&b] { b.createNewBank (-1); }, "New bank", "Keys", [&t] { return t.user().getBankName (1); } },
        { "Rename bank", [&b] { b.renameBankAfterPrompt (0); }, "Strings", "Bows",
          [&t] { return t.user().getBankName (0); } },
        { "Rename preset", [&b] { b.renamePresetAfterPrompt (0, 0); }, "Cello", "Viola",
          [&t] { return t.user().getPresetName (0, 0); } },
        { "New preset", [&b] { b.addPreset (0, -1); }, "Initial Preset", "Bass",
          [&t] { return t.user().getPresetName (0, 1); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Must exist before ask(), since acted is read as soon as ask() returns.
        PromptResponder typing (c.typed);
        c.ask();
        ASSERT_TRUE (typing.acted) << "no prompt showed";
        EXPECT_EQ (typing.title, c.title);
        EXPECT_TRUE (typing.fieldHadFocus);
        EXPECT_EQ (typing.shownText, c.proposed);
        EXPECT_TRUE (typing.wholeTextSelected);
        EXPECT_EQ (c.stored(), c.typed);
    }
}
