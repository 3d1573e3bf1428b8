// What one rebuild of the preset menu costs (a click, a step, the editor opening) for the
// shapes of preset folder that cost most: a link to a large tree without presets (as a link to
// the system's shared-data folder is), folders whose links lead into each other, and many presets
// in one folder; and a preset folder as users keep them, for comparison.
#include "BenchPresetFolder.h"
#include "TirnelPresetMenu.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void rebuild(benchmark::State& state, const BenchPresetFolder& folder)
{
    TirnelPresetMenu menu("presetMenu_");
    menu.setRootFolder(folder.presets().getFullPathName());
    menu.setWildcard("*.dwrp");
    for (auto _ : state)
        benchmark::DoNotOptimize(menu.rebuild());
    state.counters["items"] = menu.getNumItems();
}

// A tree shaped like a system's shared-data folder (5,200 folders up to ten deep, twelve files in
// each, none a preset) behind one link, beside two presets.
void BM_RebuildWithALinkToALargeTreeWithoutPresets(benchmark::State& state)
{
    static const auto folder = [] {
        auto f = std::make_unique<BenchPresetFolder>();
        f->addPreset("Clean.dwrp");
        f->addPreset("Lead.dwrp");
        const juce::File shared = f->outside("share");
        std::vector<juce::File> folders { shared };
        std::vector<int> depths { 0 };
        juce::Random random(5200);
        while (folders.size() < 5200)
        {
            const auto parent = static_cast<size_t>(random.nextInt(static_cast<int>(folders.size())));
            if (depths[parent] >= 10)
                continue;
            folders.push_back(folders[parent].getChildFile("folder " + juce::String(folders.size())));
            depths.push_back(depths[parent] + 1);
        }
        for (const auto& made : folders)
            for (int i = 0; i < 12; ++i)
                made.getChildFile("file " + juce::String(i) + ".txt").create();
        f->link("share", shared);
        return f;
    }();
    rebuild(state, *folder);
}
BENCHMARK(BM_RebuildWithALinkToALargeTreeWithoutPresets)->Unit(benchmark::kMillisecond);

// a/l -> b, b/l1 and b/l2 -> c, c/l1 and c/l2 -> b, with one preset in b.
void BM_RebuildWithBranchingLinks(benchmark::State& state)
{
    static const auto folder = [] {
        auto f = std::make_unique<BenchPresetFolder>();
        f->addPreset("b/Crunch.dwrp");
        f->presets().getChildFile("a").createDirectory();
        f->presets().getChildFile("c").createDirectory();
        const juce::File b = f->presets().getChildFile("b");
        const juce::File c = f->presets().getChildFile("c");
        f->link("a/l", b);
        f->link("b/l1", c);
        f->link("b/l2", c);
        f->link("c/l1", b);
        f->link("c/l2", b);
        return f;
    }();
    rebuild(state, *folder);
}
BENCHMARK(BM_RebuildWithBranchingLinks)->Unit(benchmark::kMillisecond);

void BM_RebuildWithFiveThousandPresetsInOneFolder(benchmark::State& state)
{
    static const auto folder = [] {
        auto f = std::make_unique<BenchPresetFolder>();
        for (int i = 0; i < 5000; ++i)
            f->addPreset("Preset " + juce::String(i) + ".dwrp");
        return f;
    }();
    rebuild(state, *folder);
}
BENCHMARK(BM_RebuildWithFiveThousandPresetsInOneFolder)->Unit(benchmark::kMillisecond);

// The most a rebuild reads, the worst case: 999 folders of 20 presets, which reach both the limit
// of folders and that of entries, every entry read a menu item.
void BM_RebuildAtTheLimitsOfWhatIsRead(benchmark::State& state)
{
    static const auto folder = [] {
        auto f = std::make_unique<BenchPresetFolder>();
        for (int i = 0; i < 999; ++i)
            for (int j = 0; j < 20; ++j)
                f->addPreset("Set " + juce::String(i) + "/Preset " + juce::String(j) + ".dwrp");
        return f;
    }();
    rebuild(state, *folder);
}
BENCHMARK(BM_RebuildAtTheLimitsOfWhatIsRead)->Unit(benchmark::kMillisecond);

// 20 folders of 20 presets and 20 presets at the top.
void BM_RebuildOfAUsualPresetFolder(benchmark::State& state)
{
    static const auto folder = [] {
        auto f = std::make_unique<BenchPresetFolder>();
        for (int i = 0; i < 20; ++i)
        {
            f->addPreset("Preset " + juce::String(i) + ".dwrp");
            for (int j = 0; j < 20; ++j)
                f->addPreset("Set " + juce::String(i) + "/Preset " + juce::String(j) + ".dwrp");
        }
        return f;
    }();
    rebuild(state, *folder);
}
BENCHMARK(BM_RebuildOfAUsualPresetFolder)->Unit(benchmark::kMillisecond);
}
