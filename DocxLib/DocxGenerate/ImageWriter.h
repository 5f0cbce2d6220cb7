#pragma once
// Pictures of a page: a w:pict with a VML picture shape placed absolutely on
// the page in points, the picture's JPEG bytes stored as a media part of the
// package, and its relationship appended to the document's list. The bytes
// are those the page reader cut and encoded; they are neither decoded nor
// re-encoded here.

#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriter {

class CImageWriter {
public:
    // The fragment for image, with id "rId" + N where N = size of relations
    // + 7; its JPEG goes to workingFolder + "/word/media/image/" + N +
    // ".jpeg" and (0, "image") is appended to relations. number does not
    // change the output. An image without JPEG bytes, or whose media part
    // cannot be written, gives an empty fragment and no relationship, so no
    // relationship points at a missing or broken part.
    static std::wstring writeImage(const nsPDFData::CImage& image, int number, RelationVector& relations,
                                   const std::wstring& workingFolder, bool inlineForm, bool behindText);
    // The same with the stacking value written after "z-index:" (negative:
    // behind the text, and then the picture is written in a group of its
    // own). behindText stands for -10, in front for 0.
    static std::wstring writeImage(const nsPDFData::CImage& image, int number, RelationVector& relations,
                                   const std::wstring& workingFolder, bool inlineForm, int zIndex);
};

}  // namespace nsDocxWriter
