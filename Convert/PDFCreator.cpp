#include "Convert/PDFCreator.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Common/Script.h"
#include "Common/WidthScale.h"
#include "Platform/FontService.h"

static_assert(std::is_same<decltype(&GetWidthOfString), GetStringWidthFunc>::value,
              "GetWidthOfString must fit the measuring callback type");
static_assert(std::is_same<decltype(&GetWidthOfStyledString), GetStringWidthFunc>::value,
              "GetWidthOfStyledString must fit the measuring callback type");
static_assert(std::is_same<decltype(&GetBBoxOfString), GetStringWidthFunc>::value,
              "GetBBoxOfString must fit the measuring callback type");
static_assert(std::is_same<decltype(&LacksGlyphsOfString), nsWidthScale::LacksGlyphsFunc>::value,
              "LacksGlyphsOfString must fit the glyph check type");

namespace
{

// Wide text as the font service reads it, UTF-16 code units. A wide string
// holding a value that is no Unicode scalar value converts to the empty
// string, as it does everywhere text leaves the engine for the platform.
void ToUtf16(const std::wstring& in, std::u16string& out)
{
    out.clear();
    for (wchar_t wc : in)
    {
        const uint32_t c = static_cast<uint32_t>(wc);
        if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0x110000)
        {
            out.clear();
            return;
        }
        if (c < 0x10000)
            out += static_cast<char16_t>(c);
        else
        {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
}

bool IsValidName(const std::wstring& name)
{
    for (wchar_t wc : name)
    {
        const uint32_t c = static_cast<uint32_t>(wc);
        if ((c >= 0xD800 && c <= 0xDFFF) || c >= 0x110000)
            return false;
    }
    return true;
}

// A double that a float holds as a finite number.
bool FitsFloat(double value) { return std::isfinite(value) && std::fabs(value) <= FLT_MAX; }

// An advance that truncates to a 32-bit integer without overflowing.
bool FitsInt32(double advance) { return advance > -2147483649.0 && advance < 2147483648.0; }

// The installed face CJK characters are measured in when the named font has
// no glyph for them, as a word processor substitutes one to show them; null
// when none is installed.
const nsPlatform::CFontFace* CjkFace()
{
    static const nsPlatform::CFontFace* const face = []() -> const nsPlatform::CFontFace* {
        const nsPlatform::CFontFace* found = nsPlatform::CFontService::Instance().Open(L"WenQuanYi Zen Hei", false, false);
        // The service answers an unknown name with its best match: only a
        // face that really has the ideographs will do.
        if (!found)
            return nullptr;
        const char16_t probe = 0x6587;
        uint32_t glyph = 0;
        found->GlyphsForCharacters(&probe, 1, &glyph);
        return glyph != 0 ? found : nullptr;
    }();
    return face;
}

// Glyph advances of the text in the face, with the CJK characters the face
// lacks taken from the CJK face. units and glyphs are of the same length.
void Advances(const nsPlatform::CFontFace* face, const std::u16string& units, const std::vector<uint32_t>& glyphs,
              double size, std::vector<double>& advances)
{
    advances.resize(glyphs.size());
    const nsPlatform::CFontFace* cjk = nullptr;
    bool cjkLooked = false;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        advances[i] = face->Advance(glyphs[i], size);
        if (glyphs[i] != 0)
            continue;
        uint32_t c = units[i];
        std::size_t count = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            count = 2;
        }
        if (!nsScript::IsEastAsian(c))
            continue;
        if (!cjkLooked)
        {
            cjk = CjkFace();
            cjkLooked = true;
        }
        if (!cjk || cjk == face)
            continue;
        uint32_t substitute[2] = {0, 0};
        cjk->GlyphsForCharacters(&units[i], count, substitute);
        if (substitute[0] != 0)
            advances[i] = cjk->Advance(substitute[0], size);
    }
}

// A character that no font draws a glyph for: a blank, a control, a
// joiner or mark of direction, a soft hyphen.
bool DrawsNothing(uint32_t c)
{
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF;
}

} // namespace

PDFCreator* PDFCreator::getInstance()
{
    // Made on first use; a function-local static makes the first use safe
    // from either thread.
    static PDFCreator* const g_pPDFCreator = new PDFCreator;
    return g_pPDFCreator;
}

PDFCreator::TextSize PDFCreator::getTextSize(const std::wstring& fontName, float fontSize, bool bold, bool italic,
                                             const std::wstring& text) const
{
    return Measure(fontName, fontSize, bold, italic, text, false);
}

PDFCreator::TextSize PDFCreator::getTextBBoxSize(const std::wstring& fontName, float fontSize, bool bold,
                                                 bool italic, const std::wstring& text) const
{
    return Measure(fontName, fontSize, bold, italic, text, true);
}

