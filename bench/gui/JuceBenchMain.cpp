// The main of the editor's benchmarks. JUCE's GUI is set up around the run, not by a static
// object: its own objects deleted at shutdown are gone by the time a static's destructor would
// delete them.
#include "WindowManagerNames.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    // For the benchmarks that show windows, on a display without a window manager.
    WindowManagerNames names;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
