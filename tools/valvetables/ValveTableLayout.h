#pragma once

// Names, grids and ranges of the valve tables, shared by the generator that writes them and
// the accessor that hands them to the stages. A two-input table is stored as set A (planes,
// 16 weights, 8 means) followed by set B in the same form; a curve as 2049 floats. All data
// is little-endian float32.
namespace valvetables
{
constexpr int kNumRates = 8;
constexpr int kCurveSize = 2049;
// The oversampled rates that rate indices 0..7 stand for.
constexpr double kRates[kNumRates] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };

struct GridLayout
{
    const char* name;
    float xLow, xHigh;
    int nx;
    float yLow, yHigh;
    int ny;

    constexpr int planeSize() const { return nx * ny; }
    constexpr int setSize() const { return 2 * nx * ny + 2 * kNumRates + kNumRates; }
    constexpr int tableSize() const { return 2 * setSize(); }
    constexpr double x(int i) const { return xLow + (xHigh - xLow) * static_cast<double>(i) / (nx - 1); }
    constexpr double y(int j) const { return yLow + (yHigh - yLow) * static_cast<double>(j) / (ny - 1); }
};

struct CurveLayout
{
    const char* name;
    float low, high;

    constexpr double input(int i) const { return low + (high - low) * static_cast<double>(i) / (kCurveSize - 1); }
};

constexpr GridLayout kFtTube1{ "ftTube1Table", -0.4f, 0.4f, 2049, 0.0f, 2.0f, 129 };
constexpr GridLayout kFtTube2{ "ftTube2Table", -22.0f, 22.0f, 2049, 0.0f, 2.0f, 129 };
constexpr GridLayout kFtTube3{ "ftTube3Table", -200.0f, 200.0f, 2049, 0.0f, 5.0f, 129 };
constexpr GridLayout kFvTube1{ "fvTube1Table", -0.4f, 0.4f, 2049, 0.0f, 2.0f, 129 };
constexpr GridLayout kFvTube2{ "fvTube2Table", -22.0f, 22.0f, 2049, 0.0f, 2.0f, 129 };
constexpr GridLayout kFvCathodeFollower{ "fvCathodeFollowerTable", -10.0f, 100.0f, 513, -10.0f, 100.0f, 513 };
constexpr GridLayout kFtPhaseInverter{ "ftPhaseInverterTable", -200.0f, 200.0f, 513, -200.0f, 200.0f, 513 };
constexpr GridLayout kFvPhaseInverter{ "fvPhaseInverterTable", -180.0f, 180.0f, 513, -180.0f, 180.0f, 513 };
constexpr CurveLayout kFtPushPull{ "ftPushPullTable", -442.0f, 442.0f };
constexpr CurveLayout kFvPushPull{ "fvPushPullTable", -436.0f, 436.0f };
} // namespace valvetables
