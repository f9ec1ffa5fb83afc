/*
 * Tests Setup without a processor around it: its XML form, its scribble ids and what it sends to
 * the engine. A SetupFixture supplies the catalog and the preferences and is declared before the
 * setups that use them, so that it outlives them. RecordingSetup shows the pushed values, NoiseRun
 * the sound they lead to, and documentWith builds small documents that a restore has to refuse or
 * take in part. One test restores on the main thread while another thread calls process.
 */
#include "dsp/engine/TPublicEffect.h"
#include "framework/core/resources/PreferencesSet.h"
#include "framework/core/state/StateDocument.h"
#include "product/core/processor/Setup.h"
#include "product/core/resources/Catalog.h"
#include "product/core/resources/KestPreferenceIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
/** Records what reaches the engine, then forwards it. */
class RecordingSetup : public Setup
{
public:
    using Setup::Setup;

    struct Push
    {
        juce::String name;
        int engineIndex;
        float value;
    };

    // Records the value before forwarding it, so a Push holds what was sent and not what the
    // engine returned. Virtual calls made while the base class is being built do not arrive here,
    // so the list holds nothing from the constructor and a test has to restore to fill it.
    float setParameter (const vx::ParameterKey& key, int engineIndex, float value) override
    {
        pushes.push_back ({ key.name, engineIndex, value });
        return Setup::setParameter (key, engineIndex, value);
    }

    std::vector<Push> pushes;
};

struct SetupFixture
{
    SetupFixture()
    {
        // Added before a setup is built, because a setup already reads its preferences when it is
        // constructed.
        KestPreferenceIds::addFamilyPreferencesTo (preferences);
        KestPreferenceIds::addProductPreferencesTo (preferences);
    }

    Catalog catalog;
    vx::PreferencesSet preferences;
};

/** Runs noise through the setup in blocks of 512 for the given number of blocks; the input and what came out. */
struct NoiseRun
{
    NoiseRun (::Setup& setup, int blocks, unsigned seed = 1)
    {
        juce::Random random ((juce::int64) seed);
        for (int b = 0; b < blocks; ++b)
        {
            std::vector<float> left (512), right (512);
            for (int i = 0; i < 512; ++i)
            {
                left[(size_t) i] = random.nextFloat() * 0.2f - 0.1f;
                right[(size_t) i] = random.nextFloat() * 0.2f - 0.1f;
            }
            // The input has to be copied before process runs, because outputs and inputs point to
            // the same memory and the noise is overwritten. Each block adds 512 left and then 512
            // right samples, so the last 4096 values are the last four blocks of both channels.
            input.insert (input.end(), left.begin(), left.end());
            input.insert (input.end(), right.begin(), right.end());
            float* outputs[] = { left.data(), right.data() };
            const float* inputs[] = { left.data(), right.data() };
            setup.process (outputs, inputs, 512);
            output.insert (output.end(), left.begin(), left.end());
            output.insert (output.end(), right.begin(), right.end());
        }
    }

    /** The RMS of the last n samples of v. */
    static double rms (const std::vector<float>& v, size_t n)
    {
        // n has to lie between 1 and the size of v. The start index is unsigned, so a larger n
        // would wrap round, and zero would divide by zero.
        double sum = 0.0;
        for (size_t i = v.size() - n; i < v.size(); ++i)
            sum += (double) v[i] * v[i];
        return std::sqrt (sum / (double) n);
    }

    std::vector<float> input, output;
};

// A negative version leaves the attribute out, and withEffect set to false leaves out the effect
// element. The tempo of 97 and scribble 3 are written in every case, so that a test can see what a
// restore took before it failed. The effect element carries only its id and no parameters.
std::unique_ptr<juce::XmlElement> documentWith (const juce::String& tag, int version, bool withEffect,
                                                const juce::String& effectId = "TA_BRNM")
{
    auto xml = std::make_unique<juce::XmlElement> (tag);
    if (version >= 0)
        xml->setAttribute ("version", version);
    xml->setAttribute ("setup_bpm", 97.0);
    auto* scribble = xml->createNewChildElement ("scribbles")->createNewChildElement ("scribble");
    scribble->setAttribute ("id", 3);
    scribble->setAttribute ("text", "from the document");
    if (withEffect)
        xml->createNewChildElement ("effect")->setAttribute ("id", effectId);
    return xml;
}
} // namespace

