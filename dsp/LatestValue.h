#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// Carries a stored value to where it works (a module's control, another store) when more than
// one thread may store it at once. Each thread applies what the store holds and looks again
// afterwards; while the store has changed it applies again. Whichever thread applies last has
// therefore read the value stored last, so what works never stays behind what is stored, and
// nobody waits: the audio thread may be one of the threads. The stores and loads may be relaxed:
// a full fence stands before each look, since processors let a load overtake an earlier store
// (of the value applied, or of the caller's own store), and without it a thread could look,
// find nothing new and return while its older value was still to land over a newer one.
class LatestValue
{
public:
    template <class Load, class Apply>
    static void apply(Load&& load, Apply&& applyValue)
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        auto value = load();
        for (;;)
        {
            applyValue(value);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            auto now = load();
            if (same(now, value))
                return;
            value = now;
        }
    }

private:
    // By bits, so that a stored NaN compares equal to itself and ends the loop.
    static bool same(float a, float b)
    {
        std::uint32_t x = 0, y = 0;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return x == y;
    }
    template <class T>
    static bool same(const T& a, const T& b)
    {
        return a == b;
    }
};
