#include "RenderPace.h"

#include <algorithm>

void RenderPace::blockStarts(int numSamples, double sampleRate, bool hostRendersOffline)
{
    const Clock::time_point now = Clock::now();
    const double blockSeconds = (numSamples > 0 && sampleRate > 0.0) ? numSamples / sampleRate : 0.0;
    const double threshold = std::max(minimumLeadSeconds, minimumLeadBlocks * blockSeconds);
    if (started_)
    {
        const double elapsed = std::chrono::duration<double>(now - lastBlock_ - discounted_).count();
        // Late blocks (a paused host, a stalled device) owe the clock nothing later on.
        lead_ = std::clamp(lead_ + lastBlockSeconds_ - elapsed, 0.0, 2.0 * threshold);
    }
    started_ = true;
    lastBlock_ = now;
    lastBlockSeconds_ = blockSeconds;
    discounted_ = Clock::duration::zero();
    ahead_.store(hostRendersOffline || lead_ > threshold, std::memory_order_relaxed);
}
