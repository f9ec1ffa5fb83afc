/*
 * Tests how bool, discrete, float and engine-backed parameters convert between normalised values,
 * user values, indices and display text, and how they are stored as XML. Setters return whether
 * the value really changed, and several tests use that result to pin down rounding and tolerance.
 * The last tests restore single parameters from well-formed, faulty and extreme XML, checking the
 * error texts and that discrete indices stay within their steps.
 */
#include "framework/core/parameters/BoolParameter.h"
#include "framework/core/parameters/DiscreteParameter.h"
#include "framework/core/parameters/Effect.h"
#include "framework/core/parameters/FloatParameter.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// An effect of the equalizer's engine type holding one input-gain parameter (engine index 9, -10..10 dB, linear).
struct GainFixture
{
    // The effect takes ownership of the parameter, so gain is looked up afterwards and is valid
    // only as long as the effect lives. The parameter is added to an effect because its range
    // comes from the effect's engine type.
    GainFixture()
    {
        effect.addParameter (vx::createEngineContinuousParameter (10, "input", "Input Gain", 9, "dB", 0.0f), {});
        gain = effect.getParameter ("input");
    }

    vx::Effect effect { "TA_BRNM", "QX27", 405 };
    vx::Parameter* gain = nullptr;
};

std::unique_ptr<juce::XmlElement> parameterElement (const juce::String& name, const juce::String& userValue)
{
    auto e = std::make_unique<juce::XmlElement> ("parameter");
    e->setAttribute ("name", name);
    e->setAttribute ("user_value", userValue);
    return e;
}
} // namespace

TEST (BoolParameter, ConvertsAtOneHalfAndReportsOnlyRealChanges)
{
    vx::BoolParameter p (1, "bypass", "Bypass", false, "Off", "On");
    // One half counts as on, and the stored value snaps to 1.0. Setting true again therefore
    // reports no change, while 0.4999 switches it off.
    EXPECT_TRUE (p.setNormalisedValue (0.5f));
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);
    EXPECT_FALSE (p.setBoolValue (true));
    EXPECT_TRUE (p.setNormalisedValue (0.4999f));
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);
    // An index above the last step is limited to it, so 7 becomes 1.
    EXPECT_TRUE (p.setIndex (7));
    EXPECT_EQ (p.getIndex(), 1);
    EXPECT_EQ (p.getNumSteps(), 2);

    juce::String text;
    p.getValueText (true, text);
    EXPECT_EQ (text, "On");
    p.getIndexText (0, text);
    EXPECT_EQ (text, "Off");
    EXPECT_EQ (p.getType(), vx::Parameter::Type::plainBool);
}

TEST (DiscreteParameter, MapsNormalisedAndUserValuesToIndices)
{
    vx::DiscreteParameter q (5, "mid_q", "Mid Q", 1, { "Narrow", "Normal", "Wide" });
    EXPECT_EQ (q.getDefaultNormalisedValue(), 0.5f);

    struct Case
    {
        float normalised;
        int index;
    };
    // Three steps span two intervals, so the index is the normalised value times 2, rounded: 0.24
    // gives 0.48 and index 0, while 0.26 gives 0.52 and index 1.
    for (auto c : { Case { 0.24f, 0 }, Case { 0.26f, 1 }, Case { 0.74f, 1 }, Case { 0.76f, 2 }, Case { 1.0f, 2 } })
    {
        q.setNormalisedValue (c.normalised);
        EXPECT_EQ (q.getIndex(), c.index) << c.normalised;
    }

    q.setIndex (1);
    EXPECT_EQ (q.getNormalisedValue(), 0.5f);
    juce::String text;
    q.getValueText (false, text);
    EXPECT_EQ (text, "Normal");
    q.getIndexText (9, text);
    EXPECT_EQ (text, "");

    // User values round to the nearest index: 2.4 goes to 2 and 1.5 goes up to 2. Setting index 2
    // afterwards therefore changes nothing and returns false.
    q.setUserValue (2.4f);
    EXPECT_EQ (q.getIndex(), 2);
    q.setUserValue (1.5f);
    EXPECT_EQ (q.getIndex(), 2);
    EXPECT_FALSE (q.setIndex (2));

    // A single step leaves no interval to divide by, so the normalised value is a fixed 0.5
    // whatever was set.
    vx::DiscreteParameter single (6, "one", "One", 0, { "Only" });
    single.setNormalisedValue (0.9f);
    EXPECT_EQ (single.getIndex(), 0);
    EXPECT_EQ (single.getNormalisedValue(), 0.5f);
}

