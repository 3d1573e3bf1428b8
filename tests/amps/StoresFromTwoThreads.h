#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Runs store(base) on this thread and on another one, released together so that their stores
// interleave, each with a base of its own (0.1 here, 0.5 there).
inline void storeFromTwoThreadsAtOnce(const std::function<void(float)>& store)
{
    std::atomic<int> ready { 0 };
    auto run = [&](float base) {
        ready.fetch_add(1);
        while (ready.load() < 2)
        {
        }
        store(base);
    };
    std::thread other([&] { run(0.5f); });
    run(0.1f);
    other.join();
}
