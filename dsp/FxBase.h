#pragma once

#include "FxModuleBase.h"

#include <memory>

// A block processor with a normalised (0..1) parameter array, driven by the processor through
// setParameter (store and convert), updateParameter (act) and prepare (activate).
class FxBase : public FxModuleBase
{
public:
    virtual void setParameter(int index, float value) = 0;
    virtual void updateParameter(int index) = 0;
    virtual float getParameterDefault(int index) = 0;
    virtual float getParameter(int index);
    virtual float* getParameterValues();
    virtual const char* getParameterName(int index) = 0;
    virtual int getNumParameters();
    virtual void setMaxBlockSize(int size);
    virtual int getMaxBlockSize();
    virtual void prepare() = 0;

protected:
    // Concrete classes that keep values call this once in their constructor.
    void allocateParameters(int count);
    // Stores value at index when the index is inside the array; returns whether it did.
    bool storeParameter(int index, float value);
    // Sets every parameter to its default through setParameter, in index order.
    void setParametersToDefaults();

    std::unique_ptr<float[]> parameterValues_;
    int numParameters_ = 0;
    int maxBlockSize_ = 0;
};