TEST (EngineContinuousParameter, ConvertsThroughTheEngineDescriptors)
{
    GainFixture f;
    EXPECT_EQ (f.gain->getDefaultNormalisedValue(), 0.5f);
    EXPECT_EQ (f.gain->getNormalisedValue(), 0.5f);

    // The sum is a different float from 0.5, so the false result comes from a tolerance in the
    // comparison, not from rounding. A step of 1e-5 is large enough to count.
    EXPECT_FALSE (f.gain->setNormalisedValue (0.5f + 1e-7f));
    EXPECT_TRUE (f.gain->setNormalisedValue (0.5f + 1e-5f));

    // A user value set directly is kept even beyond the 10 dB limit; only its normalised form is
    // held at 1.0. Restoring from XML does limit the value, as a later test shows.
    EXPECT_TRUE (f.gain->setUserValue (25.0f));
    EXPECT_EQ (f.gain->getUserValue(), 25.0f);
    EXPECT_EQ (f.gain->getNormalisedValue(), 1.0f);

    f.gain->setNormalisedValue (0.25f);
    // A quarter of the way through -10..10 is -10 + 0.25 * 20 = -5.
    EXPECT_FLOAT_EQ (f.gain->getUserValue(), -5.0f);
}

TEST (EngineContinuousParameter, UnknownEngineTypeConvertsToNotAvailable)
{
    vx::Effect other ("OTHER", "XX", 999);
    other.addParameter (vx::createEngineContinuousParameter (0, "gain", "Gain", 9, "dB", 0.0f), {});
    auto* p = other.getParameter ("gain");
    // With no descriptor for the engine type, conversions give -1000, which the "dB" text shows as
    // "-oo".
    EXPECT_EQ (p->getDefaultNormalisedValue(), -1000.0f);
    p->setNormalisedValue (0.3f);
    EXPECT_EQ (p->getUserValue(), -1000.0f);
    juce::String text;
    p->getValueText (true, text);
    EXPECT_EQ (text, "-oo");
}

TEST (FloatParameter, ValueTextsFollowTheUnit)
{
    struct Case
    {
        const char* unit;
        float value;
        bool withUnit;
        const char* text;
    };
    // The withUnit flag can change more than the suffix: 1500 Hz becomes "1.50 kHz" with it but
    // "1500" without, and "%LR" loses its side letter. Short times switch to milliseconds, so
    // 0.015 s reads "15.0 ms".
    const Case cases[] = {
        { "Hz", 1500.0f, true, "1.50 kHz" },   { "Hz", 1500.0f, false, "1500" },
        { "Hz", 250.0f, true, "250 Hz" },      { "s", 0.015f, true, "15.0 ms" },
        { "s", 2.5f, true, "2.50 s" },         { "dB", -1000.0f, true, "-oo" },
        { "dB", -2.5f, true, "-2.5 dB" },      { "dB", -2.5f, false, "-2.5" },
        { "dB-off", -1000.0f, true, "Off" },   { "dB-clip", 0.5f, true, "Off" },
        { "dB-clip", -3.0f, true, "-3.0 dB" }, { "+%", 0.0f, true, "Original" },
        { "+%", 12.0f, true, "+12 %" },        { "%LR", -20.0f, true, "L 20.0" },
        { "%LR", -20.0f, false, "20.0" },      { "%LR", 0.0f, true, "0" },
        { "%LR", 5.0f, true, "R 5.00" },       { "volts", 2.0f, true, "2.0 V" },
        { "ms", 5.0f, true, "5.00 ms" },       { "", 5.0f, true, "5.00" },
        { "Qs", 0.7f, true, "0.70" },
    };

    for (const auto& c : cases)
    {
        // The value under test is passed as the starting value, so no setter or range conversion
        // comes between it and the text.
        vx::FloatParameter p (0, "p", "P", c.unit, c.value);
        juce::String text;
        p.getValueText (c.withUnit, text);
        EXPECT_EQ (text, c.text) << c.unit << " " << c.value;
    }
}

