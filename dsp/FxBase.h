#pragma once

#include "FxModuleBase.h"
#include "LatestValue.h"

#include <memory>

class BackgroundWorker;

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
    // Hands the module the thread that does its deferred work; modules without any ignore it.
    virtual void attachWorker(BackgroundWorker&) {}

protected:
    // Concrete classes that keep values call this once in their constructor.
    void allocateParameters(int count);
    // Stores value at index when the index is inside the array; returns whether it did.
    bool storeParameter(int index, float value);
    // The same, then hands the stored value to convert, which sets the working member the index
    // controls: when two threads store at once, the member ends on the value stored last.
    template <class Convert>
    bool storeParameter(int index, float value, Convert&& convert)
    {
        if (!storeParameter(index, value))
            return false;
        applyStoredParameter(index, convert);
        return true;
    }
    // Sets the working member from the stored value, as storeParameter does.
    template <class Convert>
    void applyStoredParameter(int index, Convert&& convert)
    {
        LatestValue::apply([this, index] { return FxBase::getParameter(index); }, convert);
    }
    // Sets every parameter to its default through setParameter, in index order.
    void setParametersToDefaults();

    std::unique_ptr<float[]> parameterValues_;
    int numParameters_ = 0;
    int maxBlockSize_ = 0;
};
