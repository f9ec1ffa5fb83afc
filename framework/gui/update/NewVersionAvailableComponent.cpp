#include "framework/gui/update/NewVersionAvailableComponent.h"

#include "framework/core/resources/RefusedUserFiles.h"
#include "framework/core/resources/UserFileGuard.h"
#include "framework/core/threads/LambdaThreadLauncher.h"
#include "framework/core/ui/DialogPresenter.h"
#include "framework/core/ui/GuiUtilities.h"
#include "framework/core/utilities/BuildInfo.h"
#include "framework/gui/dialogs/PluginDialog.h"
#include "framework/gui/looks/SnowWhiteTheme.h"

namespace vx
{
namespace
{
// Three buttons of 140 and four margins of 20 add up to the notice's width of 500, so changing one
// of these means changing the others.
constexpr int margin = 20;
constexpr int buttonWidth = 140;
constexpr int buttonHeight = 30;
constexpr int closeButtonOnly = 4;

juce::PropertiesFile::Options choicesOptions (juce::PropertiesFile::Options options)
{
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay means neither a timer nor an immediate save on a change; zero would write
    // the file on every setValue.
    options.millisecondsBeforeSaving = -1;
    return options;
}

/** The choices file as the toolkit may read it: a file the guard refuses is moved aside first (the path then holds
    nothing), and one that cannot be moved gives way to a path below it where nothing is read or written. */
juce::File guardedChoicesFile (const juce::File& file)
{
    const auto refusal = UserFileGuard::checkSettingsFile (file);
    if (refusal.wasOk() || RefusedUserFiles::moveAside (file, refusal.getErrorMessage()) != juce::File())
        return file;
    return file.getChildFile ("unsaved");
}

juce::String noticeText (const juce::String& version)
{
    juce::String text ("A new version of Kest Arvel is available");
    if (version.isNotEmpty())
        text << " (" << version << ")";
    return text + ".\n\nDo you want to download it?";
}

juce::TextButton* makeButton (const juce::String& name, const juce::String& text, int x, int y)
{
    auto* button = new juce::TextButton (name);
    button->setButtonText (text);
    button->setBounds (x, y, buttonWidth, buttonHeight);
    return button;
}

/** Runs on the check's thread; owner is only carried back to the message thread, and hadOwner tells a notice
    without owner from one whose owner has gone. */
void checkOnWorker (const NewVersionAvailableComponent::EnterModalArgs& args,
                    const juce::Component::SafePointer<juce::Component>& owner, bool hadOwner)
{
    VantorelServer server (VantorelServer::getServiceEndpoint());
    VantorelServer::NewVersionInfo info;
    // A failure is never shown: the client stays silent for the rest of the process.
    if (server.checkForNewVersion (args.productId, build::productVersion, info).failed() || ! info.newVersionAvailable)
        return;

    // The exit request is tested before and after the file is read: a stopping thread skips the
    // disk access, and one told to stop during the read posts no notice.
    if (juce::Thread::currentThreadShouldExit() ||
        ! NewVersionAvailableComponent::isOfferWanted (args.versionCheckFile, args.propertiesFileOptions,
                                                       info.version) ||
        juce::Thread::currentThreadShouldExit())
        return;

    // The lambda holds copies because it can run after this function, and even its thread, has
    // ended.
    juce::MessageManager::callAsync (
        [args, owner, hadOwner, info]
        {
            // The editor the notice belongs to has closed meanwhile.
            if (hadOwner && owner == nullptr)
                return;
            auto* notice = new NewVersionAvailableComponent ("newVersionAvailableComponent", info,
                                                             args.versionCheckFile, args.propertiesFileOptions);
            PluginDialog::showDialog ("New version available", closeButtonOnly, notice,
                                      NewVersionAvailableComponent::productVersionCheckModalId, owner.getComponent(),
                                      nullptr);
        });
}
} // namespace

void NewVersionAvailableComponent::enterModalWindowIfNeeded (const EnterModalArgs& args)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& launcher = args.launcher != nullptr ? *args.launcher : LambdaThreadLauncher::getDefault();
    // Checked at start, with the other files of the user folder, though the check reads it only later.
    guardedChoicesFile (args.versionCheckFile);

    // Made here, on the message thread: the check's thread never touches a component.
    const juce::Component::SafePointer<juce::Component> owner (args.owner);
    const bool hadOwner = args.owner != nullptr;
    auto copy = args;
    copy.owner = nullptr;
    copy.launcher = nullptr;
    launcher.launch (
        { [copy, owner, hadOwner] { checkOnWorker (copy, owner, hadOwner); }, "newVersionCheck", checkStopTimeoutMs });
}

