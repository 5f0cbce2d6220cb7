#ifndef FOLVANE_TESTS_SUPPORT_TESTSUPPORT_H
#define FOLVANE_TESTS_SUPPORT_TESTSUPPORT_H

// What the tests that run outside tools share: shell quoting, running a
// command line, reading files back, comparing extracted text, and opening a
// document in LibreOffice.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// A path or word as one shell word.
inline std::string Quote(const std::string& path) {
    std::string quoted = "'";
    for (char c : path) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command line built from quoted paths; returns its exit status
// (-1 when it did not exit normally) and puts standard output into output.
inline int Shell(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        if (output) output->append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command's standard output and error together, for failure messages.
inline std::string Run(const std::string& command, int& status) {
    std::string output;
    status = Shell(command + " 2>&1", &output);
    return output;
}

// True when something (a link included) stands at path.
inline bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every run of blanks (line and page breaks included) as one space.
inline std::string Collapse(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r' || c == '\v';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The blank-separated words of a text, in order.
inline std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The text pdftotext reads from pages first..last of a PDF (0: to the end);
// empty when it cannot read the file.
inline std::string PdfText(const std::string& pdf, int first = 1, int last = 0, bool layout = false) {
    std::string command = "pdftotext -q";
    if (layout) command += " -layout";
    command += " -f " + std::to_string(first);
    if (last > 0) command += " -l " + std::to_string(last);
    std::string text;
    if (Shell(command + " " + Quote(pdf) + " - 2>/dev/null", &text) != 0) return std::string();
    return text;
}

// Opens documents in LibreOffice headless with the import filter forced and
// converts them to format in outFolder, through tests/Support/office.py: in
// the office the test run shares when there is one, else in one of their own
// whose profile and temporary files live in workFolder, so parallel tests do
// not meet. Returns the exit status; LibreOffice reports success even when a
// file could not be loaded, so callers check for the converted files.
inline int ConvertInOffice(const std::vector<std::string>& documents, const std::string& filter,
                           const std::string& format, const std::string& workFolder, const std::string& outFolder) {
    std::string command = Quote(FOLVANE_OFFICE_CLIENT) + " convert --filter " + Quote(filter) + " --format " +
                          Quote(format) + " --outdir " + Quote(outFolder) + " --work " + Quote(workFolder);
    for (const std::string& document : documents) command += " " + Quote(document);
    return Shell(command + " >/dev/null 2>&1");
}

// A disk that fills up: while it lives, this process may not write files
// past bytes (a write there fails instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0 && ::sigaction(SIGXFSZ, &ignore, &m_previous) == 0;
        struct rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::sigaction(SIGXFSZ, &m_previous, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    struct rlimit m_saved = {};
    struct sigaction m_previous = {};
    bool m_ok = false;
};

}  // namespace testsupport

#endif
