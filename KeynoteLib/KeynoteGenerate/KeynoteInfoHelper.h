#pragma once
// Builders of document-level "ls:" elements: the document element with its
// namespaces, an element's geometry, page information, workspace ids and
// style references, the workspace array and the z-order. The writer keeps
// one for each page it writes, but the presentation takes nothing from it:
// its own root and the drawables' geometry are written by their builders.

#include <memory>
#include <string>

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsKeynoteWriter {

class CKeynoteInfoHelper {
public:
    CKeynoteInfoHelper();
    ~CKeynoteInfoHelper();
    CKeynoteInfoHelper(const CKeynoteInfoHelper&) = delete;
    CKeynoteInfoHelper& operator=(const CKeynoteInfoHelper&) = delete;

    // The XML declaration, then ls:document around content.
    std::wstring GetDocumentStr(const std::wstring& content) const;
    // sf:geometry around content, or around the natural size, size and
    // position of the six values (heights before widths).
    std::wstring GetGeomtryStr(const std::wstring& id, const std::wstring& content) const;
    std::wstring GetGeomtryStr(const std::wstring& id, float naturalHeight, float naturalWidth, float height,
                               float width, float x, float y) const;
    std::wstring GetGeomtryStr(const std::wstring& id, const std::wstring& naturalHeight,
                               const std::wstring& naturalWidth, const std::wstring& height, const std::wstring& width,
                               const std::wstring& x, const std::wstring& y) const;
    std::wstring GetNaturalSizeStr(float height, float width) const;
    std::wstring GetNaturalSizeStr(const std::wstring& height, const std::wstring& width) const;
    std::wstring GetSizeStr(float height, float width) const;
    std::wstring GetSizeStr(const std::wstring& height, const std::wstring& width) const;
    std::wstring GetPositionStr(float x, float y) const;
    std::wstring GetPositionStr(const std::wstring& x, const std::wstring& y) const;
    // ls:page-info around first followed by second.
    std::wstring GetPageInfo(const std::wstring& id, const std::wstring& first, const std::wstring& second) const;
    // ls:workspace-id with a fresh random global id, as "ls:workspace-id-0"
    // or under id.
    std::wstring GetWorkSpaceIDWStr() const;
    std::wstring GetWorkSpaceIdStr(const std::wstring& id) const;
    std::wstring GetWorkSpaceStyleRefStr(const std::wstring& reference) const;
    std::wstring GetZOrderStr(const std::wstring& id, const std::wstring& content) const;
    std::wstring GetWorkSpaceArryStr(const std::wstring& content) const;

private:
    // An element with one attribute, content put in front of its end tag.
    std::wstring Container(const std::wstring& name, const std::wstring& attribute, const std::wstring& value,
                           const std::wstring& content) const;

    std::unique_ptr<nsIWork::CXmlHelper> m_pXmlHelper;  // owns
};

}  // namespace nsKeynoteWriter
