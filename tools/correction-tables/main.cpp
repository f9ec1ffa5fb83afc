// Computes the second-order correction tables and writes them as a C++ source of hex-float constants.
// Usage: kest_correction_tables <output.cpp> [threads]

#include "PrototypeFit.h"
#include "dsp/correction/CorrectionGrid.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
using PrototypeFit::Factors;
using PrototypeFit::Kind;

constexpr double pi = 3.14159265358979323846;

enum class Axis
{
    u,
    gain,
    numeratorDamping,
    damping
};

struct KindTables
{
    const char* name;
    Kind kind;
    double gainScale; // G = gainScale·log10 p1
    std::vector<std::pair<Axis, CorrectionAxis>> axes;
    std::vector<std::vector<double>> tables;

    int size() const
    {
        int n = 1;
        for (const auto& a : axes)
            n *= a.second.count;
        return n;
    }
};

std::vector<KindTables> makeKinds()
{
    using namespace CorrectionGrid;
    std::vector<KindTables> kinds {
        { "highPass", Kind::highPass, 0.0, { { Axis::u, fineU }, { Axis::damping, highPassV } }, {} },
        { "lowPass", Kind::lowPass, 0.0, { { Axis::u, fineU }, { Axis::damping, lowPassV } }, {} },
        { "bandPass", Kind::bandPass, 0.0, { { Axis::u, coarseU }, { Axis::damping, coarseV } }, {} },
        { "notch", Kind::notch, 40.0, { { Axis::u, coarseU }, { Axis::gain, gain }, { Axis::damping, coarseV } }, {} },
        { "firstOrderNumerator",
          Kind::firstOrderNumerator,
          20.0,
          { { Axis::u, coarseU }, { Axis::gain, gain }, { Axis::damping, coarseV } },
          {} },
        { "noConstantTerm",
          Kind::noConstantTerm,
          20.0,
          { { Axis::u, coarseU }, { Axis::gain, gain }, { Axis::damping, coarseV } },
          {} },
        { "full",
          Kind::full,
          40.0,
          { { Axis::u, coarseU }, { Axis::gain, gain }, { Axis::numeratorDamping, fullA }, { Axis::damping, fullV } },
          {} },
    };
    for (auto& k : kinds)
        k.tables.assign (PrototypeFit::numTables (k.kind), std::vector<double> (k.size(), 0.0));
    return kinds;
}

// One job fits a row along u, every other coordinate fixed; the row is solved in order of rising u so that each point
// can start from its neighbour where the prewarp start no longer exists.
struct Row
{
    KindTables* tables;
    int inner; // index of the row within the inner (non-u) dimensions
};

// Fits from the start and, where there is one, from the neighbour's solution too: the prewarp start can settle in a
// poor local minimum (heavily damped shapes near Nyquist). The better fit is kept.
PrototypeFit::Result bestFit (const PrototypeFit::Point& p, const Factors& start, const Factors* neighbour)
{
    PrototypeFit::Result r = PrototypeFit::fit (p, start);
    if (neighbour != nullptr)
    {
        const PrototypeFit::Result other = PrototypeFit::fit (p, *neighbour);
        if (other.fitted && (! r.fitted || other.cost < r.cost))
            r = other;
    }
    return r;
}

void fitRow (const Row& row)
{
    KindTables& k = *row.tables;
    const int innerSize = k.size() / k.axes[0].second.count;

    PrototypeFit::Point p;
    p.kind = k.kind;
    double numeratorDamping = 0.0;
    int rest = row.inner;
    for (size_t d = k.axes.size() - 1; d >= 1; --d)
    {
        const CorrectionAxis& axis = k.axes[d].second;
        const double c = axis.at (rest % axis.count);
        rest /= axis.count;
        switch (k.axes[d].first)
        {
            case Axis::gain:
                p.p1 = std::pow (10.0, c / k.gainScale);
                break;
            case Axis::numeratorDamping:
                numeratorDamping = c;
                p.p2 = std::pow (100.0, c) / 10.0;
                break;
            case Axis::damping:
                p.x = std::pow (100.0, c) / 10.0;
                break;
            case Axis::u:
                break;
        }
    }

    // Every factor fits a flat prototype exactly. The flat row of damping 1 keeps its start (prewarp, 1, 1); the
    // other flat rows take the limit their neighbours tend to, the mean of the fits just either side of flat, so
    // that interpolating for the gentle shelves next to them does not mix in factors that belong to no shape.
    const bool flat = PrototypeFit::isFlat (p);
    const bool keepsStart = flat && numeratorDamping == 0.5;
    constexpr double nearFlat = 1.0e-3;

    const CorrectionAxis& uAxis = k.axes[0].second;
    Factors previous {};
    for (int i = 0; i < uAxis.count; ++i)
    {
        p.w0 = 2.0 * pi * std::pow (10.0, 3.0 * uAxis.at (i) - 3.0);
        const bool prewarpExists = 0.5 * p.w0 < 0.5 * pi;
        const Factors start = prewarpExists || i == 0 ? PrototypeFit::startFactors (p) : previous;
        const Factors* neighbour = i > 0 && prewarpExists ? &previous : nullptr;
        const Factors fallback = i > 0 ? previous : start;

        Factors f = start;
        if (! flat)
        {
            const PrototypeFit::Result r = bestFit (p, start, neighbour);
            f = r.fitted ? r.factors : fallback;
        }
        else if (! keepsStart)
        {
            PrototypeFit::Point above = p, below = p;
            above.p2 = std::pow (100.0, numeratorDamping + nearFlat) / 10.0;
            below.p2 = std::pow (100.0, numeratorDamping - nearFlat) / 10.0;
            const PrototypeFit::Result a = bestFit (above, start, neighbour);
            const PrototypeFit::Result b = bestFit (below, start, neighbour);
            f = fallback;
            if (a.fitted && b.fitted)
                for (size_t t = 0; t < f.size(); ++t)
                    f[t] = 0.5 * (a.factors[t] + b.factors[t]);
        }

        for (size_t t = 0; t < k.tables.size(); ++t)
            k.tables[t][static_cast<size_t> (i * innerSize + row.inner)] = f[t];
        previous = f;
    }
}

