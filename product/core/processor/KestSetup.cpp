/*
 * Passes audio and parameter changes to the engine wrapper and keeps the sticky notes beside it.
 * The constructor leaves effect and engine empty, and the processing methods use engine directly,
 * so it must be set before the first of them is called. The notes live in a map by id, while
 * scribbleIds holds the same ids in order of arrival; adding, removing and restoring must change
 * both together.
 */
#include "product/core/processor/KestSetup.h"

#include "dsp/engine/TPublicEffect.h"

#include <limits>

KestSetup::KestSetup() = default;

KestSetup::~KestSetup()
{
    clearScribbles();
    engine.reset();
    effect.reset();
}

void KestSetup::process (float* const* outputs, const float* const* inputs, int numSamples)
{
    engine->process (const_cast<float**> (outputs), const_cast<const float**> (inputs), numSamples);
}

void KestSetup::prepare (int numInputChannels, int numOutputChannels, float rate)
{
    engine->prepare (numInputChannels, numOutputChannels, rate);
}

void KestSetup::setNumSideChainChannels (int numChannels)
{
    engine->setNumSideInputs (juce::jlimit (0, 2, numChannels));
}

void KestSetup::setTempo (float newBpm)
{
    engine->setTempo (newBpm);
}

int KestSetup::getLatencySamples (int blockSize)
{
    return engine->getLatencySamples (blockSize);
}

float KestSetup::setParameter (const vx::ParameterKey&, int engineIndex, float value)
{
    // Index 10000 goes to setActive instead of a parameter of the engine. The return value is what
    // took effect, so 0.7 comes back as 1.
    if (engineIndex == 10000)
    {
        const bool on = value >= 0.5f;
        engine->setActive (on);
        return on ? 1.0f : 0.0f;
    }
    return engine->setParameter (engineIndex, false, value);
}

void KestSetup::auxiliaryHook()
{
    engine->auxiliaryHook (0, nullptr);
}

int KestSetup::takeScribbleId()
{
    // Counting stops at the maximum, where the increment would overflow.
    if (nextScribbleId < std::numeric_limits<int>::max())
        return nextScribbleId++;

    // Ids from pasted documents can reach the top of the range: reuse the lowest free one.
    int id = 1;
    while (scribbles.count (id) != 0)
        ++id;
    return id;
}

int KestSetup::addScribble (const juce::String& text, juce::Point<int> centre, float height)
{
    auto s = std::make_unique<Scribble>();
    s->id = takeScribbleId();
    s->text = text;
    s->x = centre.x;
    s->y = centre.y;
    s->height = height;
    // Read before the move, which leaves s null.
    const int id = s->id;
    scribbles[id] = std::move (s);
    scribbleIds.add (id);
    return id;
}

bool KestSetup::removeScribble (int id)
{
    auto found = scribbles.find (id);
    if (found == scribbles.end())
        return false;
    scribbles.erase (found);
    scribbleIds.removeFirstMatchingValue (id);
    return true;
}

KestSetup::Scribble* KestSetup::getScribble (int id) const
{
    auto found = scribbles.find (id);
    return found != scribbles.end() ? found->second.get() : nullptr;
}

void KestSetup::clearScribbles()
{
    scribbles.clear();
    scribbleIds.clear();
}

std::unique_ptr<juce::XmlElement> KestSetup::createXml()
{
    auto xml = std::make_unique<juce::XmlElement> ("setup");
    auto* list = xml->createNewChildElement ("scribbles");

    // The map yields ascending ids, so a restored setup lists its notes in that order, not in the
    // order they were added.
    for (auto& [id, s] : scribbles)
    {
        auto* e = list->createNewChildElement ("scribble");
        e->setAttribute ("id", s->id);
        e->setAttribute ("text", s->text);
        e->setAttribute ("x", s->x);
        e->setAttribute ("y", s->y);
        e->setAttribute ("height", static_cast<double> (s->height));
    }

    return xml;
}

juce::Result KestSetup::restoreFromXml (const juce::XmlElement& xml, int)
{
    // Old notes go even when the document has none. nextScribbleId keeps its value, so counting
    // continues past ids handed out earlier.
    clearScribbles();

    if (auto* list = xml.getChildByName ("scribbles"))
    {
        for (auto* e : list->getChildWithTagNameIterator ("scribble"))
        {
            if (! e->hasAttribute ("id"))
                continue;

            auto s = std::make_unique<Scribble>();
            s->id = e->getIntAttribute ("id");
            s->text = e->getStringAttribute ("text");
            s->x = e->getIntAttribute ("x");
            s->y = e->getIntAttribute ("y");
            s->height = static_cast<float> (e->getDoubleAttribute ("height"));

            const int id = s->id;
            // A repeated id replaces the earlier note but keeps its single place in scribbleIds.
            if (scribbles.count (id) == 0)
                scribbleIds.add (id);
            scribbles[id] = std::move (s);

            // The counter only moves up: from 3, an id of 7 makes it 8, and a later id of 2
            // changes nothing. The maximum is stored without adding 1, which sends takeScribbleId
            // to its search for a free id.
            if (id < std::numeric_limits<int>::max())
                nextScribbleId = std::max (nextScribbleId, id + 1);
            else
                nextScribbleId = id;
        }
    }

    return juce::Result::ok();
}
