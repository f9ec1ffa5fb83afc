#pragma once

#include "framework/core/parameters/PluginCatalog.h"

/** The product's catalog: the one equalizer effect ("TA_BRNM", engine type 405) and its twelve parameters. */
class Catalog : public vx::PluginCatalog
{
public:
    static constexpr const char* effectClassId = "TA_BRNM";
    static constexpr const char* productCode = "QX27";
    static constexpr int engineType = 405;

    Catalog();
};
