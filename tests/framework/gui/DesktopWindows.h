#pragma once

#include "MessageLoop.h"
#include "WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace vx::test
{
/** What the X server shows, asked from outside the toolkit with xdotool and ImageMagick, as a user's tools see it. */
namespace desktop
{
inline juce::String run (const juce::StringArray& args)
{
    juce::ChildProcess process;
    if (! process.start (args, juce::ChildProcess::wantStdOut))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

/** The visible windows whose name is exactly title. */
inline juce::StringArray findWindows (const juce::String& title)
{
    auto ids = juce::StringArray::fromLines (
        run ({ "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }).trim());
    ids.removeEmptyStrings();
    return ids;
}

/** The window's position on the screen and its size, in the server's pixels. */
inline juce::Rectangle<int> geometry (const juce::String& windowId)
{
    std::map<juce::String, int> v;
    for (const auto& line :
         juce::StringArray::fromLines (run ({ "xdotool", "getwindowgeometry", "--shell", windowId })))
        v[line.upToFirstOccurrenceOf ("=", false, false)] =
            line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
    return { v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] };
}

/** The window's pixels as the server holds them; kept as "<name>.png" in $KEST_TEST_SCREENSHOT_DIR when it is set. */
inline juce::Image capture (const juce::String& windowId, const juce::String& name)
{
    const auto file = juce::File::createTempFile (".png");
    run ({ "import", "-window", windowId, "png:" + file.getFullPathName() });
    auto image = juce::ImageFileFormat::loadFrom (file);
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KEST_TEST_SCREENSHOT_DIR", {});
    if (folder.isNotEmpty() && image.isValid())
        file.copyFileTo (juce::File (folder).getChildFile (name + ".png"));
    file.deleteFile();
    return image;
}
} // namespace desktop

/** A window on the desktop holding a view zoomed by a transform, and in that view the component dialogs centre on. */
struct OwnerWindow
{
    explicit OwnerWindow (juce::Rectangle<int> bounds, float zoom = 1.0f)
    {
        announceWindowManagerAtoms();
        window.setBounds (bounds);
        window.addAndMakeVisible (view);
        view.setBounds (0, 0, juce::roundToInt ((float) bounds.getWidth() / zoom),
                        juce::roundToInt ((float) bounds.getHeight() / zoom));
        view.setTransform (juce::AffineTransform::scale (zoom));
        view.addAndMakeVisible (owner);
        owner.setBounds (view.getLocalBounds());
        window.addToDesktop (0);
        window.setVisible (true);
        pumpFor (20);
    }

    juce::Component window { "owner window" }, view, owner;
};

/** The toolkit's top-level window of that type and title, or null. */
template <typename Window>
Window* findTopLevelWindow (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<Window*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == title)
                return window;
    return nullptr;
}
} // namespace vx::test
