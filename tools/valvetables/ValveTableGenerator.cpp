/*
 * Turns valve stages into the tables the reader loads. Each stage is evaluated at every grid point
 * on worker threads, its output and one-step state are repeated into eight rate columns, and
 * compressAndCheck compresses each set with PcaCompressor and records the worst errors.
 * pushPullCurve fills a single-input curve without compression; serialise flattens a two-input
 * table into floats, and writeFloats stores them as little-endian bytes.
 */
#include "ValveTableGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

using valvetables::kNumRates;
using valvetables::kRates;

// A thread count of zero or below still gives one worker.
ValveTableGenerator::ValveTableGenerator(int threads) : threads_(std::max(1, threads)) {}

template <class Body> void ValveTableGenerator::parallelFor(int count, Body&& body) const
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads_; ++t)
        workers.emplace_back(
            [&, t]
            {
                // Indices are dealt by stride: with 4 threads and count 10, worker 1 runs 1, 5 and
                // 9. Each index reaches exactly one worker, and joining before return keeps the
                // captured references live.
                for (int i = t; i < count; i += threads_)
                    body(i);
            });
    for (std::thread& w : workers)
        w.join();
}

ValveTableGenerator::TwoInputTable
ValveTableGenerator::compressAndCheck(const std::vector<std::vector<double>>& outputs,
                                      const std::vector<std::vector<double>>& states,
                                      const std::vector<double>& stateBase)
{
    TwoInputTable table;
    table.outputSet = PcaCompressor::compress(outputs);
    table.stateSet = PcaCompressor::compress(states);
    for (int r = 0; r < kNumRates; ++r)
    {
        const auto& column = states[static_cast<size_t>(r)];
        double largestStep = 0.0;
        for (size_t k = 0; k < column.size(); ++k)
            largestStep = std::max(largestStep, std::fabs(column[k] - stateBase[k]));
        // Output error stays absolute, the largest over all rates.
        table.worstOutputError = std::max(
            table.worstOutputError, PcaCompressor::worstError(table.outputSet, outputs[static_cast<size_t>(r)], r));
        const double stateError = PcaCompressor::worstError(table.stateSet, column, r);
        table.worstStateErrorRatio = std::max(table.worstStateErrorRatio, stateError / largestStep);
    }
    return table;
}

ValveTableGenerator::TwoInputTable
ValveTableGenerator::commonCathodeTable(const valvetables::GridLayout& grid,
                                        const valves::CommonCathodeStage& stage) const
{
    const size_t points = static_cast<size_t>(grid.planeSize());
    std::vector<double> plate(points), slope(points), base(points);
    parallelFor(grid.nx,
                [&](int i)
                {
                    for (int j = 0; j < grid.ny; ++j)
                    {
                        // Row-major with y fastest: point (i, j) lies at i * ny + j.
                        const size_t k = static_cast<size_t>(i) * static_cast<size_t>(grid.ny) + static_cast<size_t>(j);
                        const valves::StagePoint p = stage.evaluate(grid.x(i), grid.y(j));
                        plate[k] = p.output;
                        slope[k] = p.stateSlope;
                        base[k] = grid.y(j);
                    }
                });
    // Forward Euler: the output does not depend on the rate and the state is y + h f(x, y), so
    // the eight columns span two directions and the compression loses nothing.
    std::vector<std::vector<double>> outputs(kNumRates, plate), states(kNumRates, std::vector<double>(points));
    for (int r = 0; r < kNumRates; ++r)
        for (size_t k = 0; k < points; ++k)
            states[static_cast<size_t>(r)][k] = base[k] + slope[k] / kRates[r];
    return compressAndCheck(outputs, states, base);
}

ValveTableGenerator::TwoInputTable ValveTableGenerator::coupledTable(const valvetables::GridLayout& grid,
                                                                     const valves::CoupledStage& stage) const
{
    // Input and state share one axis, so x - y takes only 2n - 1 values: solve those once.
    const int n = grid.nx;
    const double spacing = (static_cast<double>(grid.xHigh) - grid.xLow) / (n - 1);
    std::vector<valves::StagePoint> byDifference(static_cast<size_t>(2 * n - 1));
    parallelFor(2 * n - 1,
                [&](int k) { byDifference[static_cast<size_t>(k)] = stage.evaluate((k - (n - 1)) * spacing); });

    const size_t points = static_cast<size_t>(grid.planeSize());
    std::vector<double> plate(points), base(points);
    std::vector<std::vector<double>> states(kNumRates, std::vector<double>(points));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < grid.ny; ++j)
        {
            const size_t k = static_cast<size_t>(i) * static_cast<size_t>(grid.ny) + static_cast<size_t>(j);
            // i - j runs from -(n - 1) to n - 1 and adding n - 1 gives the index: with n = 3, i =
            // 0, j = 2 reads byDifference[0], solved at -2 * spacing.
            const valves::StagePoint& p = byDifference[static_cast<size_t>(i - j + n - 1)];
            const double difference = (i - j) * spacing;
            plate[k] = p.output;
            base[k] = difference;
            for (int r = 0; r < kNumRates; ++r)
                states[static_cast<size_t>(r)][k] = difference - p.stateSlope / kRates[r];
        }
    std::vector<std::vector<double>> outputs(kNumRates, plate);
    return compressAndCheck(outputs, states, base);
}

std::vector<float> ValveTableGenerator::pushPullCurve(const valvetables::CurveLayout& range,
                                                      const valves::PowerPentodeStage& stage) const
{
    std::vector<float> curve(valvetables::kCurveSize);
    parallelFor(valvetables::kCurveSize,
                [&](int i) { curve[static_cast<size_t>(i)] = static_cast<float>(stage.evaluate(range.input(i))); });
    return curve;
}

std::vector<float> ValveTableGenerator::serialise(const TwoInputTable& table)
{
    std::vector<float> out;
    // Per set: planes, then 2 * kNumRates weights, then kNumRates means; output set first, state
    // set second.
    for (const PcaCompressor::Result* set : { &table.outputSet, &table.stateSet })
    {
        out.insert(out.end(), set->planes.begin(), set->planes.end());
        out.insert(out.end(), set->weights, set->weights + 2 * kNumRates);
        out.insert(out.end(), set->means, set->means + kNumRates);
    }
    return out;
}

bool ValveTableGenerator::writeFloats(const std::string& path, const std::vector<float>& values)
{
    std::vector<unsigned char> bytes(values.size() * 4);
    for (size_t k = 0; k < values.size(); ++k)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &values[k], 4);
        // Bytes go out least significant first, whatever the host's byte order.
        for (int b = 0; b < 4; ++b)
            bytes[4 * k + static_cast<size_t>(b)] = static_cast<unsigned char>(bits >> (8 * b));
    }
    // The target name only receives the data by renaming after a complete write and close; if the
    // write or close fails, the part file is deleted and false returned.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}
