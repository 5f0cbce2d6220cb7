#pragma once
// The styles of one slide: its style sheet with the per-slide defaults, and
// the styles of its words, lines, empty lines, pictures, shapes and table
// cells. One builder per slide, so the names it hands out start afresh.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/StyleProperties.h"

namespace nsKeynoteWriter {

class CKeynoteStyleSheetHelepr : public nsIWork::CStyleProperties {
public:
    std::wstring GetSlideStyleSheetAndStyleRef(const std::wstring& styles, int sheet, int slide) const;
    std::wstring GetSlideDefaultStyle(int slide) const;
    std::wstring GetSlideDefaultAnonStyle(int slide) const;
    // "character-new-style-" + (33 + position) + "-page-" + slide; xml is the
    // definition at the first use of a combination, else empty.
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml, int slide);
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name, bool plain,
                                      bool highlightDiffers, bool underlineDiffers, bool strikeDiffers) const;
    std::wstring GetCurLineStyleNameStr(float height, std::wstring& xml, const std::vector<float>& tabs, int& counter,
                                        bool inTextBox, int slide);
    std::wstring GetEmptyLineStyleNameStr(float height, std::wstring& xml, int slide);
    std::wstring GetEmptyLineStyleStr(float height, const std::wstring& name) const;
    std::wstring GetImageStyle(int slide) const;
    std::wstring GetGraphicsStyle(float strokeWidth, float r, float g, float b, float fr, float fg, float fb,
                                  int dashType, std::wstring& name, int shapeNo, bool filled, bool stroked,
                                  int strokeNo) const;
    std::wstring GetXmlTableStyleStr(int slide) const;
    std::wstring GetTableCellStyle(const std::wstring& name, bool fill, float r, float g, float b, float a) const;
    std::wstring GetTableBorderStyle(float r, float g, float b, float a, float width, const std::wstring& name) const;

private:
    std::vector<std::wstring> m_vecCharacterKeys;
    std::vector<float> m_vecLineHeights;
    std::vector<float> m_vecEmptyLineHeights;
};

}  // namespace nsKeynoteWriter
