#include "TerminationSignals.h"

#include <juce_events/juce_events.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Where the handler writes; a signal handler may touch nothing but such a variable.
volatile std::sig_atomic_t signalPipe = -1;

// Async-signal-safe: one write to a non-blocking pipe, errno kept for the code it interrupted.
// A full pipe already holds a wake-up, so a lost byte loses nothing.
extern "C" void wakeMessageThread(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe, &byte, 1);
    errno = savedErrno;
}
}

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    signalPipe = writeEnd_;

    juce::LinuxEventLoop::registerFdCallback(readEnd_, [this](int) { received(); });

    struct sigaction action
    {
    };
    action.sa_handler = wakeMessageThread;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm_);
    ::sigaction(SIGHUP, &action, &previousHangUp_);
}

TerminationSignals::~TerminationSignals()
{
    if (readEnd_ < 0)
        return;
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGHUP, &previousHangUp_, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback(readEnd_);
    signalPipe = -1;
    ::close(readEnd_);
    ::close(writeEnd_);
}

void TerminationSignals::received()
{
    char bytes[16];
    while (::read(readEnd_, bytes, sizeof bytes) > 0)
    {
    }
    if (!onSignal_)
        return;
    const auto onSignal = std::move(onSignal_);
    onSignal_ = nullptr;
    onSignal();
}
