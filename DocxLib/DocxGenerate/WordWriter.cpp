#include "DocxLib/DocxGenerate/WordWriter.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/Script.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/RunParts.h"

using namespace nsPDFData;

namespace nsDocxWriter {

namespace runparts {

int ColorComponent(double value) { return RoundColorComponent(value); }

// The pieces below append to the run being written: a page holds tens of
// thousands of runs, and a temporary string per piece costs more than the
// writing itself.

void AppendRFonts(const std::wstring& name, std::wstring& out) {
    // The name stands in double-quoted attributes, so quotes are escaped too.
    out += L"\n\t\t\t\t<w:rFonts w:ascii=\"";
    const size_t from = out.size();
    AppendSpecialCharForAttribute(name, out);
    const size_t length = out.size() - from;
    for (const wchar_t* attribute : {L"\" w:hAnsi=\"", L"\" w:cs=\"", L"\" w:eastAsia=\""}) {
        out += attribute;
        out.append(out, from, length);
    }
    out += L"\"/>";
}

void AppendSz(float size, std::wstring& out) {
    // Half-points: the size added to itself in single precision, truncated.
    const float doubled = size + size;
    const long halfPoints = TruncToInt(doubled);
    out += L"\n\t\t\t\t<w:sz w:val=\"";
    AppendLongToWstring(halfPoints, 10, out);
    out += L"\" />\n\t\t\t\t<w:szCs w:val=\"";
    AppendLongToWstring(halfPoints, 10, out);
    out += L"\" />";
}

void AppendColor(const CColor& color, std::wstring& out) {
    out += L"\n\t\t\t\t<w:color w:val=\"";
    if (ConvertData::GetInstance()->m_wordOption != woBlack) {
        out += ConvertColorToWstring(ColorComponent(color.r * 255), ColorComponent(color.g * 255),
                                     ColorComponent(color.b * 255));
    } else {
        out += L"000000";
    }
    out += L"\" />";
}

void AppendFlag(bool on, const wchar_t* element, std::wstring& out) {
    if (on) out += element;
}

void AppendW(int scale, std::wstring& out) {
    if (scale == 100) return;
    out += L"<w:w w:val=\"";
    AppendLongToWstring(scale, 10, out);
    out += L"\" />";
}

void AppendSpacing(float points, std::wstring& out) {
    if (std::isnan(points) || points == 0) return;
    out += L"<w:spacing w:val=\"";
    AppendLongToWstring(POUNDS_TO_T(points), 10, out);
    out += L"\" />";
}

// A raised or lowered word: a script word in its line's text size, which
// readers shrink and raise as their own superscript; any other word moved
// off the baseline by its distance in half-points.
void AppendPosition(const CTextWord& word, std::wstring& out) {
    if (word.m_script != 0) return;
    const long halfPoints = std::lround(word.m_baselineShift * 2);
    if (halfPoints == 0) return;
    out += L"<w:position w:val=\"";
    AppendLongToWstring(halfPoints, 10, out);
    out += L"\" />";
}

void AppendVertAlign(const CTextWord& word, std::wstring& out) {
    if (word.m_script == 1) out += L"<w:vertAlign w:val=\"superscript\" />";
    if (word.m_script == 2) out += L"<w:vertAlign w:val=\"subscript\" />";
}

float RunSize(const CTextWord& word) { return word.m_script != 0 ? word.m_scriptSize : word.m_font.m_size; }

void AppendBlanks(int count, std::wstring& out) {
    if (count > 0) out.append(static_cast<size_t>(count), L' ');
}

// A run is its properties, then its text; open and close write the frame
// around the properties the caller appends in between.
void OpenRun(std::wstring& out) { out += L"\n\t\t<w:r>\n\t\t\t<w:rPr>"; }
void OpenRunText(std::wstring& out) { out += L"\n\t\t\t</w:rPr>\n\t\t\t<w:t>"; }
void CloseRun(std::wstring& out) { out += L"</w:t>\n\t\t</w:r>"; }

void AppendUnderline(const CTextWord& word, std::wstring& out) {
    const CFont& font = word.m_font;
    // A line taken from a dashed stroke (type 3) is still written single.
    out += font.m_underlineType == 2 ? L"<w:u w:val=\"double\" w:color=\"" : L"<w:u w:val=\"single\" w:color=\"";
    const CColor& c = font.m_underlineColor;
    out += ConvertColorToWstring(ColorComponent(c.r), ColorComponent(c.g), ColorComponent(c.b));
    out += L"\" />";
}

// Word's highlight colours. A fill of exactly one of them is that
// highlight; any other is the run's shading in the fill's own colour: the
// nearest highlight is a colour the page may not have (a light grey fill
// came out as Word's much darker lightGray).
const struct {
    const wchar_t* name;
    int r, g, b;
} kHighlightColours[] = {{L"black", 0, 0, 0},          {L"blue", 0, 0, 255},         {L"cyan", 0, 255, 255},
                         {L"green", 0, 255, 0},        {L"magenta", 255, 0, 255},    {L"red", 255, 0, 0},
                         {L"yellow", 255, 255, 0},     {L"white", 255, 255, 255},    {L"darkBlue", 0, 0, 128},
                         {L"darkCyan", 0, 128, 128},   {L"darkGreen", 0, 128, 0},    {L"darkMagenta", 128, 0, 128},
                         {L"darkRed", 128, 0, 0},      {L"darkYellow", 128, 128, 0}, {L"darkGray", 128, 128, 128},
                         {L"lightGray", 192, 192, 192}};

// color on the 0..255 scale.
void AppendHighlight(const CColor& color, std::wstring& out) {
    const int r = RoundColorComponent(color.r), g = RoundColorComponent(color.g), b = RoundColorComponent(color.b);
    for (const auto& named : kHighlightColours) {
        if (named.r == r && named.g == g && named.b == b) {
            out += L"<w:highlight w:val=\"";
            out += named.name;
            out += L"\" />";
            return;
        }
    }
    out += L"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"";
    out += ConvertColorToWstring(r, g, b);
    out += L"\" />";
}

// Strike, underline and highlight of a gap: only where the words on both
// sides carry them, taken from the word before the gap.
void AppendSharedGapAttributes(const CTextWord* before, const CTextWord* after, std::wstring& out) {
    if (!before || !after) return;
    AppendFlag(before->m_font.m_bStrike && after->m_font.m_bStrike, L"<w:strike />", out);
    if (before->m_font.m_bUnderline && after->m_font.m_bUnderline) AppendUnderline(*before, out);
    if (before->m_bHighlight && after->m_bHighlight) AppendHighlight(before->m_highlightColor, out);
}

// Outline text: the stroke in its colour and width (EMU; a stroke of no
// width is the thinnest a reader draws), and for text only stroked no fill.
// Word's 2010 text effects come after every other run property.
void AppendTextOutline(const CFont& font, std::wstring& out) {
    if (font.Extras().m_outline == 0) return;
    const float points = std::isfinite(font.Extras().m_outlineWidth) ? font.Extras().m_outlineWidth : 0;
    out += L"<w14:textOutline w14:w=\"";
    AppendLongToWstring(std::max(1L, std::min(20116800L, std::lround(points * 12700))), 10, out);
    out += L"\" w14:cap=\"flat\" w14:cmpd=\"sng\" w14:algn=\"ctr\"><w14:solidFill><w14:srgbClr w14:val=\"";
    const CColor& c = font.Extras().m_outlineColor;
    if (ConvertData::GetInstance()->m_wordOption != woBlack)
        out += ConvertColorToWstring(ColorComponent(c.r * 255), ColorComponent(c.g * 255), ColorComponent(c.b * 255));
    else
        out += L"000000";
    out += L"\"/></w14:solidFill><w14:prstDash w14:val=\"solid\"/><w14:round/></w14:textOutline>";
    if (font.Extras().m_outline == 1) out += L"<w14:textFill><w14:noFill/></w14:textFill>";
}

// The run of a word: spacing in points (0 or NaN writes none).
void AppendWordRun(const CTextWord& word, const std::wstring& fontName, int scale, float spacing, std::wstring& out) {
    const CFont& font = word.m_font;
    OpenRun(out);
    AppendRFonts(fontName, out);
    // Right-to-left text is complex script, whose bold and italic are
    // their own properties.
    AppendFlag(font.m_bBold, L"<w:b />", out);
    AppendFlag(font.m_bBold && word.m_bRightToLeft, L"<w:bCs />", out);
    AppendFlag(font.m_bItalic, L"<w:i />", out);
    AppendFlag(font.m_bItalic && word.m_bRightToLeft, L"<w:iCs />", out);
    AppendFlag(font.m_bSmallCaps, L"<w:smallCaps />", out);
    AppendFlag(font.m_bStrike, L"<w:strike />", out);
    AppendColor(word.m_color, out);
    AppendW(scale, out);
    AppendSpacing(spacing, out);
    AppendPosition(word, out);
    AppendSz(RunSize(word), out);
    if (font.m_bUnderline) AppendUnderline(word, out);
    if (word.m_bHighlight) AppendHighlight(word.m_highlightColor, out);
    AppendVertAlign(word, out);
    AppendFlag(word.m_bRightToLeft, L"<w:rtl />", out);
    AppendTextOutline(font, out);
    OpenRunText(out);
    AppendSpecialChar(word.m_text, out);
    CloseRun(out);
}

// Half-points as the size elements write them.
long HalfPoints(float size) {
    const float doubled = size + size;
    return TruncToInt(doubled);
}

void AppendRubyProperty(const wchar_t* element, long value, std::wstring& out) {
    out += L"\n\t\t\t\t\t<w:";
    out += element;
    out += L" w:val=\"";
    AppendLongToWstring(value, 10, out);
    out += L"\"/>";
}

// A reading with kana in it is Japanese; any other (pinyin, bopomofo) is
// taken as Chinese.
const wchar_t* RubyLanguage(const CTextWord& word) {
    for (const std::wstring* text : {&word.m_ruby, &word.m_text})
        for (wchar_t ch : *text)
            if (nsScript::IsKana(ch)) return L"ja-JP";
    return L"zh-CN";
}

// A word with its reading: the reading's run in w:rt, the word's own run in
// w:rubyBase. The reading's baseline stands above the base's by 0.85 of the
// base size, as Word sets its own ruby.
void AppendRubyRun(const CTextWord& word, const std::wstring& fontName, int scale, float spacing, std::wstring& out) {
    const long base = HalfPoints(RunSize(word));
    out += L"\n\t\t<w:r>\n\t\t\t<w:ruby>\n\t\t\t\t<w:rubyPr>\n\t\t\t\t\t<w:rubyAlign w:val=\"distributeSpace\"/>";
    AppendRubyProperty(L"hps", HalfPoints(word.m_rubySize), out);
    AppendRubyProperty(L"hpsRaise", std::lround(0.85 * static_cast<double>(base)), out);
    AppendRubyProperty(L"hpsBaseText", base, out);
    out += L"\n\t\t\t\t\t<w:lid w:val=\"";
    out += RubyLanguage(word);
    out += L"\"/>\n\t\t\t\t</w:rubyPr>\n\t\t\t\t<w:rt>";
    OpenRun(out);
    AppendRFonts(fontName, out);
    AppendColor(word.m_color, out);
    AppendSz(word.m_rubySize, out);
    OpenRunText(out);
    AppendSpecialChar(word.m_ruby, out);
    CloseRun(out);
    out += L"\n\t\t\t\t</w:rt>\n\t\t\t\t<w:rubyBase>";
    AppendWordRun(word, fontName, scale, spacing, out);
    out += L"\n\t\t\t\t</w:rubyBase>\n\t\t\t</w:ruby>\n\t\t</w:r>";
}

// A word's run, or its ruby where it has a reading.
void AppendWordOrRuby(const CTextWord& word, const std::wstring& fontName, int scale, float spacing,
                      std::wstring& out) {
    if (word.m_ruby.empty() || !(word.m_rubySize > 0))
        AppendWordRun(word, fontName, scale, spacing, out);
    else
        AppendRubyRun(word, fontName, scale, spacing, out);
}

// Wraps a word's run in its link. Page jumps point at the page bookmarks;
// web and e-mail links get the next relationship. Any other link type has no
// target the package could name, so the run stays unlinked rather than
// pointing at a relationship that would never be written.
template <typename WriteRun>
void AppendLinked(const CHyperLink& link, RelationVector& relations, std::wstring& out, WriteRun writeRun) {
    if (link.m_linkType == 3) {
        out += L"\n\t\t<w:hyperlink w:anchor=\"PageMark";
        AppendSpecialCharForAttribute(link.m_target, out);
        out += L"\" w:history=\"1\">";
    } else if (link.m_linkType == 1 || link.m_linkType == 2) {
        out += L"\n\t\t<w:hyperlink r:id=\"";
        out += NextRelationId(relations);
        out += L"\" w:history=\"1\">";
        relations.emplace_back(static_cast<unsigned long>(link.m_linkType), link.m_target);
    } else {
        writeRun();
        return;
    }
    writeRun();
    out += L"\n\t\t</w:hyperlink>";
}

std::wstring WriteRFonts(const std::wstring& name) {
    std::wstring text;
    AppendRFonts(name, text);
    return text;
}

std::wstring WriteSz(float size) {
    std::wstring text;
    AppendSz(size, text);
    return text;
}

std::wstring WriteW(int scale) {
    std::wstring text;
    AppendW(scale, text);
    return text;
}

std::wstring Blanks(int count) { return count > 0 ? std::wstring(static_cast<size_t>(count), L' ') : std::wstring(); }

std::wstring AssembleRun(const std::wstring& properties, const std::wstring& text) {
    std::wstring run;
    run.reserve(properties.size() + text.size() + 48);
    OpenRun(run);
    run += properties;
    OpenRunText(run);
    run += text;
    CloseRun(run);
    return run;
}

std::wstring SharedGapAttributes(const CTextWord* before, const CTextWord* after) {
    std::wstring text;
    AppendSharedGapAttributes(before, after, text);
    return text;
}

}  // namespace runparts

using namespace runparts;

void CWordWriter::writeWordCharacters(std::wstring& out, const CTextWord* word, RelationVector& relations) {
    AppendLinked(word->m_hyperLink, relations, out, [&] {
        // A scale that carries the letter spacing replaces it (see m_letterScale).
        if (word->m_letterScale > 0)
            AppendWordOrRuby(*word, word->m_font.m_familyName, word->m_letterScale, 0, out);
        else
            AppendWordOrRuby(*word, word->m_font.m_familyName, word->m_scale, word->m_charSpacing, out);
    });
}

std::wstring CWordWriter::writeWordCharacters(const CTextWord* word, RelationVector& relations) {
    std::wstring text;
    writeWordCharacters(text, word, relations);
    return text;
}

std::wstring CWordWriter::writeWord(const CTextWord& word, RelationVector& relations, int scale) {
    std::wstring text;
    AppendLinked(word.m_hyperLink, relations, text,
                 [&] { AppendWordOrRuby(word, word.m_font.m_faceName, scale, 0, text); });
    return text;
}

void CWordWriter::writeSpaceCharacter(std::wstring& out, const CTextWord* word, const CTextWord* next) {
    const CFont& font = word->m_font;
    OpenRun(out);
    AppendRFonts(font.m_familyName, out);
    AppendSz(font.m_size, out);
    AppendFlag(font.m_bBold, L"<w:b />", out);
    AppendFlag(font.m_bItalic, L"<w:i />", out);
    AppendSharedGapAttributes(word, next, out);
    if (word->m_blankScale > 0) {
        AppendW(word->m_blankScale, out);
    } else {
        AppendW(word->m_spaceScale, out);
        AppendSpacing(word->m_spaceSpacing, out);
    }
    OpenRunText(out);
    AppendBlanks(word->m_spaceCount, out);
    CloseRun(out);
}

std::wstring CWordWriter::writeSpaceCharacter(const CTextWord* word, const CTextWord* next) {
    std::wstring text;
    writeSpaceCharacter(text, word, next);
    return text;
}

std::wstring CWordWriter::writeSpaceStr(const CFont& font, int count, const CTextWord* prev, const CTextWord* next,
                                        int scale) {
    std::wstring text;
    OpenRun(text);
    AppendRFonts(font.m_faceName, text);
    AppendSz(font.m_size, text);
    AppendFlag(next->m_font.m_bBold, L"<w:b />", text);
    AppendFlag(next->m_font.m_bItalic, L"<w:i />", text);
    AppendSharedGapAttributes(prev, next, text);
    AppendW(scale, text);
    OpenRunText(text);
    AppendBlanks(count, text);
    CloseRun(text);
    return text;
}

void CWordWriter::writeTab(std::wstring& out, int count) {
    for (int i = 0; i < count; ++i) out += L"\n\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t</w:r>";
}

std::wstring CWordWriter::writeTab(int count) {
    std::wstring text;
    writeTab(text, count);
    return text;
}

std::wstring CWordWriter::getUnderlineStr(const CTextWord& word) {
    std::wstring text;
    AppendUnderline(word, text);
    return text;
}

std::wstring CWordWriter::getHighlightStr(const CColor& color) {
    std::wstring text;
    AppendHighlight(color, text);
    return text;
}

}  // namespace nsDocxWriter
