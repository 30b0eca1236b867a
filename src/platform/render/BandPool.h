// A few persistent worker threads that share out the tasks of one job (the strips of a frame)
// with the caller: each task is claimed once, by whoever is free, and the caller returns as soon
// as every task is done, whether or not every worker got to run. Between runs the workers sleep
// on a condition variable: an idle pool costs no CPU.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::render {

class BandPool {
public:
    // `bands` threads in all, the caller's included (at least 1); the workers start with the
    // first run that needs them.
    explicit BandPool(int bands);
    // Tells the workers to stop and waits for them.
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int bands() const { return count; }
    // Calls task(i) once for every i in [0, tasks), on the caller's thread and the workers';
    // returns once all have returned. A worker the machine does not get round to running in
    // time leaves its share to the others. `threads` (the caller's included; 0 for all) caps how
    // many take part: only that many workers less one are woken.
    void run(int tasks, const std::function<void(int)>& task, int threads = 0);

    // The bands for this machine: one a core, at most `cap`; SALTVANE_RENDER_BANDS, when set
    // to a number from 1 to 64, overrides it.
    static int defaultBands(int cap);
    // SALTVANE_RENDER_BANDS when it holds a number from 1 to 64, else 0.
    static int requestedBands();

    // How the workers waited, since the pool was made: `looks` counts every time a worker
    // checked whether it was called to a run (once as it goes to sleep, once on each wake),
    // `wakeups` the times it woke to one.
    struct Waits {
        long looks = 0;
        long wakeups = 0;
    };
    Waits waits() const;
    // Blocks until every worker started so far is asleep and none is called to a run.
    void waitUntilIdle();

private:
    struct Worker;
    void work(Worker& self);
    // Runs the run's tasks that are still to claim; false once `generation`'s run is over.
    void claim(std::uint32_t generation);

    int count = 1;
    std::vector<std::unique_ptr<Worker>> workers;
    mutable std::mutex lock;
    std::condition_variable finished;
    std::condition_variable idle;
    // The run's generation (high half) and its next task to claim (low half), changed together
    // so that a worker late for one run cannot claim a task of the next.
    std::atomic<std::uint64_t> state{0};
    std::atomic<int> tasks{0};
    std::atomic<int> done{0};
    std::atomic<const std::function<void(int)>*> job{nullptr};
    std::atomic<bool> stopping{false};
    // Under `lock`:
    int asleep = 0; // workers waiting to be called
    Waits counted;
};

} // namespace platform::render
