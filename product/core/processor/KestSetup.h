#pragma once

#include "framework/core/parameters/Effect.h"
#include "framework/core/processor/PluginSetup.h"

#include <map>
#include <memory>

class TPublicEffect;

/** The product family's setup: one catalog effect, one engine wrapper and the sticky notes. The setup is its own
    engine; parameter pushes, tempo and power reach the wrapper from the message thread while the audio thread
    processes.
*/
class KestSetup : public vx::PluginSetup, public vx::PluginSetup::Engine
{
public:
    /** One sticky note: its text, its centre in editor coordinates and its text height in pixels. */
    struct Scribble
    {
        int id = 0;
        juce::String text;
        int x = 0, y = 0;
        float height = 0.0f;
    };

    // Caps on the notes a state may carry, each near what the interface makes and well above what it has stored: a
    // state beyond one is refused, and the note operations keep within them.

    /** Notes in one state: several times as many as fit on the panel side by side. */
    static constexpr int maximumScribbles = 256;
    /** Characters of a note's text: twice what the text dialog takes. */
    static constexpr int maximumScribbleTextLength = 64;
    /** A note's centre lies within this distance of the editor's origin along either axis. */
    static constexpr int maximumScribbleCoordinate = 100000;
    /** A note's stored height lies from 0 to this; drawing clamps it to 17..42. */
    static constexpr float maximumScribbleHeight = 1000.0f;

    KestSetup();
    ~KestSetup() override;

    void process (float* const* outputs, const float* const* inputs, int numSamples) override;
    void prepare (int numInputChannels, int numOutputChannels, float sampleRate) override;
    void setNumSideChainChannels (int numChannels) override;
    void setTempo (float bpm) override;
    int getLatencySamples (int blockSize) override;
    float setParameter (const vx::ParameterKey& key, int engineIndex, float value) override;
    void auxiliaryHook() override;

    vx::PluginSetup::Engine* getEngine() override { return this; }

    std::unique_ptr<juce::XmlElement> createXml() override;
    juce::Result restoreFromXml (const juce::XmlElement& xml, int mode) override;

    /** The new note's id, or 0 when the setup already holds maximumScribbles notes; the values are brought within
        the caps. */
    int addScribble (const juce::String& text, juce::Point<int> centre, float height);
    bool canAddScribble() const noexcept { return (int) scribbles.size() < maximumScribbles; }
    /** The values as a note keeps them: the text cut to its cap, the centre and height clamped into their ranges
        (a height that is no number becomes 0). */
    static juce::String cappedScribbleText (const juce::String& text);
    static juce::Point<int> clampedScribbleCentre (juce::Point<int> centre);
    static float clampedScribbleHeight (float height);
    bool removeScribble (int id);
    Scribble* getScribble (int id) const;

    /** The notes in ascending id order. */
    const std::map<int, std::unique_ptr<Scribble>>& getScribbles() const noexcept { return scribbles; }
    /** The notes' ids in the order they were added or read. */
    const juce::Array<int>& getScribbleIds() const noexcept { return scribbleIds; }
    int getNextScribbleId() const noexcept { return nextScribbleId; }

    vx::Effect* getEffect() const noexcept { return effect.get(); }
    TPublicEffect* getPublicEffect() const noexcept { return engine.get(); }

protected:
    std::unique_ptr<vx::Effect> effect;
    std::unique_ptr<TPublicEffect> engine;

private:
    void clearScribbles();
    int takeScribbleId();

    std::map<int, std::unique_ptr<Scribble>> scribbles;
    juce::Array<int> scribbleIds;
    int nextScribbleId = 1;
};
