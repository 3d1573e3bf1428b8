#pragma once

#include "DspBase.h"

// Block processor on single-precision buffers, in place.
class FxModuleBase : public DspBase
{
public:
    virtual void processStereo(float* left, float* right, int numSamples) = 0;
    virtual void processMono(float* samples, int numSamples) = 0;

protected:
    // A mono block moves only the left channel's state on, and a chain that runs mono plays its
    // left output on both sides. So the first stereo block after mono blocks starts the right
    // channel from the left's state: nothing from before the mono blocks is played again, and
    // no filter goes on from a state its input never led to. The block operations call these
    // on the audio thread, before they run their state.
    void noteMonoBlock() { rightBehindLeft_ = true; }
    void followLeftAfterMonoBlocks()
    {
        if (!rightBehindLeft_)
            return;
        rightBehindLeft_ = false;
        copyLeftStateToRight();
    }

private:
    bool rightBehindLeft_ = false;
};
