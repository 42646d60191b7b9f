#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace varo {

// A few threads that paint the bands of one frame at the same time; the calling thread paints
// too. The render module owns one, sized from the machine's cores.
class RasterWorkers {
public:
    // `threads` counts the calling thread: 1 paints everything on the caller.
    explicit RasterWorkers(int threads);
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    // One thread per core, within a small limit.
    static int DefaultThreads();

    int Threads() const { return static_cast<int>(m_threads.size()) + 1; }
    // Calls job(i) once for each i in [0, count), spread over the threads, and returns when all
    // calls have returned.
    void Run(int count, const std::function<void(int)>& job);

private:
    void WorkerLoop();
    void TakeJobs();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    const std::function<void(int)>* m_job = nullptr;
    int m_count = 0;
    int m_nextJob = 0;
    int m_working = 0;
    std::uint64_t m_round = 0;
    bool m_stopping = false;
};

} // namespace varo