TEST (Setup, AFreshSetupPushesEveryParameterWithItsEngineIndex)
{
    SetupFixture f;
    RecordingSetup setup (f.catalog, &f.preferences);
    EXPECT_EQ (setup.getBpm(), 120.0f);
    EXPECT_TRUE (setup.getScribbles().empty());

    auto xml = setup.createXml();
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "scribbles");
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 0);
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "effect");

    // A restore pushes every parameter again, now through the recording engine.
    ASSERT_TRUE (setup.restoreFromXml (*xml, static_cast<int> (vx::PluginStateMode::session)).wasOk());
    ASSERT_EQ (setup.pushes.size(), 12u);

    // Both tables are in the order of the pushes. Power goes out first under its own index, 10000,
    // and the other eleven follow as 0 to 10. The values are in user units and not normalised,
    // which is why some exceed 1.
    const int engineIndices[] = { 10000, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    const float values[] = { 1.0f, 1.0f, 5.0f, 5.0f, 5.0f, 1.0f, 1.0f, 5.0f, 0.0f, 4.0f, 0.0f, 0.0f };
    for (size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ (setup.pushes[i].engineIndex, engineIndices[i]) << setup.pushes[i].name;
        EXPECT_EQ (setup.pushes[i].value, values[i]) << setup.pushes[i].name;
    }
}

TEST (Setup, PowerGoesToTheWrapperAndOversamplingFollowsItsPreference)
{
    // The gtest base class has a member called Setup, there to catch a misspelt SetUp. Inside a
    // test body the plain name would find that member, hence the ::Setup here and in the tests
    // below.
    SetupFixture f;
    ::Setup setup (f.catalog, &f.preferences);

    // The switch takes any number and returns the state it settled on: 0.4 counts as off, and 0.5
    // is the lowest value tried that counts as on.
    EXPECT_EQ (setup.setParameter ({ 0, "power" }, 10000, 0.4f), 0.0f);
    EXPECT_EQ (setup.setParameter ({ 0, "power" }, 10000, 0.5f), 1.0f);

    // Switched off, the audio passes untouched whatever the knobs say; switched on, they shape it again.
    auto set = [&setup] (const char* name, float userValue)
    {
        // The push names only the parameter and sends the value the setup holds by then, so the
        // value has to be set first.
        setup.getParameter ({ 0, name })->setUserValue (userValue);
        setup.pushParameterToEngine ({ 0, name });
    };
    // Both knobs are moved well away from neutral before the power goes off. With flat settings,
    // unchanged audio would not show that the switch works.
    set ("high_gain", 9.0f);
    set ("input", 6.0f);
    set ("power", 0.0f);
    const NoiseRun off (setup, 20);
    float largestChange = 0.0f; // only the anti-denormal noise of the order of 1e-10 is added
    for (size_t i = 0; i < off.input.size(); ++i)
        largestChange = std::max (largestChange, std::abs (off.output[i] - off.input[i]));
    EXPECT_LT (largestChange, 1.0e-9f);
    set ("power", 1.0f);
    const NoiseRun on (setup, 20);
    // An input gain of 6 dB is a factor of about 2, so 1.5 leaves room on the low side. Only the
    // last four blocks are measured, when the change from off to on has passed.
    EXPECT_GT (NoiseRun::rms (on.output, 4096), 1.5 * NoiseRun::rms (on.input, 4096)) << "input +6 dB and a high boost";

    // The latency serves as the sign of oversampling: 0 samples without it, 3 with it. No call to
    // the setup stands between a change of the preference and the reading, so the setup has to
    // follow by itself.
    EXPECT_EQ (setup.getLatencySamples (512), 0);
    f.preferences.setValue (KestPreferenceIds::oversamplingEnable, true, 0, true);
    EXPECT_EQ (setup.getLatencySamples (512), 3);
    f.preferences.setValue (KestPreferenceIds::oversamplingEnable, false, 0, true);
    EXPECT_EQ (setup.getLatencySamples (512), 0);

    // A setup built while the preference is on starts oversampled.
    f.preferences.setValue (KestPreferenceIds::oversamplingEnable, true, 0, true);
    ::Setup later (f.catalog, &f.preferences);
    EXPECT_EQ (later.getLatencySamples (512), 3);
}