TEST (Parameter, RestoreReportsEachFaultAndKeepsTheValue)
{
    vx::DiscreteParameter p (1, "high_freq", "High Freq", 1, { "7", "10", "14" });

    juce::XmlElement wrongTag ("param");
    EXPECT_EQ (p.restoreFromXml (wrongTag).getErrorMessage(), "wrong parameter tag");

    EXPECT_EQ (p.restoreFromXml (*parameterElement ("low_freq", "2")).getErrorMessage(),
               "wrong name: expected \"high_freq\", got \"low_freq\"");

    juce::XmlElement noValue ("parameter");
    noValue.setAttribute ("name", "high_freq");
    EXPECT_EQ (p.restoreFromXml (noValue).getErrorMessage(), "missing \"user_value\" attribute");
    // None of the three failed restores touched the starting index of 1.
    EXPECT_EQ (p.getIndex(), 1);

    EXPECT_TRUE (p.restoreFromXml (*parameterElement ("high_freq", "2")).wasOk());
    EXPECT_EQ (p.getIndex(), 2);
    // Text that is not a number reads as 0, so this restore succeeds and selects the first step
    // instead of reporting a fault.
    EXPECT_TRUE (p.restoreFromXml (*parameterElement ("high_freq", "rubbish")).wasOk());
    EXPECT_EQ (p.getIndex(), 0);
}

TEST (Parameter, RestoredValuesFromOutsideStayInRange)
{
    GainFixture f;
    vx::DiscreteParameter choice (1, "lpf", "LPF", 4, { "6.3", "9", "12.5", "16", "Bypass" });
    vx::BoolParameter power (0, "power", "Power", true, "Off", "On");

    struct Case
    {
        const char* text;
        float gain;
        int index;
    };
    // The expected gain and index are compared only for the two finite texts, which must land on
    // the ends of the range. For "nan" and "inf" the test asks only for a finite gain and a valid
    // index.
    for (auto c :
         { Case { "1e30", 10.0f, 4 }, Case { "-1e30", -10.0f, 0 }, Case { "nan", 0.0f, 4 }, Case { "inf", 0.0f, 4 } })
    {
        // Both values are reset so that each case starts from the same state and cannot pass on
        // what the previous one left.
        f.gain->setUserValue (0.0f);
        choice.setIndex (4);
        EXPECT_TRUE (f.gain->restoreFromXml (*parameterElement ("input", c.text)).wasOk());
        EXPECT_TRUE (choice.restoreFromXml (*parameterElement ("lpf", c.text)).wasOk());
        EXPECT_TRUE (power.restoreFromXml (*parameterElement ("power", c.text)).wasOk());
        EXPECT_TRUE (std::isfinite (f.gain->getUserValue()));
        if (std::string (c.text) != "nan" && std::string (c.text) != "inf")
        {
            EXPECT_EQ (f.gain->getUserValue(), c.gain) << c.text;
            EXPECT_EQ (choice.getIndex(), c.index) << c.text;
        }
        EXPECT_GE (choice.getIndex(), 0);
        EXPECT_LE (choice.getIndex(), 4);
    }
}

TEST (Parameter, XmlCarriesNameAndUserValue)
{
    GainFixture f;
    f.gain->setUserValue (-2.5f);
    auto xml = f.gain->createXml();
    EXPECT_EQ (xml->getTagName(), "parameter");
    EXPECT_EQ (xml->getStringAttribute ("name"), "input");
    // -2.5 has an exact binary form, so comparing the parsed double for equality is reliable here.
    EXPECT_EQ (xml->getDoubleAttribute ("user_value"), -2.5);
    EXPECT_EQ (xml->getNumAttributes(), 2);
}
