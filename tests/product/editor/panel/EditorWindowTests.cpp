/*
 * Opens the standalone window at (1230, 680), then zooms its editor to 200 and to 50 percent and
 * compares the window's bounds with the 1920 × 1080 screen. The second zoom starts from the
 * position the first one left, so the order of the two counts.
 */
#include "EditorTestSupport.h"

#include "framework/standalone/PluginStandaloneWindow.h"

using kest::test::PlacedWindowFolders;

TEST (EditorWindow, AZoomResizesTheWindowWhichStaysOnTheScreen)
{
    PlacedWindowFolders placed (1230, 680);
    vx::PluginStandaloneWindow window ("Kest Arvel", juce::Colour (0xff000000));
    auto* shell = dynamic_cast<vx::PluginEditorComponent*> (window.getContentComponent());
    ASSERT_NE (shell, nullptr);
    ASSERT_NE (dynamic_cast<Editor*> (shell->getContent()), nullptr);
    const int height = shell->getContent()->getHeight();
    ASSERT_LE (height, 400) << "the window starts whole on the 1920 × 1080 screen, 10 pixels from its right edge";
    ASSERT_EQ (window.getBounds(), juce::Rectangle<int> (1230, 680, 680, height));

    // Doubled from x 1230 the window would end at 2590, so its left edge has to move back to 1920
    // - 1360 = 560.
    kest::test::OpenEditor::setZoom (200);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (1920 - 1360, 1080 - 2 * height, 1360, 2 * height))
        << "grown, and moved back from the right and bottom edges";

    kest::test::OpenEditor::setZoom (50);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (1920 - 1360, 1080 - 2 * height, 340, height / 2))
        << "shrunk where it stood";
    vx::test::pumpFor (50);
}