TEST (Setup, StateRoundTripKeepsParametersTempoAndScribbles)
{
    SetupFixture f;
    ::Setup original (f.catalog, &f.preferences);
    // One stepped parameter, one continuous one and one switch make the trip, each set away from
    // its default so that a lost value would show.
    original.getParameter ({ 0, "mid_gain" })->setIndex (8);
    original.getParameter ({ 0, "output" })->setUserValue (-3.5f);
    original.getParameter ({ 0, "power" })->setBoolValue (false);
    original.setBpm (90.0f);
    const int first = original.addScribble ("boost the kick", { 100, 40 }, 14.0f);
    original.addScribble ("second", { -5, 300 }, 9.5f);
    // A removed id is not given out again: 1 is gone, "third" gets 3, and the next id after the
    // restore is 4. Removing the same id twice is no error but returns false.
    EXPECT_TRUE (original.removeScribble (first));
    EXPECT_FALSE (original.removeScribble (first));
    original.addScribble ("third", { 1, 2 }, 3.0f);

    // Goes through the packed bytes instead of handing the XML straight over, so that a loss in
    // the stored form would show as well.
    juce::MemoryBlock packed;
    vx::StateDocument::pack (*original.createXml(), packed);
    std::unique_ptr<juce::XmlElement> document;
    ASSERT_TRUE (vx::StateDocument::unpack (packed.getData(), packed.getSize(), document).wasOk());

    ::Setup copy (f.catalog, &f.preferences);
    ASSERT_TRUE (copy.restoreFromXml (*document, static_cast<int> (vx::PluginStateMode::session)).wasOk());
    EXPECT_EQ (copy.getParameter ({ 0, "mid_gain" })->getIndex(), 8);
    EXPECT_EQ (copy.getParameter ({ 0, "output" })->getUserValue(), -3.5f);
    EXPECT_FALSE (copy.getParameter ({ 0, "power" })->getBoolValue());
    EXPECT_EQ (copy.getBpm(), 90.0f);
    ASSERT_EQ (copy.getScribbles().size(), 2u);
    EXPECT_EQ (copy.getScribble (2)->text, "second");
    EXPECT_EQ (copy.getScribble (2)->x, -5);
    EXPECT_EQ (copy.getScribble (2)->height, 9.5f);
    EXPECT_EQ (copy.getScribble (3)->text, "third");
    EXPECT_EQ (copy.getNextScribbleId(), 4);

    // Loading a preset leaves the power switch as it is.
    ::Setup presetTarget (f.catalog, &f.preferences);
    ASSERT_TRUE (presetTarget.restoreFromXml (*document, static_cast<int> (vx::PluginStateMode::preset)).wasOk());
    // The document has the power off and a fresh setup has it on, so true shows that the switch
    // was not taken. The mid gain of 8 shows that the rest was.
    EXPECT_TRUE (presetTarget.getParameter ({ 0, "power" })->getBoolValue());
    EXPECT_EQ (presetTarget.getParameter ({ 0, "mid_gain" })->getIndex(), 8);
}

