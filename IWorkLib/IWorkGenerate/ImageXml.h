#pragma once
// The drawable of one picture: sf:media with its geometry, the shared image
// style and the picture file's name inside the package.

#include <string>

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsIWork {

class CImageXml {
public:
    std::wstring GetImageElement(float x, float y, float naturalWidth, float naturalHeight, float width, float height,
                                 const std::wstring& styleId, const std::wstring& dataPath, int order) const;

private:
    CXmlHelper m_xml;
};

}  // namespace nsIWork
