/*
 * Collects the fonts, fills, borders, number formats and cell formats of a workbook and writes
 * them as the body of its styles part. Each Set method looks for an equal entry, adds one if there
 * is none, and hands back its index. The font, fill and border indexes and the number format id
 * are found first, because SetCellXfsNodeInfoWStr combines them into the cell format that a cell
 * names as its style. Fonts, fills, borders and cell formats are held twice, as a list to search
 * and as finished XML, and both must grow together for the indexes to hold. GetStyleFillDataWStr
 * comes last, once the styles are known.
 */
#include "XlsxLib/XlsxStyleFileHelper.h"

#include <algorithm>

#include "Common/CommonFunction.h"
#include "Common/GroupedNumber.h"

using namespace nsPDFData;

namespace {

std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }

// Colours, styles and widths are compared exactly, with no tolerance: borders that differ slightly
// in width become separate entries.
bool SameBorder(const CUnitCellBorderAttributes& a, const CUnitCellBorderAttributes& b) {
    for (int side = 0; side < 4; ++side) {
        if (!(a.m_color[side] == b.m_color[side]) || a.m_style[side] != b.m_style[side] ||
            a.m_width[side] != b.m_width[side])
            return false;
    }
    return true;
}

}  // namespace

// Seeds the lists with entries whose indexes are relied on elsewhere. Spreadsheet programs reserve
// fills 0 and 1 for none and gray125, so colours start at 2. Border 0 is the one for no visible
// side, and cell format 0 is what a cell without a style of its own gets. Changing the order here
// would shift the meaning of indexes already handed out by rule.
CXlsxStyleFileHelper::CXlsxStyleFileHelper() {
    m_vecFillColors = {L"none", L"gray125"};
    m_wstrFills = CreateFillNodeElementWStr(L"none", L"") + CreateFillNodeElementWStr(L"gray125", L"");

    CUnitCellBorderAttributes none;
    CUnitCellBorderAttributes thin;
    for (int side = 0; side < 4; ++side) thin.m_color[side] = CColor(0, 0, 0, 255);
    m_vecBorderAttributes = {none, thin};
    m_wstrBorders = CreateBorderNodeWStr(none) + CreateBorderNodeWStr(thin);

    CellXfsInfo base;
    base.m_wstrVertical = L"center";
    base.m_wstrHorizontal = L"left";
    m_vecCellXfsInfo.push_back(base);
    m_wstrCellXfs = CreateCellXfsNodeWstr(base);

    m_vecFonts.emplace_back(L"Verdana", L"10");
    m_wstrFonts = CreateFontElementWStr(L"Verdana", L"10");
}

void CXlsxStyleFileHelper::SetFontNodeInfoWStr(const std::wstring& fontName, int size, int& index, bool bold,
                                               bool italic) {
    const std::wstring sizeText = Int(size);
    // Size and style share one key, so Verdana 10 in bold italic is stored as 10bi and does not
    // match the plain entry. Plain Verdana at 10 has the key 10 and finds the seeded font 0.
    const std::wstring key = sizeText + (bold ? L"b" : L"") + (italic ? L"i" : L"");
    for (size_t i = 0; i < m_vecFonts.size(); ++i) {
        if (m_vecFonts[i].first == fontName && m_vecFonts[i].second == key) {
            index = static_cast<int>(i);
            return;
        }
    }
    m_vecFonts.emplace_back(fontName, key);
    // The element takes the bare size, not the key, whose b and i marks are not part of a number.
    m_wstrFonts += CreateFontElementWStr(fontName, sizeText, bold, italic);
    index = static_cast<int>(m_vecFonts.size() - 1);
}

