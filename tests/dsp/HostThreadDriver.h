#pragma once

// Drives a module the way a host that works from its own thread does: the host's calls run on
// a thread of their own while the test's thread serves as the JUCE message thread, delivering
// the modules' timer callbacks and making the editor's calls. The test's thread must hold a
// juce::ScopedJuceInitialiser_GUI.

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace hostthread
{
// Runs host on its own thread; meanwhile this thread dispatches messages and calls editor
// between dispatches. Once the host is done, dispatching goes on until settled() holds. The
// deadline only keeps a lost request from hanging the run: it fails instead. Returns settled().
inline bool runWhileDispatching(const std::function<void()>& host, const std::function<void()>& editor,
                                const std::function<bool()>& settled)
{
    auto* messageManager = juce::MessageManager::getInstance();
    std::atomic<bool> hostDone { false };
    std::thread hostThread([&] {
        host();
        hostDone.store(true);
    });
    while (!hostDone.load())
    {
        messageManager->runDispatchLoopUntil(5);
        editor();
    }
    hostThread.join();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!settled() && std::chrono::steady_clock::now() < deadline)
        messageManager->runDispatchLoopUntil(10);
    return settled();
}
}  // namespace hostthread
