#pragma once
// The text markup of a slide: the white space standing for a gap in front of
// a word, runs, links, text storages and the shapes that carry text boxes and
// vector graphics.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/TextXml.h"

namespace nsKeynoteWriter {

class CKeynoteTextHelper : public nsIWork::CTextXml {
public:
    explicit CKeynoteTextHelper(GetStringWidthFunc measure);

    using nsIWork::CTextXml::GetSpaceStr;
    // The word's text (or one space) in its font; some fonts are measured
    // plain since their bold and italic faces are separate names.
    bool GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height, bool oneSpace) const;
    // One or two spaces for a narrow gap, a tab (tabPos recorded) for a wide
    // one; gap receives the width written.
    std::wstring GetSpaceStr(float tabPos, float& gap, float spaceWidth, std::vector<float>& tabs) const;
    // The same in spaces only.
    std::wstring GetSpaceNoUseTabStr(float tabPos, float& gap, float spaceWidth) const;
    // The white space in front of the word (in spaceStyle when given) and the
    // word's escaped text in charStyle.
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                 const std::wstring& charStyle, const std::wstring& spaceStyle, float& gap,
                                 std::vector<float>& tabs, bool relative, float left) const;
    // A target that names its scheme is kept; one without gets "http://".
    std::wstring GetHyperLineElements(int linkType, const std::wstring& target, const std::wstring& content) const;
    std::wstring GetTextStorageElement(const std::wstring& content, bool textBox, int id,
                                       const std::wstring& stylesheetRef) const;
    // An sf:shape: a text box (graphic false) outlined by its rectangle, or a
    // vector graphic with its path and style.
    std::wstring GetTextBoxElements(float x, float y, float w, float h, float pw, float ph, const std::wstring& content,
                                    bool graphic, const std::wstring& path, const std::wstring& styleId, int shapeNo,
                                    float angle, int objectId, int slide) const;
    std::wstring GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyle,
                                          int number) const;
};

// The face name a style and the measurer use.
std::wstring KeynoteFontName(const std::wstring& faceName);

}  // namespace nsKeynoteWriter
