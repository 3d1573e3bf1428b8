#include "InstanceSocket.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
class InstanceSocketTest : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI messageThread;
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    juce::File socketFile = InstanceSocket::fileBeside(folder.getChildFile("DurovexCorvantis.lock"));
    void SetUp() override
    {
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0700), 0);
    }
    void TearDown() override { folder.deleteRecursively(); }
};

// A socket file whose instance has ended: bound, then closed.
void leaveStaleSocket(const juce::File& file)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, file.getFullPathName().toRawUTF8());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

mode_t modeOf(const juce::File& file)
{
    struct stat status
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_mode : 0;
}

// A second start calls from a process of its own; the instance answers from its message thread,
// which runs here meanwhile when `dispatching`, and stands still otherwise, as when stopped.
InstanceSocket::Answer callFromAnotherStart(const juce::File& socketFile, int timeoutMs, bool dispatching = true)
{
    auto call = std::async(std::launch::async, [&] { return InstanceSocket::call(socketFile, timeoutMs); });
    // The caller's own time limit ends the wait; this one only guards against a hang.
    for (int i = 0; i < 3000 && call.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
    {
        if (dispatching)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        else
            call.wait_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(0)), std::future_status::ready) << "the call hangs";
    return call.get();
}

// Long enough for a busy machine to answer; a call that cannot be answered ends after it.
constexpr int answerTimeoutMs = 5000;
// For calls that are expected to go unanswered.
constexpr int shortTimeoutMs = 200;
}

TEST_F(InstanceSocketTest, ASecondStartIsAnsweredByTheRunningInstanceOnceItsMessageThreadTookTheCall)
{
    int calls = 0;
    {
        const InstanceSocket listening(socketFile, [&calls] {
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            ++calls;
        });
        ASSERT_TRUE(listening.isListening());
        EXPECT_EQ(modeOf(socketFile) & 0777, 0600u);
        const InstanceSocket::Answer answer = callFromAnotherStart(socketFile, answerTimeoutMs);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.processId, ::getpid());
        EXPECT_EQ(calls, 1);
    }
    // The instance has ended: its socket is gone, and a call reaches no one.
    EXPECT_EQ(modeOf(socketFile), 0u);
    const InstanceSocket::Answer answer = callFromAnotherStart(socketFile, shortTimeoutMs);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.processId, 0);
}

// A stopped instance (a debugger, a hung driver) takes no calls; the socket queues a few, and
// refuses more at once. Each start ends within its time, told that no one answered; once the
// instance runs again it carries out none of the calls whose callers gave up, and answers anew.
TEST_F(InstanceSocketTest, CallsToAStoppedInstanceEndUnansweredInTimeAndAreNotCarriedOutLater)
{
    int calls = 0;
    const InstanceSocket listening(socketFile, [&calls] { ++calls; });
    ASSERT_TRUE(listening.isListening());
    int reached = 0;
    for (int start = 0; start < 12; ++start)
    {
        SCOPED_TRACE(start);
        const InstanceSocket::Answer answer = callFromAnotherStart(socketFile, shortTimeoutMs, false);
        EXPECT_FALSE(answer.answered);
        if (answer.processId != 0)
        {
            EXPECT_EQ(answer.processId, ::getpid());
            ++reached;
        }
    }
    EXPECT_GT(reached, 0) << "the queued calls reach the instance";
    EXPECT_LT(reached, 12) << "a full queue refuses calls";

    // Resumed: the calls queued meanwhile are let go. A new one is answered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(callFromAnotherStart(socketFile, answerTimeoutMs).answered);
    EXPECT_EQ(calls, 1);
}

TEST_F(InstanceSocketTest, OnlyAStaleSocketOfTheUsersIsReplaced)
{
    const juce::File elsewhere = folder.getChildFile("elsewhere");
    struct Case
    {
        const char* name;
        std::function<void()> make;
        bool listens;
    };
    const Case cases[] = {
        { "nothing", [] {}, true },
        { "the socket of an instance that ended", [&] { leaveStaleSocket(socketFile); }, true },
        { "a file", [&] { ASSERT_TRUE(socketFile.replaceWithText("kept")); }, false },
        { "a link to a socket", [&] {
              leaveStaleSocket(elsewhere);
              ASSERT_TRUE(elsewhere.createSymbolicLink(socketFile, true));
          }, false },
        { "a folder", [&] { ASSERT_TRUE(socketFile.createDirectory()); }, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make();
        const mode_t before = modeOf(socketFile);
        {
            const InstanceSocket listening(socketFile, [] {});
            EXPECT_EQ(listening.isListening(), c.listens);
            EXPECT_EQ(callFromAnotherStart(socketFile, c.listens ? answerTimeoutMs : shortTimeoutMs).answered, c.listens);
            if (!c.listens)
            {
                EXPECT_EQ(modeOf(socketFile), before);
            }
        }
        ::unlink(socketFile.getFullPathName().toRawUTF8());
        ::rmdir(socketFile.getFullPathName().toRawUTF8());
        ::unlink(elsewhere.getFullPathName().toRawUTF8());
    }
}

TEST_F(InstanceSocketTest, NoCallGoesThroughALinkOrAFolderOthersMayWriteTo)
{
    const InstanceSocket listening(socketFile, [] {});
    ASSERT_TRUE(listening.isListening());
    const juce::File link = folder.getChildFile("link.socket");
    ASSERT_TRUE(socketFile.createSymbolicLink(link, true));
    EXPECT_FALSE(callFromAnotherStart(link, shortTimeoutMs).answered);

    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_FALSE(callFromAnotherStart(socketFile, shortTimeoutMs).answered);
    const InstanceSocket inOpenFolder(folder.getChildFile("other.socket"), [] {});
    EXPECT_FALSE(inOpenFolder.isListening());
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0700), 0);
}
