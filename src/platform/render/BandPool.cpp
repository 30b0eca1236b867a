// Persistent workers for banded drawing. A run publishes a new generation with its task count;
// the caller and the workers claim tasks one at a time from the same counter. Workers never
// spin: one with nothing to claim sleeps until the next run is published (on a machine shared
// with other work a spinning thread takes a core that a drawing thread could have used). Only
// the caller, its own share done, looks briefly for the strips still being laid before it
// sleeps until the last one is.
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
// The next task of a closed run: beyond any run's tasks.
constexpr std::uint64_t CLOSED = 0x7FFFFFFF;
// How long the caller, its share done, waits awake for the strips still being laid.
constexpr auto CALLER_LOOKS = std::chrono::microseconds(100);

inline void relax() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

std::uint32_t generationOf(std::uint64_t state) {
    return static_cast<std::uint32_t>(state >> 32);
}
} // namespace

// Each worker sleeps on a condition variable of its own, so that a run wakes just the workers it
// calls.
struct BandPool::Worker {
    std::thread thread;
    std::condition_variable wake;
    bool called = false; // under `lock`: to take part in the latest run
};

BandPool::BandPool(int bands) : count(std::max(1, bands)) {}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping.store(true);
    }
    for (auto& w : workers) {
        w->wake.notify_one();
    }
    for (auto& w : workers) {
        w->thread.join();
    }
}

int BandPool::requestedBands() {
    if (const char* env = std::getenv("SALTVANE_RENDER_BANDS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n >= 1 && n <= 64) {
            return static_cast<int>(n);
        }
    }
    return 0;
}

int BandPool::defaultBands(int cap) {
    if (const int asked = requestedBands(); asked > 0) {
        return asked;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, std::max(1, cap));
}

BandPool::Waits BandPool::waits() const {
    std::lock_guard<std::mutex> guard(lock);
    return counted;
}

void BandPool::waitUntilIdle() {
    std::unique_lock<std::mutex> guard(lock);
    idle.wait(guard, [this] {
        return asleep == static_cast<int>(workers.size()) &&
               std::none_of(workers.begin(), workers.end(),
                            [](const auto& w) { return w->called; });
    });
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

void BandPool::run(int n, const std::function<void(int)>& task, int threads) {
    if (n <= 0) {
        return;
    }
    threads = threads <= 0 ? count : std::min(threads, count);
    if (threads == 1 || n == 1) {
        for (int i = 0; i < n; ++i) {
            task(i);
        }
        return;
    }
    if (workers.empty()) {
        workers.reserve(static_cast<size_t>(count - 1));
        for (int i = 1; i < count; ++i) {
            workers.push_back(std::make_unique<Worker>());
            Worker& w = *workers.back();
            w.thread = std::thread([this, &w] { work(w); });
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
    // The first workers are called, no more than the run has tasks for: the same ones each run,
    // whose caches hold the last frame's strips.
    const int calls = std::min(threads - 1, n - 1);
    {
        std::lock_guard<std::mutex> guard(lock);
        state.store(static_cast<std::uint64_t>(generation) << 32);
        for (int i = 0; i < calls; ++i) {
            workers[static_cast<size_t>(i)]->called = true;
        }
    }
    for (int i = 0; i < calls; ++i) {
        workers[static_cast<size_t>(i)]->wake.notify_one();
    }
    claim(generation);
    // Nothing is left to claim, but strips may still be in the workers' hands: a strip takes
    // tens of microseconds, so the caller looks for a little while before it sleeps. Woken from
    // a sleep on a busy machine, it could wait a whole time slice for a core again.
    const auto allDone = [this, n] { return done.load() == n; };
    const auto until = std::chrono::steady_clock::now() + CALLER_LOOKS;
    for (int k = 0; !allDone(); ++k) {
        relax();
        if ((k & 63) == 63 && std::chrono::steady_clock::now() >= until) {
            std::unique_lock<std::mutex> guard(lock);
            finished.wait(guard, allDone);
            break;
        }
    }
}

void BandPool::work(Worker& self) {
    // Named, so that profiles and debuggers tell the drawing workers apart.
    pthread_setname_np(pthread_self(), "render-band");
    for (;;) {
        std::uint32_t generation = 0;
        {
            std::unique_lock<std::mutex> guard(lock);
            const auto ready = [&] {
                ++counted.looks;
                return stopping.load() || self.called;
            };
            if (!ready()) {
                ++asleep;
                idle.notify_all();
                do {
                    self.wake.wait(guard);
                } while (!ready());
                --asleep;
                ++counted.wakeups;
            }
            if (stopping.load()) {
                return;
            }
            self.called = false;
            generation = generationOf(state.load());
        }
        claim(generation);
    }
}

} // namespace platform::render