NewVersionAvailableComponent::NewVersionAvailableComponent (const juce::String& name,
                                                            const VantorelServer::NewVersionInfo& offer,
                                                            const juce::File& versionCheckFile,
                                                            const juce::PropertiesFile::Options& options)
    : ComponentContainer (name, true, true)
    , info (offer)
    , choices (std::make_unique<juce::PropertiesFile> (guardedChoicesFile (versionCheckFile), choicesOptions (options)))
{
    auto& theme = *SnowWhiteTheme::getInstance();

    LabelSettings labelSettings;
    labelSettings.justification = juce::Justification::centredTop;
    labelSettings.font = theme.titleFont;
    auto label = createLabel ("textLabel", noticeText (info.version), labelSettings);
    label->setBounds (margin, margin, 500 - 2 * margin, 60);
    auto* textLabel = label.release();
    addComponent (*textLabel, true);

    auto* changelog = new juce::TextEditor ("changelogText");
    changelog->setMultiLine (true, true);
    changelog->setReadOnly (true);
    changelog->setScrollbarsShown (true);
    changelog->setScrollBarThickness (15);
    changelog->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white.withAlpha (0.1f));
    changelog->setColour (juce::TextEditor::textColourId, juce::Colour (0xff413b33));
    changelog->setFont (fontFromTypeface (theme.regularTypeface, 15.0f));
    changelog->setText (info.changelogText, false);
    changelog->setBounds (margin, textLabel->getBottom() + margin, 500 - 2 * margin, 140);
    const bool hasChangelog = info.changelogText.isNotEmpty();
    addComponent (*changelog, hasChangelog);

    const auto buttonsY = hasChangelog ? changelog->getBottom() + margin : textLabel->getBottom() + margin;
    yesButton = makeButton ("yesButton", "Yes", margin, buttonsY);
    yesButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    notNowButton = makeButton ("notNowButton", "Not now", yesButton->getRight() + margin, buttonsY);
    notNowButton->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    skipVersionButton =
        makeButton ("skipVersionButton", "Skip this version", notNowButton->getRight() + margin, buttonsY);
    for (auto* button : { yesButton, notNowButton, skipVersionButton })
    {
        button->addListener (this);
        addComponent (*button, true);
    }

    setInterceptsMouseClicks (false, true);
    setSize (500, buttonsY + buttonHeight + margin);
}

NewVersionAvailableComponent::~NewVersionAvailableComponent()
{
    for (auto* button : { yesButton, notNowButton, skipVersionButton })
        button->removeListener (this);
    // Deleting the file object writes it when a choice changed it.
    choices.reset();
}

juce::String NewVersionAvailableComponent::getChoiceKey (const juce::String& offeredVersion)
{
    // Both versions are part of the key, so an answer holds for that pair alone: skipping 1.3
    // while running 1.2 does not hide an offer of 1.4.
    return juce::String ("nextUpdateFrom_") + build::productVersion + "_To_" + offeredVersion;
}

bool NewVersionAvailableComponent::isOfferWanted (const juce::File& versionCheckFile,
                                                  const juce::PropertiesFile::Options& options,
                                                  const juce::String& offeredVersion)
{
    const juce::PropertiesFile file (guardedChoicesFile (versionCheckFile), choicesOptions (options));
    const auto notBefore = file.getValue (getChoiceKey (offeredVersion)).getLargeIntValue();
    return notBefore >= 0 && juce::Time::currentTimeMillis() >= notBefore;
}

void NewVersionAvailableComponent::buttonClicked (juce::Button* button)
{
    const auto key = getChoiceKey (info.version);
    auto opened = juce::Result::ok();
    if (button == yesButton)
    {
        // Only a web page over https is handed to the browser, whatever the offer holds.
        const auto address = info.downloadUrl.toString (true);
        if (VantorelServer::isOfferAddress (address))
            opened = DialogPresenter::get().openWithSystem (address);
    }
    else if (button == notNowButton)
    {
        choices->setValue (key, juce::String (juce::Time::currentTimeMillis() + postponeMs));
    }
    else if (button == skipVersionButton)
    {
        choices->setValue (key, "-1");
    }
    exitCurrentModalState (1);

    // After the notice has gone, which may take this component with it: only locals from here on.
    if (opened.failed())
    {
        DialogPresenter::Message message;
        message.title = "Open error";
        message.message = opened.getErrorMessage();
        message.lookAndFeel = SnowWhiteTheme::getInstance();
        DialogPresenter::get().showMessageAsync (message);
    }
}
} // namespace vx
