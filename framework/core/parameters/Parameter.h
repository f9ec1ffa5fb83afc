#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vx
{
class Effect;

/** One named, typed setting of an effect. Every parameter answers as a bool, a normalised value 0..1, a user value
    (in its own unit) and a step index; each kind converts between them by its own rules.

    Parameters are read and set on the message thread.
*/
class Parameter
{
public:
    enum class Type
    {
        engineContinuous = 2,
        plainFloat = 3,
        plainBool = 4,
        engineBool = 5,
        plainDiscrete = 6,
        engineDiscrete = 7
    };

    Parameter (int id, const juce::String& name, const juce::String& displayName);
    virtual ~Parameter() = default;

    /** A copy of the same kind with every field but the owning effect, which is none. */
    virtual std::unique_ptr<Parameter> clone() const = 0;
    virtual Type getType() const = 0;
    virtual bool hasNormalisedValue() const = 0;
    virtual bool isDiscrete() const = 0;

    /** A "parameter" element with the name and the user value. */
    virtual std::unique_ptr<juce::XmlElement> createXml() const;
    virtual juce::Result restoreFromXml (const juce::XmlElement& element);

    /** Setters return whether the stored value changed. */
    virtual bool setBoolValue (bool) { return false; }
    virtual bool setNormalisedValue (float) { return false; }
    virtual bool setUserValue (float) { return false; }
    virtual bool setIndex (int) { return false; }

    virtual bool getBoolValue() const { return false; }
    virtual float getNormalisedValue() const { return 0.0f; }
    virtual float getUserValue() const { return 0.0f; }
    virtual int getIndex() const { return 0; }
    virtual int getNumSteps() const { return 0; }

    virtual bool getDefaultBoolValue() const { return false; }
    virtual float getDefaultNormalisedValue() const { return 0.0f; }
    virtual float getDefaultUserValue() const { return 0.0f; }
    virtual int getDefaultIndex() const { return 0; }

    virtual void getValueText (bool withUnit, juce::String& text) const;
    virtual void getUnit (juce::String& unit) const;
    virtual void getIndexText (int index, juce::String& text) const;

    /** Called once, when an effect takes the parameter. */
    virtual void attachedToEffect() {}

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getDisplayName() const noexcept { return displayName; }
    int getId() const noexcept { return id; }
    void setId (int newId) noexcept { id = newId; }
    bool isPersistent() const noexcept { return persistent; }
    void setPersistent (bool shouldBePersistent) noexcept { persistent = shouldBePersistent; }
    bool isExcluded() const noexcept { return excluded; }
    void setExcluded (bool shouldBeExcluded) noexcept { excluded = shouldBeExcluded; }
    int getEngineIndex() const noexcept { return engineIndex; }
    void setEngineIndex (int index) noexcept { engineIndex = index; }
    Effect* getEffect() const noexcept { return effect; }

protected:
    Parameter (const Parameter& other);

    /** A user value read from a document, made safe for this kind: non-finite values become the default and
        values outside the kind's range are pulled into it. */
    virtual float sanitiseRestoredUserValue (float value) const { return value; }

private:
    friend class Effect;

    int id;
    juce::String name, displayName;
    bool persistent = true;
    bool excluded = false;
    int engineIndex = -1;
    Effect* effect = nullptr;
};
} // namespace vx
