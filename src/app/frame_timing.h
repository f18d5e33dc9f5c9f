// How long a frame waits, and how much game time it stands for.
#pragma once

/// Holds frames to a rate. What one frame is early or late is made up in the next, so that the average is exact.
class FrameLimiter {
public:
    /// The milliseconds from the start of the last frame to the start of the next. A rate of 0 means 1000.
    int nextInterval(int lastInterval, int framesPerSecond);

    void reset() { com_frameCarry = 0; }

private:
    int com_frameCarry = 0;
};

/// The game time of a frame that took `realMsec`: scaled as the variables say, and cut after a stall.
int Com_GameMsec(int realMsec);
