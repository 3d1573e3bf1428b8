/*
 * Tests the per-user lock that keeps one program instance running for each user. The fixture gives
 * each test an empty temporary folder, and ScopedRuntimeFolder sets or clears XDG_RUNTIME_DIR for
 * one scope. UserInstanceLock is built from one lock file or from the ordered list that filesFor
 * derives from the settings folder and the runtime folder. The tests then check whether the lock
 * is held elsewhere, which file holds it, and what the holder's note names. A later lock object is
 * always made while the first one still exists, so it meets the held lock.
 */
#include "UserInstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class UserInstanceLockTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    // The temporary file's path is used as a folder, which SetUp creates. settingsFolder is never
    // created here, so the first tests expect the lock to create its parent folders itself.
    juce::File folder = temporary.getFile();
    juce::File settingsFolder = folder.getChildFile("home").getChildFile("Tirnel");
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};

// Sets XDG_RUNTIME_DIR (or clears it) for one scope.
class ScopedRuntimeFolder
{
public:
    explicit ScopedRuntimeFolder(const char* value)
    {
        // Saving the old value lets the destructor restore the variable exactly, including the
        // case where it was never set.
        if (const char* old = std::getenv(name))
            saved_ = old;
        // A null value removes the variable. This differs from an empty string, which the "an
        // empty value" case uses.
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedRuntimeFolder()
    {
        if (saved_)
            ::setenv(name, saved_->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    static constexpr const char* name = "XDG_RUNTIME_DIR";
    std::optional<std::string> saved_;
};
}

TEST_F(UserInstanceLockTest, ASecondInstanceOfTheSameUserFindsTheLockHeldUntilTheFirstEnds)
{
    const juce::File file = settingsFolder.getChildFile("DurovexCorvantis.lock");
    // The lock is held through a unique_ptr so it can be released partway through the test, at the
    // reset below.
    auto first = std::make_unique<UserInstanceLock>(file);
    EXPECT_FALSE(first->isHeldElsewhere());
    // A second lock object on the same file counts as held elsewhere, even inside this same
    // process.
    EXPECT_TRUE(UserInstanceLock(file).isHeldElsewhere());

    // Another user's lock file is another file: both run.
    const juce::File otherUsers = folder.getChildFile("other").getChildFile("DurovexCorvantis.lock");
    EXPECT_FALSE(UserInstanceLock(otherUsers).isHeldElsewhere());

    // Destroying the first lock releases it, so the next lock on the same file finds it free.
    first = nullptr;
    EXPECT_FALSE(UserInstanceLock(file).isHeldElsewhere());
}

TEST_F(UserInstanceLockTest, TheLockIsTriedInTheSettingsFolderThenInTheUsersOwnRuntimeFolder)
{
    const juce::File runtime = folder.getChildFile("runtime");
    ASSERT_TRUE(runtime.createDirectory());
    const juce::File othersRuntime = folder.getChildFile("others-runtime");
    ASSERT_TRUE(othersRuntime.createDirectory());
    // As root, the folder is given to uid 65534 so that it belongs to someone else. Without root,
    // "/" serves as a folder the running user does not own.
    if (::geteuid() == 0)
    {
        ASSERT_EQ(::chown(othersRuntime.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }
    const std::string notOwn = ::geteuid() == 0 ? othersRuntime.getFullPathName().toStdString() : "/";
    const std::string own = runtime.getFullPathName().toStdString();
    const std::string missing = folder.getChildFile("missing").getFullPathName().toStdString();

    struct Case
    {
        const char* name;
        const char* runtimeFolder;
        bool inRuntimeFolder;
    };
    // Only an absolute, existing folder owned by this user adds a runtime candidate. In every case
    // the settings-folder lock stays first in the list.
    const Case cases[] = {
        { "the user's own runtime folder", own.c_str(), true },
        { "no runtime folder", nullptr, false },
        { "an empty value", "", false },
        { "a relative path", "runtime", false },
        { "a folder that is not there", missing.c_str(), false },
        { "another user's folder", notOwn.c_str(), false },
    };
    const juce::File settingsLock = settingsFolder.getChildFile("DurovexCorvantis.lock");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ScopedRuntimeFolder scoped(c.runtimeFolder);
        juce::Array<juce::File> expected { settingsLock };
        if (c.inRuntimeFolder)
            expected.add(runtime.getChildFile("DurovexCorvantis.lock"));
        EXPECT_EQ(UserInstanceLock::filesFor(settingsFolder), expected);
    }
}

// Starts of one user with different environments (a login session, su or sudo -u without one,
// another session's folder) keep the same settings: the first holds the lock for all of them.
TEST_F(UserInstanceLockTest, EveryStartOfTheUserMeetsTheSameLockWhateverItsRuntimeFolder)
{
    const std::string runtime = folder.getChildFile("runtime").getFullPathName().toStdString();
    const std::string otherRuntime = folder.getChildFile("other-runtime").getFullPathName().toStdString();
    ASSERT_TRUE(juce::File(runtime).createDirectory());
    ASSERT_TRUE(juce::File(otherRuntime).createDirectory());
    const char* const environments[] = { runtime.c_str(), nullptr, otherRuntime.c_str() };
    for (const char* first : environments)
    {
        std::unique_ptr<UserInstanceLock> running;
        {
            const ScopedRuntimeFolder scoped(first);
            // The lock is made under the first environment, which ends before the later starts
            // run. Each later start still reaches the same file, because the settings-folder lock
            // comes first and is usable.
            running = std::make_unique<UserInstanceLock>(UserInstanceLock::filesFor(settingsFolder));
        }
        ASSERT_FALSE(running->isHeldElsewhere());
        for (const char* later : environments)
        {
            SCOPED_TRACE(std::string(first != nullptr ? first : "none") + " then " + (later != nullptr ? later : "none"));
            const ScopedRuntimeFolder scoped(later);
            const UserInstanceLock second(UserInstanceLock::filesFor(settingsFolder));
            EXPECT_TRUE(second.isHeldElsewhere());
            EXPECT_EQ(second.getLockFile(), running->getLockFile());
        }
    }
}

TEST_F(UserInstanceLockTest, ASettingsFolderLockFileThatCannotBeUsedPassesTheLockToTheRuntimeFolder)
{
    const juce::File runtime = folder.getChildFile("runtime");
    ASSERT_TRUE(runtime.createDirectory());
    ASSERT_TRUE(settingsFolder.createDirectory());
    const juce::File runtimeLock = runtime.getChildFile("DurovexCorvantis.lock");
    const juce::File settingsLock = settingsFolder.getChildFile("DurovexCorvantis.lock");

    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    // Each case makes the settings-folder lock path something that cannot be used as a lock file,
    // so the second candidate has to take over.
    const Case cases[] = {
        { "a FIFO", [&] { ASSERT_EQ(::mkfifo(settingsLock.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "a link to nowhere", [&] { ASSERT_TRUE(folder.getChildFile("gone").createSymbolicLink(settingsLock, true)); } },
        { "a folder", [&] { ASSERT_TRUE(settingsLock.createDirectory()); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make();
        // Both locks are destroyed at the end of the iteration, which frees the runtime lock for
        // the next case.
        const UserInstanceLock first({ settingsLock, runtimeLock });
        EXPECT_FALSE(first.isHeldElsewhere());
        EXPECT_EQ(first.getLockFile(), runtimeLock);
        const UserInstanceLock second({ settingsLock, runtimeLock });
        EXPECT_TRUE(second.isHeldElsewhere());
        EXPECT_EQ(second.getLockFile(), runtimeLock);
        ::unlink(settingsLock.getFullPathName().toRawUTF8());
        ::rmdir(settingsLock.getFullPathName().toRawUTF8());
    }
}

// A later start, whatever its environment, learns from the lock file which process holds the
// lock and where it listens; a note naming a process that has ended, or of another shape, names
// none.
TEST_F(UserInstanceLockTest, ALaterStartLearnsWhichProcessHoldsTheLockAndWhereItListens)
{
    const juce::File file = settingsFolder.getChildFile("DurovexCorvantis.lock");
    UserInstanceLock first(file);
    ASSERT_FALSE(first.isHeldElsewhere());
    // The holder reads no note, so the process id is 0. A later start reads the holder's pid from
    // the lock file even before noteHolder adds a socket.
    EXPECT_EQ(first.getHolder().processId, 0) << "the holder asks no one";
    EXPECT_EQ(UserInstanceLock(file).getHolder().processId, ::getpid());
    EXPECT_EQ(UserInstanceLock(file).getHolder().socketFile, juce::File());
    const juce::File socket = folder.getChildFile("runtime").getChildFile("DurovexCorvantis-1f.socket");
    // noteHolder rewrites the note as the pid followed by the socket path, which the next later
    // start reads back.
    first.noteHolder(socket);
    const UserInstanceLock later(file);
    EXPECT_EQ(later.getHolder().processId, ::getpid());
    EXPECT_EQ(later.getHolder().socketFile, socket);

    // The child exits at once and is reaped by waitpid, so its pid names a process that has ended.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const struct
    {
        std::string note;
        bool namesProcess;
        bool namesSocket;
    } notes[] = {
        { std::to_string(ended) + "\n/run/user/1/DurovexCorvantis.socket\n", false, true },
        { "banana\n/run/user/1/DurovexCorvantis.socket\n", false, false },
        { std::to_string(::getpid()), false, false },
        { std::to_string(::getpid()) + "\nrelative.socket\n", true, false },
        { "", false, false },
    };
    for (const auto& n : notes)
    {
        SCOPED_TRACE(n.note);
        // In place: the lock is on this file.
        const int descriptor = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::write(descriptor, n.note.data(), n.note.size()), static_cast<ssize_t>(n.note.size()));
        ::close(descriptor);
        // The first lock is still held, so every start sees the lock held elsewhere, whatever the
        // note says.
        const UserInstanceLock start(file);
        EXPECT_TRUE(start.isHeldElsewhere());
        EXPECT_EQ(start.getHolder().processId, n.namesProcess ? ::getpid() : 0);
        EXPECT_EQ(start.getHolder().socketFile != juce::File(), n.namesSocket);
    }
}

TEST_F(UserInstanceLockTest, ALockFileThatCannotBeUsedLetsTheProgramRun)
{
    const juce::File fifo = folder.getChildFile("fifo.lock");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const juce::File link = folder.getChildFile("link.lock");
    ASSERT_TRUE(folder.getChildFile("target").createSymbolicLink(link, true));
    const juce::File plainFile = folder.getChildFile("plain");
    ASSERT_TRUE(plainFile.replaceWithText("x"));

    // These are a FIFO, a link whose target is missing, and a path under a regular file. None can
    // hold a lock, so each start gets an empty lock file and runs, even alongside the first start.
    for (const juce::File& file : { fifo, link, plainFile.getChildFile("DurovexCorvantis.lock") })
    {
        SCOPED_TRACE(file.getFullPathName());
        const UserInstanceLock first(file);
        EXPECT_FALSE(first.isHeldElsewhere());
        EXPECT_EQ(first.getLockFile(), juce::File());
        EXPECT_FALSE(UserInstanceLock(file).isHeldElsewhere());
    }
}
