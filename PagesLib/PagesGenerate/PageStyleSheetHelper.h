#pragma once
// The styles a Pages document defines for its own content, beside the fixed
// templates: character styles per word and space, paragraph styles recorded
// per paragraph and written at the end (widened to the widest page), empty
// line styles per height, the text-box, picture, shape, column layout, cell
// and border styles, and the three template texts.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/DeflatePiece.h"
#include "IWorkLib/IWorkGenerate/StyleProperties.h"

namespace nsPagesWriter {

// One paragraph style whose XML waits for the widest page width.
struct SectionInfo {
    float m_pageWidth = -1;  // -1: not widened
    std::wstring m_styleName;
    float m_spaceBefore = 0;
    float m_spaceAfter = 0;
    float m_leftIndent = 0;
    float m_rightIndent = 0;
    float m_firstLineIndent = 0;
    float m_lineSpacing = 0;
    int m_lineSpacingMode = 0;  // 2 absolute, else relative
    std::vector<float> m_vecTabStops;
    std::vector<int> m_vecTabKinds;  // ETabKind of each stop; missing: left
    bool m_bRightToLeft = false;     // the paragraph's writing direction
};

class CPageStyleSheetHelepr : public nsIWork::CStyleProperties {
public:
    // Character styles: "character-new-style-" + (33 + records made before).
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml);
    int AddCharacterInfoToVec(const nsPDFData::CTextWord& word);
    // plain: no strike, underline or highlight at all; the three "no" flags
    // drop one decoration each. spacingSource 2 takes the space spacing as
    // tracking, any other value the letter spacing.
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name, bool plain,
                                      bool noHighlight, bool noUnderline, bool noStrike, int spacingSource) const;
    // The two above, appended to out: the writer's per-word form.
    std::wstring AppendCurWordCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word);
    void AppendCharacterStyleStr(std::wstring& out, const nsPDFData::CTextWord& word, const std::wstring& name,
                                 bool plain, bool noHighlight, bool noUnderline, bool noStrike,
                                 int spacingSource) const;

    // Records a paragraph style; its XML comes with GetAllSectionsStyleStr.
    // tabKinds: the ETabKind of each of tabs; a stop without one is left-aligned.
    // rightToLeft: the paragraph is written right to left.
    std::wstring GetCurLineStyleNameStr(float lineSpacing, const std::vector<float>& tabs, float spaceBefore,
                                        float spaceAfter, float left, float right, float firstLine, int mode,
                                        float pageWidth, const std::vector<int>& tabKinds = {},
                                        bool rightToLeft = false);
    std::wstring GetCurLineStyleStr(float lineSpacing, const std::wstring& name, const std::vector<float>& tabs,
                                    float spaceBefore, float spaceAfter, float left, float right, float firstLine,
                                    int mode, const std::vector<int>& tabKinds = {}, bool rightToLeft = false) const;
    // Every recorded paragraph style; widened: the right indent grows by the
    // widest page width less the record's page width.
    std::wstring GetAllSectionsStyleStr(float widestPage, bool widen) const;
    std::wstring GetSectionStyleStr(float widestPage, const SectionInfo& info, bool widen) const;
    // The recorded styles one at a time, for a document too long to hold
    // them all in one text.
    size_t SectionStyleCount() const { return m_vecSectionInfo.size(); }
    void AppendSectionStyleStr(std::wstring& out, float widestPage, size_t index, bool widen) const;

    // "paragraph-empty-new-style-" + position of the height; xml is the new
    // style at the first use of a height, empty afterwards.
    std::wstring GetEmptyLineStyleNameStr(float lineSpacing, std::wstring& xml);
    std::wstring GetEmptyLineStyleStr(float lineSpacing, const std::wstring& name) const;

    std::wstring GetTextBoxStyleStr() const;
    std::wstring GetImageStyle() const;
    // id receives "shape-style-" + shapeNumber.
    std::wstring GetGraphicsStyle(float strokeWidth, float strokeR, float strokeG, float strokeB, float fillR,
                                  float fillG, float fillB, int dashType, std::wstring& id, int shapeNumber,
                                  bool filled, bool stroked) const;
    std::wstring GetTextBoxLayoutStyleStr(const std::wstring& id, const std::wstring& columns) const;
    std::wstring GetColumnStr(int index, float spacing, float width, bool withSpacing) const;
    // A layout of the body whose text stands left and right points in from
    // the page's edges, in the given columns (sf:column elements) of one
    // width, balanced; in one column when there are none.
    std::wstring GetBodyLayoutStyleStr(const std::wstring& id, const std::wstring& columns, float left,
                                              float right) const;

    std::wstring GetTableCellStyle(const std::wstring& name, bool fill, float r, float g, float b, float a) const;
    std::wstring GetTableBorderStyle(float r, float g, float b, float a, float width, int dashType,
                                     const std::wstring& name) const;

    // Minimal default styles, each named by its identifier. Nothing writes
    // them: the template's styles of these identifiers carry other names and
    // fuller property maps.
    std::wstring GetDefaultSectionStyle() const;
    std::wstring GetDefaultParagraphStyle() const;
    std::wstring GetDefaultCharacterStyle() const;
    std::wstring GetDefaultLayoutStyle() const;
    std::wstring GetDefaultLayoutGraphicTextBoxStyle() const;
    std::wstring GetDefaultLayoutTextStyle() const;
    std::wstring GetDefaultGraphicShapeStyle() const;
    std::wstring GetDefaultGraphicImageStyle() const;
    std::wstring GetDefaultGraphicTextBoxStyle() const;

    // The fixed templates.
    std::wstring GetDefaultStyleStr() const;
    // The same text as GetDefaultStyleStr.
    std::wstring GetXmlDefaultSheetStyleDefaultStyleStr() const;
    std::wstring GetXmlDefaultSectionPrototypesStr() const;
    std::wstring GetXmlTableStyleStr() const;
    // The document part's fixed stretch from the section prototypes through
    // the style sheet's start and default styles to the fixed references
    // that open the anon styles: in UTF-8 and deflated when the program was
    // built, a third of a megabyte that a short job would otherwise encode
    // and compress.
    const CPreparedPiece& GetPrototypesToAnonStyles() const;

protected:
    // One character style under name, appended to out: the word's
    // formatting in fontName (as given, unescaped), and the tracking
    // property when tracking is not null; raised: the word's own style, which
    // carries its superscript or baseline shift.
    void AppendCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word, const std::wstring& name,
                              bool plain, bool noHighlight, bool noUnderline, bool noStrike,
                              const std::wstring& fontName, const float* tracking, bool raised = false) const;
    // The sf:tabs and sf:defaultTabStops properties of a line's tab stops;
    // empty without stops.
    std::wstring TabStopsStr(const std::vector<float>& tabs, const std::vector<int>& tabKinds = {}) const;

    // Cell styles turn text wrapping on; those of recognised pages leave it
    // to their parent and carry the fill alone.
    bool m_bCellTextWrap = true;

private:
    // element with sf:name and sf:ident both ident (and sf:parent-ident when
    // parent is not empty), holding the property map of properties.
    std::wstring DefaultStyle(const std::wstring& element, const std::wstring& ident, const std::wstring& parent,
                              const std::wstring& properties) const;

    // Every word gets a style of its own, so only their number is kept: a
    // record per word of a long document is hundreds of megabytes.
    int m_nCharacterStyles = 0;
    std::vector<float> m_vecEmptyLineSpacing;
    std::vector<std::unique_ptr<SectionInfo>> m_vecSectionInfo;
};

}  // namespace nsPagesWriter
