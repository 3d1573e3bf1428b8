#pragma once

#include <functional>

#include <csignal>

// Logout and shutdown end programs with SIGTERM, a closed terminal with SIGHUP. The desktop
// program then ends as its close button ends it, keeping what the user changed: the handler
// only wakes the message thread, which does the rest. Signals that follow (a session's end
// sends both, and to the whole process group) change nothing while the program ends.
class TerminationSignals
{
public:
    // Handles SIGTERM and SIGHUP until destroyed; `onSignal` runs on the message thread, once.
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the handlers could not be installed: the signals end the program unsaved.
    bool isInstalled() const { return readEnd_ >= 0; }

private:
    void received();

    std::function<void()> onSignal_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    struct sigaction previousTerm_ {};
    struct sigaction previousHangUp_ {};
};
