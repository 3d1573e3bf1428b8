#include "Tube2TableReaderPCA_VinVc.h"

Tube2TableReaderPCA_VinVc::Tube2TableReaderPCA_VinVc()
{
    keptStateLeft_ = 0.0;
    keptStateRight_ = 0.0;
}

void Tube2TableReaderPCA_VinVc::reset()
{
    keptStateLeft_ = 0.0;
    keptStateRight_ = 0.0;
}

void Tube2TableReaderPCA_VinVc::processStereo(double* left, double* right)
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

void Tube2TableReaderPCA_VinVc::processMono(double* sample)
{
    const double input = *sample;
    double state = keptStateLeft_;
    lookup(sample, &state);
    keptStateLeft_ = input - state;
}