bool writeArray (std::FILE* out, const std::string& name, const double* values, int n)
{
    std::fprintf (out, "const double %s[%d] = {\n", name.c_str(), n);
    for (int i = 0; i < n; ++i)
    {
        if (! std::isfinite (values[i]))
        {
            std::fprintf (stderr, "kest_correction_tables: %s[%d] is not finite\n", name.c_str(), i);
            return false;
        }
        std::fprintf (out, "%a,%s", values[i], (i % 6 == 5 || i == n - 1) ? "\n" : " ");
    }
    std::fprintf (out, "};\n\n");
    return true;
}

const char* axisName (Axis a)
{
    switch (a)
    {
        case Axis::u:
            return "AxisU";
        case Axis::gain:
            return "AxisG";
        case Axis::numeratorDamping:
            return "AxisA";
        case Axis::damping:
            return "AxisV";
    }
    return "";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: kest_correction_tables <output.cpp> [threads]\n");
        return 2;
    }

    const auto began = std::chrono::steady_clock::now();

    unsigned numThreads = std::min (6u, std::max (1u, std::thread::hardware_concurrency()));
    if (argc > 2)
        numThreads = static_cast<unsigned> (std::max (1, std::atoi (argv[2])));

    std::vector<KindTables> kinds = makeKinds();
    std::vector<Row> rows;
    for (auto& k : kinds)
        for (int inner = 0; inner < k.size() / k.axes[0].second.count; ++inner)
            rows.push_back ({ &k, inner });

    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < numThreads; ++t)
        workers.emplace_back (
            [&]
            {
                for (size_t r = next++; r < rows.size(); r = next++)
                    fitRow (rows[r]);
            });
    for (auto& w : workers)
        w.join();

    const std::string path = argv[1];
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen (temporary.c_str(), "w");
    if (out == nullptr)
    {
        std::fprintf (stderr, "kest_correction_tables: cannot write %s\n", temporary.c_str());
        return 1;
    }

    std::fprintf (out, "// Generated by kest_correction_tables from tools/correction-tables; do not edit.\n\n");
    std::fprintf (out, "#include \"dsp/correction/CorrectionData.h\"\n\nnamespace CorrectionData\n{\n");

    bool ok = true;
    size_t numValues = 0;
    for (const auto& k : kinds)
    {
        for (const auto& a : k.axes)
        {
            std::vector<double> values (static_cast<size_t> (a.second.count));
            for (int i = 0; i < a.second.count; ++i)
                values[static_cast<size_t> (i)] = a.second.at (i);
            ok = ok && writeArray (out, std::string (k.name) + axisName (a.first), values.data(), a.second.count);
        }
        for (size_t t = 0; t < k.tables.size(); ++t)
        {
            ok = ok && writeArray (out, std::string (k.name) + "T" + std::to_string (t), k.tables[t].data(), k.size());
            numValues += k.tables[t].size();
        }
    }
    std::fprintf (out, "} // namespace CorrectionData\n");

    if (std::fclose (out) != 0 || ! ok || std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        std::remove (temporary.c_str());
        std::fprintf (stderr, "kest_correction_tables: failed to write %s\n", path.c_str());
        return 1;
    }

    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
    std::printf ("kest_correction_tables: %zu values in %zu rows, %u threads, %.1f s\n", numValues, rows.size(),
                 numThreads, seconds);
    return 0;
}
