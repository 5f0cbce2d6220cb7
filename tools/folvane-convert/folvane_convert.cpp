// folvane-convert: converts PDF files without a window. Each file becomes one
// job built as the front end builds it (page range, destination name, the
// defaults of a newly added file), queued on the conversion driver one at a
// time; its progress and result are shown as they are reported.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "App/Core/DestinationName.h"
#include "App/Core/PageRange.h"
#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "Common/PasswordFile.h"
#include "Convert/ConvertModule.h"
#include "PdfLib/Engine/MuInterface.h"
#include "Platform/LibraryMessages.h"
#include "Platform/MemoryReuse.h"
#include "Platform/Notification.h"

using namespace nsPDFData;

namespace {

const char* const kUsage =
    "usage: folvane-convert [--type docx|doc|rtf|txt|pptx|xlsx|csv|png|jpeg|gif|bmp|tiff|pages|numbers|key]\n"
    "                       [--pages RANGE] [--out DIR] [--word-option N] [--page-numbers]\n"
    "                       [--dpi N] [--quality N] [--detect-method 1|2] [--one-sheet]\n"
    "                       [--tables-only] [--retain-format] [--text-boxes] [--flowing-text] [--ocr] [--lang CODE]\n"
    "                       [--password-file FILE] [--owner-password-file FILE] [--cancel-after N]\n"
    "                       FILE.pdf...\n";

enum EExit { exitOk = 0, exitFailed = 1, exitUsage = 2, exitCancelled = 3 };

// The OCR languages the front end offers, in its order.
const char* const kOcrLanguages[] = {"nld", "eng", "fra", "deu", "ita", "pol", "por", "rus", "spa", "swe"};

// The options of a newly added file, then what the command line changes.
struct FileOptions {
    EFileType destType = ftDocx;
    int imageFormat = 2;  // JPEG
    EWordOption wordOption = woFlow;
    bool showPageNumber = false;
    int imageDPI = 96;
    int imageQuality = 100;
    ExcelConvertOption excelOption;  // detect method 2 unless asked
    bool pagesUseTextbox = true;
    NumbersOption numbersOption{true, 1, true, true};
    bool useOCR = false;
    std::string ocrLanguage = "eng";
};

struct Arguments {
    FileOptions options;
    std::string range = "All";
    std::string outDir;
    std::string passwordFile;
    std::string ownerPasswordFile;
    long cancelAfter = -1;
    std::vector<std::string> files;
};

bool ParseInt(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

bool SetType(const std::string& name, FileOptions& options) {
    static const std::map<std::string, std::pair<EFileType, int>> kTypes = {
        {"docx", {ftDocx, 0}},   {"doc", {ftDoc, 0}},      {"rtf", {ftRtf, 0}},      {"txt", {ftTxt, 0}},
        {"pptx", {ftPptx, 0}},   {"xlsx", {ftXlsx, 0}},    {"csv", {ftCsv, 0}},      {"png", {ftImage, 1}},
        {"jpeg", {ftImage, 2}},  {"gif", {ftImage, 3}},    {"bmp", {ftImage, 4}},    {"tiff", {ftImage, 5}},
        {"pages", {ftPages, 0}}, {"numbers", {ftNumbers, 0}}, {"key", {ftKeynote, 0}},
    };
    auto it = kTypes.find(name);
    if (it == kTypes.end()) return false;
    options.destType = it->second.first;
    if (it->second.second) options.imageFormat = it->second.second;
    return true;
}

// The message for an option value that is refused: the option, the value as
// given, and what the option takes.
std::string Refused(const std::string& option, const std::string& value, const char* takes) {
    return option + " \"" + value + "\" is refused: it takes " + takes;
}

// Returns false with a message for a bad command line.
bool ParseArguments(int argc, char** argv, Arguments& args, std::string& error) {
    args.options.excelOption.m_detectMethod = 2;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (onlyFiles || arg.empty() || arg[0] != '-') {
            args.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        static const char* const kWithValue[] = {"--type", "--pages", "--out", "--word-option", "--dpi", "--quality",
                                                 "--detect-method", "--lang", "--password-file",
                                                 "--owner-password-file", "--cancel-after"};
        bool needsValue = std::find_if(std::begin(kWithValue), std::end(kWithValue),
                                       [&](const char* name) { return arg == name; }) != std::end(kWithValue);
        std::string value;
        if (needsValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        long number = 0;
        FileOptions& o = args.options;
        if (arg == "--type") {
            if (!SetType(value, o)) {
                error = Refused(arg, value, "one of the output types listed below");
                return false;
            }
        } else if (arg == "--pages") {
            args.range = value;
        } else if (arg == "--out") {
            args.outDir = value;
        } else if (arg == "--word-option") {
            if (!ParseInt(value, 1, 3, number)) {
                error = Refused(arg, value, "1, 2 or 3");
                return false;
            }
            o.wordOption = static_cast<EWordOption>(number);
        } else if (arg == "--page-numbers") {
            o.showPageNumber = true;
        } else if (arg == "--dpi") {
            if (!ParseInt(value, 1, 2400, number)) {
                error = Refused(arg, value, "a resolution from 1 to 2400");
                return false;
            }
            o.imageDPI = static_cast<int>(number);
        } else if (arg == "--quality") {
            if (!ParseInt(value, 0, 100, number)) {
                error = Refused(arg, value, "a percentage from 0 to 100");
                return false;
            }
            o.imageQuality = static_cast<int>(number);
        } else if (arg == "--detect-method") {
            if (!ParseInt(value, 1, 2, number)) {
                error = Refused(arg, value, "1 (tables found on the page) or 2 (cells from text positions)");
                return false;
            }
            o.excelOption.m_detectMethod = static_cast<int>(number);
        } else if (arg == "--one-sheet") {
            o.excelOption.m_bAllInOneSheet = true;
            o.numbersOption.bOnePageOneSheet = false;
        } else if (arg == "--tables-only") {
            o.excelOption.m_bWriteTableOnly = true;
            o.numbersOption.tableOption = 0;
        } else if (arg == "--retain-format") {
            o.excelOption.m_bRetainAttr = true;
        } else if (arg == "--text-boxes") {
            o.pagesUseTextbox = true;
        } else if (arg == "--flowing-text") {
            o.pagesUseTextbox = false;
        } else if (arg == "--ocr") {
            o.useOCR = true;
        } else if (arg == "--lang") {
            if (std::find_if(std::begin(kOcrLanguages), std::end(kOcrLanguages),
                             [&](const char* code) { return value == code; }) == std::end(kOcrLanguages)) {
                error = Refused(arg, value, "one of nld eng fra deu ita pol por rus spa swe");
                return false;
            }
            o.ocrLanguage = value;
        } else if (arg == "--password-file") {
            args.passwordFile = value;
        } else if (arg == "--owner-password-file") {
            args.ownerPasswordFile = value;
        } else if (arg == "--cancel-after") {
            if (!ParseInt(value, 0, 100000000, number)) {
                error = Refused(arg, value, "a number of progress reports");
                return false;
            }
            args.cancelAfter = number;
        } else if (arg == "--help" || arg == "-h") {
            error.clear();
            return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // The RTF writer reads flowing paragraphs only; the positioned layout
    // would lose its text boxes there.
    if ((args.options.destType == ftRtf || args.options.destType == ftDoc) && args.options.wordOption == woTextBox) {
        error = "--word-option 3 (every block a text box) is not available for rtf and doc output";
        return false;
    }
    if (args.files.empty()) {
        error = "no PDF file given";
        return false;
    }
    return true;
}

// Asks on the terminal without echo; false when there is no terminal.
bool PromptPassword(const std::string& prompt, std::string& password) {
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return false;
    termios saved;
    bool echoOff = ::tcgetattr(tty, &saved) == 0;
    if (echoOff) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    ssize_t ignored = ::write(tty, prompt.data(), prompt.size());
    (void)ignored;
    password.clear();
    char c;
    bool ok = false;
    while (::read(tty, &c, 1) == 1) {
        if (c == '\n' || c == '\r') {
            ok = true;
            break;
        }
        password.push_back(c);
    }
    if (echoOff) ::tcsetattr(tty, TCSAFLUSH, &saved);
    ignored = ::write(tty, "\n", 1);
    ::close(tty);
    return ok;
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return path;
        buffer.resize(buffer.size() * 2);
    }
    std::string cwd = buffer.data();
    if (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
    std::string rest = path;
    while (rest.compare(0, 2, "./") == 0) rest.erase(0, 2);
    return (cwd == "/" ? "" : cwd) + "/" + rest;
}

// Makes the folder and every missing folder above it, as office suites do
// for their output folder. True when it is a folder afterwards.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string BaseName(const std::string& path) { return WideToUtf8(lastPathComponent(Utf8ToWide(path))); }

// The front end's delegate answers: no grids, tables detected on every page,
// no extra rotation.
class HeadlessDelegate : public ConvertModule::Delegate {
public:
    std::list<CGrid*> getGrids(int) override { return {}; }
    bool autoDetectTable(int, long) override { return true; }
    int getPageImageRotation(int, int) override { return 0; }
};

// The driver's reports, handed from the worker to the main thread.
struct Report {
    int type;
    unsigned index;
    double value;
    std::string reason;  // why a failed job failed, in the driver's words
};

struct ReportQueue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Report> reports;
};

// SIGINT and SIGTERM, counted: each new one raises the cancel again.
std::atomic<int> g_interrupts{0};

extern "C" void OnInterrupt(int) { g_interrupts.fetch_add(1); }

// Shows a job's progress: a bar redrawn in place on a terminal, one line per
// report otherwise.
class ProgressView {
public:
    ProgressView(bool terminal, std::string name) : m_terminal(terminal), m_name(std::move(name)) {}
    void Show(double value) {
        int percent = static_cast<int>(value * 100.0 + 0.5);
        if (!m_terminal) {
            std::printf("%s: %d%%\n", m_name.c_str(), percent);
            std::fflush(stdout);
            return;
        }
        const int width = 30;
        int filled = static_cast<int>(value * width + 0.5);
        std::string bar(static_cast<size_t>(filled), '#');
        bar.append(static_cast<size_t>(width - filled), '-');
        std::printf("\r%-32.32s [%s] %3d%%", m_name.c_str(), bar.c_str(), percent);
        std::fflush(stdout);
        m_drawn = true;
    }
    void End() {
        if (m_terminal && m_drawn) std::printf("\n");
        m_drawn = false;
    }

private:
    bool m_terminal;
    std::string m_name;
    bool m_drawn = false;
};

// What the window learns when a file is added: does it need a password, and
// how many pages has it.
struct PdfProbe {
    enum EState { Opened, NeedsPassword, PasswordRefused, Damaged, Missing, Unreadable };
    EState state = Damaged;
    int pageCount = 0;
    std::string cause;  // why a damaged or unreadable file fails
};

// Whether the file, a regular file by now, can be read, and whether it
// starts like a PDF (the header may follow some leading bytes). False with
// the cause.
bool CheckReadablePdf(const std::string& path, bool& looksLikePdf, std::string& cause) {
    looksLikePdf = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        cause = std::strerror(errno);
        return false;
    }
    char head[1024];
    const ssize_t got = ::read(fd, head, sizeof(head));
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        cause = std::strerror(readError);
        return false;
    }
    static const char kHeader[] = "%PDF-";
    const char* end = head + got;
    looksLikePdf = std::search(static_cast<const char*>(head), end, kHeader, kHeader + 5) != end;
    return true;
}

// While the files are looked at, on the main thread: the cancel flag of
// that work, raised by a watcher at the first signal (a signal handler may
// take no lock).
class CProbeStop {
public:
    CProbeStop() : m_scope(m_flag), m_watcher([this] { Watch(); }) {}
    ~CProbeStop() { End(); }
    CProbeStop(const CProbeStop&) = delete;
    CProbeStop& operator=(const CProbeStop&) = delete;
    void End() {
        m_ending = true;
        if (m_watcher.joinable()) m_watcher.join();
    }

private:
    void Watch() {
        while (!m_ending.load()) {
            if (g_interrupts.load() != 0) {
                m_flag = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    CCancelFlag m_flag;
    CJobStopScope m_scope;
    std::atomic<bool> m_ending{false};
    std::thread m_watcher;
};

PdfProbe ProbePdf(const std::string& path, const std::string& userPassword, const std::string& ownerPassword) {
    // The window's own engine instance, without a font matcher: it only
    // tests passwords.
    static CMuInterface engine(false);
    PdfProbe probe;
    // Looked at without being read: a device or a pipe would never end.
    const std::string problem = SourceFileProblem(Utf8ToWide(path));
    if (!problem.empty()) {
        probe.state = pathExists(Utf8ToWide(path)) ? PdfProbe::Unreadable : PdfProbe::Missing;
        probe.cause = problem;
        return probe;
    }
    bool looksLikePdf = false;
    if (!CheckReadablePdf(path, looksLikePdf, probe.cause)) {
        probe.state = PdfProbe::Unreadable;
        return probe;
    }
    int result = 0;
    std::string lockedWith;
    {
        // The job's own opening says it again, under the file's name; a
        // file refused here gets our reason instead.
        const nsPlatform::CLibraryMessageScope quiet{nsPlatform::CLibraryMessageScope::Quiet()};
        result = engine.TryPassword(Utf8ToWide(path), userPassword, ownerPassword, &lockedWith);
    }
    if (result < 0 && result != CMuInterface::kPasswordRefused)
        probe.cause = looksLikePdf ? "it is damaged and cannot be read as a PDF" : "it is not a PDF file";
    if (result == CMuInterface::kLockedUnreadable) probe.cause = CMuInterface::LockedUnreadableReason(lockedWith);
    if (result >= 0) {
        probe.state = PdfProbe::Opened;
        probe.pageCount = result;
    } else if (result == CMuInterface::kPasswordRefused) {
        probe.state = (userPassword.empty() && ownerPassword.empty()) ? PdfProbe::NeedsPassword
                                                                      : PdfProbe::PasswordRefused;
    }
    return probe;
}

// A file refused before its job, or skipped: its line on standard output,
// and the reason in the form every failure has on standard error.
void Refuse(const char* verdict, const std::string& path, const std::string& reason) {
    std::printf("%s: %s (%s)\n", verdict, path.c_str(), reason.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "folvane: %s: %s\n", path.c_str(), reason.c_str());
}

struct PreparedFile {
    std::string source;  // absolute, UTF-8
    PdfProbe probe;
    std::string userPassword;
    std::string ownerPassword;
    bool skipped = false;
};

}  // namespace

int main(int argc, char** argv) {
    // From the start: a signal while the files are looked at cancels the
    // batch as one during a job does, rather than end the process where it
    // stands.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    KeepPageBuffersForReuse();
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, args, error)) {
        if (error.empty()) {
            std::fputs(kUsage, stdout);
            return exitOk;
        }
        std::fprintf(stderr, "folvane-convert: %s\n%s", error.c_str(), kUsage);
        return exitUsage;
    }
    const FileOptions& options = args.options;
    GrowHeapInHugePages(options.useOCR);

    std::string userPassword, ownerPassword;
    const std::pair<const std::string*, std::string*> passwordFiles[] = {{&args.passwordFile, &userPassword},
                                                                          {&args.ownerPasswordFile, &ownerPassword}};
    for (const auto& file : passwordFiles) {
        if (file.first->empty()) continue;
        if (!ReadPasswordFile(*file.first, *file.second, error)) {
            std::fprintf(stderr, "folvane-convert: cannot read the password file %s: %s\n", file.first->c_str(),
                         error.c_str());
            std::fill(userPassword.begin(), userPassword.end(), '\0');
            return exitUsage;
        }
    }

    std::wstring outputFolder;
    if (!args.outDir.empty()) {
        std::string out = AbsolutePath(args.outDir);
        if (!MakeFolders(out) || ::access(out.c_str(), W_OK | X_OK) != 0) {
            std::fprintf(stderr, "folvane-convert: the output folder %s cannot be made or is not writable\n",
                         out.c_str());
            return exitUsage;
        }
        outputFolder = Utf8ToWide(out);
    }

    // Every file is looked at and its range checked before anything runs, as
    // the window refuses to start a batch with an invalid range. A signal
    // meanwhile stops the library's work on the file in hand (its layers),
    // as it stops a job's; the batch is then cancelled at its first job.
    CProbeStop probeStop;
    std::vector<PreparedFile> files;
    for (const std::string& file : args.files) {
        PreparedFile prepared;
        prepared.source = AbsolutePath(file);
        if (Utf8ToWide(prepared.source).empty()) {
            std::fprintf(stderr, "folvane-convert: %s: the file name is not valid UTF-8\n", file.c_str());
            return exitUsage;
        }
        prepared.userPassword = userPassword;
        prepared.ownerPassword = ownerPassword;
        prepared.probe = ProbePdf(prepared.source, userPassword, ownerPassword);
        if (prepared.probe.state == PdfProbe::NeedsPassword && args.passwordFile.empty() &&
            args.ownerPasswordFile.empty()) {
            std::string password;
            // Ctrl-C at the prompt ends the program, as it always did: the
            // handler would only have the read start again.
            void (*const previous)(int) = std::signal(SIGINT, SIG_DFL);
            const bool prompted = PromptPassword("Password for " + BaseName(prepared.source) + ": ", password);
            std::signal(SIGINT, previous);
            if (prompted && !password.empty()) {
                prepared.userPassword = password;
                prepared.probe = ProbePdf(prepared.source, password, std::string());
            }
            std::fill(password.begin(), password.end(), '\0');
        }
        if (prepared.probe.state == PdfProbe::NeedsPassword) prepared.skipped = true;
        // A locked file counts one page until a password opens it.
        int pageCount = prepared.probe.state == PdfProbe::Opened ? prepared.probe.pageCount : 1;
        const bool unreadable = prepared.probe.state == PdfProbe::Damaged ||
                                prepared.probe.state == PdfProbe::Missing ||
                                prepared.probe.state == PdfProbe::Unreadable;
        if (!unreadable && !isPageRangeValid(args.range, pageCount)) {
            std::fprintf(stderr,
                         "folvane-convert: invalid page range \"%s\" for %s (%d page%s): use All, or increasing "
                         "pages and ranges such as 1,3-5,8, without blanks, within the page count\n",
                         args.range.c_str(), prepared.source.c_str(), pageCount, pageCount == 1 ? "" : "s");
            return exitUsage;
        }
        files.push_back(std::move(prepared));
    }
    probeStop.End();

    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    HeadlessDelegate delegate;
    ConvertModule module;
    ReportQueue queue;
    std::atomic<long> progressSeen{0};
    const long cancelAfter = args.cancelAfter;
    // Runs on the worker: it only hands the report over, except that a test
    // cancel is raised here so that it lands at the job's very next check.
    CNotificationObserver observer(
        CNotificationCenter::defaultCenter(), ConvertModule::kNotifyConvertState,
        [&](const std::string&, const CNotificationInfo& info) {
            Report report{static_cast<int>(info.GetInt(ConvertModule::kType)),
                          static_cast<unsigned>(info.GetInt(ConvertModule::kIndex)),
                          info.GetDouble(ConvertModule::kValue), info.GetString(ConvertModule::kReason)};
            if (report.type == ConvertModule::crtProgress && cancelAfter >= 0 && ++progressSeen == cancelAfter) {
                std::lock_guard<std::mutex> lock(module.m_cancelMutex);
                module.m_bCancel = true;
            }
            std::lock_guard<std::mutex> lock(queue.mutex);
            queue.reports.push_back(report);
            queue.ready.notify_one();
        });
    module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), &delegate);
    module.m_vecScannedFiles.clear();

