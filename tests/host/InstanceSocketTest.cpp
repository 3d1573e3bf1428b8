#include "InstanceSocket.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
class InstanceSocketTest : public ::testing::Test
{
protected:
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
}

TEST_F(InstanceSocketTest, ASecondStartReachesTheRunningInstanceWhichIsCalledOnItsMessageThread)
{
    const juce::ScopedJuceInitialiser_GUI messageThread;
    int calls = 0;
    {
        const InstanceSocket listening(socketFile, [&calls] { ++calls; });
        ASSERT_TRUE(listening.isListening());
        EXPECT_EQ(modeOf(socketFile) & 0777, 0600u);
        EXPECT_TRUE(InstanceSocket::call(socketFile));
        for (int i = 0; i < 500 && calls == 0; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        EXPECT_EQ(calls, 1);
    }
    // The instance has ended: its socket is gone, and a call reaches no one.
    EXPECT_EQ(modeOf(socketFile), 0u);
    EXPECT_FALSE(InstanceSocket::call(socketFile));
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
            EXPECT_EQ(InstanceSocket::call(socketFile), c.listens);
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
    EXPECT_FALSE(InstanceSocket::call(link));

    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_FALSE(InstanceSocket::call(socketFile));
    const InstanceSocket inOpenFolder(folder.getChildFile("other.socket"), [] {});
    EXPECT_FALSE(inOpenFolder.isListening());
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0700), 0);
}
