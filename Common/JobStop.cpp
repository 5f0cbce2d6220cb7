#include "Common/JobStop.h"

#include <algorithm>

namespace {

struct CThreadJob {
    CCancelFlag* flag = nullptr;
    bool seen = false;  // a stop was noticed in this job
};

thread_local CThreadJob t_job;

// The library reads the word without a lock while its run goes on; it is
// written only through these, while it is attached.
void SetWord(int* word) { __atomic_store_n(word, 1, __ATOMIC_RELAXED); }

}  // namespace

CCancelFlag& CCancelFlag::operator=(bool raised) {
    m_raised.store(raised, std::memory_order_release);
    if (raised) {
        std::lock_guard<std::mutex> lock(m_wordsMutex);
        for (int* word : m_words) SetWord(word);
    }
    return *this;
}

void CCancelFlag::Attach(int* abortWord) {
    std::lock_guard<std::mutex> lock(m_wordsMutex);
    m_words.push_back(abortWord);
    // A run that starts after the cancel stops at its first step.
    if (Raised()) SetWord(abortWord);
}

void CCancelFlag::Detach(int* abortWord) {
    std::lock_guard<std::mutex> lock(m_wordsMutex);
    auto at = std::find(m_words.begin(), m_words.end(), abortWord);
    if (at != m_words.end()) m_words.erase(at);
}

CJobStopScope::CJobStopScope(CCancelFlag& flag) : m_previous(t_job.flag), m_previousSeen(t_job.seen) {
    t_job.flag = &flag;
    t_job.seen = false;
}

CJobStopScope::~CJobStopScope() {
    t_job.flag = m_previous;
    t_job.seen = m_previousSeen;
}

bool StopRequested() {
    CThreadJob& job = t_job;
    if (!job.flag) return false;
    if (!job.seen && job.flag->Raised()) job.seen = true;
    return job.seen;
}

CAbortLink::CAbortLink(int* abortWord) : m_flag(t_job.flag), m_word(abortWord) {
    if (m_flag) m_flag->Attach(m_word);
}

CAbortLink::~CAbortLink() {
    if (m_flag) m_flag->Detach(m_word);
}

bool CAbortLink::Fired() const {
    if (__atomic_load_n(m_word, __ATOMIC_RELAXED) == 0) return false;
    if (m_flag && t_job.flag == m_flag) t_job.seen = true;
    return true;
}
