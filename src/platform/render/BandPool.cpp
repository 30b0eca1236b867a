// Persistent workers for banded drawing. A run publishes a new generation with its task count;
// the caller and the workers claim tasks one at a time from the same counter. Between the few
// runs of one frame the workers and the caller wait a little while spinning before they sleep: a
// frame's runs come tens of microseconds apart, and a sleep and a wake cost about as much.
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
// The next task of a closed run: beyond any run's tasks.
constexpr std::uint64_t CLOSED = 0x7FFFFFFF;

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

std::uint32_t generationOf(std::uint64_t state) {
    return static_cast<std::uint32_t>(state >> 32);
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

void BandPool::claim(std::uint32_t generation) {
    std::uint64_t s = state.load();
    for (;;) {
        if (generationOf(s) != generation) {
            return;
        }
        const auto next = static_cast<int>(s & 0xFFFFFFFFu);
        if (next >= tasks.load()) {
            return;
        }
        if (!state.compare_exchange_weak(s, s + 1)) {
            continue;
        }
        // Claimed in this run, which cannot end before this task is done: its job still holds.
        (*job.load())(next);
        if (done.fetch_add(1) + 1 == tasks.load()) {
            std::lock_guard<std::mutex> guard(lock);
            finished.notify_one();
        }
        s = state.load();
    }
}

void BandPool::run(int n, const std::function<void(int)>& task) {
    if (n <= 0) {
        return;
    }
    if (count == 1 || n == 1) {
        for (int i = 0; i < n; ++i) {
            task(i);
        }
        return;
    }
    if (workers.empty()) {
        workers.reserve(static_cast<size_t>(count - 1));
        for (int i = 1; i < count; ++i) {
            workers.emplace_back([this] { work(); });
        }
    }
    // The previous run is over: every task done, so no worker is inside its job. It is closed
    // first (a generation of its own with nothing left to claim), so that a worker that read
    // its count just now cannot claim against the new one; then the new run opens.
    const std::uint32_t closed = generationOf(state.load()) + 1;
    state.store((static_cast<std::uint64_t>(closed) << 32) | CLOSED);
    job.store(&task);
    tasks.store(n);
    done.store(0);
    const std::uint32_t generation = closed + 1;
    state.store(static_cast<std::uint64_t>(generation) << 32);
    {
        // A worker that looked before the new generation is asleep or about to check again
        // under the lock: either way it sees the run.
        std::lock_guard<std::mutex> guard(lock);
        if (sleepers > 0) {
            wake.notify_all();
        }
    }
    claim(generation);
    const auto allDone = [this, n] { return done.load() == n; };
    if (!spinFor(CALLER_SPIN, allDone)) {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, allDone);
    }
}

void BandPool::work() {
    // Named, so that profiles and debuggers tell the drawing workers apart.
    pthread_setname_np(pthread_self(), "render-band");
    std::uint32_t seen = 0;
    for (;;) {
        const auto fresh = [&] { return stopping.load() || generationOf(state.load()) != seen; };
        if (!spinFor(WORKER_SPIN, fresh)) {
            std::unique_lock<std::mutex> guard(lock);
            ++sleepers;
            wake.wait(guard, fresh);
            --sleepers;
        }
        if (stopping.load()) {
            return;
        }
        seen = generationOf(state.load());
        claim(seen);
    }
}

} // namespace platform::render
