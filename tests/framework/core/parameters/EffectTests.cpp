/*
 * Tests how an effect owns its parameters, how it writes and restores them as XML, and how the
 * catalog hands out copies of registered prototypes. makeEffect supplies a four-parameter effect
 * that mixes excluded, non-persistent and unnumbered parameters. effectElement builds the stored
 * XML that the restore tests feed back in. The restore tests reuse one effect across several
 * restores, so later expectations depend on the values that earlier steps left behind.
 */
#include "framework/core/parameters/BoolParameter.h"
#include "framework/core/parameters/DiscreteParameter.h"
#include "framework/core/parameters/PluginCatalog.h"

#include <gtest/gtest.h>

namespace
{
// The parameters differ on purpose: "power" is excluded, "a" is plain, "b" has a negative engine
// index and "meter" is not persistent. Several tests rely on this mix and on the order of adding,
// so a change here shifts their counts, ids and XML positions.
std::unique_ptr<vx::Effect> makeEffect()
{
    auto e = std::make_unique<vx::PluginCatalog::CatalogEffect> ("TA_TEST", "QX00", 100, 405, juce::String());
    auto power = vx::createEngineBoolParameter (0, "power", "Power", 10000, true, "Off", "On");
    power->setExcluded (true);
    e->addParameter (std::move (power), {});
    e->addParameter (vx::createEngineDiscreteParameter (1, "a", "A", 0, 0, { "x", "y", "z" }), {});
    e->addParameter (vx::createEngineDiscreteParameter (-1, "b", "B", 1, 0, { "x", "y", "z" }), {});
    auto hidden = vx::createEngineDiscreteParameter (3, "meter", "Meter", 2, 0, { "x", "y" });
    hidden->setPersistent (false);
    e->addParameter (std::move (hidden), {});
    return e;
}

std::unique_ptr<juce::XmlElement> effectElement (const juce::String& id,
                                                 std::initializer_list<std::pair<const char*, const char*>> values)
{
    auto e = std::make_unique<juce::XmlElement> ("effect");
    e->setAttribute ("id", id);
    auto* list = e->createNewChildElement ("parameters");
    for (auto& [name, value] : values)
    {
        auto* p = list->createNewChildElement ("parameter");
        if (name != nullptr)
            p->setAttribute ("name", name);
        p->setAttribute ("user_value", value);
    }
    return e;
}
} // namespace

TEST (Effect, CatalogEffectNumbersParametersFromItsBase)
{
    auto e = makeEffect();
    EXPECT_EQ (e->getNumParameters(), 4);
    EXPECT_EQ (e->getParameter (0)->getId(), 100);
    // The id is the base plus the engine index, 100 + 1 here. A negative index is not offset, so
    // "b" keeps -1.
    EXPECT_EQ (e->getParameter ("a")->getId(), 101);
    EXPECT_EQ (e->getParameter ("b")->getId(), -1);
    EXPECT_EQ (e->getParameter ("missing"), nullptr);
    EXPECT_EQ (e->getParameter ("a")->getEffect(), e.get());
    ASSERT_NE (e->getParameterGroup ({}), nullptr);
    EXPECT_EQ (e->getParameterGroup ({})->parameterNames.size(), 4);
}

TEST (Effect, XmlHoldsOnlyPersistentParametersInOrder)
{
    auto xml = makeEffect()->createXml();
    EXPECT_EQ (xml->getStringAttribute ("id"), "TA_TEST");
    auto* list = xml->getChildByName ("parameters");
    ASSERT_NE (list, nullptr);
    // Four parameters less the non-persistent "meter" leave three. The excluded "power" is still
    // written, as exclusion matters only on restore.
    ASSERT_EQ (list->getNumChildElements(), 3);
    EXPECT_EQ (list->getChildElement (0)->getStringAttribute ("name"), "power");
    EXPECT_EQ (list->getChildElement (2)->getStringAttribute ("name"), "b");
}

