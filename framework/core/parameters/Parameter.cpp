/*
 * Supplies what all parameter kinds share: identity, copying, the XML form and empty texts for
 * kinds that have none. Saving and restoring go through the virtual user value, so a kind with
 * further state brings it up to date in its own setter.
 */
#include "framework/core/parameters/Parameter.h"

namespace vx
{
Parameter::Parameter (int i, const juce::String& n, const juce::String& d)
    : id (i)
    , name (n)
    , displayName (d)
{
}

// Leaves the effect null, so a copy counts as unattached until an effect takes it.
Parameter::Parameter (const Parameter& other)
    : id (other.id)
    , name (other.name)
    , displayName (other.displayName)
    , persistent (other.persistent)
    , excluded (other.excluded)
    , engineIndex (other.engineIndex)
    , effect (nullptr)
{
}

std::unique_ptr<juce::XmlElement> Parameter::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("parameter");
    element->setAttribute ("name", name);
    element->setAttribute ("user_value", static_cast<double> (getUserValue()));
    return element;
}

// Checks tag, name and attribute before touching the value, so a failure leaves the parameter
// unchanged. Success does not tell whether the value changed.
juce::Result Parameter::restoreFromXml (const juce::XmlElement& element)
{
    if (! element.hasTagName ("parameter"))
        return juce::Result::fail ("wrong parameter tag");

    const auto storedName = element.getStringAttribute ("name");
    if (storedName != name)
        return juce::Result::fail ("wrong name: expected \"" + name + "\", got \"" + storedName + "\"");

    if (! element.hasAttribute ("user_value"))
        return juce::Result::fail ("missing \"user_value\" attribute");

    const auto stored = static_cast<float> (element.getDoubleAttribute ("user_value"));
    setUserValue (sanitiseRestoredUserValue (stored));
    return juce::Result::ok();
}

void Parameter::getValueText (bool, juce::String& text) const
{
    // Overwrites the caller's string so that no earlier text remains in it.
    text = {};
}

void Parameter::getUnit (juce::String& unit) const
{
    unit = {};
}

void Parameter::getIndexText (int, juce::String& text) const
{
    text = {};
}
} // namespace vx