PDFCreator::TextSize PDFCreator::Measure(const std::wstring& fontName, float fontSize, bool bold, bool italic,
                                         const std::wstring& text, bool wholeAdvances) const
{
    TextSize result;
    // A size that is not a positive number has no glyphs to measure.
    if (!(std::isfinite(fontSize) && fontSize > 0))
        return result;
    static const std::wstring kNoName;
    const nsPlatform::CFontFace* face =
        nsPlatform::CFontService::Instance().Open(IsValidName(fontName) ? fontName : kNoName, bold, italic);
    if (!face)
        return result;

    // Per-thread buffers: both threads measure, and a word needs no allocation.
    thread_local std::u16string units;
    thread_local std::vector<uint32_t> glyphs;
    ToUtf16(text, units);
    glyphs.resize(units.size());
    face->GlyphsForCharacters(units.data(), units.size(), glyphs.data());

    const double size = fontSize;
    thread_local std::vector<double> advances;
    Advances(face, units, glyphs, size, advances);
    if (wholeAdvances)
    {
        int64_t sum = 0;
        for (double advance : advances)
        {
            // A size so large that a glyph is wider than any whole number of
            // points can say has no sensible truncated width.
            if (!FitsInt32(advance))
                return TextSize();
            sum += static_cast<int32_t>(advance);
        }
        result.width = static_cast<double>(sum);
        result.height = 0;
    }
    else
    {
        double sum = 0;
        for (double advance : advances)
            sum += advance;
        result.width = sum;
        result.height = (face->Ascent(size) + face->Descent(size)) + face->Leading(size);
    }
    return result;
}

bool GetWidthOfStyledString(const std::wstring& text, const std::wstring& fontName, float fontSize, bool bold,
                            bool italic, float& width, float& height)
{
    width = 0;
    height = 0;
    try
    {
        PDFCreator::TextSize size = PDFCreator::getInstance()->getTextSize(fontName, fontSize, bold, italic, text);
        if ((bold || italic) && size.width < 0.1)
            size = PDFCreator::getInstance()->getTextSize(fontName, fontSize, false, false, text);
        if (size.width < 0.1 || size.height < 0.1 || !FitsFloat(size.width) || !FitsFloat(size.height))
            return true;
        width = static_cast<float>(size.width);
        height = static_cast<float>(size.height);
    }
    catch (...)
    {
        // Out of memory while opening a font: nothing measured.
        width = 0;
        height = 0;
    }
    return true;
}

bool GetWidthOfString(const std::wstring& text, const std::wstring& fontName, float fontSize, bool /*bold*/,
                      bool /*italic*/, float& width, float& height)
{
    // This callback measures the plain face whatever it is asked.
    return GetWidthOfStyledString(text, fontName, fontSize, false, false, width, height);
}

bool GetBBoxOfString(const std::wstring& text, const std::wstring& fontName, float fontSize, bool bold,
                     bool italic, float& width, float& height)
{
    width = 0;
    height = 0;
    try
    {
        const PDFCreator::TextSize size = PDFCreator::getInstance()->getTextBBoxSize(fontName, fontSize, bold, italic, text);
        if (size.width < 0.1 || !FitsFloat(size.width))
            return false;
        width = static_cast<float>(size.width);
        height = static_cast<float>(size.height);
        return true;
    }
    catch (...)
    {
        width = 0;
        height = 0;
        return false;
    }
}

bool LacksGlyphsOfString(const std::wstring& text, const std::wstring& fontName)
{
    try
    {
        // The face GetWidthOfString measures in: the plain one.
        static const std::wstring kNoName;
        const nsPlatform::CFontFace* face =
            nsPlatform::CFontService::Instance().Open(IsValidName(fontName) ? fontName : kNoName, false, false);
        if (!face)
            return false;
        thread_local std::u16string units;
        thread_local std::vector<uint32_t> glyphs;
        ToUtf16(text, units);
        glyphs.resize(units.size());
        face->GlyphsForCharacters(units.data(), units.size(), glyphs.data());
        for (std::size_t i = 0; i < glyphs.size(); ++i)
        {
            if (glyphs[i] != 0)
                continue;
            uint32_t c = units[i];
            std::size_t count = 1;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                count = 2;
            }
            if (DrawsNothing(c))
                continue;
            // Measured in the CJK face, as Advances does.
            const nsPlatform::CFontFace* cjk = nsScript::IsEastAsian(c) ? CjkFace() : nullptr;
            if (cjk && cjk != face)
            {
                uint32_t substitute[2] = {0, 0};
                cjk->GlyphsForCharacters(&units[i], count, substitute);
                if (substitute[0] != 0)
                    continue;
            }
            return true;
        }
        return false;
    }
    catch (...)
    {
        // Out of memory while opening a font: nothing known to be missing.
        return false;
    }
}
