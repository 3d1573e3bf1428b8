// The readers' lookups run without branches and read both sets of a two-input table together.
// These tests hold them to the plain formulas, bit for bit: the cell index by truncation, the
// edges held, the corners as single-precision sums and the bilinear weights applied in order.
#include "Tube1TableReader.h"
#include "Tube2TableReaderPCA.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Deterministic values in [-1, 1) that are never zero, so no result is a signed zero.
class Values
{
public:
    float next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        const float v = static_cast<float>(static_cast<double>(state_ >> 40) / 8388608.0 - 1.0);
        return v == 0.0f ? 0.25f : v;
    }

private:
    uint64_t state_ = 12345;
};

uint64_t bitsOf(double x)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Inputs across and beyond a range [low, high]: a fine sweep (with the exact edges and grid
// points), far values and non-finite ones.
std::vector<double> inputsAround(double low, double high, int cells)
{
    std::vector<double> inputs;
    const double span = high - low;
    for (int i = -3 * cells; i <= 4 * cells * 7; ++i)
        inputs.push_back(low - span + span * 3.0 * static_cast<double>(i) / (7.0 * 4.0 * cells));
    for (int i = 0; i <= cells; ++i)
        inputs.push_back(low + span * static_cast<double>(i) / cells);
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : { low, high, std::nextafter(high, 0.0), 1e300, -1e300, inf, -inf,
                      std::numeric_limits<double>::quiet_NaN() })
        inputs.push_back(x);
    return inputs;
}

// The plain split: the lower cell and the fraction, held at either edge with a zero fraction.
void plainSplit(double p, int lastIndex, int& index, double& fraction)
{
    index = 0;
    fraction = 0.0;
    if (!(p > 0.0))
        return;
    if (p >= lastIndex)
    {
        index = lastIndex;
        return;
    }
    index = static_cast<int>(p);
    fraction = p - index;
}

struct TwoInputTable
{
    static constexpr int nx = 9, ny = 6;
    static constexpr float xLow = -3.0f, xHigh = 5.0f, yLow = -1.0f, yHigh = 2.0f;
    std::vector<float> planesA, planesB, weightsA, meansA, weightsB, meansB;

    TwoInputTable()
    {
        Values v;
        auto fill = [&v](std::vector<float>& x, size_t n) {
            for (size_t i = 0; i < n; ++i)
                x.push_back(v.next());
        };
        fill(planesA, 2 * nx * ny);
        fill(planesB, 2 * nx * ny);
        fill(weightsA, 16);
        fill(meansA, 8);
        fill(weightsB, 16);
        fill(meansB, 8);
    }

    // Set A's (or B's) value at (x, y) for rate index r, by the plain formula.
    double plainRead(bool setA, double x, double y, int r) const
    {
        const float* planes = setA ? planesA.data() : planesB.data();
        const float w0 = (setA ? weightsA : weightsB)[static_cast<size_t>(r)];
        const float w1 = (setA ? weightsA : weightsB)[static_cast<size_t>(r + 8)];
        const float mean = (setA ? meansA : meansB)[static_cast<size_t>(r)];
        const double px = (static_cast<double>(-xLow) + x) * static_cast<double>((nx - 1) / (xHigh - xLow));
        const double py = (static_cast<double>(-yLow) + y) * static_cast<double>((ny - 1) / (yHigh - yLow));
        int i = 0, j = 0;
        double fx = 0.0, fy = 0.0;
        plainSplit(px, nx - 1, i, fx);
        plainSplit(py, ny - 1, j, fy);
        const int i1 = i < nx - 1 ? i + 1 : i;
        const int j1 = j < ny - 1 ? j + 1 : j;
        auto at = [&](int ci, int cj) {
            const int k = ci * ny + cj;
            return static_cast<double>(w0 * planes[k] + w1 * planes[nx * ny + k] + mean);
        };
        return at(i, j) * (1.0 - fx) * (1.0 - fy) + at(i1, j) * fx * (1.0 - fy) + at(i, j1) * (1.0 - fx) * fy
               + at(i1, j1) * fx * fy;
    }
};
} // namespace

TEST(TwoInputReader, ReadsBothSetsBitForBitAsThePlainBilinearFormula)
{
    const TwoInputTable t;
    Tube2TableReaderPCA reader;
    reader.setGrid(t.xLow, t.xHigh, t.nx, t.yLow, t.yHigh, t.ny);
    reader.setTables(t.planesA.data(), t.weightsA.data(), t.meansA.data(), t.planesB.data(), t.weightsB.data(),
                     t.meansB.data());
    reader.setSampleRate(48000.0f);
    reader.setOversamplingExponent(3);
    reader.refresh();
    const int r = reader.getRateIndex();
    int mismatches = 0;
    for (double x : inputsAround(t.xLow, t.xHigh, t.nx - 1))
        for (double y : inputsAround(t.yLow, t.yHigh, t.ny - 1))
        {
            double sample = x, state = y;
            reader.lookup(&sample, &state);
            if (bitsOf(sample) != bitsOf(t.plainRead(true, x, y, r))
                || bitsOf(state) != bitsOf(t.plainRead(false, x, y, r)))
            {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << ")";
            }
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(OneInputReader, ReadsBitForBitAsThePlainLinearFormula)
{
    Values v;
    std::vector<float> table(Tube1TableReader::kLastIndex + 1);
    for (float& entry : table)
        entry = v.next();
    const float low = -7.0f, high = 3.0f;
    Tube1TableReader reader;
    reader.setTable(table.data());
    reader.setRange(low, high);
    for (double x : inputsAround(low, high, Tube1TableReader::kLastIndex))
    {
        const double p = (static_cast<double>(-low) + x) * static_cast<double>(2048.0f / (high - low));
        int i = 0;
        double f = 0.0;
        plainSplit(p, Tube1TableReader::kLastIndex, i, f);
        const double expected = i >= Tube1TableReader::kLastIndex
                                    ? static_cast<double>(table.back())
                                    : static_cast<double>(table[static_cast<size_t>(i)]) * (1.0 - f)
                                          + static_cast<double>(table[static_cast<size_t>(i + 1)]) * f;
        double y = x;
        reader.lookup(&y);
        ASSERT_EQ(bitsOf(y), bitsOf(expected)) << "at " << x;
    }
}
