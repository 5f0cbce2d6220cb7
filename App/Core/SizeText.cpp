/*
 * Turns byte counts into the size texts of the list, and reads such texts back to put them in
 * order. fileSizeText writes a number, one space and a two-letter unit, and compareFileSizeText
 * depends on exactly that shape: it takes the last two characters as the unit and cuts off three
 * to reach the number. The two leading-number readers share skipBlanks and numberEnd, which mark
 * out the stretch of text that is then converted.
 */
#include "App/Core/SizeText.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

std::string fileSizeText(long long bytes) {
    if (bytes < 0) bytes = 0;
    const unsigned long long kBlock = 4096;
    // Unsigned, so that rounding the largest sizes up cannot overflow.
    const unsigned long long count = static_cast<unsigned long long>(bytes);
    // Dividing before adding keeps the sum small. 5000 bytes give 1 + 1 blocks, so 8192 and "8
    // KB"; 4096 has no remainder and stays one block.
    const unsigned long long rounded = (count / kBlock + (count % kBlock != 0)) * kBlock;
    // Reached by an empty file alone, since one block is already 4096.
    if (rounded <= 1024) return "4 KB";
    // 1044480 bytes are 255 blocks and give "1020 KB"; one byte more rounds up to 1048576 and
    // gives "1.0 MB".
    if (rounded < 1048576) return std::to_string(rounded / 1024) + " KB";
    char text[64];
    std::snprintf(text, sizeof text, "%0.1f MB", static_cast<double>(rounded) / 1048576.0);
    // A decimal comma from the locale would break the sort of the column.
    for (char* c = text; *c; ++c)
        if (*c == ',') *c = '.';
    return text;
}

namespace {

// The stretch of text that forms its leading number, from start.
size_t numberEnd(const std::string& text, size_t start, bool fraction) {
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (fraction && i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    return i;
}

size_t skipBlanks(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    return i;
}

}  // namespace

int leadingIntValue(const std::string& text) {
    const size_t start = skipBlanks(text);
    const std::string number = text.substr(start, numberEnd(text, start, false) - start);
    // strtoll itself stops at the limits of long long, so even a longer run of digits ends at
    // INT_MAX or INT_MIN below.
    long long value = std::strtoll(number.c_str(), nullptr, 10);
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

double leadingFloatValue(const std::string& text) {
    const size_t start = skipBlanks(text);
    const std::string number = text.substr(start, numberEnd(text, start, true) - start);
    // Parsed by hand so that no locale turns the point into a comma.
    double value = 0, scale = 1;
    bool negative = false, inFraction = false;
    for (char c : number) {
        if (c == '-') negative = true;
        else if (c == '.') inFraction = true;
        else if (c >= '0' && c <= '9') {
            if (inFraction) {
                scale /= 10;
                // For "12.5" the whole digits give 1, then 12; scale is then 0.1 and adds 0.5.
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        }
    }
    return negative ? -value : value;
}

int compareFileSizeText(const std::string& a, const std::string& b) {
    if (a == b) return 0;
    auto unit = [](const std::string& s) { return s.size() >= 2 ? s.substr(s.size() - 2) : s; };
    const std::string ua = unit(a), ub = unit(b);
    if (ua == "MB" && ub == "KB") return 1;
    if (ua == "KB" && ub == "MB") return -1;
    // Drops the blank and the unit, so "12 KB" leaves "12"; a text shorter than three characters
    // counts as 0.
    auto number = [](const std::string& s) { return leadingFloatValue(s.size() >= 3 ? s.substr(0, s.size() - 3) : ""); };
    const double na = number(a), nb = number(b);
    return na > nb ? 1 : (na < nb ? -1 : 0);
}
