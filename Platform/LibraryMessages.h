#pragma once
// The PDF library's own warnings and errors, collapsed. A damaged file makes
// the library repeat one message for every object it cannot find, thousands
// of lines on standard error that say little. Every context the program
// makes routes its messages here: while a scope is open on the calling
// thread they are held and counted, and when it ends each distinct message
// is printed once with its count, at most a few of them, under the file
// (and page) the scope names, after one line in our words of what was left
// out. Outside any scope they are printed as the library prints them.
//
//     nsPlatform::RouteLibraryMessages(ctx);          // once, on a new context
//     {
//         nsPlatform::CLibraryMessageScope scope(file, page);
//         ... read the page ...
//     }                                               // printed here
//
// Scopes belong to the thread that opens them and nest; the innermost one
// takes the thread's messages.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsPlatform {

// Sends the context's warnings and errors through the scopes below.
void RouteLibraryMessages(fz_context* ctx);

class CLibraryMessageScope {
public:
    // The messages of the page (1-based), or of the document as a whole when
    // page is 0, of the file named as printed.
    CLibraryMessageScope(const std::string& file, int page);
    // A scope that prints nothing: for a look whose finding the caller
    // reports in its own words.
    struct Quiet {};
    explicit CLibraryMessageScope(Quiet);
    ~CLibraryMessageScope();
    CLibraryMessageScope(const CLibraryMessageScope&) = delete;
    CLibraryMessageScope& operator=(const CLibraryMessageScope&) = delete;

    // The page could not be read after all: the messages are printed as
    // what the library said, not as parts left out of a page that is kept.
    void PageLost() { m_pageLost = true; }

    // The messages so far, repeats included.
    size_t Count() const { return m_total; }

    // The lines the scope prints at its end (without the line breaks); empty
    // when the library said nothing.
    std::vector<std::string> Lines() const;

    // The most distinct messages a scope prints.
    static constexpr size_t kShown = 3;

    // Called by the routed callbacks; public for them only.
    void Add(const char* kind, const char* message);
    void AddRepeats(unsigned long extra);

private:
    struct CEntry {
        std::string text;  // "warning: ..." or "error: ..."
        unsigned long count;
    };
    std::string m_file;
    int m_page = 0;
    bool m_quiet = false;
    bool m_pageLost = false;
    std::vector<CEntry> m_entries;  // in order of first appearance
    std::unordered_map<std::string, size_t> m_index;  // text -> its entry
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t m_last = kNone;  // the entry of the last message, kNone when it was not kept
    size_t m_total = 0;
    CLibraryMessageScope* m_outer;
};

}  // namespace nsPlatform
