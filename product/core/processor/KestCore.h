#pragma once

#include "framework/core/processor/PluginAutomation.h"
#include "framework/core/processor/PluginCore.h"
#include "product/core/processor/KestCoreListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KestSetup;

/** The product family's core: the two sides of the A/B comparison, the sticky-note operations, the state files
    "default.bin" and "initial.bin" in the user folder, and the version line.

    Message thread only, like the core it extends; its listeners are not locked.
*/
class KestCore : public vx::PluginCore
{
public:
    /** The source name of the state the core starts with. */
    static constexpr const char* initialPresetName = "Initial Preset";

    /** One host parameter bound to one parameter key of the current setup. */
    class Automation : public vx::PluginAutomation
    {
    public:
        /** Known to hosts as "ka" followed by the key's name, under the parameter's display name, with the
            parameter's default as its default and first value. */
        Automation (KestCore& owner, const vx::ParameterKey& key);

        bool isLinkedTo (const vx::ParameterKey& k) const override { return k == key; }
        void sendValueToHost() override;
        void actionFromHost (bool changed) override;

        const vx::ParameterKey& getKey() const noexcept { return key; }

    private:
        KestCore& kestCore;
        const vx::ParameterKey key;
    };

    explicit KestCore (const Settings& settings);
    ~KestCore() override;

    virtual int getBuildNumber() const { return 0; }
    virtual juce::String getSourceRevision() const { return {}; }

    using vx::PluginCore::addListener;
    using vx::PluginCore::removeListener;
    void addListener (KestCoreListener* listener);
    void removeListener (KestCoreListener* listener);

    /** Makes the inactive side equal to the running state. */
    void copyCurrentStateToOtherAB();
    /** Exchanges the running state with the inactive side when the side changes. */
    void setABState (bool aActive, bool notify);
    bool isAActive() const noexcept { return aIsActive; }
    const juce::MemoryBlock& getOtherABState() const noexcept { return otherABState; }

    /** The note operations keep within the setup's caps, so that every state they make loads again: addScribble
        gives 0 and changes nothing when the notes are at their cap, and texts, centres and heights are brought
        within theirs. */
    int addScribble (const juce::String& text, juce::Point<int> centre, float height, bool notify);
    /** Whether another note may be added. */
    bool canAddScribble() const noexcept;
    void removeScribble (int id, bool notify);
    void setScribbleText (int id, const juce::String& text, bool notify);
    void setScribbleHeight (int id, float height, bool notify);
    void setScribblePosition (int id, juce::Point<int> centre, bool notify);
    KestSetup* getKestSetup() const noexcept;

    /** Writes the preset-mode state through a temporary sibling that then replaces the file, so a failed write
        leaves the old file whole. With makeCurrent the state becomes clean under the given source. */
    [[nodiscard]] juce::Result saveStateToFile (const juce::File& file, bool makeCurrent,
                                                const juce::String& presetName, const juce::String& presetId);

    /** "1.2.5 (App, Intel 64-bit, #build, revision)": wrapper, build and revision as known. */
    juce::String getVersionString (bool withRevision) const;
    /** The wrapper name of a wrapper type value: 0 "Undefined" ... 6 "App", anything else "Unknown". */
    static juce::String getWrapperName (int wrapperType);

    /** The label shown in place of the editor when it cannot be built: named "error message", white bold text of
        height 20 on dark red, 40 pixels of border around the text, sized to the text's widest line and its lines'
        total height plus that border. */
    static std::unique_ptr<juce::Label> createErrorLabel (const juce::String& message);

    const juce::File& getDefaultStateFile() const noexcept { return defaultStateFile; }
    const juce::File& getInitialStateFile() const noexcept { return initialStateFile; }

private:
    template <typename Function>
    void callKestListeners (Function&& f);
    /** Moves a state file aside, telling the user, when it is too large or holds a state the core refuses. */
    void setAsideIfRefused (const juce::File& stateFile);

    juce::File defaultStateFile, initialStateFile;
    bool aIsActive = true;
    juce::MemoryBlock otherABState;
    juce::ListenerList<KestCoreListener> kestListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestCore)
};
