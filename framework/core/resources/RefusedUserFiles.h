#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vx
{
/** Files of the user folder that the program refused to read: each is moved aside under a name that never replaces
    an earlier one ("preferences.xml.refused", then "preferences.xml.refused-2", ...), and one message tells the user
    which files they were and where they are kept, while the program goes on with defaults.
    Threads: moving and keeping aside from any thread; presenting on the message thread. */
class RefusedUserFiles
{
public:
    static constexpr const char* messageTitle = "Files set aside";

    /** Moves the file aside together with its companions (siblings named after it with these suffixes, such as a
        database's "-journal"), and adds a line for the user. Where the file is kept, or a null file when it could
        not be moved; the line then says that it is left as it is. */
    static juce::File moveAside (const juce::File& file, const juce::String& reason,
                                 const juce::StringArray& companionSuffixes = {});

    /** Writes a text that was refused inside another file into a file of its own in folder (name + ".refused",
        ...), and adds a line naming it by what, such as "The audio device setup in \"standalone.xml\"". Where it
        is kept, or a null file when it could not be written. */
    static juce::File keepAside (const juce::File& folder, const juce::String& name, const juce::String& text,
                                 const juce::String& what, const juce::String& reason);

    /** The first of file.refused, file.refused-2, ... that does not exist yet. */
    static juce::File firstFreeName (const juce::File& file);

    /** Shows every line collected so far in one message and forgets them. From then on, a line added later is
        shown in a message of its own as soon as the message thread gets to it. lookAndFeel (not owned, null for
        the default) draws this and the later messages, so it must live as long as the process. */
    static void presentPending (juce::LookAndFeel* lookAndFeel, juce::Component* associatedComponent);

    /** Closes the messages still on the screen, before the look-and-feel that draws them goes: after the message
        loop has ended, a dismissed window would otherwise outlive it. */
    static void closeMessages();

    static juce::StringArray getPendingLines();
    static void resetForTesting();
};
} // namespace vx
