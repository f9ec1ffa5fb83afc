#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace vx
{
/** The user's application preferences: typed values addressed by integer ids, each registered with a key and a
    default, kept in a properties file as JSON texts. Changes reach listeners at once and the file at once, after a
    delay or at the next save.
    Threads: message thread only; the delayed save runs on the message thread's timer. */
class PreferencesSet : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void preferenceChanged (PreferencesSet& set, int id) = 0;
    };

    /** Keeps a widget or a piece of state in step with preferences, both ways. Registers with the set while it
        lives; it applies nothing on construction: its owner calls refresh() once the widget is ready. */
    class Carer : public Listener
    {
    public:
        explicit Carer (PreferencesSet& set);
        ~Carer() override;

        virtual void refresh() { applyPreferenceValue(); }

        /** Brings what the carer looks after in line with the preference's current value. */
        virtual void applyPreferenceValue() = 0;

        /** Whether the carer's own writes save the file at once (true) or only keep the value in memory (false). */
        void setSaveOnChange (bool shouldSave) noexcept { saveOnChange = shouldSave; }
        bool getSaveOnChange() const noexcept { return saveOnChange; }

    protected:
        PreferencesSet& set;
        bool saveOnChange = false;
    };

    class SinglePreferenceCarer : public Carer
    {
    public:
        SinglePreferenceCarer (PreferencesSet& set, int preferenceId);

        void preferenceChanged (PreferencesSet& set, int id) override;

        int getPreferenceId() const noexcept { return preferenceId; }

    protected:
        /** Writes the carer's preference as a user change: notified, saved at once only with saveOnChange. */
        void writeValue (const juce::var& value);

        const int preferenceId;
    };

    /** Binds a combo box: the preference holds the selected item index, or its id with setUseItemIds (true). */
    class ComboBoxCarer : public SinglePreferenceCarer, private juce::ComboBox::Listener
    {
    public:
        ComboBoxCarer (PreferencesSet& set, int preferenceId, juce::ComboBox& comboBox);
        ~ComboBoxCarer() override;

        void setUseItemIds (bool shouldUseItemIds) noexcept { useItemIds = shouldUseItemIds; }

        void applyPreferenceValue() override;

    private:
        void comboBoxChanged (juce::ComboBox*) override;

        juce::ComboBox& comboBox;
        bool useItemIds = false;
    };

    /** Binds a toggling button: its off and on states stand for two preference values. */
    class SwitchCarer : public SinglePreferenceCarer, private juce::Button::Listener
    {
    public:
        SwitchCarer (PreferencesSet& set, int preferenceId, juce::Button& button, const juce::var& offValue = false,
                     const juce::var& onValue = true);
        ~SwitchCarer() override;

        /** The on value (by juce::var comparison, so 1 equals true) turns the button on, the off value off; any other
            value leaves it as it is. */
        void applyPreferenceValue() override;

    private:
        void buttonClicked (juce::Button*) override;

        juce::Button& button;
        const juce::var offValue, onValue;
    };

    /** Calls a function whenever its preference changes or it is refreshed. */
    class LambdaPreferenceCarer : public SinglePreferenceCarer
    {
    public:
        LambdaPreferenceCarer (PreferencesSet& set, int preferenceId, std::function<void()> function = {});

        void setFunction (std::function<void()> newFunction) { function = std::move (newFunction); }

        void applyPreferenceValue() override;

    private:
        std::function<void()> function;
    };

    PreferencesSet() = default;

    /** Saves, then closes the file. Carers and listeners must be gone before the set. */
    ~PreferencesSet() override;

    /** Sets the key and the value of id, replacing both when the id exists; saves when saveNow is set. */
    void addPreference (int id, const juce::String& key, const juce::var& defaultValue, bool saveNow);

    /** The value of id, or a void var for an id that was never registered. */
    const juce::var& getValue (int id) const;

    /** Stores a new value of a registered id and tells the listeners when notify is set, the last registered first.
        saveDelayMs 0 saves now, above 0 (re)starts the delayed save, below 0 keeps the value in memory only.
        Returns false, changing nothing, for an unknown id or a value of the same type equal to the stored one. */
    bool setValueWithSaveDelay (int id, const juce::var& value, int saveDelayMs, bool notify);

    /** setValueWithSaveDelay with the delay save - 1: save 0 keeps the value in memory, 1 saves at once, n above 1
        saves n - 1 ms later. */
    bool setValue (int id, const juce::var& value, int save, bool notify);

    /** Writes and closes the open file, if any; with a file, opens it as the new properties file (XML, saved only
        when the set says so), which reads its current content. */
    void setFile (const juce::File* file);

    /** Every registered key found in the file takes its stored JSON value, in id order; a text that is not JSON
        gives a void value. Listeners are not told. */
    void load();

    /** Cancels a delayed save and writes the JSON text of every registered value; the file is written when anything
        changed. */
    void save();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    void timerCallback() override;

    std::map<int, juce::var> values;
    std::map<int, juce::String> keys;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (PreferencesSet)
};
} // namespace vx
