#pragma once

#include "../dsp/WavFixture.h"

#include <ostream>
#include <string>

// Every change whose work the audio thread cannot do itself: the amplifier's type switch, its
// channel switch and re-initialisation, the cabinet's rebuilds and the impulse response's
// reload, each from one value to another.
namespace deferredchanges
{
// An impulse response recorded at another rate, so that resampling it or not sounds different.
inline const std::string& responseAt44k()
{
    static wavfixture::TempFolder folder;
    static const std::string path =
        folder.write("room44.wav", wavfixture::floatWav({ 1.0f, 0.6f, -0.3f, 0.2f, 0.1f, -0.05f }, 1, 44100));
    return path;
}

struct Kind
{
    const char* name;
    int index;
    float from;
    float to;
    // Samples at 48 kHz from the block that brings the change to the first one it changes: the
    // type and channel switches start their crossfades 50 ms later; a new oversampling factor
    // starts its fade at once and is re-initialised while silent; a cabinet change is heard
    // 25 ms later, an impulse response 50 ms later.
    long long span;
    bool withImpulseResponse = false;
    bool monoInput = false;
};

inline void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

inline const Kind kinds[] = {
    { "ampType", 9, 0.0f, 0.5f, 2400 },
    { "ampChannel", 10, 0.0f, 1.0f, 2400 },
    { "oversampling", 7, 0.0f, 1.0f / 3.0f, 0 },
    { "cabTypeA", 20, 0.0f, 0.5f, 1200 },
    { "micTypeA", 21, 0.0f, 0.5f, 1200 },
    { "micPhaseOnA", 22, 0.0f, 1.0f, 1200 },
    { "micAngledOnA", 23, 0.0f, 1.0f, 1200 },
    { "micAxisA", 24, 0.5f, 0.9f, 1200 },
    { "micDistanceA", 25, 0.0f, 0.7f, 1200 },
    { "micMixAB", 37, 0.5f, 0.1f, 1200 },
    { "stereoCabIrOn", 18, 0.0f, 1.0f, 1200, false, true },
    { "autoIrResampleOn", 38, 0.0f, 1.0f, 2400, true },
};
}  // namespace deferredchanges
