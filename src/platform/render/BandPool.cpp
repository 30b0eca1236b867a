// Persistent workers for banded drawing. A run publishes a new generation with its task count;
// the caller and the workers claim tasks one at a time from the same counter. Nobody spins: a
// worker with nothing to claim sleeps until the next run is published, and the caller, its own
// share done, sleeps until the last task is. On a machine shared with other work a spinning
// thread takes a core that a drawing thread could have used.
#include "platform/render/BandPool.h"

#include <algorithm>
#include <cstdlib>
#include <pthread.h>
#include <string>

namespace platform::render {

namespace {
// The next task of a closed run: beyond any run's tasks.
constexpr std::uint64_t CLOSED = 0x7FFFFFFF;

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
    idle.wait(guard, [this] { return caughtUp == static_cast<int>(workers.size()); });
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
    {
        // Published under the lock: a worker checks for a new run under it before it sleeps,
        // so it either sees this one or is asleep and woken here.
        std::lock_guard<std::mutex> guard(lock);
        state.store(static_cast<std::uint64_t>(generation) << 32);
        caughtUp = 0;
    }
    wake.notify_all();
    claim(generation);
    if (done.load() != n) {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [this, n] { return done.load() == n; });
    }
}

void BandPool::work() {
    // Named, so that profiles and debuggers tell the drawing workers apart.
    pthread_setname_np(pthread_self(), "render-band");
    std::uint32_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock);
            const auto fresh = [&] {
                ++counted.looks;
                return stopping.load() || generationOf(state.load()) != seen;
            };
            if (!fresh()) {
                ++caughtUp;
                idle.notify_all();
                wake.wait(guard, fresh);
                ++counted.wakeups;
            }
            if (stopping.load()) {
                return;
            }
            seen = generationOf(state.load());
        }
        claim(seen);
    }
}

} // namespace platform::render
