/*
 * Checks two carers that keep a widget in step with a running core: one writes the source preset's
 * name, with the bank in front if asked, into a label, the other shows a dot while the state is
 * dirty. Each test binds carers to a core, calls refresh() for the starting state, then changes
 * the core and reads the widget. The last flag of setSource and setDirty decides whether the
 * widget follows at once or only at a later refresh or restore.
 */
#include "CarerTestSupport.h"

#include "framework/gui/carers/CurrentPresetDirtyIndicatorCarer.h"
#include "framework/gui/carers/CurrentPresetNameDisplayCarer.h"
#include "framework/gui/widgets/PresetDirtyIndicator.h"

#include <gtest/gtest.h>

namespace
{
using namespace vx::test;

struct QuietLabel : juce::Label, juce::Label::Listener
{
    // The label listens to itself, so a text change sent with a notification is counted. The
    // carers have to write silently, which keeps the count at 0.
    QuietLabel() { addListener (this); }
    ~QuietLabel() override { removeListener (this); }
    void labelTextChanged (juce::Label*) override { ++notifications; }
    int notifications = 0;
};
} // namespace

TEST (CurrentPresetNameDisplayCarer, ShowsTheSourcePresetAfterItsBankWhenAsked)
{
    RunningCore running;
    QuietLabel plain, withBank;
    vx::CurrentPresetNameDisplayCarer plainCarer (running.core, plain), bankCarer (running.core, withBank);
    bankCarer.setShowBank (true);
    plainCarer.refresh();
    bankCarer.refresh();
    EXPECT_EQ (plain.getText(), "Initial Preset");
    EXPECT_EQ (withBank.getText(), "Initial Preset") << "no bank, no separator";

    running.core.setSource ("Mastering", "Air", "7", true);
    EXPECT_EQ (plain.getText(), "Air");
    EXPECT_EQ (withBank.getText(), "Mastering - Air");

    // A session restore names its source without announcing it; the restore itself refreshes the label.
    auto state = running.core.createStateXml (0);
    running.core.setSource ("Other", "Name", "8", false);
    EXPECT_EQ (withBank.getText(), "Mastering - Air");
    state->setAttribute ("source_bank_name", "Tracking");
    ASSERT_TRUE (running.core.restoreStateFromXml (*state, 0).wasOk());
    EXPECT_EQ (withBank.getText(), "Tracking - Air");
    EXPECT_EQ (plain.getText(), "Air");

    bankCarer.setSeparator (": ");
    // An empty bank drops the separator as well: the label reads "Solo" and not ": Solo".
    running.core.setSource ("", "Solo", "9", true);
    EXPECT_EQ (withBank.getText(), "Solo");
    running.core.setSource ("Bank", "Solo", "9", true);
    EXPECT_EQ (withBank.getText(), "Bank: Solo");

    EXPECT_EQ (plain.notifications + withBank.notifications, 0);
}

TEST (CurrentPresetDirtyIndicatorCarer, IsVisibleExactlyWhileTheStateIsDirty)
{
    RunningCore running;
    vx::PresetDirtyIndicator dot ("dirty");
    // Starts visible so that the first refresh has something to change; with a clean core it must
    // hide the dot.
    dot.setVisible (true);
    vx::CurrentPresetDirtyIndicatorCarer carer (running.core, dot);
    carer.refresh();
    EXPECT_FALSE (dot.isVisible());

    running.core.setParameterIndex ({ 0, "lpf" }, 1, true, nullptr);
    EXPECT_TRUE (dot.isVisible());
    running.core.setDirty (false, true);
    EXPECT_FALSE (dot.isVisible());
    running.core.setDirty (true, false);
    EXPECT_FALSE (dot.isVisible()) << "a change the core does not announce shows at the next refresh";
    carer.refresh();
    EXPECT_TRUE (dot.isVisible());
}
