// A few persistent worker threads that run one job on several threads at once (the frame's
// drawing "bands"): the caller runs band 0 itself and returns when every band is done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::render {

class BandPool {
public:
    // `bands` at least 1; workers (bands - 1 of them) start with the first run that needs them.
    explicit BandPool(int bands);
    // Tells the workers to stop and waits for them.
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int bands() const { return count; }
    // Calls job(i) for every band i in [0, bands()), each on its own thread, band 0 on the
    // caller's; returns once all have returned.
    void run(const std::function<void(int)>& job);

    // The bands for this machine: one a core, at most `cap`; SALTVANE_RENDER_BANDS, when set
    // to a number from 1 to 64, overrides it.
    static int defaultBands(int cap);

private:
    void work(int band);

    int count = 1;
    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    std::atomic<const std::function<void(int)>*> job{nullptr};
    std::atomic<std::uint64_t> generation{0}; // one more with every run
    std::atomic<int> pending{0};              // workers still on this run's job
    std::atomic<bool> stopping{false};
    int sleepers = 0; // workers waiting on `wake`; under `lock`
};

} // namespace platform::render
