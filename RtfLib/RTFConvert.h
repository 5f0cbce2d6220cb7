#pragma once
// The document buffer of one RTF job: the font and colour tables, the page
// sizes met, the document settings and the pages' content, combined and
// written to the output file at the end.

#include <string>
#include <vector>

namespace nsPDFData {

// A colour-table entry, components 0..255.
struct ColorTable {
    double r = 0, g = 0, b = 0;
};

// A page size in points.
struct PagerInfo {
    float width = 0, height = 0;
};

}  // namespace nsPDFData

class RTFConvert {
public:
    RTFConvert();
    ~RTFConvert();
    RTFConvert(const RTFConvert&) = delete;
    RTFConvert& operator=(const RTFConvert&) = delete;

    void SetConvertFileName(const std::wstring& path) { m_strFileName = path; }
    // Positions in the tables, appending new entries; found tells whether the
    // entry was there already. With scale the components count 0..1.
    int GetColorInTblIndex(double r, double g, double b, bool& found, bool scale);
    int GetPaperInfoInTblIndex(float width, float height, bool& found);
    int GetFontNamesIndex(const std::wstring& name, bool& found);

    void SetFontTableStr(const std::wstring& entry);
    void SetColorTableStr(const std::wstring& entry);
    // Content is ASCII by construction; it is kept one byte per character.
    void SetContentStr(const std::wstring& text);
    void SetPagerInfoStr(const std::wstring& text);

    // The whole document; combines it on the first call.
    const std::string& CombineRTFStr();
    // Writes the document under a private name beside the output path and
    // renames it into place once it is complete and closed. False (and
    // nothing left behind) when that fails.
    bool WriteInFile();

private:
    void ReleaseStructColorTablesInfo();
    void ReleaseStructPagersTablesInfo();

    std::vector<nsPDFData::PagerInfo*> m_vecPagerInfos;   // owns
    std::vector<nsPDFData::ColorTable*> m_vecColorTables;  // owns
    std::vector<std::wstring> m_vecFontNames;
    std::string m_strRtfHead;
    std::wstring m_strFileName;
    std::string m_strFontTbl;
    std::string m_strColorTbl;
    std::string m_strContent;
    std::string m_strPagerInfo;
    bool m_bUseColorTbl = false;
    bool m_bCombined = false;
};
