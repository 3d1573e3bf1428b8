// What the editor costs over a large preset library, on a display (run it through
// tests/gui/with_display.sh): left open at rest, its save panel opened, and a step through the
// presets with the next-preset arrow. The CPU is that of the whole process, every thread of it,
// as a host sees it, beside the wall time.
#include "BenchPresetFolder.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "DurovexCorvantisAudioProcessorEditor.h"
#include "FindByName.h"
#include "TirnelPresetBrowser.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <map>
#include <memory>

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wallSeconds() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Presets in one folder, the way downloaded libraries come, made once per count for the run.
const BenchPresetFolder& libraryOf(int presets)
{
    static std::map<int, std::unique_ptr<BenchPresetFolder>> folders;
    auto& folder = folders[presets];
    if (folder == nullptr)
    {
        folder = std::make_unique<BenchPresetFolder>();
        for (int i = 0; i < presets; ++i)
            folder->addLoadablePreset("Preset " + juce::String(i).paddedLeft('0', 6) + ".dwrp", i);
        folder->settle();
    }
    return *folder;
}

// The processor with its editor in a window of its own, as a host shows it.
class ShownEditor
{
public:
    explicit ShownEditor(const juce::File& presets)
    {
        processor_.setPresetFolder(presets);
        processor_.prepareToPlay(48000.0, 512);
        editor_.reset(processor_.createEditor());
        window_.setSize(editor_->getWidth(), editor_->getHeight());
        window_.addAndMakeVisible(*editor_);
        window_.addToDesktop(0);
        window_.setVisible(true);
    }
    ~ShownEditor()
    {
        window_.removeFromDesktop();
        editor_.reset();
    }

    DurovexCorvantisAudioProcessor& processor() { return processor_; }
    juce::AudioProcessorEditor& editor() { return *editor_; }

private:
    DurovexCorvantisAudioProcessor processor_;
    std::unique_ptr<juce::AudioProcessorEditor> editor_;
    juce::Component window_;
};

// The editor made, shown and left alone for a number of seconds, then closed.
void BM_EditorOpenAtRest(benchmark::State& state)
{
    const juce::File presets = libraryOf(static_cast<int>(state.range(0))).presets();
    const auto seconds = static_cast<int>(state.range(1));
    for (auto _ : state)
    {
        const double cpu = processCpuSeconds(), wall = wallSeconds();
        {
            ShownEditor shown(presets);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(seconds * 1000);
        }
        const double cpuUsed = processCpuSeconds() - cpu, wallUsed = wallSeconds() - wall;
        state.SetIterationTime(wallUsed);
        state.counters["cpu_s"] = cpuUsed;
        state.counters["wall_s"] = wallUsed;
    }
}
BENCHMARK(BM_EditorOpenAtRest)
    ->Args({ 0, 30 })
    ->Args({ 10000, 30 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The save panel opened over a folder of presets, until it lists every one of them.
void BM_SavePanelShownOverPresets(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const juce::File presets = libraryOf(count).presets();
    ShownEditor shown(presets);
    auto& panel = *dynamic_cast<TirnelPresetBrowser*>(editortest::findByName(shown.editor(), "savePresetBrowser_"));
    for (auto _ : state)
    {
        const double cpu = processCpuSeconds(), wall = wallSeconds();
        panel.show();
        // The rows the panel shows: those of the visible list in the browser.
        auto rowsShown = [&panel] {
            for (auto* child : panel.getBrowserComponent()->getChildren())
                if (auto* list = dynamic_cast<juce::ListBox*>(child); list != nullptr && list->isVisible())
                    return list->getModel()->getNumRows();
            return 0;
        };
        while (rowsShown() < count && wallSeconds() - wall < 600.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        const double cpuUsed = processCpuSeconds() - cpu, wallUsed = wallSeconds() - wall;
        state.SetIterationTime(wallUsed);
        state.counters["cpu_s"] = cpuUsed;
        state.counters["rows"] = rowsShown();
        panel.hide();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
}
BENCHMARK(BM_SavePanelShownOverPresets)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One press of the next-preset arrow and the editor's timer ticks that follow a load, with the
// CPU of the message thread that does them: the load, and whatever the menu reads.
void BM_NextPresetStep(benchmark::State& state)
{
    const juce::File presets = libraryOf(static_cast<int>(state.range(0))).presets();
    ShownEditor shown(presets);
    auto& editor = dynamic_cast<DurovexCorvantisAudioProcessorEditor&>(shown.editor());
    auto& next = *dynamic_cast<juce::Button*>(editortest::findByName(editor, "presetIncButton_"));
    editor.stopTimer();
    for (int i = 0; i < 4; ++i)
        editor.timerCallback();
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        editor.buttonClicked(&next);
        for (int i = 0; i < 4; ++i)
            editor.timerCallback();
        cpu += threadCpuSeconds() - start;
    }
    state.counters["cpu_ms_per_step"] = 1000.0 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NextPresetStep)->Arg(20000)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);
}
