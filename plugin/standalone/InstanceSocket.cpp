#include "InstanceSocket.h"

#include <juce_events/juce_events.h>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// A folder of the user's own that no one else may add to, remove from or rename in.
bool isPrivateFolder(const juce::File& folder)
{
    struct stat status
    {
    };
    return ::lstat(folder.getFullPathName().toRawUTF8(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// False when the path does not fit a socket address.
bool addressOf(const juce::File& socketFile, sockaddr_un& address)
{
    const char* path = socketFile.getFullPathName().toRawUTF8();
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path);
    return true;
}

bool isSameUser(int descriptor)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool isOwnSocket(const struct stat& status)
{
    return S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}
}

InstanceSocket::InstanceSocket(const juce::File& socketFile, std::function<void()> onCall)
    : onCall_(std::move(onCall)), socketFile_(socketFile)
{
    sockaddr_un address;
    if (!isPrivateFolder(socketFile.getParentDirectory()) || !addressOf(socketFile, address))
        return;

    // Only a socket of the user's is in the way; anything else there stays, and no one listens.
    struct stat status
    {
    };
    if (::lstat(address.sun_path, &status) == 0)
    {
        if (!isOwnSocket(status) || ::unlink(address.sun_path) != 0)
            return;
    }

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::lstat(address.sun_path, &status) != 0
        || ::listen(descriptor, 8) != 0)
    {
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    device_ = status.st_dev;
    inode_ = status.st_ino;
    juce::LinuxEventLoop::registerFdCallback(descriptor_, [this](int) { acceptCalls(); });
}

InstanceSocket::~InstanceSocket()
{
    if (descriptor_ < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(descriptor_);
    ::close(descriptor_);
    struct stat status
    {
    };
    const char* path = socketFile_.getFullPathName().toRawUTF8();
    if (::lstat(path, &status) == 0 && status.st_dev == device_ && status.st_ino == inode_)
        ::unlink(path);
}

void InstanceSocket::acceptCalls()
{
    for (;;)
    {
        const int caller = ::accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (caller < 0)
            return;
        const bool sameUser = isSameUser(caller);
        ::close(caller);
        if (sameUser && onCall_)
            onCall_();
    }
}

bool InstanceSocket::call(const juce::File& socketFile)
{
    sockaddr_un address;
    struct stat status
    {
    };
    if (!isPrivateFolder(socketFile.getParentDirectory()) || !addressOf(socketFile, address)
        || ::lstat(address.sun_path, &status) != 0 || !isOwnSocket(status))
        return false;

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    const bool reached = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                         && isSameUser(descriptor);
    ::close(descriptor);
    return reached;
}

juce::File InstanceSocket::fileBeside(const juce::File& lockFile)
{
    return lockFile.getSiblingFile("DurovexCorvantis.socket");
}
