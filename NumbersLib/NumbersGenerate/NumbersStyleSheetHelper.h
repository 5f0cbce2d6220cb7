#pragma once
// The styles a Numbers document defines for its own content, beside the
// fixed default style sheet: character styles shared by equal formats, line
// and empty-line paragraph styles shared by equal heights, the text-box,
// picture and shape styles, the cell and border styles of tables.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/DeflatePiece.h"
#include "IWorkLib/IWorkGenerate/StyleProperties.h"

namespace nsNumbersWriter {

class CNumbersStyleSheetHelepr : public nsIWork::CStyleProperties {
public:
    // Strokes, patterns and line spacings are numbered over the job, from
    // 225, 225 and 0: above the templates' own numbers.
    CNumbersStyleSheetHelepr() {
        m_pStrokeNumber = &m_iStrokeNum;
        m_pPatternNumber = &m_iPatternNum;
        m_pLineSpacingNumber = &m_iLineSpacingNum;
        m_bInlineWrapOff = true;
    }
    CNumbersStyleSheetHelepr(const CNumbersStyleSheetHelepr&) = delete;
    CNumbersStyleSheetHelepr& operator=(const CNumbersStyleSheetHelepr&) = delete;

    // "character-new-style-" + (33 + record); xml set only for a new format.
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml);
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name, bool first,
                                      bool noHighlight, bool noUnderline, bool noStrike) const;
    // The two above, appended to out: the writer's per-word form, since every
    // word and every space has a style.
    std::wstring AppendCurWordCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word);
    // raised: the word's own style, which carries its superscript or
    // baseline shift; the styles of blanks stand on the baseline.
    void AppendCharacterStyleStr(std::wstring& out, const nsPDFData::CTextWord& word, const std::wstring& name,
                                 bool first, bool noHighlight, bool noUnderline, bool noStrike,
                                 bool raised = false) const;
    // "paragraph-new-style-" + (33 + record); a height without tabs is shared.
    std::wstring GetCurLineStyleNameStr(float lineSpacing, std::wstring& xml, const std::vector<float>& tabs,
                                        int& tabsNumber);
    std::wstring GetEmptyLineStyleNameStr(float lineSpacing, std::wstring& xml);
    std::wstring GetEmptyLineStyleStr(float lineSpacing, const std::wstring& name) const;
    // The paragraph style of a number cell from its word's attributes.
    std::wstring GetTxtFormatToNumStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name, bool keep) const;

    std::wstring GetTextBoxStyleStr() const;
    std::wstring GetImageStyle() const;
    std::wstring GetGraphicsStyle(float strokeWidth, float strokeR, float strokeG, float strokeB, float fillR,
                                  float fillG, float fillB, int dashType, std::wstring& id, int shapeNumber,
                                  bool filled, bool stroked) const;
    // groupedDecimals: a number written with grouping separators keeps them,
    // with so many decimals; -1 for the job's one number format.
    std::wstring GetTableCellStyle(const std::wstring& name, bool fill, float r, float g, float b, float a,
                                   bool number, int table, int cell, const std::wstring& numberStyle, int groupedDecimals = -1) const;
    std::wstring GetTableBorderStyle(float r, float g, float b, float a, float width, int dashType,
                                     const std::wstring& name) const;

    // The fixed texts; each call returns the same text.
    std::wstring GetXmlDefaultSheetStyleDefaultStyleStr() const;  // the default style sheet
    std::wstring GetDefaultStyleStr() const;                      // the same sheet
    std::wstring GetXmlTableStyleStr() const;                     // the style of converted tables
    std::wstring GetXmlDefaultSectionType() const;                // prototypes, doc info, cell formats
    // The document's fixed stretches around the two: the style sheet's start
    // with the default styles, up to the job's anon styles; the end of the
    // sheets with the prototypes, closing the document. In UTF-8 as they are
    // written and deflated when the program was built: a job converted and
    // compressed half a megabyte of fixed text again.
    const CPreparedPiece& GetStylesheetStart() const;
    const CPreparedPiece& GetDocumentEnd() const;

private:
    // The wrap of text boxes and pictures: regular, no margin.
    std::wstring RegularWrapStr() const;

    std::vector<std::unique_ptr<nsPDFData::CharacterInfo>> m_vecCharacterInfo;
    std::vector<float> m_vecLineSpacing;
    std::vector<bool> m_vecLineHasTabs;
    std::vector<float> m_vecEmptyLineSpacing;
    int m_iLineSpacingNum = 0;
    int m_iPatternNum = 225;
    int m_iStrokeNum = 225;
};

// Resets a word's attributes to plain 10 pt black text without links, as the
// writer does when the words' own attributes are not kept.
void ResetWordAttributes(nsPDFData::CTextWord& word);

}  // namespace nsNumbersWriter
