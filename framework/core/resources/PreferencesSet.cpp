#include "framework/core/resources/PreferencesSet.h"

#include "framework/core/utilities/SafeJsonReader.h"

namespace vx
{
// Saving comes first because it needs the open file; it also writes values that were set with a
// negative delay.
PreferencesSet::~PreferencesSet()
{
    save();
    propertiesFile.reset();
    listeners.clear();
}

// Does not look in the file or tell listeners, so stored values take effect only with a load()
// after registration.
void PreferencesSet::addPreference (int id, const juce::String& key, const juce::var& defaultValue, bool saveNow)
{
    keys[id] = key;
    values[id] = defaultValue;
    if (saveNow)
        save();
}

const juce::var& PreferencesSet::getValue (int id) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const juce::var none;
    const auto found = values.find (id);
    return found != values.end() ? found->second : none;
}

bool PreferencesSet::setValueWithSaveDelay (int id, const juce::var& value, int saveDelayMs, bool notify)
{
    const auto found = values.find (id);
    if (found == values.end())
        return false;
    // The type is compared too because juce::var treats 1 and true as equal; replacing int 1 with
    // true therefore counts as a change.
    if (found->second.hasSameTypeAs (value) && found->second == value)
        return false;

    found->second = value;
    // A negative delay leaves a running timer alone, so a delayed save already pending will write
    // this value as well.
    if (saveDelayMs == 0)
        save();
    else if (saveDelayMs > 0)
        startTimer (saveDelayMs);

    if (notify)
    {
        // A snapshot, so listeners may remove themselves (or others, who are then skipped) while they are called.
        const auto snapshot = listeners;
        for (int i = snapshot.size(); --i >= 0;)
            if (listeners.contains (snapshot.getUnchecked (i)))
                snapshot.getUnchecked (i)->preferenceChanged (*this, id);
    }
    return true;
}

bool PreferencesSet::setValue (int id, const juce::var& value, int save, bool notify)
{
    // For example, save 501 becomes a delay of 500 ms, 1 becomes 0 (at once) and 0 becomes -1
    // (memory only).
    return setValueWithSaveDelay (id, value, save - 1, notify);
}

void PreferencesSet::setFile (const juce::File* file)
{
    // Destroying the old properties file writes its pending changes, so this happens before a new
    // one reads what may be the same file.
    propertiesFile.reset();
    if (file == nullptr)
        return;

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative time turns off the properties file's own delayed saving, leaving the timing to
    // this set.
    options.millisecondsBeforeSaving = -1;
    propertiesFile = std::make_unique<juce::PropertiesFile> (*file, options);
}

void PreferencesSet::load()
{
    if (propertiesFile == nullptr)
        return;

    for (const auto& [id, key] : keys)
        if (propertiesFile->containsKey (key))
            // Plain values, not only objects and arrays: read as juce::JSON::fromString reads them.
            values[id] = SafeJsonReader::fromString (propertiesFile->getValue (key));
}

void PreferencesSet::save()
{
    // A juce::Timer repeats until stopped, so this also makes the delayed save fire once when
    // called from timerCallback().
    stopTimer();
    if (propertiesFile == nullptr)
        return;

    for (const auto& [id, value] : values)
    {
        const auto key = keys.find (id);
        if (key != keys.end())
            propertiesFile->setValue (key->second, juce::JSON::toString (value));
    }
    propertiesFile->saveIfNeeded();
}

void PreferencesSet::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void PreferencesSet::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void PreferencesSet::timerCallback()
{
    save();
}

PreferencesSet::Carer::Carer (PreferencesSet& s)
    : set (s)
{
    set.addListener (this);
}

PreferencesSet::Carer::~Carer()
{
    set.removeListener (this);
}

PreferencesSet::SinglePreferenceCarer::SinglePreferenceCarer (PreferencesSet& s, int id)
    : Carer (s)
    , preferenceId (id)
{
}

void PreferencesSet::SinglePreferenceCarer::preferenceChanged (PreferencesSet&, int id)
{
    // Goes through refresh() rather than applyPreferenceValue(), so a carer that overrides
    // refresh() is respected.
    if (id == preferenceId)
        refresh();
}

void PreferencesSet::SinglePreferenceCarer::writeValue (const juce::var& value)
{
    // The notification also reaches this carer; the widget carers apply it with
    // dontSendNotification, which keeps the write from starting another one.
    set.setValueWithSaveDelay (preferenceId, value, saveOnChange ? 0 : -1, true);
}

PreferencesSet::ComboBoxCarer::ComboBoxCarer (PreferencesSet& s, int id, juce::ComboBox& box)
    : SinglePreferenceCarer (s, id)
    , comboBox (box)
{
    comboBox.addListener (this);
}

PreferencesSet::ComboBoxCarer::~ComboBoxCarer()
{
    comboBox.removeListener (this);
}

void PreferencesSet::ComboBoxCarer::applyPreferenceValue()
{
    // An unregistered id yields a void var, which converts to 0: the first item by index, or no
    // selection by item id.
    const int value = set.getValue (preferenceId);
    if (useItemIds)
        comboBox.setSelectedId (value, juce::dontSendNotification);
    else
        comboBox.setSelectedItemIndex (value, juce::dontSendNotification);
}

void PreferencesSet::ComboBoxCarer::comboBoxChanged (juce::ComboBox*)
{
    writeValue (useItemIds ? comboBox.getSelectedId() : comboBox.getSelectedItemIndex());
}

PreferencesSet::SwitchCarer::SwitchCarer (PreferencesSet& s, int id, juce::Button& b, const juce::var& off,
                                          const juce::var& on)
    : SinglePreferenceCarer (s, id)
    , button (b)
    , offValue (off)
    , onValue (on)
{
    button.addListener (this);
}

PreferencesSet::SwitchCarer::~SwitchCarer()
{
    button.removeListener (this);
}

void PreferencesSet::SwitchCarer::applyPreferenceValue()
{
    const auto& value = set.getValue (preferenceId);
    // The on value is tested first, so it wins if both values compare equal.
    if (value == onValue)
        button.setToggleState (true, juce::dontSendNotification);
    else if (value == offValue)
        button.setToggleState (false, juce::dontSendNotification);
}

void PreferencesSet::SwitchCarer::buttonClicked (juce::Button*)
{
    writeValue (button.getToggleState() ? onValue : offValue);
}

PreferencesSet::LambdaPreferenceCarer::LambdaPreferenceCarer (PreferencesSet& s, int id, std::function<void()> f)
    : SinglePreferenceCarer (s, id)
    , function (std::move (f))
{
}

void PreferencesSet::LambdaPreferenceCarer::applyPreferenceValue()
{
    if (function)
        function();
}
} // namespace vx