void CXlsxStyleFileHelper::SetFillElementsWStr(CUnitCellFillAttributes fill, int& index) {
    // A fully transparent fill takes the key of the seeded entry and so gets index 0. Any other
    // alpha is ignored: the same red at alpha 128 and at 255 has one key and shares one solid
    // fill.
    const std::wstring key =
        fill.m_color.a == 0 ? std::wstring(L"none")
                            : m_xml.ConvertRGBColorToWstring(static_cast<float>(fill.m_color.r),
                                                             static_cast<float>(fill.m_color.g),
                                                             static_cast<float>(fill.m_color.b));
    for (size_t i = 0; i < m_vecFillColors.size(); ++i) {
        if (m_vecFillColors[i] == key) {
            index = static_cast<int>(i);
            return;
        }
    }
    m_vecFillColors.push_back(key);
    m_wstrFills += CreateFillNodeElementWStr(L"solid", key);
    index = static_cast<int>(m_vecFillColors.size() - 1);
}

void CXlsxStyleFileHelper::SetBorderInfoWStr(CUnitCellBorderAttributes border, int& index) {
    // Starts at 1 because entry 0 is reached by the visibility test below, not by comparison.
    for (size_t i = 1; i < m_vecBorderAttributes.size(); ++i) {
        if (SameBorder(m_vecBorderAttributes[i], border)) {
            index = static_cast<int>(i);
            return;
        }
    }
    bool visible = false;
    for (int side = 0; side < 4; ++side)
        if (border.m_color[side].a != 0) visible = true;
    // Without a side that shows, style and width do not matter: such borders share entry 0 instead
    // of adding entries that look alike.
    if (!visible) {
        index = 0;
        return;
    }
    m_vecBorderAttributes.push_back(border);
    m_wstrBorders += CreateBorderNodeWStr(border);
    index = static_cast<int>(m_vecBorderAttributes.size() - 1);
}

// The ids passed in must come from the other methods of the same object, as they are positions in
// its lists. All seven properties have to match for an entry to be reused; centred vertically and
// set left, with no wrapping and the remaining ids at 0, it is the seeded format 0.
void CXlsxStyleFileHelper::SetCellXfsNodeInfoWStr(int& index, int borderId, int fillId, const std::wstring& vertical,
                                                  const std::wstring& horizontal, bool wrap, int fontId, int numFmtId) {
    for (size_t i = 0; i < m_vecCellXfsInfo.size(); ++i) {
        const CellXfsInfo& info = m_vecCellXfsInfo[i];
        if (info.m_iBorderId == borderId && info.m_iFillId == fillId && info.m_wstrVertical == vertical &&
            info.m_wstrHorizontal == horizontal && info.m_bWrapText == wrap && info.m_iFontId == fontId &&
            info.m_iNumFmtId == numFmtId) {
            index = static_cast<int>(i);
            return;
        }
    }
    CellXfsInfo info;
    info.m_iFillId = fillId;
    info.m_iBorderId = borderId;
    info.m_wstrVertical = vertical;
    info.m_wstrHorizontal = horizontal;
    info.m_bWrapText = wrap;
    info.m_iFontId = fontId;
    info.m_iNumFmtId = numFmtId;
    m_vecCellXfsInfo.push_back(info);
    m_wstrCellXfs += CreateCellXfsNodeWstr(info);
    index = static_cast<int>(m_vecCellXfsInfo.size() - 1);
}

int CXlsxStyleFileHelper::GroupedNumFmtId(int decimals) {
    // Formats 3 and 4 are built into the file format as grouped numbers with no and with two
    // decimals, so they need no entry of their own.
    if (decimals == 0) return 3;
    if (decimals == 2) return 4;
    auto at = std::find(m_vecOwnFormats.begin(), m_vecOwnFormats.end(), decimals);
    // The insert may move the list's storage, so the position is taken afresh from its result.
    if (at == m_vecOwnFormats.end()) at = m_vecOwnFormats.insert(m_vecOwnFormats.end(), decimals);
    // Ids below 164 are kept for built-in formats. If 3 decimals are asked for first and 1 next,
    // they get 164 and 165, and a later request for 3 finds 164 again.
    return 164 + static_cast<int>(at - m_vecOwnFormats.begin());
}