    int failed = 0;
    bool cancelled = false;
    for (size_t position = 0; position < files.size() && !cancelled; ++position) {
        PreparedFile& file = files[position];
        const unsigned index = static_cast<unsigned>(position + 1);
        if (file.skipped) {
            Refuse("skipped", file.source, "it needs a password: --password-file FILE");
            ++failed;
            continue;
        }
        if (file.probe.state == PdfProbe::Missing) {
            Refuse("failed", file.source, "there is no such file");
            ++failed;
            continue;
        }
        if (file.probe.state == PdfProbe::Damaged || file.probe.state == PdfProbe::Unreadable) {
            Refuse("failed", file.source, file.probe.cause);
            ++failed;
            continue;
        }

        ConvertModule::TargetObj job;
        job.filePathName = Utf8ToWide(file.source);
        // The name is reserved as it is chosen: another folvane-convert (or the
        // window) converting the same file into the same folder takes the next.
        job.destFilePathName = reserveDestinationPath(job.filePathName, options.destType, outputFolder);
        job.destDirectory = deleteLastPathComponent(job.destFilePathName);
        int pageCount = file.probe.state == PdfProbe::Opened ? file.probe.pageCount : 1;
        getPagesIndex(args.range, pageCount, job.pages);
        job.userPassword = file.userPassword;
        job.ownerPassword = file.ownerPassword;
        job.destType = options.destType;
        const int type = options.destType;
        if (type == ftDocx || type == ftRtf || type == ftDoc) job.wordOption = options.wordOption;
        if (type == ftTxt) job.showPageNumber = options.showPageNumber;
        if (type == ftImage) {
            job.imageDPI = options.imageDPI;
            job.imageFormat = options.imageFormat;
            job.imageQuality = options.imageQuality;
        }
        job.index = index;
        if (type == ftXlsx || type == ftCsv) job.excelOption = options.excelOption;
        if (type == ftPages) job.pagesUseTextbox = options.pagesUseTextbox;
        if (type == ftNumbers) job.numbersOption = options.numbersOption;
        // Every type but page images takes OCR; a page image is the page as
        // it is, recognised or not.
        if (type != ftImage) {
            job.useOCR = options.useOCR;
            job.ocrLanguageCode = options.ocrLanguage;
        }

        ProgressView view(terminal, BaseName(file.source));
        module.pushTargets({job});
        std::fill(job.userPassword.begin(), job.userPassword.end(), '\0');
        std::fill(job.ownerPassword.begin(), job.ownerPassword.end(), '\0');

        int result = -1;
        std::string reason;
        int interruptsSent = 0;
        while (result < 0) {
            std::unique_lock<std::mutex> lock(queue.mutex);
            queue.ready.wait_for(lock, std::chrono::milliseconds(100), [&] { return !queue.reports.empty(); });
            // The job notices within moments, wherever it is in its page.
            const int interrupts = g_interrupts.load();
            if (interrupts != interruptsSent) {
                lock.unlock();
                std::lock_guard<std::mutex> cancelLock(module.m_cancelMutex);
                module.m_bCancel = true;
                interruptsSent = interrupts;
                continue;
            }
            while (!queue.reports.empty() && result < 0) {
                Report report = queue.reports.front();
                queue.reports.pop_front();
                if (report.index != index) continue;  // a report of an earlier job
                if (report.type == ConvertModule::crtProgress)
                    view.Show(report.value);
                else {
                    result = report.type;
                    reason = report.reason;
                }
            }
        }
        view.End();
        const std::string dest = WideToUtf8(job.destFilePathName);
        if (result == ConvertModule::crtConverted) {
            std::printf("converted: %s -> %s\n", file.source.c_str(), dest.c_str());
        } else if (result == ConvertModule::crtCancelled) {
            std::printf("cancelled: %s\n", file.source.c_str());
            cancelled = true;
        } else {
            // The same form as a file refused before its job: the reason in
            // brackets (the driver has printed it on standard error too).
            if (reason.empty())
                std::printf("failed: %s\n", file.source.c_str());
            else
                std::printf("failed: %s (%s)\n", file.source.c_str(), reason.c_str());
            ++failed;
        }
        std::fflush(stdout);
        // A signal after the job's output took its name leaves that job
        // converted; the files after it are cancelled, never started.
        if (g_interrupts.load() && position + 1 < files.size()) {
            std::printf("cancelled: the files after %s\n", file.source.c_str());
            cancelled = true;
        }
    }

    // The worker has posted its last result, so the list is ours to read.
    if (!module.m_vecScannedFiles.empty()) {
        std::printf("These documents look scanned (no text on any converted page); --ocr may help:\n");
        for (const std::wstring& path : module.m_vecScannedFiles)
            std::printf("    %s\n", WideToUtf8(lastPathComponent(path)).c_str());
    }
    for (PreparedFile& file : files) {
        std::fill(file.userPassword.begin(), file.userPassword.end(), '\0');
        std::fill(file.ownerPassword.begin(), file.ownerPassword.end(), '\0');
    }
    std::fill(userPassword.begin(), userPassword.end(), '\0');
    std::fill(ownerPassword.begin(), ownerPassword.end(), '\0');
    if (failed) return exitFailed;
    return cancelled ? exitCancelled : exitOk;
}
