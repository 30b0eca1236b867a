// Persistent workers for banded drawing: woken by a generation count, so a worker runs each job
// once, however late it wakes.
#include "platform/render/BandPool.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform::render {

BandPool::BandPool(int bands) : count(std::max(1, bands)) {}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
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
    {
        std::lock_guard<std::mutex> guard(lock);
        job = &fn;
        pending = count - 1;
        ++generation;
    }
    wake.notify_all();
    fn(0);
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [this] { return pending == 0; });
    job = nullptr;
}

void BandPool::work(int band) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [&] { return stopping || generation != seen; });
        if (stopping) {
            return;
        }
        seen = generation;
        const std::function<void(int)>* fn = job;
        guard.unlock();
        (*fn)(band);
        guard.lock();
        if (--pending == 0) {
            finished.notify_one();
        }
    }
}

} // namespace platform::render
