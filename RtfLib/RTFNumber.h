#pragma once
// Decimal integers for control words. Written by hand: std::to_wstring goes
// through the wide printf machinery, which dominated the writer's time.

#include <string>

inline std::wstring RtfNumber(long value) {
    wchar_t buffer[24];
    wchar_t* end = buffer + 24;
    wchar_t* p = end;
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--p = L'-';
    return std::wstring(p, end);
}
