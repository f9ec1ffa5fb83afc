/*
 * Passes audio, tempo and parameter calls straight on to the engine wrapper, and keeps the sticky
 * notes beside it. The constructor here leaves engine and effect empty, so a derived class must
 * fill engine before the first forwarded call, which dereferences it. Notes live in a map by id,
 * with an array of the same ids in order of arrival; adding, removing, clearing and restoring must
 * change both together. New notes are brought within the caps, while a restored document beyond a
 * cap is refused.
 */
#include "product/core/processor/KestSetup.h"

#include "dsp/engine/TPublicEffect.h"

#include <cmath>
#include <limits>
#include <vector>

KestSetup::KestSetup() = default;

KestSetup::~KestSetup()
{
    // The engine goes before the effect, which is also the order the reversed member declarations
    // would give.
    clearScribbles();
    engine.reset();
    effect.reset();
}

void KestSetup::process (float* const* outputs, const float* const* inputs, int numSamples)
{
    // The casts drop only the constness of the pointer arrays; the input samples stay const for
    // the engine.
    engine->process (const_cast<float**> (outputs), const_cast<const float**> (inputs), numSamples);
}

void KestSetup::prepare (int numInputChannels, int numOutputChannels, float rate)
{
    engine->prepare (numInputChannels, numOutputChannels, rate);
}

