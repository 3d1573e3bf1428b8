#include "DecodedValveTable.h"

#include <map>
#include <mutex>
#include <tuple>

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

std::vector<float> decode(const PcaTableSet& a, const PcaTableSet& b, int planeSize, int rateIndex)
{
    const Weights wa = weightsOf(a, rateIndex);
    const Weights wb = weightsOf(b, rateIndex);
    const std::size_t n = static_cast<std::size_t>(planeSize);
    std::vector<float> values(2 * n);
    for (std::size_t k = 0; k < n; ++k)
    {
        values[2 * k] = wa.plane0 * a.planes[k] + wa.plane1 * a.planes[n + k] + wa.mean;
        values[2 * k + 1] = wb.plane0 * b.planes[k] + wb.plane1 * b.planes[n + k] + wb.mean;
    }
    return values;
}
} // namespace

std::shared_ptr<const std::vector<float>> DecodedValveTable::acquire(const PcaTableSet& a, const PcaTableSet& b,
                                                                     int planeSize, int rateIndex)
{
    if (a.planes == nullptr || b.planes == nullptr || planeSize <= 0 || rateIndex < 0
        || rateIndex >= PcaTableSet::kNumRates)
        return nullptr;
    static std::mutex mutex;
    static std::map<Key, std::weak_ptr<const std::vector<float>>> decodings;
    const Key key { a.planes, a.weights, a.means, b.planes, b.weights, b.means, planeSize, rateIndex };
    const std::lock_guard<std::mutex> lock(mutex);
    // Forget decodings no reader holds any more, so that the map stays small.
    for (auto it = decodings.begin(); it != decodings.end();)
        it = it->second.expired() ? decodings.erase(it) : std::next(it);
    if (auto found = decodings.find(key); found != decodings.end())
        if (auto held = found->second.lock())
            return held;
    auto decoded = std::make_shared<const std::vector<float>>(decode(a, b, planeSize, rateIndex));
    decodings[key] = decoded;
    return decoded;
}
