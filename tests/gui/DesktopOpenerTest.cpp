#include "DesktopOpener.h"
#include "DialogTestSupport.h"
#include "RecordingOpener.h"

#include <gtest/gtest.h>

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
    ASSERT_TRUE(run.start(juce::StringArray(control.getFullPathName()), 0));
    run.waitForProcessToFinish(10000);
    ASSERT_TRUE(wasRunAsProgram(control));

    RecordingOpener recorder;
    DesktopOpener opener;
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
            ASSERT_TRUE(opener.open(target, [&failed] { failed = true; }));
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

TEST(DesktopOpener, AnOpenerThatFailsOrCannotBeFoundIsReported)
{
    TemporaryFolder folder;
    const juce::File document = folder.get().getChildFile("manual.pdf");
    document.replaceWithText("x");
    const struct
    {
        int exitStatus;
        bool programExists;
        bool reported;
    } cases[] = { { 0, true, false }, { 3, true, true }, { 4, true, true }, { 0, false, true } };
    for (const auto& c : cases)
    {
        RecordingOpener recorder(c.exitStatus);
        if (!c.programExists)
            DesktopOpener::setCommand("durovex-no-such-opener");
        DesktopOpener opener;
        int reports = 0;
        opener.open(document, [&reports] { ++reports; });
        ASSERT_TRUE(deliverUntil([&] { return opener.getNumRunning() == 0; }));
        EXPECT_EQ(reports, c.reported ? 1 : 0) << c.exitStatus << " " << c.programExists;
    }
}
