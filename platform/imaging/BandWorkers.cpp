#include "BandWorkers.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace wince::imaging {

namespace {

// Three helpers and the calling thread: four bands at once.
constexpr unsigned helperCount = 3;

class BandWorkers {
public:
    BandWorkers() {
        for (unsigned i = 0; i < helperCount; ++i) {
            try {
                std::thread(&BandWorkers::serve, this).detach();
            } catch (const std::system_error&) {
                break; // fewer helpers; the calling thread makes what they would have
            }
        }
    }

    // The process that started the helpers; a child made by fork has none of them.
    pid_t owner() const { return owner_; }

    // One run at a time takes the helpers; a thread that finds them busy runs alone.
    bool tryToTake() { return running_.try_lock(); }
    void release() { running_.unlock(); }

    void run(unsigned count, const std::function<void(unsigned)>& work) {
        std::unique_lock lock(mutex_);
        work_ = &work;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        ++generation_;
        wake_.notify_all();
        makeBands(lock);
        done_.wait(lock, [this] { return finished_ == count_; });
        work_ = nullptr;
    }

private:
    // Takes bands until none is left; `lock` is held between bands.
    void makeBands(std::unique_lock<std::mutex>& lock) {
        while (next_ < count_) {
            unsigned band = next_++;
            const auto& work = *work_;
            lock.unlock();
            work(band);
            lock.lock();
            if (++finished_ == count_) {
                done_.notify_all();
            }
        }
    }

    void serve() {
        std::unique_lock lock(mutex_);
        uint64_t seen = 0;
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            makeBands(lock);
        }
    }

    pid_t owner_ = getpid();
    std::mutex running_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(unsigned)>* work_ = nullptr;
    unsigned count_ = 0, next_ = 0, finished_ = 0;
    uint64_t generation_ = 0;
};

// Made once and never destroyed: its threads wait for work until the process ends.
BandWorkers& workers() {
    static BandWorkers* shared = new BandWorkers;
    return *shared;
}

} // namespace

void runInBands(unsigned count, const std::function<void(unsigned)>& work) {
    BandWorkers* helpers = count > 1 ? &workers() : nullptr;
    if (helpers && helpers->owner() == getpid() && helpers->tryToTake()) {
        helpers->run(count, work);
        helpers->release();
        return;
    }
    for (unsigned band = 0; band < count; ++band) {
        work(band);
    }
}

} // namespace wince::imaging
