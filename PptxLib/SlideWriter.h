#pragma once
// One page as one slide: the slide part and its relationship part. Settles
// the stacking order (shapes and pictures by paint order, white backgrounds
// first, then turned text, then the flows' text boxes and tables) and hands
// out shape ids and picture numbers from the job's counters.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CSlideWriter {
public:
    // Writes "ppt/slides/slide<n>.xml" and its relationships under
    // packageDir. pictureCount and shapeCount run on through the job: each
    // shape takes shapeCount and raises it, each picture raises pictureCount
    // first. slideCount is the number of slides in the job (for jumps).
    // False when a part or media file could not be written.
    static bool getPageString(const nsPDFData::CTextPage& page, const std::wstring& packageDir, long& pictureCount,
                              long& shapeCount, int slideNumber, int slideCount);
    // The same, building the slide in slide and encoding it in bytes: a
    // writer passes the same two buffers for every slide, so that their room
    // is reused.
    static bool getPageString(const nsPDFData::CTextPage& page, const std::wstring& packageDir, long& pictureCount,
                              long& shapeCount, int slideNumber, int slideCount, std::wstring& slide,
                              std::string& bytes);

    // The shape tree and slide text for the given shapes' text.
    static std::wstring SlideText(const std::wstring& shapes);
    // SlideText's head and tail, the shapes appended between them.
    static void AppendSlideStart(std::wstring& out);
    static void AppendSlideEnd(std::wstring& out);
    // The slide's relationship part.
    static std::wstring RelationshipsText(const RelationVector& entries);
    // Paint-order key of a vector shape: its sequence number, white fills too.
    static int ShapeOrder(const nsPDFData::CGraphicsLine& graphic);
};

}  // namespace PptxWriter
