#pragma once

#include "AmpModel.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A stand-in stage with the interface of the pre and power amplifiers: a gain plus a slow
// one-pole of the input, so that its output depends on its kept state. It records what the
// model does to it, and counts any two of its operations that overlap in time (the model must
// never re-initialise a stage while the audio thread runs it).
template <int Id>
class FakeAmpStage
{
public:
    static constexpr float gain = (Id % 2 == 0) ? 0.8f : -0.6f;

    void setSampleRate(float rate) { sampleRate_ = rate; }
    void reset() { guarded([this] { state_[0] = state_[1] = 0.0; }); }
    void update()
    {
        ++updates_;
        awaitingLoad_.store(true);
    }
    void setOversamplingExponent(int exponent) { exponent_ = exponent; }
    void loadCoefficients()
    {
        loadingNow_.store(true);
        // Long enough for a refresh from another thread to fall inside it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (std::chrono::steady_clock::now() < until)
        {
        }
        guarded([this] {
            loadedExponent_.store(exponent_, std::memory_order_relaxed);
            state_[0] = state_[1] = 0.0;
            lastLoadThread_ = std::this_thread::get_id();
            appliedLow_.store(low_.load());
        });
        awaitingLoad_.store(false);
        loads_.fetch_add(1);
        loadingNow_.store(false);
    }
    void reinitialise()
    {
        update();
        loadCoefficients();
    }
    int getLoadedExponent() const { return loadedExponent_.load(std::memory_order_relaxed); }

    void processStereo(float* left, float* right, int n)
    {
        guarded([&] {
            for (int i = 0; i < n; ++i)
            {
                left[i] = step(left[i], 0);
                right[i] = step(right[i], 1);
            }
        });
    }
    void processMono(float* samples, int n)
    {
        guarded([&] {
            for (int i = 0; i < n; ++i)
                samples[i] = step(samples[i], 0);
        });
    }
    void processSampleOversampled(double* left, double* right)
    {
        guarded([&] {
            *left = step(static_cast<float>(*left), 0);
            *right = step(static_cast<float>(*right), 1);
        });
        warmUpSamples_.fetch_add(1, std::memory_order_relaxed);
        if (duringWarmUp_)
        {
            auto work = std::move(duringWarmUp_);
            duringWarmUp_ = nullptr;
            work();
        }
    }

    void setLow(float v)
    {
        // Takes a moment, as a control converted through its law does: long enough for a store
        // from another thread to fall between the model's stored value and this one.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2);
        while (std::chrono::steady_clock::now() < until)
        {
        }
        low_ = v;
    }
    void setMid(float v) { mid_ = v; }
    void setHigh(float v) { high_ = v; }
    void setVolume(float v) { volume_ = v; }
    void setBrightOn(bool on) { bright_ = on; }
    void refreshToneStack()
    {
        // Refreshing publishes a coefficient design, as loading does: no two of them may overlap.
        if (loadingNow_.load() || refreshingNow_.fetch_add(1) != 0)
            toneConflicts_.fetch_add(1);
        // Between update and the load a stage has no coefficients for its rate and factor.
        if (awaitingLoad_.load())
            designsBeforeLoad_.fetch_add(1);
        // Long enough for a refresh from another thread to fall inside it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        while (std::chrono::steady_clock::now() < until)
        {
        }
        appliedLow_.store(low_.load());
        refreshingNow_.fetch_sub(1);
        toneRefreshes_.fetch_add(1);
    }
    void setBias(float v) { bias_ = v; }
    void setSag(float v) { sag_ = v; }

    int loads() const { return loads_.load(); }
    int overlaps() const { return overlaps_.load(); }
    long warmUpSamples() const { return warmUpSamples_.load(); }
    std::thread::id lastLoadThread() const { return lastLoadThread_; }
    int toneRefreshes() const { return toneRefreshes_.load(); }
    int toneConflicts() const { return toneConflicts_.load(); }
    int designsBeforeLoad() const { return designsBeforeLoad_.load(); }
    float low() const { return low_; }
    // The bass control as the stage last made it sound (at a load or a tone refresh).
    float appliedLow() const { return appliedLow_.load(); }
    // Runs work once, on the stage's next warm-up sample.
    void callDuringNextWarmUp(std::function<void()> work) const { duringWarmUp_ = std::move(work); }
    float bias() const { return bias_; }
    bool bright() const { return bright_; }

private:
    template <class F>
    void guarded(F&& f)
    {
        if (busy_.fetch_add(1, std::memory_order_acq_rel) != 0)
            overlaps_.fetch_add(1);
        f();
        busy_.fetch_sub(1, std::memory_order_acq_rel);
    }

    float step(float x, int c)
    {
        const double y = gain * x + state_[c];
        state_[c] = 0.999 * state_[c] + 0.0005 * x;
        return static_cast<float>(y);
    }

    float sampleRate_ = 44100.0f;
    int exponent_ = 0;
    std::atomic<int> loadedExponent_ { 0 };
    double state_[2] = {};
    int updates_ = 0;
    std::atomic<int> loads_ { 0 };
    std::atomic<int> busy_ { 0 };
    std::atomic<int> overlaps_ { 0 };
    std::atomic<long> warmUpSamples_ { 0 };
    std::thread::id lastLoadThread_;
    std::atomic<int> toneRefreshes_ { 0 };
    std::atomic<int> toneConflicts_ { 0 };
    std::atomic<int> designsBeforeLoad_ { 0 };
    std::atomic<bool> awaitingLoad_ { false };
    std::atomic<bool> loadingNow_ { false };
    std::atomic<int> refreshingNow_ { 0 };
    std::atomic<float> low_ { 0.0f }, appliedLow_ { 0.0f };
    mutable std::function<void()> duringWarmUp_;
    float mid_ = 0.0f, high_ = 0.0f, volume_ = 0.0f, bias_ = 0.0f, sag_ = 0.0f;
    bool bright_ = false;
};

// A model over fake stages: Normal stages 0 and 2, Vibrato stages 1 and 3.
class FakeAmpModel : public AmpModel<FakeAmpStage<0>, FakeAmpStage<1>, FakeAmpStage<2>, FakeAmpStage<3>>
{
public:
    int overlaps() const
    {
        return normalPreAmp().overlaps() + vibratoPreAmp().overlaps() + normalPowerAmp().overlaps()
               + vibratoPowerAmp().overlaps();
    }
    int designsBeforeLoad() const { return normalPreAmp().designsBeforeLoad() + vibratoPreAmp().designsBeforeLoad(); }
};
