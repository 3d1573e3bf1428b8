#pragma once

// Root of every processing object: the sample rate and the lifecycle operations.
class DspBase
{
public:
    virtual ~DspBase() = default;

    virtual void setSampleRate(float rate) { sampleRate_ = rate; }
    virtual float getSampleRate() const { return sampleRate_; }
    // Filters that ramp their coefficients reverse the order (update, then reset).
    virtual void initialise()
    {
        reset();
        update();
    }
    // Clears the signal state: histories, envelopes, delay lines.
    virtual void reset() {}
    // Returns coefficients and derived values to their start state.
    virtual void update() {}
    // Recomputes what derives from the stored settings and the rate.
    virtual void refresh() {}
    // The right channel's signal state becomes the left's: a stereo block after mono blocks
    // then goes on from what the left channel played, which a mono chain plays on both sides.
    virtual void copyLeftStateToRight() {}

protected:
    float sampleRate_ = 44100.0f;
};