TEST (Setup, RestoreRefusesForeignDocumentsWithTheirMessages)
{
    struct Case
    {
        std::unique_ptr<juce::XmlElement> document;
        const char* message;
    };
    // Each document breaks one condition and meets the others, so the message tells which check
    // refused it.
    Case cases[] = {
        { documentWith ("preset", 1, true), "Wrong tag: \"setup\" expected, got \"preset\" instead" },
        { documentWith ("setup", -1, true), "The preset has been created with a version too old to be loaded" },
        { documentWith ("setup", 2, true), "The preset has been created with a newer version and cannot be loaded" },
        { documentWith ("setup", 1, false), "The preset seems to be malformed" },
        { documentWith ("setup", 1, true, "TA_OTHER"), "This is not a preset for QX27" },
    };

    SetupFixture f;
    for (auto& c : cases)
    {
        ::Setup setup (f.catalog, &f.preferences);
        const auto result = setup.restoreFromXml (*c.document, 0);
        EXPECT_EQ (result.getErrorMessage(), c.message);
        // The notes are taken whatever follows.
        ASSERT_NE (setup.getScribble (3), nullptr) << c.message;
        EXPECT_EQ (setup.getScribble (3)->text, "from the document");
    }

    ::Setup setup (f.catalog, &f.preferences);
    // The tempo, too, is kept although the restore fails for want of an effect element.
    setup.restoreFromXml (*documentWith ("setup", 1, false), 0);
    EXPECT_EQ (setup.getBpm(), 97.0f);
}

TEST (Setup, ScribbleIdsRisePastEveryIdReadAndNeverOverflow)
{
    SetupFixture f;
    ::Setup setup (f.catalog, &f.preferences);

    auto withIds = [] (std::initializer_list<int> ids)
    {
        auto xml = documentWith ("setup", 1, true);
        auto* list = xml->getChildByName ("scribbles");
        // Removes scribble 3, which documentWith puts in, so that the list holds just the given
        // ids and the one entry without an id.
        list->deleteAllChildElements();
        for (int id : ids)
            list->createNewChildElement ("scribble")->setAttribute ("id", id);
        list->createNewChildElement ("scribble")->setAttribute ("text", "no id: skipped");
        return xml;
    };

    setup.restoreFromXml (*withIds ({ 7, 3 }), 0);
    EXPECT_EQ (setup.getScribbles().size(), 2u);
    // The highest id read counts, not the last: 7 came before 3, and the next id is 7 + 1 = 8,
    // where counting on from the last would give 4.
    EXPECT_EQ (setup.addScribble ("next", {}, 10.0f), 8);

    // One more than the largest int would overflow, which is undefined for signed numbers in C++.
    // The test does not fix which ids come instead, only that they are positive and differ. One
    // scribble read and two added make the three counted at the end.
    setup.restoreFromXml (*withIds ({ std::numeric_limits<int>::max() }), 0);
    const int a = setup.addScribble ("after the top id", {}, 10.0f);
    const int b = setup.addScribble ("and another", {}, 10.0f);
    EXPECT_GT (a, 0);
    EXPECT_GT (b, 0);
    EXPECT_NE (a, b);
    EXPECT_EQ (setup.getScribbles().size(), 3u);
}

