/*
 * Keeps the glyph check in one process-wide atomic pointer.
 */
#include "Common/WidthScale.h"

#include <atomic>

namespace nsWidthScale {

namespace {
std::atomic<LacksGlyphsFunc> g_lacksGlyphs{nullptr};
}  // namespace

void SetLacksGlyphsFunc(LacksGlyphsFunc check) { g_lacksGlyphs.store(check); }

bool MeasuredWithoutGlyphs(const std::wstring& text, const std::wstring& fontName) {
    // Loaded once, so the pointer tested is the one called.
    const LacksGlyphsFunc check = g_lacksGlyphs.load();
    return check != nullptr && check(text, fontName);
}

}  // namespace nsWidthScale
