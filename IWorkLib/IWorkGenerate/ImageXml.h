#pragma once
// The drawable of one picture: sf:media with its geometry, the shared image
// style and the picture file's name inside the package.

#include <string>

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsIWork {

class CImageXml {
public:
    // The Pages form: drawn with sl:order, no identifiers, no display name.
    std::wstring GetImageElement(float x, float y, float naturalWidth, float naturalHeight, float width, float height,
                                 const std::wstring& styleId, const std::wstring& dataPath, int order) const;

    // The numbers of the identifier form (Numbers, Keynote): the picture's
    // on sf:media, sf:image-media, sf:filtered-image and sf:unfiltered, the
    // data's on sf:data, the geometry's on sf:geometry.
    struct CIds {
        int picture;
        int data;
        int geometry;
    };
    // The identifier form: every element of the picture carries its sfa:ID,
    // the unfiltered picture its pixel size, and sf:data names the file
    // twice, as its path and its display name.
    std::wstring GetImageElement(float x, float y, float naturalWidth, float naturalHeight, float width, float height,
                                 const std::wstring& styleId, const std::wstring& dataPath, const CIds& ids) const;

private:
    // sf:naturalSize, sf:size and sf:position, and the sf:style after them.
    std::wstring GeometryContent(float x, float y, float naturalWidth, float naturalHeight, float width,
                                 float height) const;
    std::wstring StyleElement(const std::wstring& styleId) const;
    // A self-closed size element: <name sfa:w="width" sfa:h="height"/>.
    std::wstring SizeElement(const wchar_t* name, float width, float height) const;

    CXmlHelper m_xml;
};

}  // namespace nsIWork
