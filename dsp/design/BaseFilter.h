#pragma once

#include <memory>

/** An analog-prototype filter: its analog and digital coefficient arrays (index i holds the coefficient of sⁱ or
    z⁻ⁱ) and its input and output history (index 1 the most recent, index 0 unused). Used on one thread at a time. */
class BaseFilter
{
public:
    /** A stateOrder of −1 means the same as order. Allocates and zeroes every array. */
    explicit BaseFilter (int filterOrder, int filterStateOrder = -1);
    virtual ~BaseFilter();

    BaseFilter (const BaseFilter&) = delete;
    BaseFilter& operator= (const BaseFilter&) = delete;

    virtual void allocateCoefficients();
    virtual void allocateState();
    virtual void clearCoefficients();
    virtual void clearState();
    virtual void copyStateFrom (const BaseFilter& other);
    virtual double processSample (double x) = 0;
    virtual void process (const double* input, double* output, int numSamples);

    int order;
    int stateOrder;
    std::unique_ptr<double[]> analogDenominator;
    std::unique_ptr<double[]> analogNumerator;
    std::unique_ptr<double[]> digitalDenominator;
    std::unique_ptr<double[]> digitalNumerator;
    std::unique_ptr<double[]> pastInputs;
    std::unique_ptr<double[]> pastOutputs;
};
