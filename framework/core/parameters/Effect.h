#pragma once

#include "framework/core/parameters/Parameter.h"

#include <map>
#include <memory>
#include <vector>

namespace vx
{
/** One processing unit as the framework sees it: an identity and an ordered, named set of parameters that saves and
    restores itself as an "effect" element. Used on the message thread.
*/
class Effect
{
public:
    /** A named list of parameter names; shared between a prototype and its clones. */
    struct ParameterGroup
    {
        juce::String name;
        juce::String text;
        juce::StringArray parameterNames;
    };

    /** Flag of restoreFromXml: leave parameters flagged excluded as they are (preset loads). */
    static constexpr int skipExcludedParameters = 1;

    Effect (const juce::String& classId, const juce::String& productCode, int engineType);
    virtual ~Effect();

    /** Takes the parameter, attaches it when it belongs to no effect yet, and files it under the group (created
        when it does not exist). */
    virtual void addParameter (std::unique_ptr<Parameter> parameter, const juce::String& groupName);

    /** Creates a group when none of that name exists; returns it. */
    ParameterGroup& addParameterGroup (const juce::String& groupName, const juce::String& text);
    const ParameterGroup* getParameterGroup (const juce::String& groupName) const;

    Parameter* getParameter (const juce::String& name) const;
    Parameter* getParameter (int index) const { return parameters[static_cast<size_t> (index)].get(); }
    int getNumParameters() const noexcept { return static_cast<int> (parameters.size()); }

    const juce::String& getClassId() const noexcept { return classId; }
    const juce::String& getProductCode() const noexcept { return productCode; }
    int getEngineType() const noexcept { return engineType; }

    /** An independent copy: parameters are cloned, groups are shared. */
    std::unique_ptr<Effect> clone() const;

    /** An "effect" element holding the persistent parameters in order. */
    std::unique_ptr<juce::XmlElement> createXml() const;
    juce::Result restoreFromXml (const juce::XmlElement& effectElement, int flags);

private:
    juce::String classId, productCode;
    int engineType;

    std::vector<std::unique_ptr<Parameter>> parameters;
    std::map<juce::String, Parameter*> parametersByName;

    std::vector<std::shared_ptr<ParameterGroup>> groups;
    std::map<juce::String, std::shared_ptr<ParameterGroup>> groupsByName;

    JUCE_DECLARE_NON_COPYABLE (Effect)
};
} // namespace vx
