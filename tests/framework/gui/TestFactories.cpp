/*
 * Defines the setup factory for these tests: each call allocates a new ValueSetup.
 */
#include "GuiTestCore.h"

vx::PluginSetup* createPluginSetup()
{
    return new vx::test::ValueSetup();
}
