#include "InstanceSocket.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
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

// The process at the other end, when it runs as this user; 0 otherwise.
int sameUserPeer(int descriptor)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
        return 0;
    return peer.pid > 0 ? peer.pid : -1;
}

bool isSameUser(int descriptor)
{
    return sameUserPeer(descriptor) != 0;
}

bool isOwnSocket(const struct stat& status)
{
    return S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

// A caller that has given up and closed its end reads as the end of the stream.
bool callerWaits(int descriptor)
{
    char byte;
    const ssize_t result = ::recv(descriptor, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

const char answerByte = '!';

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Connected to the instance listening at the socket, or -1 once the deadline has passed. An
// instance that has just taken the lock may not listen yet, and one that is stopped leaves its
// queue of calls full: both are tried again a moment later.
int connectBefore(const std::function<juce::File()>& where, Clock::time_point deadline)
{
    for (;;)
    {
        const juce::File socketFile = where();
        sockaddr_un address;
        struct stat status
        {
        };
        if (addressOf(socketFile, address) && isPrivateFolder(socketFile.getParentDirectory())
            && ::lstat(address.sun_path, &status) == 0 && isOwnSocket(status))
        {
            const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (descriptor < 0)
                return -1;
            if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                return descriptor;
            ::close(descriptor);
        }
        const int left = millisecondsUntil(deadline);
        if (left == 0)
            return -1;
        ::poll(nullptr, 0, std::min(left, 50));
    }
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
        // A caller that gave up waiting (while this instance was stopped) has told its user so:
        // its call is not carried out later.
        if (isSameUser(caller) && callerWaits(caller))
        {
            if (onCall_)
                onCall_();
            (void) !::send(caller, &answerByte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        ::close(caller);
    }
}

InstanceSocket::Answer InstanceSocket::call(const juce::File& socketFile, int timeoutMs)
{
    return call([socketFile] { return socketFile; }, timeoutMs);
}

InstanceSocket::Answer InstanceSocket::call(const std::function<juce::File()>& socketFile, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int descriptor = connectBefore(socketFile, deadline);
    if (descriptor < 0)
        return {};

    Answer answer;
    const int peer = sameUserPeer(descriptor);
    answer.processId = peer > 0 ? peer : 0;
    if (peer != 0)
    {
        pollfd reply { descriptor, POLLIN, 0 };
        char byte = 0;
        int ready;
        do
            ready = ::poll(&reply, 1, millisecondsUntil(deadline));
        while (ready < 0 && errno == EINTR);
        answer.answered = ready > 0 && ::recv(descriptor, &byte, 1, 0) == 1 && byte == answerByte;
    }
    ::close(descriptor);
    return answer;
}

juce::File InstanceSocket::fileBeside(const juce::File& lockFile)
{
    return lockFile.getSiblingFile("DurovexCorvantis.socket");
}

juce::File InstanceSocket::fileIn(const juce::File& runtimeFolder, const juce::File& lockFile)
{
    const auto key = static_cast<juce::uint64>(lockFile.getFullPathName().hashCode64());
    return runtimeFolder.getChildFile("DurovexCorvantis-" + juce::String::toHexString(static_cast<juce::int64>(key))
                                      + ".socket");
}
