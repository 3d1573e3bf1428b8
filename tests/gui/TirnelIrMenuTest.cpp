/*
 * Checks how the impulse-response menu labels and lists the current file. With no file it shows a
 * prompt. When the file exists and matches the wildcard its name shows without extension in white,
 * otherwise in dark grey, and the menu lists that one folder's matching files with no submenus.
 * Each test builds files in a MenuTestFolder, with the wildcard set in SetUp before any file is
 * given. selectNext and selectPrevious walk the list in case-insensitive name order and wrap
 * around.
 */
#include "MenuTestFolder.h"
#include "TirnelIrMenu.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour darkGrey(0xff555555);

class IrMenuTest : public ::testing::Test
{
protected:
    MenuTestFolder folder;
    TirnelIrMenu menu { "irMenu" };

    void SetUp() override { menu.setWildcard("*.wav"); }
    // Reads the label's text colour, where the white and dark grey states show.
    juce::Colour textColour() const { return menu.findColour(juce::Label::textColourId); }
};
}

TEST_F(IrMenuTest, EmptyPathShowsThePromptInDarkGrey)
{
    const juce::File ir = folder.addFile("Room.wav");
    menu.setIrFile(ir.getFullPathName());
    // Clearing after a real file shows that an empty path resets the text, the colour and both
    // getters.
    menu.setIrFile("");
    EXPECT_EQ(menu.getText(), "(Load Impulse Response...)");
    EXPECT_EQ(textColour(), darkGrey);
    EXPECT_EQ(menu.getCurrentFile(), "");
    EXPECT_EQ(menu.getCurrentPath(), "");
}

TEST_F(IrMenuTest, ExistingFileShowsItsNameInWhite)
{
    const juce::File ir = folder.addFile("Cabs/Room.wav");
    menu.setIrFile(ir.getFullPathName());
    EXPECT_EQ(menu.getText(), "Room");
    EXPECT_EQ(textColour(), juce::Colours::white);
    EXPECT_EQ(menu.getCurrentFile(), ir.getFullPathName());
    // getCurrentPath gives only the file name with its extension, not the folder.
    EXPECT_EQ(menu.getCurrentPath(), "Room.wav");
}

TEST_F(IrMenuTest, DeletedOrUnmatchedFileShowsItsNameInDarkGrey)
{
    const juce::File ir = folder.addFile("Room.wav");
    const juce::File other = folder.addFile("Hall.aiff");
    menu.setIrFile(ir.getFullPathName());
    ir.deleteFile();
    // The same path set again after deletion keeps its name but turns grey.
    menu.setIrFile(ir.getFullPathName());
    EXPECT_EQ(menu.getText(), "Room");
    EXPECT_EQ(textColour(), darkGrey);

    // Hall.aiff exists but fails the *.wav wildcard, so it is grey too.
    menu.setIrFile(other.getFullPathName());
    EXPECT_EQ(menu.getText(), "Hall");
    EXPECT_EQ(textColour(), darkGrey);
}

TEST_F(IrMenuTest, ListsTheFilesOfTheOneFolderOnly)
{
    const juce::File ir = folder.addFile("a.wav");
    folder.addFile("b.wav");
    folder.addFile("notes.txt");
    folder.addFile("Sub/c.wav");
    menu.setIrFile(ir.getFullPathName());

    EXPECT_EQ(menu.getNumItems(), 2);
    // No item has a submenu, and the subfolder's c.wav and notes.txt are left out.
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu()); it.next();)
        EXPECT_EQ(it.getItem().subMenu, nullptr) << it.getItem().text;

    // Stepping walks that folder and wraps around.
    menu.selectNext();
    // Two steps from a.wav go to b.wav and wrap back to a.wav.
    menu.selectNext();
    EXPECT_EQ(menu.getCurrentFile(), ir.getFullPathName());
    EXPECT_EQ(menu.getText(), "a");
}

TEST_F(IrMenuTest, PathOfAnotherSystemShowsOnlyItsName)
{
    // A backslash path is not read as a folder here, so only its name shows, and with no folder
    // there is nothing to list.
    menu.setIrFile("C:\\Impulses\\Room.wav");
    EXPECT_EQ(menu.getText(), "Room");
    EXPECT_EQ(textColour(), darkGrey);
    EXPECT_EQ(menu.getCurrentFile(), "");
    EXPECT_EQ(menu.getNumItems(), 0);
}

TEST_F(IrMenuTest, WithoutAFileTheMenuHasNothingToChoose)
{
    menu.setIrFile("");
    // Rebuilding with no file still gives an empty menu, and stepping leaves the prompt.
    menu.rebuild();
    EXPECT_EQ(menu.getNumItems(), 0);
    menu.selectNext();
    EXPECT_EQ(menu.getText(), "(Load Impulse Response...)");
}

TEST_F(IrMenuTest, FilesOfAnyLetterCaseAreListedAndSteppedInNameOrder)
{
    // Created out of order; a case-sensitive order would put the capitals first.
    for (const char* name : { "room.wav", "Hall.WAV", "notes.txt", "chamber.Wav", "Plate.wav", "Booth.wav" })
        folder.addFile(name);
    const juce::File hall = folder.root().getChildFile("Hall.WAV");
    menu.setIrFile(hall.getFullPathName());

    EXPECT_EQ(menu.getText(), "Hall");
    EXPECT_EQ(textColour(), juce::Colours::white);
    ASSERT_EQ(menu.getNumItems(), 5);
    juce::StringArray shown;
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu()); it.next();)
        shown.add(it.getItem().text);
    EXPECT_EQ(shown, juce::StringArray({ "Booth.wav", "chamber.Wav", "Hall.WAV", "Plate.wav", "room.wav" }));

    const struct
    {
        bool next;
        const char* shows;
    } steps[] = { { true, "Plate" }, { true, "room" }, { true, "Booth" }, { false, "room" }, { false, "Plate" },
                  { false, "Hall" }, { false, "chamber" } };
    for (const auto& step : steps)
    {
        step.next ? menu.selectNext() : menu.selectPrevious();
        EXPECT_EQ(menu.getText(), step.shows);
    }
    EXPECT_EQ(menu.getCurrentFile(), folder.root().getChildFile("chamber.Wav").getFullPathName());
}

TEST_F(IrMenuTest, HiddenFilesAreLeftOutUnlessOneIsTheCurrentFile)
{
    // ._a.wav and .b.wav start with a dot and count as hidden.
    for (const char* name : { "a.wav", "._a.wav", ".b.wav" })
        folder.addFile(name);
    const struct
    {
        const char* current;
        juce::StringArray listed;
    } cases[] = {
        { "a.wav", { "a.wav" } },
        // Chosen in a panel showing hidden files, it plays, so it shows as there.
        { ".b.wav", { ".b.wav", "a.wav" } },
    };
    for (const auto& c : cases)
    {
        // When the current file is hidden it joins the list in name order, .b.wav before a.wav,
        // and still shows in white.
        menu.setIrFile(folder.root().getChildFile(c.current).getFullPathName());
        juce::StringArray listed;
        for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu()); it.next();)
            listed.add(it.getItem().text);
        EXPECT_EQ(listed, c.listed) << c.current;
        EXPECT_EQ(textColour(), juce::Colours::white) << c.current;
    }
}
