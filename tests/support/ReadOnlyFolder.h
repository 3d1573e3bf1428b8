#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// A folder this thread cannot write to, for root too: root writes anywhere through its
// capabilities, which are dropped from this thread's effective set while the folder is read-only.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder(const juce::File& folder, bool readOnly)
        : folder_(folder), readOnly_(readOnly)
    {
        if (!readOnly_)
            return;
        EXPECT_EQ(::chmod(folder_.getFullPathName().toRawUTF8(), 0555), 0);
        EXPECT_EQ(::syscall(SYS_capget, &header_, saved_), 0);
        __user_cap_data_struct none[2] = { saved_[0], saved_[1] };
        none[0].effective = none[1].effective = 0;
        EXPECT_EQ(::syscall(SYS_capset, &header_, none), 0);
    }
    ~ReadOnlyFolder()
    {
        if (!readOnly_)
            return;
        EXPECT_EQ(::syscall(SYS_capset, &header_, saved_), 0);
        EXPECT_EQ(::chmod(folder_.getFullPathName().toRawUTF8(), 0755), 0);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    juce::File folder_;
    bool readOnly_;
    __user_cap_header_struct header_{ _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved_[2]{};
};
