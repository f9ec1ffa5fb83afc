#pragma once

#include <cairo.h>

namespace kest::manual
{
/** A colour as cairo takes it, each channel 0..1. */
struct Rgb
{
    double r, g, b;
};

constexpr Rgb fromHex (unsigned hex)
{
    return { ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0 };
}

inline void setColour (cairo_t* cr, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba (cr, c.r, c.g, c.b, alpha);
}
} // namespace kest::manual
