#include "DecodedValveTable.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <tuple>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
using Key = std::tuple<const float*, const float*, const float*, const float*, const float*, const float*, int, int>;

// Weights and mean of a set at a rate index; zeros where the set has none, as the reader
// caches them.
struct Weights
{
    float plane0 = 0.0f;
    float plane1 = 0.0f;
    float mean = 0.0f;
};

Weights weightsOf(const PcaTableSet& set, int rateIndex)
{
    Weights w;
    if (set.weights != nullptr && set.means != nullptr)
    {
        w.plane0 = set.weights[rateIndex];
        w.plane1 = set.weights[rateIndex + PcaTableSet::kNumRates];
        w.mean = set.means[rateIndex];
    }
    return w;
}

// Room for count floats, uninitialised. A decoding is megabytes read all over by the audio
// thread: on Linux it sits on 2 MiB pages where it fills them, which makes it quick to fault in
// and spares the address translation caches.
std::shared_ptr<float[]> allocateFloats(std::size_t count)
{
    constexpr std::size_t hugePage = std::size_t { 2 } << 20;
    const std::size_t bytes = count * sizeof(float);
    const std::size_t reserved = (bytes + hugePage - 1) / hugePage * hugePage;
    void* memory = std::aligned_alloc(hugePage, reserved);
    if (memory == nullptr)
        throw std::bad_alloc();
#if defined(__linux__)
    // Only whole pages that the data fills: a huge page for a small tail would waste memory.
    if (bytes >= hugePage)
        madvise(memory, bytes / hugePage * hugePage, MADV_HUGEPAGE);
#endif
    return std::shared_ptr<float[]>(static_cast<float*>(memory), [](float* p) { std::free(p); });
}

// Written once, without clearing first.
std::shared_ptr<const float[]> decode(const PcaTableSet& a, const PcaTableSet& b, int planeSize, int rateIndex)
{
    const Weights wa = weightsOf(a, rateIndex);
    const Weights wb = weightsOf(b, rateIndex);
    const std::size_t n = static_cast<std::size_t>(planeSize);
    std::shared_ptr<float[]> values = allocateFloats(2 * n);
    for (std::size_t k = 0; k < n; ++k)
    {
        values[2 * k] = wa.plane0 * a.planes[k] + wa.plane1 * a.planes[n + k] + wa.mean;
        values[2 * k + 1] = wb.plane0 * b.planes[k] + wb.plane1 * b.planes[n + k] + wb.mean;
    }
    return values;
}
} // namespace

std::shared_ptr<const float[]> DecodedValveTable::acquire(const PcaTableSet& a, const PcaTableSet& b,
                                                                     int planeSize, int rateIndex)
{
    if (a.planes == nullptr || b.planes == nullptr || planeSize <= 0 || rateIndex < 0
        || rateIndex >= PcaTableSet::kNumRates)
        return nullptr;
    static std::mutex mutex;
    static std::map<Key, std::weak_ptr<const float[]>> decodings;
    const Key key { a.planes, a.weights, a.means, b.planes, b.weights, b.means, planeSize, rateIndex };
    const std::lock_guard<std::mutex> lock(mutex);
    // Forget decodings no reader holds any more, so that the map stays small.
    for (auto it = decodings.begin(); it != decodings.end();)
        it = it->second.expired() ? decodings.erase(it) : std::next(it);
    if (auto found = decodings.find(key); found != decodings.end())
        if (auto held = found->second.lock())
            return held;
    auto decoded = decode(a, b, planeSize, rateIndex);
    decodings[key] = decoded;
    return decoded;
}
