#include "Platform/LibraryMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nsPlatform {

namespace {

// The innermost scope of this thread.
thread_local CLibraryMessageScope* t_scope = nullptr;
// The scope that took this thread's last warning: the library counts a
// warning's repeats itself and reports them with the next different one,
// which may come after that scope has ended.
thread_local const CLibraryMessageScope* t_lastWarningScope = nullptr;

// A hostile page can make the library say a different thing for each of its
// objects; past this many distinct messages a scope only counts.
constexpr size_t kKeptEntries = 1000;

// "... repeated 12 times..." is how the library reports repeats of its last
// warning; the count, or 0 when the message is another.
unsigned long RepeatCount(const char* message) {
    static const char kPrefix[] = "... repeated ";
    if (std::strncmp(message, kPrefix, sizeof(kPrefix) - 1) != 0) return 0;
    return std::strtoul(message + sizeof(kPrefix) - 1, nullptr, 10);
}

void Deliver(const char* kind, const char* message, bool warning) {
    if (!message) return;
    CLibraryMessageScope* scope = t_scope;
    if (const unsigned long repeats = RepeatCount(message)) {
        if (scope && scope == t_lastWarningScope) {
            scope->AddRepeats(repeats - 1);
            return;
        }
        // The warning it repeats was printed or held elsewhere.
        if (!scope && !t_lastWarningScope) std::fprintf(stderr, "%s: %s\n", kind, message);
        return;
    }
    if (warning) t_lastWarningScope = scope;
    if (scope) {
        scope->Add(kind, message);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", kind, message);
}

extern "C" void OnLibraryWarning(void*, const char* message) { Deliver("warning", message, true); }
extern "C" void OnLibraryError(void*, const char* message) { Deliver("error", message, false); }

bool Mentions(const std::string& text, const char* const* words) {
    for (; *words; ++words)
        if (text.find(*words) != std::string::npos) return true;
    return false;
}

// What the messages say was left out, in our words: "fonts, images or
// drawings"; empty when they name nothing of the page.
std::string LeftOut(const std::vector<std::string>& texts) {
    static const char* const kFont[] = {"font", "glyph", "cmap", "CMap", nullptr};
    static const char* const kImage[] = {"image", "Image", "XObject", "xobject", "pattern", "jpeg", "jpx",
                                         "jbig2", "JBIG2", "DCT", "dct", "png", nullptr};
    // Whole words: "cannot" holds "annot".
    static const char* const kAnnotation[] = {"annotation", "Annot ", " annot ", "widget", "appearance",
                                              " link", "form field", nullptr};
    // A lost object is said once in general, then by what it was for.
    // The repair of a broken file is no part of a page.
    static const char* const kGeneral[] = {"cannot load object", "object out of range", "startxref", "repair",
                                           "version marker", nullptr};
    // Other messages need not mean that anything is missing.
    bool font = false, image = false, annotation = false;
    for (const std::string& text : texts) {
        if (Mentions(text, kGeneral))
            continue;
        if (Mentions(text, kFont))
            font = true;
        else if (Mentions(text, kImage))
            image = true;
        else if (Mentions(text, kAnnotation))
            annotation = true;
    }
    std::string parts;
    const std::pair<bool, const char*> kinds[] = {
        {font, "fonts"}, {image, "images or drawings"}, {annotation, "annotations"}};
    for (const auto& kind : kinds) {
        if (!kind.first) continue;
        if (!parts.empty()) parts += ", ";
        parts += kind.second;
    }
    return parts;
}

}  // namespace

void RouteLibraryMessages(fz_context* ctx) {
    if (!ctx) return;
    fz_set_warning_callback(ctx, OnLibraryWarning, nullptr);
    fz_set_error_callback(ctx, OnLibraryError, nullptr);
}

CLibraryMessageScope::CLibraryMessageScope(const std::string& file, int page)
    : m_file(file), m_page(page), m_outer(t_scope) {
    t_scope = this;
}

CLibraryMessageScope::CLibraryMessageScope(Quiet) : m_quiet(true), m_outer(t_scope) { t_scope = this; }

CLibraryMessageScope::~CLibraryMessageScope() {
    t_scope = m_outer;
    if (t_lastWarningScope == this) t_lastWarningScope = nullptr;
    if (m_quiet) return;
    for (const std::string& line : Lines()) std::fprintf(stderr, "%s\n", line.c_str());
}

void CLibraryMessageScope::Add(const char* kind, const char* message) {
    ++m_total;
    std::string text = std::string(kind) + ": " + message;
    const auto found = m_index.find(text);
    if (found != m_index.end()) {
        ++m_entries[found->second].count;
        m_last = found->second;
        return;
    }
    m_last = kNone;
    if (m_entries.size() >= kKeptEntries) return;
    m_last = m_entries.size();
    m_index.emplace(text, m_entries.size());
    m_entries.push_back(CEntry{std::move(text), 1});
}

void CLibraryMessageScope::AddRepeats(unsigned long extra) {
    m_total += extra;
    // The library repeats the message it gave last, which may be one seen
    // earlier than the newest entry.
    if (m_last != kNone) m_entries[m_last].count += extra;
}

std::vector<std::string> CLibraryMessageScope::Lines() const {
    std::vector<std::string> lines;
    if (m_quiet || m_total == 0) return lines;
    const std::string head = "folvane: " + m_file + (m_page > 0 ? ": page " + std::to_string(m_page) : "") + ": ";
    if (m_page > 0 && !m_pageLost) {
        std::vector<std::string> texts;
        for (const CEntry& entry : m_entries) texts.push_back(entry.text);
        const std::string parts = LeftOut(texts);
        lines.push_back(head + (parts.empty() ? "the PDF library reported problems"
                                              : "parts the PDF library could not read were left out (" + parts + ")") +
                        "; it said:");
    } else {
        lines.push_back(head + "the PDF library said:");
    }
    unsigned long shown = 0;
    for (size_t i = 0; i < m_entries.size() && i < kShown; ++i) {
        const CEntry& entry = m_entries[i];
        shown += entry.count;
        lines.push_back(head + "  " + entry.text +
                        (entry.count > 1 ? " (" + std::to_string(entry.count) + " times)" : std::string()));
    }
    if (m_total > shown) {
        const unsigned long rest = static_cast<unsigned long>(m_total) - shown;
        lines.push_back(head + "  ... and " + std::to_string(rest) + " more message" + (rest == 1 ? "" : "s"));
    }
    return lines;
}

}  // namespace nsPlatform
