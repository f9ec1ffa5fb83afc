/*
 * Keeps a choice from a list of texts as an index and converts it to and from the normalised range
 * by the number of items.
 */
#include "framework/core/parameters/DiscreteParameter.h"

#include <cmath>

namespace vx
{
DiscreteParameter::DiscreteParameter (int i, const juce::String& n, const juce::String& d, int def,
                                      const juce::StringArray& itemTexts)
    : Parameter (i, n, d)
    , items (itemTexts)
    , defaultIndex (def)
    , index (def)
{
}

std::unique_ptr<Parameter> DiscreteParameter::clone() const
{
    return std::unique_ptr<Parameter> (new DiscreteParameter (*this));
}

bool DiscreteParameter::store (int i)
{
    if (i == index)
        return false;
    index = i;
    return true;
}

bool DiscreteParameter::setNormalisedValue (float x)
{
    const int n = items.size();
    // Adding 0.5 rounds to the nearest item: with four items, 0.4 gives 1.2 + 0.5 = 1.7, so index
    // 1. The input is expected within 0 to 1.
    return store (n <= 1 ? 0 : static_cast<int> (static_cast<float> (n - 1) * x + 0.5f));
}

float DiscreteParameter::indexToNormalised (int i) const
{
    const int n = items.size();
    // With one item or none there is no range to divide by, so the middle is reported. With four
    // items, index 1 gives a third.
    return n <= 1 ? 0.5f : static_cast<float> (i) / static_cast<float> (n - 1);
}

void DiscreteParameter::getValueText (bool, juce::String& text) const
{
    // StringArray returns an empty text for an index outside the list.
    text = items[index];
}

void DiscreteParameter::getIndexText (int i, juce::String& text) const
{
    text = items[i];
}

float DiscreteParameter::sanitiseRestoredUserValue (float v) const
{
    if (! std::isfinite (v))
        return static_cast<float> (defaultIndex);
    // The inner jmax keeps the upper bound at 0 for an empty list, so the limits stay in order.
    // With four items, 9 becomes 3.
    return juce::jlimit (0.0f, static_cast<float> (juce::jmax (0, items.size() - 1)), v);
}

std::unique_ptr<Parameter> EngineDiscreteParameter::clone() const
{
    // Overridden again so that the copy keeps its engine type.
    return std::unique_ptr<Parameter> (new EngineDiscreteParameter (*this));
}

std::unique_ptr<EngineDiscreteParameter> createEngineDiscreteParameter (int id, const juce::String& name,
                                                                        const juce::String& displayName,
                                                                        int engineIndex, int defaultIndex,
                                                                        const juce::StringArray& items)
{
    auto p = std::make_unique<EngineDiscreteParameter> (id, name, displayName, defaultIndex, items);
    p->setEngineIndex (engineIndex);
    return p;
}
} // namespace vx
