#pragma once

// A linear ramp of a fixed number of samples towards a target; one add per sample.
class LinearRamp
{
public:
    // Holds value with no ramp running.
    void settle(float value, int length)
    {
        target_ = value_ = value;
        step_ = 0.0f;
        position_ = length;
    }
    // Starts a ramp from the current value when the target moved.
    void setTarget(float target, float rampStep)
    {
        if (target == target_)
            return;
        target_ = target;
        position_ = 0;
        step_ = (target - value_) * rampStep;
    }
    float next(int length)
    {
        if (position_ < length)
        {
            value_ += step_;
            ++position_;
        }
        return value_;
    }
    void setValue(float value) { value_ = value; }
    float value() const { return value_; }
    float target() const { return target_; }

private:
    float target_ = 0.0f;
    float value_ = 0.0f;
    float step_ = 0.0f;
    int position_ = 0;
};
