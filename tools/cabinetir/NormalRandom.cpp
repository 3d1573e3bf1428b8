/*
 * Expands one seed into four state words through a split-mix step, then steps a shift-and-rotate
 * generator for raw words. Uniforms and Box-Muller normals are built on top of those words.
 */
#include "NormalRandom.h"

#include <cmath>

namespace
{
std::uint64_t splitMix64(std::uint64_t& x)
{
    x += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, since a shift by 64 is undefined; only 7 and 45 are used.
std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

NormalRandom::NormalRandom(std::uint64_t seed)
{
    // splitMix64 advances its argument, so each state word comes from a different step of it.
    for (auto& word : state_)
        word = splitMix64(seed);
}

std::uint64_t NormalRandom::next()
{
    const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
}

double NormalRandom::uniform()
{
    // 53 random bits, offset by half a step so that 0 never occurs (log(0) in Box-Muller).
    return (static_cast<double>(next() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
}

double NormalRandom::normal()
{
    // Each Box-Muller pair yields two normals, and the sine half is kept for the next call.
    if (hasSpareNormal_)
    {
        hasSpareNormal_ = false;
        return spareNormal_;
    }
    const double pi = 3.14159265358979323846;
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    const double angle = 2.0 * pi * uniform();
    spareNormal_ = radius * std::sin(angle);
    hasSpareNormal_ = true;
    return radius * std::cos(angle);
}
