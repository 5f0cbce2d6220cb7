#include "DocxLib/DocxGenerate/WordWriter.h"

#include <cmath>

#include "Common/CommonFunction.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/RunParts.h"

using namespace nsPDFData;

namespace nsDocxWriter {

namespace runparts {

// The one highlight namer of the process; it has no state.
CColorHelper colorHelper;

int ColorComponent(double value) { return ClampColorComponent(value); }

std::wstring WriteRFonts(const std::wstring& name) {
    // The name stands in double-quoted attributes, so quotes are escaped too.
    const std::wstring n = ConvertSpecialCharForAttribute(name);
    return L"\n\t\t\t\t<w:rFonts w:ascii=\"" + n + L"\" w:hAnsi=\"" + n + L"\" w:cs=\"" + n + L"\" w:eastAsia=\"" + n +
           L"\"/>";
}

std::wstring WriteSz(float size) {
    // Half-points: the size added to itself in single precision, truncated.
    const float doubled = size + size;
    const std::wstring s = ConvertIntToWstring(TruncToInt(doubled), 10);
    return L"\n\t\t\t\t<w:sz w:val=\"" + s + L"\" />" + L"\n\t\t\t\t<w:szCs w:val=\"" + s + L"\" />";
}

std::wstring WriteColor(const CColor& color) {
    std::wstring value = L"000000";
    if (ConvertData::GetInstance()->m_wordOption != woBlack) {
        value = ConvertColorToWstring(ColorComponent(color.r * 255), ColorComponent(color.g * 255),
                                      ColorComponent(color.b * 255));
    }
    return L"\n\t\t\t\t<w:color w:val=\"" + value + L"\" />";
}

std::wstring WriteB(bool on) { return on ? L"<w:b />" : L""; }
std::wstring WriteI(bool on) { return on ? L"<w:i />" : L""; }
std::wstring WriteStrike(bool on) { return on ? L"<w:strike />" : L""; }

std::wstring WriteW(int scale) {
    if (scale == 100) return std::wstring();
    return L"<w:w w:val=\"" + ConvertIntToWstring(scale, 10) + L"\" />";
}

std::wstring WriteSpacing(float points) {
    if (std::isnan(points) || points == 0) return std::wstring();
    return L"<w:spacing w:val=\"" + ConvertIntToWstring(POUNDS_TO_T(points), 10) + L"\" />";
}

std::wstring WriteT(const std::wstring& text) { return L"\n\t\t\t<w:t>" + text + L"</w:t>"; }

std::wstring AssembleRun(const std::wstring& properties, const std::wstring& text) {
    return L"\n\t\t<w:r>" + std::wstring(L"\n\t\t\t<w:rPr>") + properties + L"\n\t\t\t</w:rPr>" + WriteT(text) +
           L"\n\t\t</w:r>";
}

std::wstring Blanks(int count) { return count > 0 ? std::wstring(static_cast<size_t>(count), L' ') : std::wstring(); }

// Wraps a word's run in its link. Page jumps point at the page bookmarks;
// web and e-mail links get the next relationship. Any other link type has no
// target the package could name, so the run stays unlinked rather than
// pointing at a relationship that would never be written.
std::wstring WrapHyperlink(const CHyperLink& link, const std::wstring& run, RelationVector& relations) {
    if (link.m_linkType == 3) {
        return L"\n\t\t<w:hyperlink w:anchor=\"PageMark" + ConvertSpecialCharForAttribute(link.m_target) +
               L"\" w:history=\"1\">" + run + L"\n\t\t</w:hyperlink>";
    }
    if (link.m_linkType != 1 && link.m_linkType != 2) return run;
    const std::wstring id = NextRelationId(relations);
    relations.emplace_back(static_cast<unsigned long>(link.m_linkType), link.m_target);
    return L"\n\t\t<w:hyperlink r:id=\"" + id + L"\" w:history=\"1\">" + run + L"\n\t\t</w:hyperlink>";
}

std::wstring WordRun(const CTextWord& word, const std::wstring& fontName, int scale, const std::wstring& spacing) {
    const CFont& font = word.m_font;
    std::wstring properties = WriteRFonts(fontName) + WriteB(font.m_bBold) + WriteI(font.m_bItalic) +
                              WriteStrike(font.m_bStrike) + WriteColor(word.m_color) + WriteW(scale) + spacing +
                              WriteSz(font.m_size);
    if (font.m_bUnderline) properties += CWordWriter::getUnderlineStr(word);
    if (word.m_bHighlight) properties += CWordWriter::getHighlightStr(word.m_highlightColor);
    return AssembleRun(properties, ConvertSpecialChar(word.m_text));
}

// Strike, underline and highlight of a gap: only where the words on both
// sides carry them, taken from the word before the gap.
std::wstring SharedGapAttributes(const CTextWord* before, const CTextWord* after) {
    if (!before || !after) return std::wstring();
    std::wstring text = WriteStrike(before->m_font.m_bStrike && after->m_font.m_bStrike);
    if (before->m_font.m_bUnderline && after->m_font.m_bUnderline) text += CWordWriter::getUnderlineStr(*before);
    if (before->m_bHighlight && after->m_bHighlight) text += CWordWriter::getHighlightStr(before->m_highlightColor);
    return text;
}

}  // namespace runparts

using namespace runparts;

std::wstring CWordWriter::writeWordCharacters(const CTextWord* word, RelationVector& relations) {
    const std::wstring run = WordRun(*word, word->m_font.m_familyName, word->m_scale, WriteSpacing(word->m_charSpacing));
    return WrapHyperlink(word->m_hyperLink, run, relations);
}

std::wstring CWordWriter::writeWord(const CTextWord& word, RelationVector& relations, int scale) {
    const std::wstring run = WordRun(word, word.m_font.m_faceName, scale, std::wstring());
    return WrapHyperlink(word.m_hyperLink, run, relations);
}

std::wstring CWordWriter::writeSpaceCharacter(const CTextWord* word, const CTextWord* next) {
    const CFont& font = word->m_font;
    const std::wstring properties = WriteRFonts(font.m_familyName) + WriteSz(font.m_size) + WriteB(font.m_bBold) +
                                    WriteI(font.m_bItalic) + SharedGapAttributes(word, next) +
                                    WriteW(word->m_spaceScale) + WriteSpacing(word->m_spaceSpacing);
    return AssembleRun(properties, Blanks(word->m_spaceCount));
}

std::wstring CWordWriter::writeSpaceStr(const CFont& font, int count, const CTextWord* prev, const CTextWord* next,
                                        int scale) {
    const std::wstring properties = WriteRFonts(font.m_faceName) + WriteSz(font.m_size) +
                                    WriteB(next->m_font.m_bBold) + WriteI(next->m_font.m_bItalic) +
                                    SharedGapAttributes(prev, next) + WriteW(scale);
    return AssembleRun(properties, Blanks(count));
}

std::wstring CWordWriter::writeTab(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += L"\n\t\t<w:r>\n\t\t\t<w:tab/>\n\t\t</w:r>";
    return text;
}

std::wstring CWordWriter::getUnderlineStr(const CTextWord& word) {
    const CFont& font = word.m_font;
    // A line taken from a dashed stroke (type 3) is still written single.
    const wchar_t* kind = font.m_underlineType == 2 ? L"double" : L"single";
    const CColor& c = font.m_underlineColor;
    return std::wstring(L"<w:u w:val=\"") + kind + L"\" w:color=\"" +
           ConvertColorToWstring(ColorComponent(c.r), ColorComponent(c.g), ColorComponent(c.b)) + L"\" />";
}

std::wstring CWordWriter::getHighlightStr(const CColor& color) {
    return L"<w:highlight w:val=\"" + colorHelper.GetColor(color.r, color.g, color.b) + L"\" />";
}

}  // namespace nsDocxWriter
