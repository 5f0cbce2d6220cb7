#pragma once
// The update feed: a short text that names the latest version and the page
// to get it from, one "key=value" a line:
//   version=1.2.0
//   page=https://folvane.example.org/download.html
// Blank lines and lines starting with '#' are skipped, a line may end in
// "\r\n", and keys other than these two are ignored; a line without '=',
// either key twice or missing, or a version that is not dotted numbers makes
// the text no feed. The page's address is checked by whoever opens it.

#include <cstddef>
#include <string>

struct UpdateFeed {
    std::string version;
    std::string page;
};

// A feed is a few lines; anything longer is not one, and is not read on.
constexpr std::size_t kUpdateFeedMaxBytes = 4096;

// Reads text as a feed; false (feed unchanged) when it is none or is longer
// than kUpdateFeedMaxBytes.
bool parseUpdateFeed(const std::string& text, UpdateFeed& feed);

// Whether text is decimal numbers joined by single dots ("2", "1.10.3").
bool isDottedVersion(const std::string& text);

// Below, at or above zero as dotted version a is older than, the same as or
// newer than b, part by part as numbers ("1.10" is newer than "1.9"); a
// missing part counts as zero ("1.2" is "1.2.0").
int compareVersions(const std::string& a, const std::string& b);
