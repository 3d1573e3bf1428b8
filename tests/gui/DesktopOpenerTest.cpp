/*
 * Tests DesktopOpener, which hands a file or folder to an opener command and reports failures
 * through a callback. A RecordingOpener takes the command's place, records the arguments it was
 * given and exits with a chosen status. The command is static state on DesktopOpener, read with
 * getCommand and replaced with setCommand. The tests pump messages with deliverUntil until
 * getNumRunning reports no children left.
 */
#include "DesktopOpener.h"
#include "DialogTestSupport.h"
#include "RecordingOpener.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

using namespace DialogTestSupport;

TEST(DesktopOpener, TheDesktopsOpenerIsTheDefault)
{
    EXPECT_EQ(DesktopOpener::getCommand(), "xdg-open");
}

TEST(DesktopOpener, HandsThePathOverAsOneArgumentAndNeverRunsTheFile)
{
    TemporaryFolder folder;
    // The files below would leave their mark if they were run.
    const juce::File control = writeMarkingScript(folder.get().getChildFile("control.pdf"));
    juce::ChildProcess run;
    // Runs the control file directly first, proving that such a file does leave its mark when run.
    // A missing mark later then means the opener did not run the file.
    ASSERT_TRUE(run.start(juce::StringArray(control.getFullPathName()), 0));
    run.waitForProcessToFinish(10000);
    ASSERT_TRUE(wasRunAsProgram(control));

    RecordingOpener recorder;
    DesktopOpener opener;
    // Names full of spaces, quotes, shell operators and substitutions. Each must arrive as one
    // unchanged argument, and the files x and y must never appear.
    const char* names[] = {
        "manual.pdf",
        "with two  spaces.pdf",
        "it's \"quoted\".pdf",
        "a;b && c | d > e.pdf",
        "$(touch x) `touch y` $HOME.pdf",
    };
    for (const char* name : names)
    {
        for (const bool isFolder : { false, true })
        {
            const juce::File target = isFolder ? createdFolder(folder.get().getChildFile(juce::String(name) + " dir"))
                                               : writeMarkingScript(folder.get().getChildFile(name));
            recorder.forget();
            bool failed = false;
            ASSERT_TRUE(opener.open(target, [&failed](DesktopOpener::Failure) { failed = true; }));
            // Waits until the recorder has run and the opener has reaped it, so any failure
            // callback has fired before the checks.
            ASSERT_TRUE(deliverUntil([&] { return recorder.wasRun() && opener.getNumRunning() == 0; })) << name;
            EXPECT_EQ(recorder.arguments(), juce::StringArray(target.getFullPathName())) << name;
            EXPECT_FALSE(failed) << name;
            if (!isFolder)
            {
                EXPECT_FALSE(wasRunAsProgram(target)) << name;
            }
        }
    }
    EXPECT_FALSE(folder.get().getChildFile("x").exists());
    EXPECT_FALSE(folder.get().getChildFile("y").exists());
}

TEST(DesktopOpener, AnOpenerThatFailsOrCannotBeFoundIsReportedWithWhatFailed)
{
    TemporaryFolder folder;
    const juce::File document = folder.get().getChildFile("manual.pdf");
    document.replaceWithText("x");
    using Failure = DesktopOpener::Failure;
    // Exit 0 reports nothing, 1 and 4 report failed, 2 reports missing, and 3 reports
    // noApplication. A command that cannot be found also counts as noApplication.
    const struct
    {
        int exitStatus;
        bool programExists;
        bool reported;
        Failure failure;
    } cases[] = {
        { 0, true, false, {} },
        { 1, true, true, Failure::failed },
        // xdg-open: the file or folder does not exist; no application for it ("no method
        // available"); the application failed.
        { 2, true, true, Failure::missing },
        { 3, true, true, Failure::noApplication },
        { 4, true, true, Failure::failed },
        { 0, false, true, Failure::noApplication },
    };
    for (const auto& c : cases)
    {
        RecordingOpener recorder(c.exitStatus);
        if (!c.programExists)
            DesktopOpener::setCommand("durovex-no-such-opener");
        DesktopOpener opener;
        std::vector<Failure> reports;
        opener.open(document, [&reports](Failure failure) { reports.push_back(failure); });
        ASSERT_TRUE(deliverUntil([&] { return opener.getNumRunning() == 0; }));
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.exitStatus << " " << c.programExists;
        if (c.reported)
        {
            EXPECT_EQ(reports[0], c.failure) << c.exitStatus << " " << c.programExists;
        }
    }
}

namespace
{
// Whether a child process of this test program runs the named program, or has ended without
// being waited for (a zombie): either way the kernel still lists it with this program as parent.
bool childIsListed(const juce::String& programName)
{
    // This process's id as text, to compare with the parent field of each /proc/<pid>/stat.
    const juce::String ourId(static_cast<int>(getpid()));
    for (const auto& entry : juce::File("/proc").findChildFiles(juce::File::findDirectories, false, "*"))
    {
        // "pid (name) state parent ...": the name may hold spaces and parentheses.
        const juce::String stat = entry.getChildFile("stat").loadFileAsString();
        // Searches from the last ')' because the name itself may contain parentheses.
        const int nameEnd = stat.lastIndexOfChar(')');
        if (nameEnd < 0)
            continue;
        const juce::String name = stat.substring(stat.indexOfChar('(') + 1, nameEnd);
        juce::StringArray fields;
        // After the name come the state and then the parent id, so fields[1] is the parent.
        fields.addTokens(stat.substring(nameEnd + 1).trim(), " ", "");
        if (name == programName && fields.size() > 1 && fields[1] == ourId)
            return true;
    }
    return false;
}
}

TEST(DesktopOpener, AnOpenerStillRunningWhenItsOwnerGoesIsWaitedForWhenItEnds)
{
    TemporaryFolder folder;
    // Runs until told to end, so that it is surely still running when its owner goes.
    const juce::File script = folder.get().getChildFile("lingering-open");
    script.replaceWithText("#!/bin/sh\nwhile [ ! -e \"$0.end\" ]; do sleep 0.02; done\n", false, false, "\n");
    script.setExecutePermission(true);
    const juce::String previous = DesktopOpener::getCommand();
    DesktopOpener::setCommand(script.getFullPathName());
    {
        // The opener is destroyed at the end of this block while the script is still running.
        DesktopOpener opener;
        ASSERT_TRUE(opener.open(folder.get(), nullptr));
        ASSERT_TRUE(deliverUntil([] { return childIsListed("lingering-open"); }));
    }
    DesktopOpener::setCommand(previous);
    // Lets the script end. The child must then vanish from /proc, which shows it was waited for
    // even though its owner was gone.
    script.getSiblingFile("lingering-open.end").create();
    EXPECT_TRUE(deliverUntil([] { return !childIsListed("lingering-open"); }));
}
