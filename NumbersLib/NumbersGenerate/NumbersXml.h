#pragma once
// The Numbers flavour of the iWork core's element builders: every drawable
// carries sfa:ID identifiers made from the writer's running numbers, text
// boxes are sf:shape elements, tables hold number cells, and sheets are
// ls:workspace elements with their layers and z-order.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/ImageXml.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"
#include "IWorkLib/IWorkGenerate/TextXml.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsNumbersWriter {

using CXmlHelper = nsIWork::CXmlHelper;

class CNumbersTextHelper : public nsIWork::CTextXml {
public:
    explicit CNumbersTextHelper(GetStringWidthFunc measure) : nsIWork::CTextXml(measure) {}
    using nsIWork::CTextXml::GetTextStorageElement;
    using nsIWork::CTextXml::GetTextBoxLayoutElements;
    using nsIWork::CTextXml::GetTextBoxElements;

    // The measure callback on the word's text (or one blank).
    bool GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height, bool space) const;
    // A gap as blanks or a tab; gap is set to the width written.
    std::wstring GetSpaceStr(float x, float& gap, float spaceWidth, std::vector<float>& tabs) const;
    std::wstring GetSpaceNoUseTabStr(float x, float& gap, float spaceWidth) const;
    // The run of one word with the gap in front of it.
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& spaceWord,
                                 const std::wstring& charStyle, const std::wstring& spaceStyle, float& gap,
                                 std::vector<float>& tabs, bool relative, float originX) const;
    std::wstring GetTextStorageElement(const std::wstring& content, bool textBox, int id) const;
    std::wstring GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyle, int id) const;
    // An sf:shape: a text box (shape false) or a vector shape.
    std::wstring GetTextBoxElements(float x, float y, float w, float h, float pw, float ph,
                                    const std::wstring& content, bool shape, const std::wstring& path,
                                    const std::wstring& styleId, int shapeNumber, float angle, int geometry) const;
};

class CNumbersImageHelper {
public:
    std::wstring GetImageElement(float x, float y, float naturalWidth, float naturalHeight, float width, float height,
                                 const std::wstring& styleId, const std::wstring& dataPath, int k, int g) const;

private:
    nsIWork::CImageXml m_image;
};

class CNumbersInfoHelper {
public:
    // kind 0 sf:media-ref, 1 sf:shape-ref, 2 sf:tabular-info-ref.
    std::wstring GetZOrderIDRefStr(int kind, const std::wstring& id) const;
    // Heights before widths, unlike the drawables' geometry.
    std::wstring GetGeomtryStr(const std::wstring& id, const std::wstring& nh, const std::wstring& nw,
                               const std::wstring& h, const std::wstring& w, const std::wstring& x,
                               const std::wstring& y) const;
    std::wstring GetBackGroundLayer(const std::wstring& layer, const std::wstring& type,
                                    const std::wstring& drawables, const std::wstring& guides) const;
    std::wstring GetForeGroundLayer(const std::wstring& layer, const std::wstring& type,
                                    const std::wstring& drawables, const std::wstring& guides,
                                    const std::wstring& content) const;
    std::wstring GetWorkSpaceIdStr(const std::wstring& id) const;
    std::wstring GetWorkSpaceIDWStr() const { return GetWorkSpaceIdStr(L"ls:workspace-id-0"); }
    // The whole sheet n (1-based) with its geometry g.
    std::wstring GetWorkSpaceElementStr(int n, const std::wstring& drawables, const std::wstring& zorder,
                                        int g) const;

private:
    CXmlHelper m_xml;
};

// One table: the iWork table model with identifiers, sizes from the grid and
// number cells.
class CNumbersTableHelper : public nsIWork::CTableXml {
public:
    CNumbersTableHelper(int rows, int cols) : nsIWork::CTableXml(rows, cols, L"sf:tabular-style-new-1") {}

    // atOrigin: placed at (0, y0); else at its own place shifted down by dy.
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int id, int geometry, float dy, bool atOrigin,
                                 float y0) const;
};

}  // namespace nsNumbersWriter
