#include "PptxLib/WordWriter.h"

#include <algorithm>

#include "Common/CommonFunction.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

// DrawingML accepts font sizes from 1 to 4000 points; the size is the
// slide's, as the boxes are.
int FontSizeHundredths(float size) { return std::min(400000, std::max(100, TruncToInt(SlidePoints(size) * 100.0f))); }

}  // namespace

std::wstring CWordWriter::Run(const std::wstring& properties, const std::wstring& text) {
    return L"\n\t\t\t\t\t\t<a:r>" + properties + L"\n\t\t\t\t\t\t\t<a:t>" + text + L"</a:t>" + L"\n\t\t\t\t\t\t</a:r>";
}

// A script word is written in its line's text size with the raise of the
// format's own superscript and subscript, which readers shrink it for.
std::wstring CWordWriter::RunProperties(const CTextWord& word, const std::wstring& click, bool script) {
    script = script && (word.m_script == 1 || word.m_script == 2);
    const std::wstring colour = ConvertColorToWstring(RoundColorComponent(word.m_color.r * 255.0),
                                                      RoundColorComponent(word.m_color.g * 255.0),
                                                      RoundColorComponent(word.m_color.b * 255.0));
    // The family, with the weight and slant as the run's own b and i: no
    // reader has a family named after a face ("Arial Bold"), and one that
    // substitutes a plain face for it loses the weight. The name comes from
    // the PDF and sits in a quoted attribute.
    const std::wstring typeface = ConvertSpecialCharForAttribute(RunFontName(word.m_font));
    const wchar_t* bold = word.m_font.m_bBold ? L"\" b=\"1" : L"";
    const wchar_t* italic = word.m_font.m_bItalic ? L"\" i=\"1" : L"";
    return L"\n\t\t\t\t\t\t\t<a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"" +
           ConvertIntToWstring(FontSizeHundredths(script ? word.m_scriptSize : word.m_font.m_size), 10) + bold +
           italic + (script ? (word.m_script == 1 ? L"\" baseline=\"30000" : L"\" baseline=\"-25000") : L"") +
           L"\" dirty=\"0\" smtClean=\"0\">" +
           L"\n\t\t\t\t\t\t\t\t<a:solidFill>" + L"\n\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"" + colour + L"\"/>" +
           L"\n\t\t\t\t\t\t\t\t</a:solidFill>" + L"\n\t\t\t\t\t\t\t\t<a:latin typeface=\"" + typeface +
           L"\" charset=\"0\"/>" + L"\n\t\t\t\t\t\t\t\t<a:cs typeface=\"" + typeface + L"\" charset=\"0\"/>" + click +
           L"\n\t\t\t\t\t\t\t</a:rPr>";
}

std::wstring CWordWriter::letsGetWordAttrString(const CTextWord& word, SlideRelations& relations) {
    std::wstring click;
    const long id = AppendLinkRelation(relations, word.m_hyperLink);
    if (id > 0) {
        click = L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId" + ConvertLongToWstring(id, 10) +
                (word.m_hyperLink.m_linkType == 3 ? L"\" action=\"ppaction://hlinksldjump\"/>" : L"\"/>");
    }
    return RunProperties(word, click, true);
}

std::wstring CWordWriter::letsGetWordAttrString(const CTextWord& word) { return RunProperties(word, L"", true); }

std::wstring CWordWriter::letsGetWordDocxString(const CTextWord& word, SlideRelations& relations) {
    const std::wstring properties = letsGetWordAttrString(word, relations);
    return Run(properties, ConvertSpecialChar(word.m_text));
}

std::wstring CWordWriter::letsGetNullString(const CTextWord& word, int count) {
    // The blanks after a raised word stand on the baseline.
    return Run(RunProperties(word, L"", false), std::wstring(count > 0 ? static_cast<size_t>(count) : 0, L' '));
}

}  // namespace PptxWriter
