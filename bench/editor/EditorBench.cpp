#include "BenchSupport.h"
#include "WindowManagerAtoms.h"
#include "app/AppBenchSupport.h"

#include "framework/core/resources/PluginResources.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/gui/editor/PluginEditorComponent.h"
#include "product/core/processor/Core.h"
#include "product/core/resources/KestPreferenceIds.h"
#include "product/editor/panel/Editor.h"

#include <cstdlib>

// The front panel's costs: building the editor to its first complete paint at 100 % and 200 % (the first build in the
// process decodes the frames it shows; later ones find them decoded), a full repaint at 200 %, and a knob drag's
// repaint, whose area is read from the paints that a real window on the X server makes. Last, the resident memory
// with the editor open once every frame is decoded.

namespace
{
double milliseconds (double seconds)
{
    return seconds * 1000.0;
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

void setZoom (int percent)
{
    vx::PluginResources::getInstance()->getPreferences()->setValue (KestPreferenceIds::userScalePercent, percent, 0,
                                                                    true);
}

/** Builds the editor in its shell and paints all of it once at the zoom's scale. */
void openAndPaint (Core& core, int percent)
{
    setZoom (percent);
    vx::PluginEditorComponent shell (core);
    // The shell has the zoomed size, so one pixel per unit of it paints the panel at the zoom's scale.
    bench::keep (shell.createComponentSnapshot (shell.getLocalBounds(), true, 1.0f));
}

/** Records the areas its delegate is asked to paint, in the painted component's coordinates. */
struct PaintRecorder : vx::PaintableWithDelegate::Delegate
{
    explicit PaintRecorder (vx::PaintableWithDelegate::Delegate& d)
        : delegate (d)
    {
    }
    void paintComponent (juce::Component& component, juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        delegate.paintComponent (component, g);
    }
    vx::PaintableWithDelegate::Delegate& delegate;
    juce::RectangleList<int> painted;
};
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return bench::app::reexecUnderXvfb (argc, argv); // a window needs a display

    juce::ScopedJuceInitialiser_GUI juce;
    const auto data = juce::File::createTempFile ("kest-editor-bench");
    data.createDirectory();
    setenv ("KEST_DATA_ROOT", data.getFullPathName().toRawUTF8(), 1);
    setenv ("KEST_SYSTEM_ROOT", KEST_BENCH_STAGE_SHARE, 1);
    int failures = 0;
    {
        const double beforeCore = bench::residentMegabytes();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        auto* core = dynamic_cast<Core*> (processor.get());
        if (core == nullptr)
            return 1;
        const double withCore = bench::residentMegabytes();

        // The first build decodes what it shows; a Release build runs each figure on its own process's first use.
        bench::printFigure ("editor_first_open_to_paint_100",
                            milliseconds (bench::medianSeconds ([&] { openAndPaint (*core, 100); }, { 0, 1 })), "ms");
        bench::printFigure ("editor_open_to_paint_100",
                            milliseconds (bench::medianSeconds ([&] { openAndPaint (*core, 100); })), "ms");
        bench::printFigure ("editor_open_to_paint_200",
                            milliseconds (bench::medianSeconds ([&] { openAndPaint (*core, 200); })), "ms");

        setZoom (200);
        vx::PluginEditorComponent shell (*core);
        auto* editor = dynamic_cast<Editor*> (shell.getContent());
        failures += editor != nullptr ? 0 : 1;
        bench::printFigure (
            "editor_full_repaint_200",
            milliseconds (bench::medianSeconds (
                [&] { bench::keep (shell.createComponentSnapshot (shell.getLocalBounds(), true, 1.0f)); })),
            "ms");

        // A knob drag in a real window: only the knob's own area is painted again.
        auto* background = editor->getBackground();
        PaintRecorder recorder (*background->delegate);
        background->delegate = &recorder;
        vx::test::announceWindowManagerAtoms();
        shell.addToDesktop (0);
        shell.setTopLeftPosition ({ 50, 50 });
        shell.setVisible (true);
        const auto shown = juce::Time::getMillisecondCounter() + 2000;
        while (recorder.painted.isEmpty() && juce::Time::getMillisecondCounter() < shown)
            pump (5);
        failures += recorder.painted.getBounds() == background->getLocalBounds() ? 0 : 1;
        // Late exposures of the new window paint it all again: wait until 300 ms pass without a paint.
        for (int quiet = 0; quiet < 300;)
        {
            recorder.painted.clear();
            pump (50);
            quiet = recorder.painted.isEmpty() ? quiet + 50 : 0;
        }
        auto* knob = editor->findKnob ("input");
        juce::RectangleList<int> repainted;
        for (int step = 0; step < 5; ++step)
        {
            recorder.painted.clear();
            knob->setValue (step % 2 == 0 ? 0.8 : 0.2, juce::sendNotificationSync);
            const auto end = juce::Time::getMillisecondCounter() + 1000;
            while (recorder.painted.isEmpty() && juce::Time::getMillisecondCounter() < end)
                pump (5);
            repainted.add (recorder.painted);
        }
        background->delegate = &recorder.delegate;
        const auto area = repainted.getBounds();

        // What that repaint draws, at 200 %: the knob's area of the panel picture with the knob's frame on it.
        const auto inEditor = knob->getBounds().translated (0, Editor::toolbarHeight);
        const double repaintSeconds = bench::medianSeconds (
            [&]
            {
                knob->setValue (knob->getValue() < 0.5 ? 0.8 : 0.2, juce::sendNotificationSync);
                bench::keep (editor->createComponentSnapshot (inEditor, true, 2.0f));
            });
        bench::printFigure ("knob_drag_step_and_repaint_200", milliseconds (repaintSeconds), "ms");
        bench::printFigure ("knob_drag_repainted_area", (double) (area.getWidth() * area.getHeight()), "logical_px2");
        bench::printFigure ("knob_area", (double) (knob->getWidth() * knob->getHeight()), "logical_px2");
        bench::printFigure ("panel_area", (double) (background->getWidth() * background->getHeight()), "logical_px2");
        failures += area == knob->getBounds() ? 0 : 1;
        std::printf ("# repainted %s of the panel picture for the knob at %s\n", area.toString().toRawUTF8(),
                     knob->getBounds().toString().toRawUTF8());

        // Every frame decoded: the preload threads finish on their own once a frame of their box was asked for.
        pump (3000);
        bench::printFigure ("resident_before_core", beforeCore, "MB");
        bench::printFigure ("resident_with_core", withCore, "MB");
        bench::printFigure ("resident_with_editor_open", bench::residentMegabytes(), "MB");
        shell.removeFromDesktop();
    }
    data.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
