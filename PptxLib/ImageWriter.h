#pragma once
// One picture of a page (p:pic) stretched over its rectangle, its JPEG bytes
// stored as a media part numbered through the whole document.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CImageWriter {
public:
    struct ImageInputObj {
        long m_shapeId = 0;     // the picture's shape id
        long m_imageIndex = 0;  // the number of its media file in the document
    };

    // The picture element; appends the link's relationship (if any) and the
    // picture's, and writes package + "/ppt/media/" + index + "image.jpeg".
    // ok is set false when the media file could not be written.
    static std::wstring writeImage(const nsPDFData::CImage& image, ImageInputObj numbers, SlideRelations& relations,
                                   const std::wstring& packageDir, bool& ok);
    // The media name of a picture number: "12image" for 12.
    static std::wstring MediaName(long index);
};

}  // namespace PptxWriter
