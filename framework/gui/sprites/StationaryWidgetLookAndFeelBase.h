#pragma once

#include "framework/gui/sprites/LookAndFeelBase.h"

namespace vx::box
{
/** The base of sprite look-and-feels for widgets that stay in place. */
class StationaryWidgetLookAndFeelBase : public LookAndFeelBase
{
public:
    using LookAndFeelBase::LookAndFeelBase;
};
} // namespace vx::box
