/*
 * Reads the update feed and compares dotted versions. parseUpdateFeed gathers both values in a
 * local record and copies it out after the last check, so a failed read leaves the caller's record
 * alone. Versions are compared as strings of digits, so a long part cannot overflow;
 * compareVersions does not check its input, which isDottedVersion can do beforehand.
 */
#include "App/Core/UpdateFeed.h"

#include <vector>

namespace {

// The parts of a dotted version, each without its leading zeros, so that
// numbers of any length compare by length first and then digit by digit.
std::vector<std::string> versionParts(const std::string& text) {
    // Starts with one part, so text without a dot still gives one. Zeros alone leave a part empty:
    // "1.0.10" becomes "1", "" and "10".
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '.') {
            parts.emplace_back();
        } else if (c != '0' || !parts.back().empty()) {
            parts.back() += c;
        }
    }
    return parts;
}

int compareParts(const std::string& a, const std::string& b) {
    // Without leading zeros the longer part is the larger number, so "10" beats "9".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

bool isDottedVersion(const std::string& text) {
    bool digitBefore = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digitBefore = true;
        } else if (c == '.' && digitBefore) {
            // A dot needs a digit before it and clears the flag: "1..2" fails at the second dot,
            // "1." at the end.
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore;
}

int compareVersions(const std::string& a, const std::string& b) {
    const std::vector<std::string> pa = versionParts(a), pb = versionParts(b);
    // An empty part is how versionParts writes zero, so it also serves for a missing part.
    static const std::string zero;
    for (size_t i = 0; i < pa.size() || i < pb.size(); ++i) {
        const int order = compareParts(i < pa.size() ? pa[i] : zero, i < pb.size() ? pb[i] : zero);
        if (order != 0) return order;
    }
    return 0;
}

bool parseUpdateFeed(const std::string& text, UpdateFeed& feed) {
    if (text.size() > kUpdateFeedMaxBytes) return false;
    UpdateFeed read;
    bool haveVersion = false, havePage = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        bool* have = key == "version" ? &haveVersion : key == "page" ? &havePage : nullptr;
        if (!have) continue;
        if (*have) return false;
        *have = true;
        (key == "version" ? read.version : read.page) = value;
    }
    if (!haveVersion || !havePage || !isDottedVersion(read.version) || read.page.empty()) return false;
    feed = read;
    return true;
}
