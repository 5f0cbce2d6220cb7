#pragma once
// The text-bearing XML of an iWork document: runs, paragraphs, links, text
// storages, page starts, drawable shapes (text boxes and vector shapes) and
// page groups. Word texts and link targets are escaped here; everything else
// arrives as valid XML.

#include <string>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsIWork {

// The measurer's answer for one blank, kept for the last font, size and
// style asked: every word asks for the blank of the word before it, and the
// words of one font follow each other.
class CBlankMeasure {
public:
    bool Measure(GetStringWidthFunc measure, const std::wstring& font, float size, bool bold, bool italic,
                 float& width, float& height);

private:
    bool m_known = false;
    std::wstring m_font;
    float m_size = 0;
    bool m_bold = false, m_italic = false;
    bool m_result = false;
    float m_width = 0, m_height = 0;
};

class CTextXml : public CXmlHelper {
public:
    // The twists of each writer: the style sheet its text storages name and
    // the graphic style of its text boxes.
    explicit CTextXml(GetStringWidthFunc measure, std::wstring stylesheetId = L"SFSStylesheet-2",
                      std::wstring textBoxStyleId = L"textbox-style-1");

    // count blanks; none for count <= 0.
    std::wstring GetSpaceStr(int count) const;
    // "<sf:tab />" when tabPos > 0.
    std::wstring GetTabStr(float tabPos) const;
    // The word's run with its trailing blanks, and the run of its tab in the
    // space style when there are both.
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const std::wstring& charStyle,
                                 const std::wstring& spaceStyle) const;
    std::wstring GetTextSpanElement(const std::wstring& style, const std::wstring& content) const;
    std::wstring GetParagraphElement(const std::wstring& style, const std::wstring& content) const;
    // sf:kind "textbox" when textBox, else "body".
    std::wstring GetTextStorageElement(const std::wstring& content, bool textBox) const;
    // The text storage element's head and tail, for a body written in pieces.
    std::wstring GetTextStorageStart(bool textBox) const;
    std::wstring GetTextStorageEnd() const;
    std::wstring GetTextStoragePageStartElements(const std::wstring& content, int pageIndex) const;
    // The same, appended to out: content is a whole page and is copied once.
    void AppendTextStoragePageStartElements(std::wstring& out, const std::wstring& content, int pageIndex) const;
    std::wstring GetBrElements() const;
    // Link type 2 gets "mailto:" and the fixed subject; the target is escaped
    // for an attribute.
    std::wstring GetHyperLineElements(int linkType, const std::wstring& target, const std::wstring& content) const;
    // One sf:drawable-shape: a text box (shape false: rectangle path, the
    // text-box style, angle when > 0) or a vector shape (its path and style).
    std::wstring GetTextBoxElements(float x, float y, float w, float h, float pw, float ph,
                                    const std::wstring& content, bool shape, const std::wstring& path,
                                    const std::wstring& styleId, int order, float angle) const;
    std::wstring GetPageGroupElements(int page, const std::wstring& content) const;
    void AppendPageGroupElements(std::wstring& out, int page, const std::wstring& content) const;
    std::wstring GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyle) const;

    GetStringWidthFunc m_pGetStringWidth;

protected:
    // Measured blanks are the same however often asked.
    mutable CBlankMeasure m_blanks;

private:
    std::wstring m_stylesheetId;
    std::wstring m_textBoxStyleId;
};

}  // namespace nsIWork
