#pragma once
// The styles of one slide: its style sheet with the per-slide defaults, and
// the styles of its words, lines, empty lines, pictures, shapes and table
// cells. One builder per slide, so the names it hands out start afresh.

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/StyleProperties.h"

namespace nsKeynoteWriter {

class CKeynoteStyleSheetHelepr : public nsIWork::CStyleProperties {
public:
    // Stroke and pattern numbers belong to the job, so ids stay unique
    // across slides; line spacings are numbered per slide with its index.
    CKeynoteStyleSheetHelepr(int& strokeNo, int& patternNo) {
        m_pStrokeNumber = &strokeNo;
        m_pPatternNumber = &patternNo;
        m_bInlineWrapOff = true;
    }
    CKeynoteStyleSheetHelepr(const CKeynoteStyleSheetHelepr&) = delete;
    CKeynoteStyleSheetHelepr& operator=(const CKeynoteStyleSheetHelepr&) = delete;

    using nsIWork::CStyleProperties::CreateLineSpacingStr;
    // "sf:linespacing-" + counter + "-page-" + slide.
    std::wstring CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode, int slide);
    // "sf:strok-" + counter, open for its pattern and colour.
    std::wstring CreateNumberedStrokeStr(const std::wstring& width, const std::wstring& cap);
    // "sf:pattern-" + counter; solid/empty without elements, dashes with them.
    std::wstring CreateNumberedPatternStr(const std::wstring& type, const std::wstring* elements = nullptr);
    // The pattern of a drawn line of a dash kind: 1 dash, 2 dot, others solid.
    std::wstring CreateDashPatternStr(int dashType);
    std::wstring GetSlideStyleSheetAndStyleRef(const std::wstring& styles, int sheet, int slide) const;
    // The same, appended to out, with the slide's styles given in pieces: a
    // slide's styles run to megabytes, so they are copied once, into out.
    void AppendSlideStyleSheetAndStyleRef(std::wstring& out, std::initializer_list<const std::wstring*> styles,
                                          int sheet, int slide) const;
    // Its two ends, for a slide whose styles are written as they are made:
    // the head ends with the slide's default anonymous styles.
    void AppendSlideStyleSheetHead(std::wstring& out, int sheet, int slide) const;
    void AppendSlideStyleSheetTail(std::wstring& out, int slide) const;
    std::wstring GetSlideDefaultStyle(int slide) const;
    std::wstring GetSlideDefaultAnonStyle(int slide) const;
    // "character-new-style-" + (33 + position) + "-page-" + slide; xml is the
    // definition at the first use of a combination, else empty.
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml, int slide);
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name, bool plain,
                                      bool highlightDiffers, bool underlineDiffers, bool strikeDiffers) const;
    // The two above, appended to out: the writer's per-word form.
    std::wstring AppendCurWordCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word, int slide);
    // raised: the word's own style, which carries its superscript or
    // baseline shift; the styles of blanks stand on the baseline.
    void AppendCharacterStyleStr(std::wstring& out, const nsPDFData::CTextWord& word, const std::wstring& name,
                                 bool plain, bool highlightDiffers, bool underlineDiffers, bool strikeDiffers,
                                 bool raised = false) const;
    // rightToLeft: the paragraph is written right to left.
    std::wstring GetCurLineStyleNameStr(float height, std::wstring& xml, const std::vector<float>& tabs, int& counter,
                                        bool inTextBox, int slide, bool rightToLeft = false);
    std::wstring GetEmptyLineStyleNameStr(float height, std::wstring& xml, int slide);
    std::wstring GetEmptyLineStyleStr(float height, const std::wstring& name, int slide);
    std::wstring GetImageStyle(int slide) const;
    std::wstring GetGraphicsStyle(float strokeWidth, float r, float g, float b, float fr, float fg, float fb,
                                  int dashType, std::wstring& name, int shapeNo, bool filled, bool stroked);
    // A slide's first table brings the table defaults, the table style and
    // the references to the cell text styles, in this order.
    std::wstring GetSlideDefaultAnonStyleForTable(int slide) const;
    std::wstring GetXmlTableStyleStr(int slide) const;
    std::wstring GetSlideDefaultAnonStyleRef(int slide) const;
    std::wstring GetTableCellStyle(const std::wstring& name, bool fill, float r, float g, float b, float a,
                                  int slide) const;
    std::wstring GetTableBorderStyle(float r, float g, float b, float a, float width, int dashType,
                                     const std::wstring& name);

private:
    // The number of the word's format by its printed values, appending the
    // style to out when the format is new.
    int CharacterKeyNumber(const nsPDFData::CTextWord& word, std::wstring& out, int slide);

    // Every distinct run format of the document, with its number in the
    // order first seen: words look theirs up one by one.
    std::unordered_map<std::wstring, int> m_characterKeys;
    // The same numbers by the formats' exact values, which most words
    // repeat; m_rawKey is the buffer their keys are built in.
    std::unordered_map<std::wstring, int> m_rawCharacterKeys;
    std::wstring m_rawKey;
    std::vector<float> m_vecLineHeights;
    std::vector<bool> m_vecLineRightToLeft;  // each recorded style's writing direction
    std::vector<float> m_vecEmptyLineHeights;
    int m_iLineSpacingNum = 0;
};

}  // namespace nsKeynoteWriter
