/*
 * Owns the storage of a filter of any order and supplies the block loop over a subclass's
 * processSample. Coefficient arrays are sized by order and histories by stateOrder; clearing reads
 * those fields again, so after changing one, reallocate before anything else touches the arrays.
 */
#include "dsp/design/BaseFilter.h"

#include <algorithm>

BaseFilter::BaseFilter (int filterOrder, int filterStateOrder)
    : order (filterOrder)
    , stateOrder (filterStateOrder < 0 ? filterOrder : filterStateOrder)
{
    // Virtual dispatch does not reach a subclass during base construction, so a subclass with its
    // own allocation must run it from its own constructor.
    BaseFilter::allocateCoefficients();
    BaseFilter::allocateState();
}

BaseFilter::~BaseFilter() = default;

void BaseFilter::allocateCoefficients()
{
    const auto n = static_cast<size_t> (order + 1);
    analogDenominator = std::make_unique<double[]> (n);
    analogNumerator = std::make_unique<double[]> (n);
    digitalDenominator = std::make_unique<double[]> (n);
    digitalNumerator = std::make_unique<double[]> (n);
    clearCoefficients();
}

void BaseFilter::allocateState()
{
    const auto n = static_cast<size_t> (stateOrder + 1);
    pastInputs = std::make_unique<double[]> (n);
    pastOutputs = std::make_unique<double[]> (n);
    clearState();
}

void BaseFilter::clearCoefficients()
{
    const int n = order + 1;
    std::fill_n (analogDenominator.get(), n, 0.0);
    std::fill_n (analogNumerator.get(), n, 0.0);
    std::fill_n (digitalDenominator.get(), n, 0.0);
    std::fill_n (digitalNumerator.get(), n, 0.0);
}

void BaseFilter::clearState()
{
    std::fill_n (pastInputs.get(), stateOrder + 1, 0.0);
    std::fill_n (pastOutputs.get(), stateOrder + 1, 0.0);
}

void BaseFilter::copyStateFrom (const BaseFilter& other)
{
    // Copies only the history both filters have; older entries of a longer destination keep their
    // values.
    const int n = std::min (stateOrder, other.stateOrder) + 1;
    std::copy_n (other.pastInputs.get(), n, pastInputs.get());
    std::copy_n (other.pastOutputs.get(), n, pastOutputs.get());
}

void BaseFilter::process (const double* input, double* output, int numSamples)
{
    // Each input is read before its output is written, so both pointers may name the same buffer.
    for (int i = 0; i < numSamples; ++i)
        output[i] = processSample (input[i]);
}
