/*
 * Opens the new-folder dialog from a save-mode TirnelFileBrowser over a temporary folder holding a
 * folder Clean and a file notes.txt. The tests check its layout and modal hand-over, when OK is
 * enabled, and what Return and Escape do for empty, illegal, existing, too long and unwritable
 * names. The fixture finds the dialog's children by component name and types through the text
 * editor. It then waits on the message loop, since OK changes state only once pending messages are
 * handled. entries lists the folder so tests can show that nothing was created.
 */
#include "DialogTestSupport.h"
#include "ReadOnlyFolder.h"
#include "TirnelFileBrowser.h"
#include "TirnelNewFolderComponent.h"

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace
{
// The dialog as the save panel owns it: opened from a modal panel listing a temporary folder.
struct NewFolderFixture : public ::testing::Test
{
    NewFolderFixture()
    {
        // Made before the panel is shown, so its listing already holds them.
        folder.get().getChildFile("Clean").createDirectory();
        folder.get().getChildFile("notes.txt").replaceWithText("x");
        host.addChildComponent(panel);
        panel.setBounds(20, 80, 610, 480);
        panel.show();
        panel.newFolderClicked();
        dialog = findChild<TirnelNewFolderComponent>(panel, "newFolderComponent_");
        text = findChild<juce::TextEditor>(*dialog, "textEditor_");
        ok = findChild<juce::Button>(*dialog, "OK");
        alert = findChild<TirnelAlertComponent>(*dialog, "alertComponent_");
    }
    // Hides the alert, dialog and panel, then handles pending messages before the members are
    // destroyed.
    ~NewFolderFixture() override
    {
        if (alert->isVisible())
            alert->hide();
        dialog->hide();
        panel.hide();
        deliverPending();
    }

    void type(const juce::String& name)
    {
        text->setText(name);
        // Waits because OK is enabled only after the message loop runs. An ASSERT here ends only
        // this helper, not the test.
        ASSERT_TRUE(deliverUntil([this] { return ok->isEnabled(); }));
    }
    void pressReturn()
    {
        // Sent straight to the editor. Pending messages are then handled so the dialog's reply has
        // happened before any check.
        text->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        deliverPending();
    }
    juce::StringArray entries() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator(folder.get(), false, "*",
                                                               juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getFileName());
        // Sorted without ignoring case, so two listings compare equal only when they hold the same
        // names.
        names.sort(false);
        return names;
    }
    juce::String alertText() { return findChild<juce::Label>(*alert, "titleText_")->getText(); }

    TemporaryFolder folder;
    DesktopHost host;
    // Declared after folder, which it reads when constructed, because members are built in
    // declaration order.
    TirnelFileBrowser panel { "savePanel", "Save", folder.get(), "*.dwrp", TirnelFileBrowser::saveMode, 1, 5 };
    TirnelNewFolderComponent* dialog = nullptr;
    juce::TextEditor* text = nullptr;
    juce::Button* ok = nullptr;
    TirnelAlertComponent* alert = nullptr;
};
}

TEST_F(NewFolderFixture, OpensOverThePanelWithAnEmptyFieldTakingItsModalState)
{
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Exact bounds on the desktop host, with the panel at (20, 80) and 610 by 480.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(62, 130, 486, 200));
    EXPECT_TRUE(dialog->isCurrentlyModal());
    EXPECT_FALSE(panel.isCurrentlyModal(false));
    EXPECT_TRUE(text->isEmpty());
    EXPECT_EQ(findChild<juce::Label>(*dialog, "titleText_")->getText(), "Please enter the name of the new folder:");
}

TEST_F(NewFolderFixture, OkIsDimmedAndDisabledWhileTheFieldIsEmpty)
{
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_NEAR(ok->getAlpha(), 0.5f, 0.01f);
    type("Heavy");
    EXPECT_NEAR(ok->getAlpha(), 1.0f, 0.01f);
    text->clear();
    // Clearing the field disables OK again only after delivery.
    EXPECT_TRUE(deliverUntil([this] { return !ok->isEnabled(); }));
    EXPECT_NEAR(ok->getAlpha(), 0.5f, 0.01f);
}

TEST_F(NewFolderFixture, ReturnWithAnEmptyFieldDoesNothing)
{
    const auto before = entries();
    pressReturn();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(entries(), before);
}

TEST_F(NewFolderFixture, ANameOfIllegalCharactersOnlyDoesNothing)
{
    const auto before = entries();
    type("*?<>|:");
    pressReturn();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isCurrentlyModal());
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(entries(), before);
}

TEST_F(NewFolderFixture, AnExistingFolderOrFileNameIsReportedAndTheDialogStaysOpen)
{
    for (const char* name : { "Clean", "notes.txt" })
    {
        type(name);
        pressReturn();
        EXPECT_TRUE(alert->isVisible()) << name;
        EXPECT_EQ(alertText(), "The folder name already exist! Try different name.") << name;
        EXPECT_TRUE(alert->isCurrentlyModal()) << name;
        EXPECT_FALSE(dialog->isCurrentlyModal(false)) << name;

        // Dismissing the alert gives the modal state back to the dialog and keeps the typed name.
        postClick(*findChild<juce::Button>(*alert, "OK"));
        EXPECT_FALSE(alert->isVisible()) << name;
        EXPECT_TRUE(dialog->isVisible()) << name;
        EXPECT_TRUE(dialog->isCurrentlyModal()) << name;
        EXPECT_EQ(text->getText(), name);
    }
}

TEST_F(NewFolderFixture, AFolderThatCannotBeCreatedIsReported)
{
    // 128 two-byte characters: a legal name of 256 bytes, longer than file systems allow.
    type(juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 128));
    pressReturn();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alertText(), "Couldn't create the folder! Try different name.");
    EXPECT_TRUE(dialog->isVisible());
}

// The reason a folder cannot be made is told: a folder that cannot be written to is not the
// name's fault. (Root writes anywhere: the folder is read-only to this thread through its
// dropped capabilities.)
TEST_F(NewFolderFixture, AFolderThatCannotBeWrittenToIsToldAsTheReason)
{
    const auto before = entries();
    type("Heavy");
    {
        // Write access is withdrawn only around the press.
        const ReadOnlyFolder readOnly(folder.get(), true);
        pressReturn();
    }
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alertText(), "Couldn't create the folder! The folder it goes in cannot be written to.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(entries(), before);
}

TEST_F(NewFolderFixture, ASuccessfulCreationClosesTheDialogAndThePanelListsTheFolderModally)
{
    type("Heavy");
    pressReturn();
    EXPECT_TRUE(folder.get().getChildFile("Heavy").isDirectory());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isCurrentlyModal());
    // The new folder must be listed and highlighted in the panel's visible list.
    juce::ListBox& list = visibleFileList(*panel.getBrowserComponent());
    EXPECT_GE(rowNamed(list, "Heavy"), 0);
    EXPECT_EQ(highlightedName(list), "Heavy");
}

TEST_F(NewFolderFixture, EscapeCancelsAndGivesThePanelItsModalStateBack)
{
    type("Heavy");
    // Escape closes the dialog without creating anything, and the panel becomes modal again.
    text->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    deliverPending();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(folder.get().getChildFile("Heavy").exists());
    EXPECT_TRUE(panel.isCurrentlyModal());
}
