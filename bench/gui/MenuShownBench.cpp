// What a click on the preset name costs until the menu is on the screen: a look at whether the
// folder changed since the editor read it, the popup's menus built, its window made and laid out,
// and every entry drawn. Runs on a display (a virtual one: run it through
// tests/gui/with_display.sh); presets in one folder, the way downloaded libraries come, unchanged
// for a while.
#include "BenchPresetFolder.h"
#include "TirnelPresetMenu.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
// The preset menu in a window of its own, whose popup is drawn and then closed at once instead
// of waiting for a choice.
class ShownPresetMenu : public TirnelPresetMenu
{
public:
    explicit ShownPresetMenu(const juce::File& presets) : TirnelPresetMenu("presetMenu_")
    {
        setRootFolder(presets.getFullPathName());
        setWildcard("*.dwrp");
        window_.setSize(650, 650);
        window_.addAndMakeVisible(*this);
        setBounds(172, 5, 138, 20);
        window_.addToDesktop(0);
        window_.setVisible(true);
    }
    ~ShownPresetMenu() override { window_.removeFromDesktop(); }

    // The popup opens at the release.
    void click()
    {
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, this, this, juce::Time::getCurrentTime(), {},
                                     juce::Time::getCurrentTime(), 1, false);
        mouseDown(event);
        mouseUp(event);
    }
    // Items in the first popup shown.
    int itemsShown = 0;

protected:
    int showRootMenu(juce::PopupMenu& rootMenu) override
    {
        itemsShown = 0;
        for (juce::PopupMenu::MenuItemIterator item(rootMenu); item.next();)
            ++itemsShown;
        rootMenu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this));
        // The popup's window is made and laid out by now; what is left is drawing it.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* shown = desktop.getComponent(i); shown != &window_ && shown->isVisible())
                benchmark::DoNotOptimize(shown->createComponentSnapshot(shown->getLocalBounds()));
        juce::PopupMenu::dismissAllActiveMenus();
        return 0;
    }

private:
    juce::Component window_;
};

const BenchPresetFolder& flatFolder(int presets)
{
    static std::map<int, std::unique_ptr<BenchPresetFolder>> folders;
    auto& folder = folders[presets];
    if (folder == nullptr)
    {
        folder = std::make_unique<BenchPresetFolder>();
        juce::Random random(presets);
        // Named as libraries name them, in no particular order on the disk.
        for (int i = 0; i < presets; ++i)
            folder->addPreset("Preset " + juce::String::toHexString(random.nextInt64()) + ".dwrp");
        folder->settle();
    }
    return *folder;
}

void BM_MenuShownForPresetsInOneFolder(benchmark::State& state)
{
    ShownPresetMenu menu(flatFolder(static_cast<int>(state.range(0))).presets());
    // The editor reads the tree when it opens, as it shows the preset in use.
    menu.refresh();
    for (auto _ : state)
    {
        menu.click();
        state.PauseTiming();
        // The closed popup goes away through the message loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        state.ResumeTiming();
    }
    state.counters["items"] = menu.getNumItems();
    state.counters["entries in the first popup"] = menu.itemsShown;
}
BENCHMARK(BM_MenuShownForPresetsInOneFolder)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}
