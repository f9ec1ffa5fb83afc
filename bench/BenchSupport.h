#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

/** A small timing harness shared by the benchmarks: untimed warm-up runs, then the median of repeated timed runs;
    every figure is printed as one line, name value unit. */
namespace bench
{
/** Keeps the compiler from discarding a result or the work that produced it. */
template <typename T>
inline void keep (const T& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

struct Runs
{
    int warmUp = 3;
    int measured = 15;
};

/** The median duration of one call of work, in seconds. */
template <typename Work>
double medianSeconds (Work&& work, Runs runs = {})
{
    for (int i = 0; i < runs.warmUp; ++i)
        work();

    std::vector<double> seconds;
    seconds.reserve (static_cast<std::size_t> (std::max (runs.measured, 1)));
    for (int i = 0; i < std::max (runs.measured, 1); ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        seconds.push_back (std::chrono::duration<double> (end - start).count());
    }

    std::sort (seconds.begin(), seconds.end());
    const auto middle = seconds.size() / 2;
    return seconds.size() % 2 == 1 ? seconds[middle] : 0.5 * (seconds[middle - 1] + seconds[middle]);
}

/** The median cost of one item when each call of work handles itemsPerRun items, in nanoseconds. */
template <typename Work>
double nanosecondsPerItem (Work&& work, long itemsPerRun, Runs runs = {})
{
    return medianSeconds (work, runs) * 1.0e9 / static_cast<double> (itemsPerRun);
}

inline void printFigure (const char* name, double value, const char* unit)
{
    std::printf ("%s %.4g %s\n", name, value, unit);
    std::fflush (stdout);
}

/** The process's resident memory (VmRSS), in megabytes; 0 when it cannot be read. */
inline double residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::strtod (line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

/** value as a multiple of a reference measured in the same run. */
inline void printRatio (const char* name, double value, double reference)
{
    printFigure (name, value / reference, "x");
}
} // namespace bench