void KestSetup::setNumSideChainChannels (int numChannels)
{
    // At most two side channels reach the engine: 6 becomes 2 and -1 becomes 0.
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
    // This index is no engine parameter but the power switch. The returned value is the one
    // applied, so 0.7 comes back as 1 and 0.2 as 0.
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

// Below the top of the range the counter only climbs, so a removed id is not handed out again:
// after 1, 2, 3 and the removal of 3, the next is 4.
int KestSetup::takeScribbleId()
{
    if (nextScribbleId < std::numeric_limits<int>::max())
        return nextScribbleId++;

    // Ids from pasted documents can reach the top of the range: reuse the lowest free one.
    int id = 1;
    // Ends by 256 at the latest, because addScribble lets at most 255 notes exist when it asks for
    // an id.
    while (scribbles.count (id) != 0)
        ++id;
    return id;
}

juce::String KestSetup::cappedScribbleText (const juce::String& text)
{
    return text.length() > maximumScribbleTextLength ? text.substring (0, maximumScribbleTextLength) : text;
}

juce::Point<int> KestSetup::clampedScribbleCentre (juce::Point<int> centre)
{
    return { juce::jlimit (-maximumScribbleCoordinate, maximumScribbleCoordinate, centre.x),
             juce::jlimit (-maximumScribbleCoordinate, maximumScribbleCoordinate, centre.y) };
}

float KestSetup::clampedScribbleHeight (float height)
{
    // Infinity gives 0 as well, not the maximum; only finite heights are clamped, so 2000 becomes
    // 1000.
    return std::isfinite (height) ? juce::jlimit (0.0f, maximumScribbleHeight, height) : 0.0f;
}

int KestSetup::addScribble (const juce::String& text, juce::Point<int> centre, float height)
{
    // The counter starts at 1 and never falls, so 0 is free to mean that no note was added.
    if (! canAddScribble())
        return 0;

    auto s = std::make_unique<Scribble>();
    s->id = takeScribbleId();
    s->text = cappedScribbleText (text);
    centre = clampedScribbleCentre (centre);
    s->x = centre.x;
    s->y = centre.y;
    s->height = clampedScribbleHeight (height);
    // Copied out first, since s is empty once the map has taken the note.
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

// The setup keeps ownership. The pointer survives the adding of other notes, but not the removal
// of this one, nor a restore, which replaces all notes.
KestSetup::Scribble* KestSetup::getScribble (int id) const
{
    auto found = scribbles.find (id);
    return found != scribbles.end() ? found->second.get() : nullptr;
}

// Leaves nextScribbleId alone, so notes added after a restore do not take up ids used before it.
void KestSetup::clearScribbles()
{
    scribbles.clear();
    scribbleIds.clear();
}

std::unique_ptr<juce::XmlElement> KestSetup::createXml()
{
    auto xml = std::make_unique<juce::XmlElement> ("setup");
    auto* list = xml->createNewChildElement ("scribbles");

    // Walks the map, so notes are written by ascending id; the order in which they were added is
    // not stored.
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

namespace
{
/** A number attribute of a note: 0 when missing, else the text's value when it is a finite number from lowest to
    highest (the toolkit's reading takes what it can, so "12.5" gives 12.5 and "abc" 0). */
juce::Result readScribbleNumber (const juce::XmlElement& e, const char* attribute, int lowest, int highest,
                                 const juce::String& what, double& value)
{
    value = 0.0;
    if (! e.hasAttribute (attribute))
        return juce::Result::ok();
    value = e.getStringAttribute (attribute).getDoubleValue();
    if (std::isfinite (value) && value >= (double) lowest && value <= (double) highest)
        return juce::Result::ok();
    // Quotes no more than 32 characters of the value, which keeps the message short however long
    // the attribute is.
    return juce::Result::fail (what + " (" + e.getStringAttribute (attribute).substring (0, 32).quoted() +
                               ") is not a number from " + juce::String (lowest) + " to " + juce::String (highest));
}

// Fills s from one element, refusing values beyond a cap where addScribble would cut or clamp
// them.
juce::Result readScribble (const juce::XmlElement& e, KestSetup::Scribble& s)
{
    s.id = e.getIntAttribute ("id");
    const auto note = "Sticky note " + juce::String (s.id) + "'s ";

    s.text = e.getStringAttribute ("text");
    if (s.text.length() > KestSetup::maximumScribbleTextLength)
        return juce::Result::fail (note + "text is " + juce::String (s.text.length()) +
                                   " characters long; a note's text may have at most " +
                                   juce::String (KestSetup::maximumScribbleTextLength));

    constexpr int reach = KestSetup::maximumScribbleCoordinate;
    double x = 0.0, y = 0.0, height = 0.0;
    // All three readings happen while the list is built, before the loop looks at any; the first
    // failure in the order x, y, height is the one reported.
    for (const auto& read :
         { readScribbleNumber (e, "x", -reach, reach, note + "x position", x),
           readScribbleNumber (e, "y", -reach, reach, note + "y position", y),
           readScribbleNumber (e, "height", 0, (int) KestSetup::maximumScribbleHeight, note + "height", height) })
        if (read.failed())
            return read;

    // The range check above makes these casts well defined; fractions are dropped, so 12.9 becomes
    // 12.
    s.x = (int) x;
    s.y = (int) y;
    s.height = (float) height;
    return juce::Result::ok();
}
} // namespace

juce::Result KestSetup::restoreFromXml (const juce::XmlElement& xml, int)
{
    // Every note is read before any is replaced, so that a document beyond a cap leaves the notes as they were.
    std::vector<std::unique_ptr<Scribble>> read;
    if (auto* list = xml.getChildByName ("scribbles"))
    {
        // Counts elements without an id too, although they are skipped below: 257 elements are
        // refused even if some would not become notes.
        int count = 0;
        for ([[maybe_unused]] auto* e : list->getChildWithTagNameIterator ("scribble"))
            ++count;
        if (count > maximumScribbles)
            return juce::Result::fail ("The state holds " + juce::String (count) +
                                       " sticky notes; a state may hold at most " + juce::String (maximumScribbles));

        for (auto* e : list->getChildWithTagNameIterator ("scribble"))
        {
            if (! e->hasAttribute ("id"))
                continue;
            auto s = std::make_unique<Scribble>();
            if (auto checked = readScribble (*e, *s); checked.failed())
                return checked;
            read.push_back (std::move (s));
        }
    }

    // Nothing from here on refuses the document. One without a "scribbles" element arrives here
    // with an empty list and so clears the notes.
    clearScribbles();
    for (auto& s : read)
    {
        const int id = s->id;
        // For a repeated id the last note wins but keeps the first one's place: ids 5, 2, 5 give
        // the order 5, 2 with the third element's note under 5.
        if (scribbles.count (id) == 0)
            scribbleIds.add (id);
        scribbles[id] = std::move (s);

        // Keeps the counter above every id read, so ids 3 and 7 make it at least 8. The top id is
        // taken as it is, because adding 1 would overflow; takeScribbleId then searches for a free
        // id.
        if (id < std::numeric_limits<int>::max())
            nextScribbleId = std::max (nextScribbleId, id + 1);
        else
            nextScribbleId = id;
    }

    return juce::Result::ok();
}
