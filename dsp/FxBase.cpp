#include "FxBase.h"

float FxBase::getParameter(int index)
{
    if (parameterValues_ == nullptr || index < 0 || index >= numParameters_)
        return 0.0f;
    return parameterValues_[index];
}

float* FxBase::getParameterValues() { return parameterValues_.get(); }

int FxBase::getNumParameters() { return numParameters_; }

void FxBase::setMaxBlockSize(int size) { maxBlockSize_ = size; }

int FxBase::getMaxBlockSize() { return maxBlockSize_; }

void FxBase::allocateParameters(int count)
{
    parameterValues_.reset(new float[static_cast<size_t>(count)]());
    numParameters_ = count;
}

bool FxBase::storeParameter(int index, float value)
{
    if (parameterValues_ == nullptr || index < 0 || index >= numParameters_)
        return false;
    parameterValues_[index] = value;
    return true;
}

void FxBase::setParametersToDefaults()
{
    for (int i = 0; i < numParameters_; ++i)
        setParameter(i, getParameterDefault(i));
}