TEST (Setup, RestoresWhileAudioRunsOnAnotherThread)
{
    SetupFixture f;
    ::Setup setup (f.catalog, &f.preferences);
    ::Setup source (f.catalog, &f.preferences);
    // Both documents are made before the audio thread starts, and after that they are only read.
    source.getParameter ({ 0, "high_gain" })->setIndex (9);
    source.getParameter ({ 0, "input" })->setUserValue (6.0f);
    const auto loud = source.createXml();
    const auto quiet = setup.createXml();

    std::atomic<bool> running { true };
    std::atomic<int> unfinite { 0 };
    std::thread audio (
        [&]
        {
            std::vector<float> left (512, 0.1f), right (512, -0.1f);
            float* outputs[] = { left.data(), right.data() };
            const float* inputs[] = { left.data(), right.data() };
            while (running.load())
            {
                setup.process (outputs, inputs, 512);
                for (size_t i = 0; i < 512; ++i)
                    unfinite += std::isfinite (left[i]) && std::isfinite (right[i]) ? 0 : 1;
                // The output has overwritten the input, so the blocks are filled afresh. Otherwise
                // each round would process the result of the last, and a gain of 6 dB could
                // roughly double the level every time until it was no longer finite.
                std::fill (left.begin(), left.end(), 0.1f);
                std::fill (right.begin(), right.end(), -0.1f);
            }
        });

    int failed = 0;
    // The bound is inclusive on purpose: the 201 restores end with i = 200, which is even and
    // therefore loud. Stopping at 199 would end on the quiet document, and the checks below would
    // fail.
    for (int i = 0; i <= 200; ++i)
        failed += setup.restoreFromXml (i % 2 == 0 ? *loud : *quiet, 0).failed() ? 1 : 0;

    // The thread has to be finished before NoiseRun calls process on the same setup from here.
    running = false;
    audio.join();
    EXPECT_EQ (failed, 0);
    EXPECT_EQ (unfinite.load(), 0);

    // The last restore was the loud one, and the engine plays it as a setup restored without audio does.
    EXPECT_EQ (setup.getParameter ({ 0, "high_gain" })->getIndex(), 9);
    EXPECT_EQ (setup.getParameter ({ 0, "input" })->getUserValue(), 6.0f);
    ::Setup reference (f.catalog, &f.preferences);
    ASSERT_TRUE (reference.restoreFromXml (*loud, 0).wasOk());
    // Both runs use the same default seed and so the same noise. The last 8192 values are the
    // final eight of 100 blocks, late enough for what the threaded run left in the engine to have
    // faded.
    const double played = NoiseRun::rms (NoiseRun (setup, 100).output, 8192);
    const double expected = NoiseRun::rms (NoiseRun (reference, 100).output, 8192);
    EXPECT_NEAR (played, expected, 0.01 * expected);
}

TEST (Setup, ARestoreThatFailsMidwayStillPushesWhatItRestoredToTheEngine)
{
    SetupFixture f;
    RecordingSetup setup (f.catalog, &f.preferences);
    // A complete document from the setup itself, with only its parameter list replaced, so the
    // restore gets past the tag, version and effect checks and fails inside the parameters.
    auto xml = setup.createXml();
    auto* parameters = xml->getChildByName ("effect")->getChildByName ("parameters");
    ASSERT_NE (parameters, nullptr);
    parameters->deleteAllChildElements();
    auto add = [parameters] (const char* name) -> juce::XmlElement&
    {
        auto* p = parameters->createNewChildElement ("parameter");
        p->setAttribute ("name", name);
        return *p;
    };
    // The order is the point of the test: one good parameter before the broken one, which has to
    // be kept, and one after it, which must not be reached.
    add ("high_gain").setAttribute ("user_value", 9.0);
    add ("mid_gain"); // no value: the restore stops here
    add ("input").setAttribute ("user_value", 6.0);

    // Drops what was recorded earlier, so that a push found below has to come from the failing
    // restore.
    setup.pushes.clear();
    const auto result = setup.restoreFromXml (*xml, static_cast<int> (vx::PluginStateMode::session));
    EXPECT_EQ (result.getErrorMessage(), "missing \"user_value\" attribute");
    EXPECT_EQ (setup.getParameter ({ 0, "high_gain" })->getIndex(), 9);
    EXPECT_EQ (setup.getParameter ({ 0, "input" })->getUserValue(), 0.0f) << "nothing after the failure is taken";

    // If the failure skipped the push, the setup would report a high gain of 9 while the engine
    // went on playing the old one.
    const auto pushed = std::find_if (setup.pushes.begin(), setup.pushes.end(),
                                      [] (const RecordingSetup::Push& p) { return p.name == "high_gain"; });
    ASSERT_NE (pushed, setup.pushes.end()) << "the engine never heard the restored high gain";
    EXPECT_EQ (pushed->value, 9.0f);
}
