/*
 * Owns an effect's parameters in order and indexes them by name, and copies, saves and restores
 * them as a set. The vector holds ownership; the name map holds plain pointers into it, so both
 * must change together. A parameter learns its effect before its attachedToEffect hook runs,
 * because the hook may need the effect's engine type.
 */
#include "framework/core/parameters/Effect.h"

namespace vx
{
Effect::Effect (const juce::String& c, const juce::String& p, int t)
    : classId (c)
    , productCode (p)
    , engineType (t)
{
}

Effect::~Effect()
{
    // Destroys the parameters last to first, an order that the vector's own destructor does not
    // promise.
    while (! parameters.empty())
        parameters.pop_back();
}

Effect::ParameterGroup& Effect::addParameterGroup (const juce::String& groupName, const juce::String& text)
{
    // An existing group keeps its text and the new one is ignored, so a group that needs a text
    // must be added before its first parameter.
    if (auto found = groupsByName.find (groupName); found != groupsByName.end())
        return *found->second;

    auto group = std::make_shared<ParameterGroup>();
    group->name = groupName;
    group->text = text;
    groups.push_back (group);
    groupsByName[groupName] = group;
    return *group;
}

const Effect::ParameterGroup* Effect::getParameterGroup (const juce::String& groupName) const
{
    auto found = groupsByName.find (groupName);
    return found != groupsByName.end() ? found->second.get() : nullptr;
}

void Effect::addParameter (std::unique_ptr<Parameter> parameter, const juce::String& groupName)
{
    jassert (parameter != nullptr);
    auto* p = parameter.get();

    // A parameter that already has an effect keeps it, and its hook is not run again.
    const bool attach = p->effect == nullptr;
    if (attach)
        p->effect = this;

    parametersByName[p->getName()] = p;
    parameters.push_back (std::move (parameter));
    addParameterGroup (groupName, {}).parameterNames.add (p->getName());

    if (attach)
        p->attachedToEffect();
}

Parameter* Effect::getParameter (const juce::String& name) const
{
    auto found = parametersByName.find (name);
    return found != parametersByName.end() ? found->second : nullptr;
}

// Builds a plain Effect whatever the source's class. The group lists already hold the names, so
// the parameters bypass addParameter; a parameter added to a clone later also shows up in the
// prototype's group.
std::unique_ptr<Effect> Effect::clone() const
{
    auto copy = std::make_unique<Effect> (classId, productCode, engineType);
    copy->groups = groups;
    copy->groupsByName = groupsByName;

    for (auto& p : parameters)
    {
        auto c = p->clone();
        c->effect = copy.get();
        copy->parametersByName[c->getName()] = c.get();
        auto* raw = c.get();
        copy->parameters.push_back (std::move (c));
        raw->attachedToEffect();
    }

    return copy;
}

std::unique_ptr<juce::XmlElement> Effect::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("effect");
    element->setAttribute ("id", classId);
    auto* list = element->createNewChildElement ("parameters");

    for (auto& p : parameters)
        if (p->isPersistent())
            list->addChildElement (p->createXml().release());

    return element;
}

// Unknown names are skipped and parameters absent from the element keep their values. A failure
// part-way returns at once, leaving the parameters before it already restored.
juce::Result Effect::restoreFromXml (const juce::XmlElement& effectElement, int flags)
{
    const auto storedId = effectElement.getStringAttribute ("id");
    if (storedId != classId)
        return juce::Result::fail ("Mismatching class id: \"" + classId + "\" expected, got \"" + storedId +
                                   "\" instead ");

    auto* list = effectElement.getChildByName ("parameters");
    if (list == nullptr)
        return juce::Result::ok();

    for (auto* child : list->getChildWithTagNameIterator ("parameter"))
    {
        if (! child->hasAttribute ("name"))
            return juce::Result::fail ("Parameter is missing its \"name\" attribute, which is required");

        auto* p = getParameter (child->getStringAttribute ("name"));
        if (p == nullptr)
            continue;

        if ((flags & skipExcludedParameters) != 0 && p->isExcluded())
            continue;

        auto result = p->restoreFromXml (*child);
        if (result.failed())
            return result;
    }

    return juce::Result::ok();
}
} // namespace vx
