#include "PdfLib/Engine/OcrPipeline.h"

#include <algorithm>
#include <system_error>

#include <sched.h>

COcrPipeline::COcrPipeline(const std::string& folder, const std::string& language, unsigned workers)
    : m_folder(folder), m_language(language), m_maxWorkers(std::max(1u, workers)) {}

COcrPipeline::~COcrPipeline() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
        m_queue.clear();
    }
    m_jobReady.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void COcrPipeline::SetStopQuery(StopQuery stop) {
    // The workers read it unlocked while they recognise; none does now, and
    // the mutex orders this write before their next job.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = std::move(stop);
}

void COcrPipeline::Abandon() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_bAbandon = true;
    m_resultReady.wait(lock, [&] { return m_running == 0; });
    m_bAbandon = false;
    m_results.clear();
    m_pending.clear();
}

unsigned COcrPipeline::Cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware ? hardware : 1;
}

void COcrPipeline::Submit(int key, const std::string& imagePath, double dpi) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pending.insert(key).second) return;
    m_queue.push_back(Job{key, imagePath, dpi});
    // A worker more only while every one is busy: a short job loads the
    // language data no more often than it has pages.
    if (m_idle == 0 && m_workers.size() < m_maxWorkers) {
        try {
            m_workers.emplace_back(&COcrPipeline::Work, this);
            return;
        } catch (const std::system_error&) {
            // No thread more: the workers there are take the job, and
            // without any the page fails rather than wait for ever.
            if (m_workers.empty()) {
                m_queue.pop_back();
                m_results[key] = Result();
                m_resultReady.notify_all();
                return;
            }
        }
    }
    m_jobReady.notify_one();
}

COcrPipeline::Result COcrPipeline::Take(int key) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_pending.count(key)) return Result();
    m_resultReady.wait(lock, [&] { return m_results.count(key) != 0; });
    Result result = std::move(m_results[key]);
    m_results.erase(key);
    m_pending.erase(key);
    return result;
}

bool COcrPipeline::Ready(int key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results.count(key) != 0;
}

size_t COcrPipeline::InFlight() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

bool COcrPipeline::StopAsked() const {
    if (m_bQuit || m_bAbandon) return true;
    return m_stop && m_stop();
}

bool COcrPipeline::AskStop(void* pipeline) { return static_cast<const COcrPipeline*>(pipeline)->StopAsked(); }

void COcrPipeline::Work() {
    // The engine is this worker's alone, prepared on its first page.
    COcrEngine engine;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_idle;
            m_jobReady.wait(lock, [&] { return m_bQuit || !m_queue.empty(); });
            --m_idle;
            if (m_bQuit) return;
            job = std::move(m_queue.front());
            m_queue.erase(m_queue.begin());
            ++m_running;
        }
        Result result;
        if (engine.Prepare(m_folder, m_language))
            result.result = engine.RecogniseWords(job.imagePath, job.dpi, result.words, AskStop, this);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_results[job.key] = std::move(result);
            --m_running;
        }
        m_resultReady.notify_all();
    }
}