std::wstring CXlsxStyleFileHelper::GetStyleFillDataWStr() const {
    // The count comes from the search list and the items from the XML text, so an entry added to
    // one alone would make the count wrong.
    auto list = [this](const wchar_t* name, size_t count, const std::wstring& items) {
        std::wstring node = m_xml.GetNodeWithAttriWStr(false, name, L"count", Int(static_cast<long>(count)));
        m_xml.CombineWStr(node, items, L"</");
        return node;
    };
    std::wstring own;
    // Must number the formats as GroupedNumFmtId does, 164 plus the position, or the cell formats
    // would name the wrong one.
    for (size_t k = 0; k < m_vecOwnFormats.size(); ++k)
        own += L"<numFmt numFmtId=\"" + Int(164 + static_cast<long>(k)) + L"\" formatCode=\"" +
               nsGroupedNumber::GroupedFormatCode(m_vecOwnFormats[k]) + L"\"/>";
    // The schema fixes this order of the lists, with numFmts first and cellStyleXfs before
    // cellXfs. The numFmts list is left out when no own format was needed.
    return (own.empty() ? std::wstring() : list(L"numFmts", m_vecOwnFormats.size(), own)) + list(L"fonts", m_vecFonts.size(), m_wstrFonts) + list(L"fills", m_vecFillColors.size(), m_wstrFills) +
           list(L"borders", m_vecBorderAttributes.size(), m_wstrBorders) + GetCellStyleXfsDefaultNodeWStr() +
           list(L"cellXfs", m_vecCellXfsInfo.size(), m_wstrCellXfs);
}

std::wstring CXlsxStyleFileHelper::GetBorderStyleName(int dashKind, int width) {
    const bool wide = width >= 1;
    switch (dashKind) {
        case 0: return wide ? L"thick" : L"thin";
        case 1: return L"dashed";
        case 2: return L"dotted";
        case 3: return wide ? L"mediumDashDot" : L"dashDot";
        case 4: return wide ? L"mediumDashDotDot" : L"dashDotDot";
        default: return L"thin";
    }
}

std::wstring CXlsxStyleFileHelper::CreateFontElementWStr(const std::wstring& fontName, const std::wstring& size,
                                                         bool bold, bool italic) const {
    // The name comes from the PDF: escaped as an attribute value.
    return m_xml.GetNodeWithContentWStr(L"font", std::wstring(bold ? L"<b/>" : L"") + (italic ? L"<i/>" : L"") +
                                                     m_xml.GetNodeWithAttriWStr(true, L"sz", L"val", size) +
                                                     m_xml.GetNodeWithAttriWStr(true, L"name", L"val",
                                                                                ConvertSpecialCharForAttribute(fontName)));
}

std::wstring CXlsxStyleFileHelper::CreateFillNodeElementWStr(const std::wstring& pattern,
                                                             const std::wstring& colour) const {
    // No colour means a bare pattern, as the two seeded fills use.
    if (colour.empty())
        return m_xml.GetNodeWithContentWStr(L"fill", m_xml.GetNodeWithAttriWStr(true, L"patternFill", L"patternType", pattern));
    std::wstring patternFill = m_xml.GetNodeWithAttriWStr(false, L"patternFill", L"patternType", pattern);
    // In a solid fill the foreground colour is the one that covers the cell, so the colour goes
    // there and not into bgColor.
    m_xml.CombineWStr(patternFill,
                      m_xml.GetNodeWithAttriWStr(true, L"fgColor", L"rgb", colour) +
                          m_xml.GetNodeWithAttriWStr(true, L"bgColor", L"indexed", L"64"),
                      L"</");
    return m_xml.GetNodeWithContentWStr(L"fill", patternFill);
}

