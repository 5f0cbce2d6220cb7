#pragma once
// Recognition of page images on worker threads: one engine per worker, at
// most one worker per core the process may run on, started as pages come.
// The reading thread submits page images in its own order and takes each
// page's words back when it needs them, so its writers still see the pages
// in order; which worker recognised a page changes nothing of its words,
// since no engine keeps anything of one page for the next.
//
// The workers and their engines outlive a document: a batch of scans in one
// language loads the language data once per worker, not once per file.
//
// Threads: every member is called from one thread (the reader); the workers
// only touch the queue and the results, under the mutex.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PdfLib/Engine/OcrEngine.h"

class COcrPipeline {
public:
    struct Result {
        COcrEngine::EResult result = COcrEngine::EResult::Failed;
        std::vector<COcrEngine::Word> words;
    };
    // Asked by the workers during recognition; true stops it (the page
    // fails). Called on the worker threads.
    typedef std::function<bool()> StopQuery;

    // Engines with language's data from folder; at most workers of them
    // (at least one).
    COcrPipeline(const std::string& folder, const std::string& language, unsigned workers);
    // Stops the recognitions under way, drops what is queued and ends the
    // workers; the image files stay the caller's.
    ~COcrPipeline();
    COcrPipeline(const COcrPipeline&) = delete;
    COcrPipeline& operator=(const COcrPipeline&) = delete;

    // The number of workers for this machine: the cores the process may run
    // on.
    static unsigned Cores();

    const std::string& Folder() const { return m_folder; }
    const std::string& Language() const { return m_language; }

    // The stop query of the pages to come; only while nothing is in flight.
    void SetStopQuery(StopQuery stop);
    // Stops the recognitions under way and forgets every page submitted; the
    // workers wait for the next document.
    void Abandon();

    // Queues the image file of key (drawn at dpi) for recognition; a key
    // already queued or not yet taken is ignored.
    void Submit(int key, const std::string& imagePath, double dpi);
    // Waits for key's words and forgets them; a key never submitted fails.
    Result Take(int key);
    // Whether key's words are there to take (Take would not wait).
    bool Ready(int key) const;
    // Pages submitted and not yet taken.
    size_t InFlight() const;

private:
    struct Job {
        int key;
        std::string imagePath;
        double dpi;
    };
    void Work();
    bool StopAsked() const;
    static bool AskStop(void* pipeline);

    const std::string m_folder;
    const std::string m_language;
    const unsigned m_maxWorkers;
    StopQuery m_stop;  // changed only while no worker recognises

    mutable std::mutex m_mutex;
    std::condition_variable m_jobReady;   // a job was queued, or the pipeline stops
    std::condition_variable m_resultReady;
    std::vector<Job> m_queue;             // oldest first
    std::map<int, Result> m_results;      // done, not yet taken
    std::set<int> m_pending;              // submitted, not yet taken
    unsigned m_idle = 0;                  // workers waiting for a job
    unsigned m_running = 0;               // workers recognising
    std::atomic<bool> m_bAbandon{false};  // set under the mutex while Abandon waits for the running ones
    std::atomic<bool> m_bQuit{false};     // set under the mutex; read by the workers' stop query without it
    std::vector<std::thread> m_workers;
};
