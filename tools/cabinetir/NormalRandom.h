#pragma once

#include <cstdint>

// Seeded pseudo-random numbers whose sequence is fixed by this code alone (xoshiro256** seeded
// through splitmix64, normals by the Box-Muller transform), so the generated tables do not
// depend on the standard library's distributions.
class NormalRandom
{
public:
    explicit NormalRandom(std::uint64_t seed);

    // Uniform in the open interval (0, 1).
    double uniform();
    // Uniform in [low, high).
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Standard normal: mean 0, variance 1.
    double normal();

private:
    std::uint64_t next();

    std::uint64_t state_[4];
    double spareNormal_ = 0.0;
    bool hasSpareNormal_ = false;
};
