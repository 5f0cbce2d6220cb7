#pragma once
// The fonts, fills, borders and cell formats of a workbook. Each request
// returns the 0-based index of an entry with exactly that formatting, adding
// it when there is none yet; the finished lists become the body of
// "xl/styles.xml".

#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData.h"
#include "XlsxLib/XmlHelper.h"

struct CellXfsInfo {
    int m_iFillId = 0;
    int m_iBorderId = 0;
    std::wstring m_wstrVertical;
    std::wstring m_wstrHorizontal;
    bool m_bWrapText = false;
    int m_iFontId = 0;
    int m_iNumFmtId = 0;  // general; 3 "#,##0", 4 "#,##0.00", 164 on the job's own
};

class CXlsxStyleFileHelper {
public:
    // Fills "none" and "gray125", no border and thin black, the default cell
    // format and the default font (Verdana 10).
    CXlsxStyleFileHelper();

    // A font by family, size and, when kept, bold and italic: a face name
    // such as "Arial Bold" is no family a reader finds.
    void SetFontNodeInfoWStr(const std::wstring& fontName, int size, int& index, bool bold = false,
                             bool italic = false);
    void SetFillElementsWStr(nsPDFData::CUnitCellFillAttributes fill, int& index);
    void SetBorderInfoWStr(nsPDFData::CUnitCellBorderAttributes border, int& index);
    void SetCellXfsNodeInfoWStr(int& index, int borderId, int fillId, const std::wstring& vertical,
                                const std::wstring& horizontal, bool wrap, int fontId, int numFmtId = 0);
    // The number format of a number written with grouping separators and so
    // many decimals: a built-in one, or one of the workbook's own.
    int GroupedNumFmtId(int decimals);
    // numFmts (when the workbook has its own), fonts, fills, borders,
    // cellStyleXfs, cellXfs.
    std::wstring GetStyleFillDataWStr() const;
    int GetCellXfsCount() const { return static_cast<int>(m_vecCellXfsInfo.size()); }

    static std::wstring GetBorderStyleName(int dashKind, int width);

private:
    std::wstring CreateFontElementWStr(const std::wstring& fontName, const std::wstring& size, bool bold = false,
                                       bool italic = false) const;
    std::wstring CreateFillNodeElementWStr(const std::wstring& pattern, const std::wstring& colour) const;
    std::wstring CreateBorderNodeProWStr(const std::wstring& side, const std::wstring& style,
                                         const std::wstring& colour, float presence) const;
    std::wstring CreateBorderNodeWStr(const nsPDFData::CUnitCellBorderAttributes& border) const;
    std::wstring CreateCellXfsNodeWstr(const CellXfsInfo& info) const;
    std::wstring GetCellStyleXfsDefaultNodeWStr() const;

    CXmlHelper m_xml;
    std::vector<std::wstring> m_vecFillColors;
    std::wstring m_wstrFills;
    std::vector<nsPDFData::CUnitCellBorderAttributes> m_vecBorderAttributes;
    std::wstring m_wstrBorders;
    std::vector<CellXfsInfo> m_vecCellXfsInfo;
    std::wstring m_wstrCellXfs;
    // Name and size, then "b", "i", "bi" or nothing.
    std::vector<std::pair<std::wstring, std::wstring>> m_vecFonts;
    std::wstring m_wstrFonts;
    std::vector<int> m_vecOwnFormats;  // the decimals of the workbook's own number formats, by number
};
