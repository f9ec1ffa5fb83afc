#pragma once

#include "MessageLoop.h"
#include "WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <unistd.h>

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

/** This process's visible windows whose name is exactly title; other tests share the server. */
inline juce::StringArray findWindows (const juce::String& title)
{
    auto ids = juce::StringArray::fromLines (run ({ "xdotool", "search", "--all", "--onlyvisible", "--pid",
                                                    juce::String (getpid()), "--name", "^" + title + "$" })
                                                 .trim());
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

/** Keeps image as "<name>.png" in $KEST_TEST_SCREENSHOT_DIR when it is set, for a person to look at. */
inline void keepForViewing (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KEST_TEST_SCREENSHOT_DIR", {});
    if (folder.isEmpty())
        return;
    juce::FileOutputStream out (juce::File (folder).getChildFile (name + ".png"));
    if (out.openedOk() && out.truncate().wasOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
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