TEST (Effect, RestoreAppliesKnownParametersAndReportsFaults)
{
    auto e = makeEffect();

    juce::XmlElement bare ("effect");
    bare.setAttribute ("id", "TA_TEST");
    // An element without a "parameters" child is accepted, not treated as a fault.
    EXPECT_TRUE (e->restoreFromXml (bare, 0).wasOk());

    EXPECT_EQ (e->restoreFromXml (*effectElement ("TA_OTHER", {}), 0).getErrorMessage(),
               "Mismatching class id: \"TA_TEST\" expected, got \"TA_OTHER\" instead ");

    EXPECT_TRUE (e->restoreFromXml (*effectElement ("TA_TEST", { { "unknown", "1" }, { "a", "2" } }), 0).wasOk());
    EXPECT_EQ (e->getParameter ("a")->getIndex(), 2);

    // The first failure stops the restore; what came before it stays.
    auto result = e->restoreFromXml (*effectElement ("TA_TEST", { { "b", "1" }, { nullptr, "1" }, { "a", "0" } }), 0);
    EXPECT_EQ (result.getErrorMessage(), "Parameter is missing its \"name\" attribute, which is required");
    EXPECT_EQ (e->getParameter ("b")->getIndex(), 1);
    // "a" still holds the 2 from the restore before, because its entry comes after the nameless
    // one and is never reached.
    EXPECT_EQ (e->getParameter ("a")->getIndex(), 2);
}

TEST (Effect, PresetRestoreLeavesExcludedParametersAlone)
{
    auto e = makeEffect();
    const auto stored = effectElement ("TA_TEST", { { "power", "0" }, { "a", "1" } });

    // The flag skips "power", so it keeps its default of on although the XML says 0. The same
    // element restored with no flags turns it off below.
    EXPECT_TRUE (e->restoreFromXml (*stored, vx::Effect::skipExcludedParameters).wasOk());
    EXPECT_TRUE (e->getParameter ("power")->getBoolValue());
    EXPECT_EQ (e->getParameter ("a")->getIndex(), 1);

    EXPECT_TRUE (e->restoreFromXml (*stored, 0).wasOk());
    EXPECT_FALSE (e->getParameter ("power")->getBoolValue());
}

TEST (PluginCatalog, ClonesAreIndependentAndOutliveTheCatalog)
{
    std::unique_ptr<vx::Effect> clone;
    {
        vx::PluginCatalog catalog;
        catalog.addEffect (makeEffect());
        EXPECT_TRUE (catalog.hasEffect ("TA_TEST"));
        EXPECT_EQ (catalog.createEffect ("TA_NONE"), nullptr);

        clone = catalog.createEffect ("TA_TEST");
        ASSERT_NE (clone, nullptr);
        clone->getParameter ("a")->setIndex (2);
        // A fresh clone still starts at 0, so setting the first clone to 2 did not reach the
        // prototype.
        EXPECT_EQ (catalog.createEffect ("TA_TEST")->getParameter ("a")->getIndex(), 0);
        EXPECT_EQ (clone->getParameter ("a")->getEffect(), clone.get());
        EXPECT_EQ (clone->getParameter ("a")->getId(), 101);
    }

    // The groups are shared with the prototype, which is gone now.
    ASSERT_NE (clone->getParameterGroup ({}), nullptr);
    EXPECT_EQ (clone->getParameterGroup ({})->parameterNames.size(), 4);
}

TEST (PluginCatalog, SecondPrototypeOfAClassIdReplacesTheFirst)
{
    vx::PluginCatalog catalog;
    catalog.addEffect (makeEffect());
    auto replacement = std::make_unique<vx::Effect> ("TA_TEST", "QX01", 405);
    catalog.addEffect (std::move (replacement));
    // The count stays at 1, and the new product code shows that the later prototype won.
    EXPECT_EQ (catalog.getClassIds().size(), 1);
    EXPECT_EQ (catalog.createEffect ("TA_TEST")->getProductCode(), "QX01");
}
