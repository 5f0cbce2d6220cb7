#include "PptxLib/WordWriter.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/RuleBlank.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

// DrawingML accepts font sizes from 1 to 4000 points; the size is the
// slide's, as the boxes are.
int FontSizeHundredths(float size) { return std::min(400000, std::max(100, TruncToInt(SlidePoints(size) * 100.0f))); }

void AppendRgb(std::wstring& out, const CColor& c) {
    out += ConvertColorToWstring(RoundColorComponent(c.r * 255.0), RoundColorComponent(c.g * 255.0),
                                 RoundColorComponent(c.b * 255.0));
}

// Outline text: the stroke as the run's line, in its colour and width (EMU,
// at least the thinnest a reader draws), before the run's fill.
void AppendOutline(std::wstring& out, const CFont& font) {
    if (font.Extras().m_outline == 0) return;
    const float points = std::isfinite(font.Extras().m_outlineWidth) ? SlidePoints(font.Extras().m_outlineWidth) : 0;
    out += L"\n\t\t\t\t\t\t\t\t<a:ln w=\"";
    AppendLongToWstring(std::max(1L, std::min(20116800L, std::lround(points * 12700))), 10, out);
    out += L"\">\n\t\t\t\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"";
    AppendRgb(out, font.Extras().m_outlineColor);
    out += L"\"/>\n\t\t\t\t\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t\t\t\t</a:ln>";
}

}  // namespace

void CWordWriter::AppendRunStart(std::wstring& out) { out += L"\n\t\t\t\t\t\t<a:r>"; }

void CWordWriter::AppendRunEnd(std::wstring& out) { out += L"</a:t>\n\t\t\t\t\t\t</a:r>"; }

// A script word is written in its line's text size with the raise of the
// format's own superscript and subscript, which readers shrink it for.
void CWordWriter::AppendRunProperties(std::wstring& out, const CTextWord& word, const std::wstring& click,
                                      bool script) {
    script = script && (word.m_script == 1 || word.m_script == 2);
    out += L"\n\t\t\t\t\t\t\t<a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"";
    AppendLongToWstring(FontSizeHundredths(script ? word.m_scriptSize : word.m_font.m_size), 10, out);
    if (word.m_font.m_bBold) out += L"\" b=\"1";
    if (word.m_font.m_bItalic) out += L"\" i=\"1";
    if (word.m_font.m_bSmallCaps) out += L"\" cap=\"small";
    // A slide run carries no underline, but a blank that stands for a rule
    // drawn in a cell is nothing but its underline.
    if (IsRuleBlank(word)) out += L"\" u=\"sng";
    if (script) out += word.m_script == 1 ? L"\" baseline=\"30000" : L"\" baseline=\"-25000";
    out += L"\" dirty=\"0\" smtClean=\"0\">";
    AppendOutline(out, word.m_font);
    if (word.m_font.Extras().m_outline == 1) {
        out += L"\n\t\t\t\t\t\t\t\t<a:noFill/>";
    } else {
        out += L"\n\t\t\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"";
        AppendRgb(out, word.m_color);
        out += L"\"/>\n\t\t\t\t\t\t\t\t</a:solidFill>";
    }
    // The family, with the weight and slant as the run's own b and i: no
    // reader has a family named after a face ("Arial Bold"), and one that
    // substitutes a plain face for it loses the weight. The name comes from
    // the PDF and sits in a quoted attribute.
    out += L"\n\t\t\t\t\t\t\t\t<a:latin typeface=\"";
    // Escaped once, copied for the second typeface.
    const size_t from = out.size();
    AppendSpecialCharForAttribute(RunFontName(word.m_font), out);
    const size_t typefaceSize = out.size() - from;
    out += L"\" charset=\"0\"/>\n\t\t\t\t\t\t\t\t<a:cs typeface=\"";
    out.append(out, from, typefaceSize);
    out += L"\" charset=\"0\"/>";
    out += click;
    out += L"\n\t\t\t\t\t\t\t</a:rPr>";
}

std::wstring CWordWriter::RunProperties(const CTextWord& word, const std::wstring& click, bool script) {
    std::wstring out;
    AppendRunProperties(out, word, click, script);
    return out;
}

std::wstring CWordWriter::LinkClick(const CTextWord& word, SlideRelations& relations) {
    std::wstring click;
    const long id = AppendLinkRelation(relations, word.m_hyperLink);
    if (id > 0) {
        click = L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId" + ConvertLongToWstring(id, 10) +
                (word.m_hyperLink.m_linkType == 3 ? L"\" action=\"ppaction://hlinksldjump\"/>" : L"\"/>");
    }
    return click;
}

std::wstring CWordWriter::letsGetWordAttrString(const CTextWord& word, SlideRelations& relations) {
    return RunProperties(word, LinkClick(word, relations), true);
}

std::wstring CWordWriter::letsGetWordAttrString(const CTextWord& word) { return RunProperties(word, L"", true); }

void CWordWriter::AppendWordRun(std::wstring& out, const CTextWord& word, SlideRelations& relations) {
    AppendRunStart(out);
    AppendRunProperties(out, word, LinkClick(word, relations), true);
    out += L"\n\t\t\t\t\t\t\t<a:t>";
    AppendSpecialChar(word.m_text, out);
    AppendRunEnd(out);
}

std::wstring CWordWriter::letsGetWordDocxString(const CTextWord& word, SlideRelations& relations) {
    std::wstring out;
    AppendWordRun(out, word, relations);
    return out;
}

void CWordWriter::AppendBlankRun(std::wstring& out, const CTextWord& word, int count) {
    // The blanks after a raised word stand on the baseline.
    AppendRunStart(out);
    AppendRunProperties(out, word, std::wstring(), false);
    out += L"\n\t\t\t\t\t\t\t<a:t>";
    if (count > 0) out.append(static_cast<size_t>(count), L' ');
    AppendRunEnd(out);
}

std::wstring CWordWriter::letsGetNullString(const CTextWord& word, int count) {
    std::wstring out;
    AppendBlankRun(out, word, count);
    return out;
}

}  // namespace PptxWriter
