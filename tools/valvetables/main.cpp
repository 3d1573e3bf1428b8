// valve_table_generator <output folder>
// Writes every valve table as <name>.bin (little-endian float32) and prints a summary. Exits
// non-zero when a table cannot be written or its compression does not rebuild its values.
#include "ValveStageCatalogue.h"
#include "ValveTableGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace
{
constexpr double kMaxOutputError = 0.05;     // V
constexpr double kMaxStateErrorRatio = 0.01; // of the largest state step

bool emitTwoInput(const std::string& folder, const valvetables::GridLayout& grid,
                  const ValveTableGenerator::TwoInputTable& table)
{
    std::printf("%-24s output error %.2e V, state error %.2e of the step\n", grid.name, table.worstOutputError,
                table.worstStateErrorRatio);
    if (table.worstOutputError > kMaxOutputError || table.worstStateErrorRatio > kMaxStateErrorRatio)
    {
        std::fprintf(stderr, "%s: compressed table does not rebuild its values\n", grid.name);
        return false;
    }
    const std::vector<float> data = ValveTableGenerator::serialise(table);
    if (data.size() != static_cast<size_t>(grid.tableSize()) ||
        !ValveTableGenerator::writeFloats(folder + "/" + grid.name + ".bin", data))
    {
        std::fprintf(stderr, "%s: cannot write the table\n", grid.name);
        return false;
    }
    return true;
}

// The FT/FS negative-feedback loop around the phase inverter holds only high-passes and one
// sample of delay: it oscillates at half the oversampled rate unless the inverter's small-signal
// gain stays below the loop's limit across the signal range around rest.
bool phaseInverterKeepsTheLoopStable(const valves::CoupledStage& stage)
{
    constexpr double kLimit = 17.0; // V/V
    constexpr double kSpan = 12.0;  // V either side of rest
    constexpr double kStep = 0.01;
    double steepest = 0.0;
    for (double d = -kSpan; d < kSpan; d += kStep)
        steepest = std::max(steepest, std::fabs(stage.evaluate(d + kStep).output - stage.evaluate(d).output) / kStep);
    std::printf("%-24s steepest slope within +-%g V: %.2f V/V\n", "ftPhaseInverterTable", kSpan, steepest);
    if (steepest >= kLimit)
    {
        std::fprintf(stderr, "ftPhaseInverterTable: slope %.2f V/V would make the feedback loop oscillate\n", steepest);
        return false;
    }
    return true;
}

bool emitCurve(const std::string& folder, const valvetables::CurveLayout& range, const std::vector<float>& curve)
{
    std::printf("%-24s %g .. %g\n", range.name, static_cast<double>(curve.front()), static_cast<double>(curve.back()));
    if (!ValveTableGenerator::writeFloats(folder + "/" + range.name + ".bin", curve))
    {
        std::fprintf(stderr, "%s: cannot write the table\n", range.name);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    const ValveTableGenerator generator(threads);
    using namespace valves;
    using namespace valvetables;

    bool ok = true;
    ok = ok && emitTwoInput(folder, kFtTube1, generator.commonCathodeTable(kFtTube1, kFtTube1Stage));
    ok = ok && emitTwoInput(folder, kFtTube2, generator.commonCathodeTable(kFtTube2, kFtTube2Stage));
    ok = ok && emitTwoInput(folder, kFtTube3, generator.commonCathodeTable(kFtTube3, kFtTube3Stage));
    ok = ok && emitTwoInput(folder, kFvTube1, generator.commonCathodeTable(kFvTube1, kFvTube1Stage));
    ok = ok && emitTwoInput(folder, kFvTube2, generator.commonCathodeTable(kFvTube2, kFvTube2Stage));
    ok = ok &&
         emitTwoInput(folder, kFvCathodeFollower, generator.coupledTable(kFvCathodeFollower, kFvCathodeFollowerStage));
    ok = ok && phaseInverterKeepsTheLoopStable(kFtPhaseInverterStage);
    ok = ok && emitTwoInput(folder, kFtPhaseInverter, generator.coupledTable(kFtPhaseInverter, kFtPhaseInverterStage));
    ok = ok && emitTwoInput(folder, kFvPhaseInverter, generator.coupledTable(kFvPhaseInverter, kFvPhaseInverterStage));
    ok = ok && emitCurve(folder, kFtPushPull, generator.pushPullCurve(kFtPushPull, kFtPushPullStage));
    ok = ok && emitCurve(folder, kFvPushPull, generator.pushPullCurve(kFvPushPull, kFvPushPullStage));
    return ok ? 0 : 1;
}
