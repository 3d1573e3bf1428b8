#include "UserInstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class UserInstanceLockTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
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
        if (const char* old = std::getenv(name))
            saved_ = old;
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
    auto first = std::make_unique<UserInstanceLock>(file);
    EXPECT_FALSE(first->isHeldElsewhere());
    EXPECT_TRUE(UserInstanceLock(file).isHeldElsewhere());

    // Another user's lock file is another file: both run.
    const juce::File otherUsers = folder.getChildFile("other").getChildFile("DurovexCorvantis.lock");
    EXPECT_FALSE(UserInstanceLock(otherUsers).isHeldElsewhere());

    first = nullptr;
    EXPECT_FALSE(UserInstanceLock(file).isHeldElsewhere());
}

TEST_F(UserInstanceLockTest, TheLockIsTriedInTheUsersOwnRuntimeFolderThenInTheSettingsFolder)
{
    const juce::File runtime = folder.getChildFile("runtime");
    ASSERT_TRUE(runtime.createDirectory());
    const juce::File othersRuntime = folder.getChildFile("others-runtime");
    ASSERT_TRUE(othersRuntime.createDirectory());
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
        juce::Array<juce::File> expected;
        if (c.inRuntimeFolder)
            expected.add(runtime.getChildFile("DurovexCorvantis.lock"));
        expected.add(settingsLock);
        EXPECT_EQ(UserInstanceLock::filesFor(settingsFolder), expected);
    }
}

TEST_F(UserInstanceLockTest, ARuntimeLockFileThatCannotBeUsedPassesTheLockToTheSettingsFolder)
{
    const juce::File runtime = folder.getChildFile("runtime");
    ASSERT_TRUE(runtime.createDirectory());
    const juce::File runtimeLock = runtime.getChildFile("DurovexCorvantis.lock");
    const juce::File settingsLock = settingsFolder.getChildFile("DurovexCorvantis.lock");

    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "a FIFO", [&] { ASSERT_EQ(::mkfifo(runtimeLock.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "a link to nowhere", [&] { ASSERT_TRUE(folder.getChildFile("gone").createSymbolicLink(runtimeLock, true)); } },
        { "a folder", [&] { ASSERT_TRUE(runtimeLock.createDirectory()); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.make();
        const UserInstanceLock first({ runtimeLock, settingsLock });
        EXPECT_FALSE(first.isHeldElsewhere());
        EXPECT_EQ(first.getLockFile(), settingsLock);
        const UserInstanceLock second({ runtimeLock, settingsLock });
        EXPECT_TRUE(second.isHeldElsewhere());
        EXPECT_EQ(second.getLockFile(), settingsLock);
        ::unlink(runtimeLock.getFullPathName().toRawUTF8());
        ::rmdir(runtimeLock.getFullPathName().toRawUTF8());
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

    for (const juce::File& file : { fifo, link, plainFile.getChildFile("DurovexCorvantis.lock") })
    {
        SCOPED_TRACE(file.getFullPathName());
        const UserInstanceLock first(file);
        EXPECT_FALSE(first.isHeldElsewhere());
        EXPECT_EQ(first.getLockFile(), juce::File());
        EXPECT_FALSE(UserInstanceLock(file).isHeldElsewhere());
    }
}
