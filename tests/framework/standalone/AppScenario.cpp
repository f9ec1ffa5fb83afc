/*
 * Builds whole test scenarios on the harness: a Session runs the real program, while OfflineCore
 * runs the same processor inside the test. Audio recorded by recordThroughProgram can be set
 * against OfflineCore::process with align, which finds the delay between the two. Other helpers
 * write settings before a run and decode saved state after it. Both audio paths use 44100 Hz and
 * blocks of 512, and those numbers have to change together.
 */
#include "AppScenario.h"
#include "ScopedEnvironment.h"

#include "framework/core/processor/PluginCore.h"
#include "framework/core/state/StateDocument.h"

#include <csignal>
#include <random>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace vx::test
{
bool showsToolbar (const juce::Image& window)
{
    if (! window.isValid())
        return false;
    // The fill of the previous-preset button, at the window's zoom.
    const auto zoom = (float) window.getWidth() / 680.0f;
    const auto c = window.getPixelAt (juce::roundToInt (60.0f * zoom), juce::roundToInt (20.0f * zoom));
    return std::abs (c.getRed() - 40) <= 2 && std::abs (c.getGreen() - 40) <= 2 && std::abs (c.getBlue() - 40) <= 2;
}

std::unique_ptr<juce::XmlElement> decodeState (const juce::String& base64)
{
    juce::MemoryBlock block;
    // This is JUCE's own base64 form, which starts with the block's size, so text from other
    // encoders does not decode here.
    if (! block.fromBase64Encoding (base64))
        return {};
    std::unique_ptr<juce::XmlElement> xml;
    if (StateDocument::unpack (block.getData(), block.getSize(), xml).failed())
        return {};
    return xml;
}

juce::String stateAttribute (const juce::String& base64, const juce::String& name)
{
    auto xml = decodeState (base64);
    // An attribute that is absent gives an empty string, which keeps it distinct from a state that
    // cannot be decoded.
    return xml != nullptr ? xml->getStringAttribute (name) : juce::String ("<undecodable>");
}

void writeSettings (const juce::File& file, const std::map<juce::String, juce::String>& values)
{
    juce::PropertiesFile::Options options;
    // A negative delay turns off timed saving, so the file is written once, by saveIfNeeded below.
    // Properties already in the file are loaded first and stay unless values replaces them.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile settings (file, options);
    for (const auto& [k, v] : values)
        settings.setValue (k, v);
    settings.saveIfNeeded();
}

void writeZoom (const AppRun& app, int percent)
{
    writeSettings (app.getUserFolder().getChildFile ("preferences.xml"),
                   { { "userScalePercent", juce::String (percent) } });
}

OfflineCore::OfflineCore()
{
    folder.createDirectory();
    // Both overrides are named locals, so they last until the constructor returns and cover the
    // creation of the processor.
    const ScopedEnvironment dataRoot ("KEST_DATA_ROOT", folder.getFullPathName());
    const ScopedEnvironment systemRoot ("KEST_SYSTEM_ROOT", KEST_TEST_STAGE_SHARE);
    processor.reset (createPluginFilter());
}

OfflineCore::~OfflineCore()
{
    // The processor goes first, while its data folder still exists; left to the member's own
    // destruction, it would outlive the folder.
    processor.reset();
    folder.deleteRecursively();
}

PluginCore* OfflineCore::core() const
{
    return dynamic_cast<PluginCore*> (processor.get());
}

juce::String OfflineCore::stateAsBase64()
{
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    return block.toBase64Encoding();
}

std::array<std::vector<float>, 2> OfflineCore::process (const std::vector<float>& signal, int length)
{
    processor->setPlayConfigDetails (2, 2, 44100.0, 512);
    processor->prepareToPlay (44100.0, 512);
    // Integer division makes this 86 whole blocks, 44032 samples, so the signal starts exactly on
    // a block boundary.
    const int lead = 44100 / 512 * 512;
    std::array<std::vector<float>, 2> result;
    result[0].resize ((size_t) length);
    result[1].resize ((size_t) length);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // With a length of 1000 this runs 88 blocks, and the last one covers n from 512 to 1023. The
    // check on n below drops the surplus from 1000 on, as well as the negative n of the lead.
    for (int start = 0; start < lead + length; start += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            const int n = start + i - lead;
            const float x = n >= 0 && n < (int) signal.size() ? signal[(size_t) n] : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
        }
        // Held for each block, as a host does, to keep out code on other threads that takes the
        // same lock.
        const juce::ScopedLock lock (processor->getCallbackLock());
        processor->processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            const int n = start + i - lead;
            if (n >= 0 && n < length)
                for (int ch = 0; ch < 2; ++ch)
                    result[(size_t) ch][(size_t) n] = buffer.getSample (ch, i);
        }
    }
    processor->releaseResources();
    return result;
}

