#include "FxBase.h"

// The editor and the host may store and read values at once, each from its own thread: every
// access to an entry is one relaxed atomic load or store of the float.
float FxBase::getParameter(int index)
{
    if (parameterValues_ == nullptr || index < 0 || index >= numParameters_)
        return 0.0f;
    float value;
    __atomic_load(&parameterValues_[index], &value, __ATOMIC_RELAXED);
    return value;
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
    __atomic_store(&parameterValues_[index], &value, __ATOMIC_RELAXED);
    return true;
}

void FxBase::setParametersToDefaults()
{
    for (int i = 0; i < numParameters_; ++i)
        setParameter(i, getParameterDefault(i));
}
