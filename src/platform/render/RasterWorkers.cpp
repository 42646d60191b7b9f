/*
 * Spreads numbered jobs over helper threads and the calling thread. Run publishes a job under the
 * mutex and starts a new round; helpers and caller then draw indices from one shared counter until
 * it runs out. Calls to Run must not overlap, since they share that state.
 */
#include "platform/render/RasterWorkers.h"

#include <algorithm>

namespace varo {

namespace {

constexpr int kMaxThreads = 8;

} // namespace

RasterWorkers::RasterWorkers(int threads) {
    const int helpers = std::clamp(threads, 1, kMaxThreads) - 1;
    m_threads.reserve(static_cast<std::size_t>(helpers));
    for (int i = 0; i < helpers; ++i) {
        m_threads.emplace_back([this] { WorkerLoop(); });
    }
}

RasterWorkers::~RasterWorkers() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) {
        t.join();
    }
}

int RasterWorkers::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // The core count may be reported as 0 when unknown, which becomes 1 here.
    return std::clamp(static_cast<int>(cores), 1, kMaxThreads);
}

void RasterWorkers::Run(int count, const std::function<void(int)>& job) {
    if (count <= 0) {
        return;
    }
    if (m_threads.empty() || count == 1) {
        for (int i = 0; i < count; ++i) {
            job(i);
        }
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_job = &job;
        m_count = count;
        m_nextJob = 0;
        // Counts helpers, not jobs: each one checks out of the round even if no index was left for
        // it, so none still uses the caller's job once Run returns.
        m_working = static_cast<int>(m_threads.size());
        ++m_round;
    }
    m_wake.notify_all();
    TakeJobs();
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [this] { return m_working == 0; });
    m_job = nullptr;
}

void RasterWorkers::TakeJobs() {
    for (;;) {
        int index = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (m_nextJob >= m_count) {
                return;
            }
            index = m_nextJob++;
        }
        (*m_job)(index);
    }
}

void RasterWorkers::WorkerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Comparing rounds copes with spurious wakes and with a notify sent before this thread
            // started waiting.
            m_wake.wait(lock, [&] { return m_stopping || m_round != seen; });
            if (m_stopping) {
                return;
            }
            seen = m_round;
        }
        TakeJobs();
        {
            const std::lock_guard lock(m_mutex);
            --m_working;
        }
        m_finished.notify_one();
    }
}

} // namespace varo
