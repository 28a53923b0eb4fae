// A few threads that make the bands of a rescale beside the thread that asked for it. They are
// started by the first rescale that needs them and kept for the life of the process, since
// starting threads for every image costs as much as a small image's share of the work.
#pragma once

#include <functional>

namespace wince::imaging {

// Runs work(band) for every band in [0, count) on the workers and the calling thread, and
// returns once every band is done. The calling thread makes every band itself when no worker
// can help: in a child process after fork, when threads cannot be started, or while another
// thread's bands hold the workers.
void runInBands(unsigned count, const std::function<void(unsigned)>& work);

} // namespace wince::imaging
