#pragma once

#include "framework/gui/components/ComponentContainer.h"
#include "framework/gui/update/VantorelServer.h"

#include <memory>

namespace vx
{
class LambdaThreadLauncher;

/** The notice of a newer version: a message, the change log when there is one, and "Yes" (open the download page),
    "Not now" (ask again in a day) and "Skip this version" (never offer it again). The choice is remembered per
    offered version in a properties file, written when the notice is deleted.
    Threads: enterModalWindowIfNeeded is called on the message thread and asks the service on a thread of its own,
    which touches no component; the notice is built and used on the message thread only. */
class NewVersionAvailableComponent : public ComponentContainer, private juce::Button::Listener
{
public:
    /** What the caller hands to enterModalWindowIfNeeded. */
    struct EnterModalArgs
    {
        int productId = -1;                       ///< the product's id at the service
        juce::File versionCheckFile;              ///< where the choices are remembered
        juce::Component* owner = nullptr;         ///< what the notice is centred on; nothing is shown once it is gone
        LambdaThreadLauncher* launcher = nullptr; ///< null: the process-wide default launcher
        /** For the choices file; it is always read and written as XML and never saved by a timer. */
        juce::PropertiesFile::Options propertiesFileOptions;
    };

    static constexpr int productVersionCheckModalId = 5;
    static constexpr int checkStopTimeoutMs = 60000;
    /** How long "Not now" postpones an offer. */
    static constexpr juce::int64 postponeMs = 86400000;

    /** Asks the service on a thread named "newVersionCheck" of the launcher whether a newer version exists, and
        returns at once. When one is offered that the user has neither postponed nor skipped, a modal notice titled
        "New version available" opens on the message thread, centred on the owner. Failures show nothing. */
    static void enterModalWindowIfNeeded (const EnterModalArgs& args);

    /** The notice for info, remembering the choice in versionCheckFile. */
    NewVersionAvailableComponent (const juce::String& name, const VantorelServer::NewVersionInfo& info,
                                  const juce::File& versionCheckFile,
                                  const juce::PropertiesFile::Options& options = {});
    ~NewVersionAvailableComponent() override;

    /** The key under which the choice for an offered version is kept: "nextUpdateFrom_<running>_To_<offered>". */
    static juce::String getChoiceKey (const juce::String& offeredVersion);

    /** Whether the choices file lets an offer of version be shown now: its stored time (none reads 0) has come,
        and it is not -1 (skipped). */
    static bool isOfferWanted (const juce::File& versionCheckFile, const juce::PropertiesFile::Options& options,
                               const juce::String& offeredVersion);

private:
    void buttonClicked (juce::Button* button) override;

    const VantorelServer::NewVersionInfo info;
    std::unique_ptr<juce::PropertiesFile> choices;
    juce::TextButton* yesButton = nullptr;
    juce::TextButton* notNowButton = nullptr;
    juce::TextButton* skipVersionButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewVersionAvailableComponent)
};
} // namespace vx
