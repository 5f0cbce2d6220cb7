#pragma once
// Stopping a running conversion job from another thread.
//
// The job's cancel flag (CCancelFlag) is set and read as a bool, under its
// owner's lock as before; raising it also reaches into the job while it
// runs: the job's thread polls it through StopRequested(), a plain atomic
// read that long loops of layout and the writers can afford every few
// iterations, and every library run in flight that registered its abort word
// (a MuPDF cookie, Platform/RunCookie.h) is told to stop at once.
//
// The flag reaches a thread only between a CJobStopScope's construction and
// its destruction on that thread; on any other thread (the window's own
// engine, the preview) StopRequested() is always false and nothing stops.

#include <atomic>
#include <mutex>
#include <vector>

class CCancelFlag {
public:
    CCancelFlag() = default;
    CCancelFlag(const CCancelFlag&) = delete;
    CCancelFlag& operator=(const CCancelFlag&) = delete;

    // true raises the flag and aborts the registered runs; false lowers it.
    CCancelFlag& operator=(bool raised);
    operator bool() const { return Raised(); }
    bool Raised() const { return m_raised.load(std::memory_order_acquire); }

    // The word is set to 1 when the flag is raised while it is attached, and
    // at once when it is raised already. Not written after Detach returns.
    void Attach(int* abortWord);
    void Detach(int* abortWord);

private:
    std::atomic<bool> m_raised{false};
    std::mutex m_wordsMutex;  // guards m_words and every write through them
    std::vector<int*> m_words;
};

// Binds the flag to the calling thread for the scope's life: the job that
// runs there. A new scope starts with nothing seen; the one it hides comes
// back when it ends.
class CJobStopScope {
public:
    explicit CJobStopScope(CCancelFlag& flag);
    ~CJobStopScope();
    CJobStopScope(const CJobStopScope&) = delete;
    CJobStopScope& operator=(const CJobStopScope&) = delete;

private:
    CCancelFlag* m_previous;
    bool m_previousSeen;
};

// Whether the job on this thread is asked to stop. Once true it stays true
// until the job's scope ends, even when the flag is lowered meanwhile: work
// that a loop cut short must never be taken for finished work.
bool StopRequested();

// Registers an abort word with the calling thread's job for its own life;
// does nothing on a thread without one.
class CAbortLink {
public:
    explicit CAbortLink(int* abortWord);
    ~CAbortLink();
    CAbortLink(const CAbortLink&) = delete;
    CAbortLink& operator=(const CAbortLink&) = delete;

    // Whether the word was set, by the flag or by anyone: the run it served
    // ended early. A fired link counts as a stop of the job.
    bool Fired() const;

private:
    CCancelFlag* m_flag;
    int* m_word;
};
