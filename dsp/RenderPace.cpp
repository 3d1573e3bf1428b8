/*
 * Each block adds its audio seconds to a running count and compares that count with wall seconds
 * over a sliding window of (wall, audio) marks held in a ring. A start or a pause clears the marks
 * and restarts the wait until the pace is known. Time given to discount() is taken off the wall
 * clock, so a block that waited does not lower the lead.
 */
#include "RenderPace.h"

void RenderPace::blockStarts(int numSamples, double sampleRate, bool hostRendersOffline, const Transport& transport,
                             Clock::time_point now)
{
    if (!originSet_)
    {
        origin_ = now;
        originSet_ = true;
    }
    const double wall = secondsSinceOrigin(now);
    const double blockSeconds = (numSamples > 0 && sampleRate > 0.0) ? numSamples / sampleRate : 0.0;

    // A start: the changes the host made before this block belong to its first sample.
    const bool transportJumped
        = transport.known && transport.playing && (!wasPlaying_ || transport.position != expectedPosition_);
    // The exchange both consumes a restart() request and reports it; restartWanted_ starts true,
    // so the first block is always a start.
    startBlock_ = restartWanted_.exchange(false, std::memory_order_acq_rel) || transportJumped;
    wasPlaying_ = transport.known && transport.playing;
    // A block at position 1000 of 512 samples expects 1512 next; any other position while playing
    // counts as a jump.
    expectedPosition_ = transport.position + numSamples;
    // After a start or a pause nothing measured so far tells the pace from here on.
    const bool paused = blockIndex_ > 0 && wall - lastWall_ > lastBlockSeconds_ + pauseSeconds;
    if (startBlock_ || paused)
        startAnew(wall);
    ++blockIndex_;

    if (count_ == 0 || wall - marks_[static_cast<size_t>((first_ + count_ - 1) % numMarks)].wall >= markSpacing)
    {
        if (count_ == numMarks)
        {
            first_ = (first_ + 1) % numMarks;
            --count_;
        }
        marks_[static_cast<size_t>((first_ + count_) % numMarks)] = { wall, audio_ };
        ++count_;
    }
    // The oldest mark kept is the newest one at least a window old.
    while (count_ > 1 && wall - marks_[static_cast<size_t>((first_ + 1) % numMarks)].wall >= windowSeconds)
    {
        first_ = (first_ + 1) % numMarks;
        --count_;
    }
    const Mark& oldest = marks_[static_cast<size_t>(first_)];
    // audio_ does not yet include this block, so a render that delivered 10 s of audio in 3 s of
    // wall time leads by 7 s, while playback stays near 0.
    const double lead = (audio_ - oldest.audio) - (wall - oldest.wall);

    offline_ = hostRendersOffline;
    known_ = wall - startedAt_ >= windowSeconds;
    ahead_.store(lead > leadSeconds, std::memory_order_relaxed);
    audio_ += blockSeconds;
    lastWall_ = wall;
    lastBlockSeconds_ = blockSeconds;
}

void RenderPace::blockStarts(int numSamples, double sampleRate, bool hostRendersOffline, const Transport& transport)
{
    blockStarts(numSamples, sampleRate, hostRendersOffline, transport, now());
}

void RenderPace::blockStarts(int numSamples, double sampleRate, bool hostRendersOffline)
{
    blockStarts(numSamples, sampleRate, hostRendersOffline, Transport(), now());
}

void RenderPace::startAnew(double wall)
{
    startedAt_ = wall;
    first_ = 0;
    count_ = 0;
}

double RenderPace::secondsSinceOrigin(Clock::time_point now) const
{
    return std::chrono::duration<double>(now - origin_ - discounted_).count();
}
