#pragma once

#include "Tube2TableReaderPCA.h"

// A two-input stage whose kept state is the input minus set B's value, for stages (phase
// inverters, cathode followers) whose table gives the voltage across a coupling capacitor.
class Tube2TableReaderPCA_VinVc : public Tube2TableReaderPCA
{
public:
    Tube2TableReaderPCA_VinVc();

    void reset() override;
    [[gnu::always_inline]] void processStereo(double* left, double* right) override
    {
        const double inputLeft = *left;
        const double inputRight = *right;
        double stateLeft = keptStateLeft_;
        double stateRight = keptStateRight_;
        lookup(left, &stateLeft);
        lookup(right, &stateRight);
        keptStateLeft_ = inputLeft - stateLeft;
        keptStateRight_ = inputRight - stateRight;
    }
    [[gnu::always_inline]] void processMono(double* sample) override
    {
        const double input = *sample;
        double state = keptStateLeft_;
        lookup(sample, &state);
        keptStateLeft_ = input - state;
    }
};
