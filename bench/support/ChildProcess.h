// Starting a whole process for a benchmark and timing it, from spawning to reaping.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    double seconds = 0;           // spawning to reaping
    double firstFrameSeconds = 0; // spawning to the first frame, when it was watched
    double cpuSeconds = 0;        // user and system time of the child, all its threads
    long peakKilobytes = 0;
    int status = -1; // the exit code; 128 + the signal when one ended it
};

// Starts ARGUMENTS (the first found on PATH unless it names a file) with ENVIRONMENT and its
// standard output discarded, and waits for it. With watchFirstFrame the child gets the write end
// of a pipe as WINCE_FIRST_FRAME_FD, and the moment its byte arrives is its first frame.
ChildRun runChild(std::vector<std::string> arguments, std::vector<std::string> environment,
                  bool watchFirstFrame = false);

// This process's environment without what would make a device program open a window or find
// another build's libraries, nor any of the device's own variables.
std::vector<std::string> inheritedEnvironment();

} // namespace bench
