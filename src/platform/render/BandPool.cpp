// Persistent workers for banded drawing: woken by a generation count, so a worker runs each job
// once, however late it wakes. Between the few runs of one frame the workers and the caller
// wait a little while spinning before they sleep: a frame's runs come tens of microseconds
// apart, and a sleep and a wake cost about as much as that.
#include "platform/render/BandPool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <pthread.h>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::render {

namespace {
constexpr auto WORKER_SPIN = std::chrono::microseconds(50);
constexpr auto CALLER_SPIN = std::chrono::microseconds(200);

inline void relax() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Spins until `ready()` or `limit` has passed; whether it became ready.
template <class Ready> bool spinFor(std::chrono::microseconds limit, Ready&& ready) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int n = 0;; ++n) {
        if (ready()) {
            return true;
        }
        relax();
        if ((n & 63) == 63 && std::chrono::steady_clock::now() >= until) {
            return ready();
        }
    }
}
} // namespace

BandPool::BandPool(int bands) : count(std::max(1, bands)) {}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping.store(true);
    }
    wake.notify_all();
    for (std::thread& t : workers) {
        t.join();
    }
}

int BandPool::defaultBands(int cap) {
    if (const char* env = std::getenv("SALTVANE_RENDER_BANDS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n >= 1 && n <= 64) {
            return static_cast<int>(n);
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, std::max(1, cap));
}

void BandPool::run(const std::function<void(int)>& fn) {
    if (count == 1) {
        fn(0);
        return;
    }
    if (workers.empty()) {
        workers.reserve(static_cast<size_t>(count - 1));
        for (int band = 1; band < count; ++band) {
            workers.emplace_back([this, band] { work(band); });
        }
    }
    job.store(&fn);
    pending.store(count - 1);
    generation.fetch_add(1);
    {
        // A worker that looked before the new generation is asleep or about to check again
        // under the lock: either way it sees the run.
        std::lock_guard<std::mutex> guard(lock);
        if (sleepers > 0) {
            wake.notify_all();
        }
    }
    fn(0);
    if (!spinFor(CALLER_SPIN, [this] { return pending.load() == 0; })) {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [this] { return pending.load() == 0; });
    }
    job.store(nullptr);
}

void BandPool::work(int band) {
    // Named, so that profiles and debuggers tell the drawing workers apart.
    pthread_setname_np(pthread_self(), "render-band");
    std::uint64_t seen = 0;
    for (;;) {
        const auto fresh = [&] { return stopping.load() || generation.load() != seen; };
        if (!spinFor(WORKER_SPIN, fresh)) {
            std::unique_lock<std::mutex> guard(lock);
            ++sleepers;
            wake.wait(guard, fresh);
            --sleepers;
        }
        if (stopping.load()) {
            return;
        }
        seen = generation.load();
        (*job.load())(band);
        if (pending.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> guard(lock);
            finished.notify_one();
        }
    }
}

} // namespace platform::render