std::wstring CXlsxStyleFileHelper::CreateBorderNodeProWStr(const std::wstring& side, const std::wstring& style,
                                                           const std::wstring& colour, float presence) const {
    // presence is the alpha of the side. At 0 the side is written as an empty element, so the
    // border keeps its four sides in order.
    if (presence == 0) return m_xml.CreateSubNodeWStr(side);
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, side, L"style", style);
    // The FF in front is the alpha of the written colour: a half transparent line comes out fully
    // opaque.
    m_xml.CombineWStr(node, m_xml.GetNodeWithAttriWStr(true, L"color", L"rgb", L"FF" + colour), L"</");
    return node;
}

std::wstring CXlsxStyleFileHelper::CreateBorderNodeWStr(const CUnitCellBorderAttributes& border) const {
    // The order ties the side numbers of the border attributes to their names: 0 left, 1 right, 2
    // top, 3 bottom. It is also the order the schema asks for.
    static const wchar_t* const names[] = {L"left", L"right", L"top", L"bottom"};
    std::wstring sides;
    for (int side = 0; side < 4; ++side) {
        const CColor& c = border.m_color[side];
        sides += CreateBorderNodeProWStr(
            names[side], GetBorderStyleName(border.m_style[side], TruncToInt(border.m_width[side])),
            m_xml.ConvertRGBColorToWstring(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)),
            static_cast<float>(c.a));
    }
    return m_xml.GetNodeWithContentWStr(L"border", sides);
}

// Writes the apply flags for number format, border and fill just where the format departs from the
// defaults, while the alignment is applied in each case. The seeded format thus has no flag but
// applyAlignment, with horizontal left and vertical center.
std::wstring CXlsxStyleFileHelper::CreateCellXfsNodeWstr(const CellXfsInfo& info) const {
    std::wstring attributes = info.m_iNumFmtId != 0 ? m_xml.CreateAttriWStr(L"numFmtId", Int(info.m_iNumFmtId)) : L"";
    attributes += m_xml.CreateAttriWStr(L"fontId", Int(info.m_iFontId)) +
                              m_xml.CreateAttriWStr(L"fillId", Int(info.m_iFillId)) +
                              m_xml.CreateAttriWStr(L"borderId", Int(info.m_iBorderId)) +
                              m_xml.CreateAttriWStr(L"xfId", L"0");
    if (info.m_iNumFmtId != 0) attributes += m_xml.CreateAttriWStr(L"applyNumberFormat", L"1");
    if (info.m_iBorderId != 0) attributes += m_xml.CreateAttriWStr(L"applyBorder", L"1");
    // Fills 0 and 1 are the seeded patterns, so colours to apply begin at 2.
    if (static_cast<unsigned>(info.m_iFillId) >= 2) attributes += m_xml.CreateAttriWStr(L"applyFill", L"1");
    attributes += m_xml.CreateAttriWStr(L"applyAlignment", L"1");
    std::wstring alignmentAttributes;
    if (info.m_bWrapText) alignmentAttributes += m_xml.CreateAttriWStr(L"wrapText", L"1");
    if (!info.m_wstrHorizontal.empty()) alignmentAttributes += m_xml.CreateAttriWStr(L"horizontal", info.m_wstrHorizontal);
    if (!info.m_wstrVertical.empty()) alignmentAttributes += m_xml.CreateAttriWStr(L"vertical", info.m_wstrVertical);
    std::wstring xf = m_xml.GetNode(false, L"xf", attributes);
    m_xml.CombineWStr(xf, m_xml.GetNode(true, L"alignment", alignmentAttributes), L"</");
    return xf;
}

// The xfId of 0 in the cell formats points at the first of these two entries. The count is part of
// the literal and must change along with the number of entries.
std::wstring CXlsxStyleFileHelper::GetCellStyleXfsDefaultNodeWStr() const {
    return L"<cellStyleXfs count=\"2\">"
           L"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf>"
           L"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"0\" applyFill=\"0\""
           L" applyBorder=\"0\" applyAlignment=\"0\" applyProtection=\"0\"><alignment vertical=\"top\"/>"
           L"<protection locked=\"0\"/></xf></cellStyleXfs>";
}
