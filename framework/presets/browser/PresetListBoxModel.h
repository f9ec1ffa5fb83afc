#pragma once

#include "framework/gui/components/ListBoxModelProxy.h"

namespace vx
{
/** The preset list's model: a list box model proxy that also knows which bank's slots the list shows. The browser
    keeps bankIndex current. Message thread only. */
class PresetListBoxModel : public ListBoxModelProxy
{
public:
    PresetListBoxModel() = default;

    /** The bank whose slots the list shows; -1 for none. */
    int bankIndex = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetListBoxModel)
};
} // namespace vx
