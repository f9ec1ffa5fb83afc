#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>
#include <initializer_list>

namespace vx::test
{
void announceWindowManagerAtoms()
{
    // Outside a standalone program the toolkit keeps Xlib's handler, which ends the process on any error; the
    // toolkit asks for atoms a bare server does not know, so errors are let through as the program does.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    // Kept open for the whole test process, so the server keeps the atoms (it forgets them when its last client
    // leaves).
    static Display* display = []
    {
        auto* d = XOpenDisplay (nullptr);
        if (d != nullptr)
            for (auto name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "_NET_WM_NAME",
                               "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_PID",
                               "_NET_WM_ICON", "UTF8_STRING", "_MOTIF_WM_HINTS" })
                XInternAtom (d, name, False);
        if (d != nullptr)
            XSync (d, False);
        return d;
    }();
    (void) display;
}
} // namespace vx::test