std::vector<float> noise (int length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-0.25f, 0.25f);
    std::vector<float> v ((size_t) length);
    for (auto& x : v)
        x = uniform (random);
    return v;
}

// Tries each lag at which compareLength samples still fit: 4096 recorded and 3000 compared give
// lags 0 to 1096. expected must hold at least compareLength samples. A recording that is too short
// leaves lag at -1.
Alignment align (const std::vector<float>& recorded, const std::vector<float>& expected, int compareLength)
{
    Alignment best;
    for (int lag = 0; lag + compareLength <= (int) recorded.size(); ++lag)
    {
        float err = 0.0f;
        // Stops as soon as this lag is no better than the best so far, which keeps the search
        // affordable. Of equal matches the smallest lag wins.
        for (int n = 0; n < compareLength && err < best.maxError; ++n)
            err = std::max (err, std::abs (recorded[(size_t) (n + lag)] - expected[(size_t) n]));
        if (err < best.maxError)
            best = { lag, err };
    }
    return best;
}

double highBandEnergy (const std::vector<float>& v, int start, int length)
{
    double e = 0.0;
    // Starts one sample in because each step looks back by one. The samples 0, 1, 0 give 2, while
    // a constant signal gives 0.
    for (int n = start + 1; n < start + length; ++n)
    {
        const double d = v[(size_t) n] - v[(size_t) n - 1];
        e += d * d;
    }
    return e;
}

std::unique_ptr<JackLoopClient> recordThroughProgram (const JackServer& server, const std::vector<float>& signal,
                                                      int recordLength)
{
    std::unique_ptr<JackLoopClient> loop;
    {
        // The client reads the server's name when it opens.
        std::vector<std::unique_ptr<ScopedEnvironment>> variables;
        for (const auto& [k, v] : server.environment())
            variables.push_back (std::make_unique<ScopedEnvironment> (k.toRawUTF8(), v));
        loop = std::make_unique<JackLoopClient>();
    }
    // 87 cycles of 512 are 44544 samples, just over a second.
    const int secondOfAudio = 44100 / 512 + 1;
    if (! loop->isOpen() || ! loop->connectTo ("Kest Arvel") || ! loop->waitForCycles (secondOfAudio, 20000))
        return nullptr;
    if (! loop->playAndRecord (signal, recordLength, 20000))
        return nullptr;
    return loop;
}

// The comma expression announces the atoms before the program is launched, as process is
// initialised ahead of the constructor's body.
Session::Session (const AppRun& app, const JackServer& server, bool withSystemFolder)
    : process ((announceWindowManagerAtoms(), app.start (server, withSystemFolder)))
{
    windows = findWindows ("Kest Arvel", 20000);
    // The window shows before the program has drawn into it, and input sent then may be lost: the cases start once
    // the panel is drawn, or once a message the program opened at start stands over it.
    if (windows.size() == 1 && withSystemFolder)
        panelShown = eventually (
            [this]
            {
                if (showsToolbar (captureImage (windows[0])))
                    return true;
                // Searches by pid rather than title: the main window is one result, so a second
                // means that a message is open. Such a message can cover the toolbar pixel, and
                // the wait would otherwise run to its timeout.
                auto shown = juce::StringArray::fromLines (
                    runCommand ({ "xdotool", "search", "--onlyvisible", "--pid", juce::String (process->getPid()) })
                        .trim());
                shown.removeEmptyStrings();
                return shown.size() > 1;
            },
            20000);
}

// Returns the program's exit code, or -1 on a timeout or a death by signal. If the program has
// already ended, nothing is sent and the stored code is returned.
int Session::quit()
{
    process->signal (SIGINT);
    return process->waitForExit (quitTimeoutMs);
}
} // namespace vx::test
