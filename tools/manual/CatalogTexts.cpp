/*
 * Replaces placeholders in the manual's source with texts read from a live effect. expand walks
 * the source line by line and hands each placeholder's body to lookUp, which finds the parameter
 * and asks it for its name, count, settings or default. An empty answer from lookUp is the only
 * error signal between them, and expand turns it into a failure that carries the line number.
 * Ranges are read by moving the effect's own parameter for a moment, so the effect should not be
 * in use elsewhere meanwhile.
 */
#include "CatalogTexts.h"

namespace kest::manual
{
namespace
{
juce::String number (float value, bool withSign)
{
    // Gives two decimals at most: 80 becomes "80.00", then "80." and "80". The test for a point
    // protects the zeros of a whole number, and -0.001, which rounds to "-0.00", would otherwise
    // end as "-0".
    auto text = juce::String (value, 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    if (text == "-0")
        text = "0";
    return withSign && value > 0.0f ? "+" + text : text;
}

juce::String settingText (const vx::Parameter& parameter, int index)
{
    juce::String text;
    parameter.getIndexText (index, text);
    return text;
}

// The range comes from the engine's descriptor, which a parameter reaches only through its effect: so the effect's
// own parameter is moved to the end and put back.
juce::String continuousValue (vx::Parameter& parameter, float normalised)
{
    const auto before = parameter.getUserValue();
    parameter.setNormalisedValue (normalised);
    const auto text = number (parameter.getUserValue(), true);
    parameter.setUserValue (before);
    return text;
}
} // namespace

CatalogTexts::CatalogTexts (vx::Effect& e, const juce::String& v)
    : effect (e)
    , version (v)
{
}

juce::String CatalogTexts::lookUp (const juce::String& placeholder) const
{
    if (placeholder == "version")
        return version;

    const auto kind = placeholder.upToFirstOccurrenceOf (":", false, false);
    // Without a colon the id is empty and kind is the whole body; the check below returns empty
    // for a body such as "name".
    auto* parameter = effect.getParameter (placeholder.fromFirstOccurrenceOf (":", false, false));
    if (parameter == nullptr || ! placeholder.containsChar (':'))
        return {};

    const auto type = parameter->getType();
    const auto isBool = type == vx::Parameter::Type::plainBool || type == vx::Parameter::Type::engineBool;
    const auto steps = parameter->getNumSteps();

    if (kind == "name")
        return parameter->getDisplayName();

    // A continuous parameter has no count, and the empty text makes expand fail.
    if (kind == "count")
        return parameter->isDiscrete() ? juce::String (steps) : juce::String();

    if (kind == "steps")
    {
        if (! parameter->isDiscrete())
            return continuousValue (*parameter, 0.0f) + " to " + continuousValue (*parameter, 1.0f);

        juce::StringArray items;
        for (int i = 0; i < steps; ++i)
            items.add (settingText (*parameter, i));
        return items.joinIntoString (", ");
    }

    if (kind == "default")
    {
        // Both bool types are asked for a bool default, which becomes index 1 or 0 to reach the
        // setting's text.
        if (isBool)
            return settingText (*parameter, parameter->getDefaultBoolValue() ? 1 : 0);
        if (parameter->isDiscrete())
            return settingText (*parameter, parameter->getDefaultIndex());
        return number (parameter->getDefaultUserValue(), true);
    }

    return {};
}

juce::Result CatalogTexts::expand (const juce::String& source, juce::String& out) const
{
    out.clear();
    juce::StringArray lines;
    lines.addLines (source);

    for (int i = 0; i < lines.size(); ++i)
    {
        auto rest = lines[i];
        const auto where = "line " + juce::String (i + 1) + ": ";

        // Comments may talk about placeholders without being filled.
        while (! rest.trimStart().startsWithChar ('%') && rest.containsChar ('{'))
        {
            const auto open = rest.indexOfChar ('{');
            const auto close = rest.indexOfChar (open, '}');
            const auto body = close < 0 ? juce::String() : rest.substring (open + 1, close);
            // A second "{" before the first "}" counts as a missing bracket: in "{a {b}" the body
            // is "a {b".
            if (close < 0 || body.containsChar ('{'))
                return juce::Result::fail (where + "a \"{\" without its \"}\"");

            const auto text = lookUp (body);
            if (text.isEmpty())
                return juce::Result::fail (where + "\"{" + body + "}\" names no parameter text of the product");
            // The inserted text goes straight to out and is not searched again, so a brace in it
            // stays as it is.
            out << rest.substring (0, open) << text;
            rest = rest.substring (close + 1);
        }
        out << rest;
        if (i + 1 < lines.size())
            out << "\n";
    }

    return juce::Result::ok();
}
} // namespace kest::manual
