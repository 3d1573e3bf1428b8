#include "../juce/ForeignNamedFolder.h"
#include "DialogTestSupport.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "TirnelFileBrowser.h"
#include "TirnelIrMenu.h"
#include "TirnelPresetBrowser.h"
#include "TirnelPresetMenu.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace DialogTestSupport;

namespace
{
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::string nameOf(const juce::String& path) { return juce::File(path).getFileName().toStdString(); }

std::vector<std::string> itemNames(const TirnelOptionMenuTree& menu)
{
    std::vector<std::string> names;
    for (int id = 1; id <= menu.getNumItems(); ++id)
        names.push_back(nameOf(menu.getItemPath(id)));
    return sorted(names);
}

// Every file the panel lists.
std::vector<std::string> panelNames(TirnelFileBrowser& panel)
{
    std::vector<std::string> names;
    for (const auto& name : rowNames(visibleFileList(*panel.getBrowserComponent())))
        names.push_back(name.toStdString());
    return sorted(names);
}
}

// A folder with names that JUCE's listing would copy past their heap block (the address
// sanitizer stops the old code here) beside names that are not UTF-8 but held whole: the menus,
// their stepping and the file panel list all of the latter, which the editor then refuses by
// name, and none of the former.
TEST(ForeignFileNames, MenusSteppingAndTheFilePanelListEveryNameTheirStringsCanHold)
{
    const ForeignNamedFolder presets(".dwrp");
    TirnelPresetMenu presetMenu("presetMenu_");
    presetMenu.setRootFolder(presets.get().getFullPathName());
    presetMenu.setWildcard("*.dwrp");
    presetMenu.rebuild();
    EXPECT_EQ(itemNames(presetMenu), sorted(presets.heldNames()));

    std::vector<std::string> stepped;
    presetMenu.selectItem(1);
    for (int i = 0; i < presetMenu.getNumItems(); ++i, presetMenu.selectNext())
        stepped.push_back(nameOf(presetMenu.getItemPath(presetMenu.getSelectedItemId())));
    EXPECT_EQ(presetMenu.getSelectedItemId(), 1);
    EXPECT_EQ(sorted(stepped), sorted(presets.heldNames()));

    const ForeignNamedFolder irs(".wav");
    TirnelIrMenu irMenu("irMenu_");
    irMenu.setWildcard("*.wav");
    irMenu.setIrFile(irs.fileOf("plain.wav").getFullPathName());
    EXPECT_EQ(itemNames(irMenu), sorted(irs.heldNames()));

    DesktopHost host;
    TirnelFileBrowser panel { "panel", "Load IR", irs.get(), "*.wav", TirnelFileBrowser::openMode, 2, 6 };
    host.addChildComponent(panel);
    panel.show();
    EXPECT_EQ(panelNames(panel), sorted(irs.heldNames()));
    panel.hide();
}

// A link in the preset folder may lead into a folder with such a name: the save panel follows
// it to see where a preset would go (outside, so nothing is written) without misreading the
// path it gets back. The fixture is made with the system's calls, by its bytes.
TEST(ForeignFileNames, TheSavePanelFollowsALinkIntoSuchAFolderAndWritesNothingThere)
{
    TemporaryFolder folder;
    const juce::File presetFolder = createdFolder(folder.get().getChildFile("DurovexCorvantis"));
    const std::string elsewhere = folder.get().getFullPathName().toStdString() + "/\xc1\xb0\xc0\x80";
    const std::string target = elsewhere + "/Lead.dwrp";
    const std::string link = presetFolder.getChildFile("Lead.dwrp").getFullPathName().toStdString();
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    {
        std::ofstream theirs(target);
        theirs << "theirs";
    }
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    DurovexCorvantisAudioProcessor processor;
    processor.setPresetFolder(presetFolder);
    const juce::String presetInUse = processor.getCurrentPresetPath();
    TirnelPresetMenu menu("presetMenu_");
    menu.setRootFolder(presetFolder.getFullPathName());
    menu.setWildcard("*.dwrp");
    DesktopHost host;
    TirnelPresetBrowser panel { "savePresetBrowser_", "Save", presetFolder, "*.dwrp", &processor, &menu };
    host.addChildComponent(panel);
    panel.setParentModal(false);
    panel.show();
    panel.getBrowserComponent()->setRoot(presetFolder);
    panel.getBrowserComponent()->setFileName("Lead");
    panel.savePreset();
    panel.hide();

    std::ifstream theirs(target);
    std::string content;
    std::getline(theirs, content);
    EXPECT_EQ(content, "theirs");
    EXPECT_FALSE(panel.getOverwriteComponent().isVisible());
    EXPECT_EQ(processor.getCurrentPresetPath(), presetInUse);
    ::unlink(link.c_str());
    ::unlink(target.c_str());
    ::rmdir(elsewhere.c_str());
}
