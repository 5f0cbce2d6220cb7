#pragma once
// Drawing objects: the page's vector graphics as freeform shapes (a vertex
// list and path commands), and page-anchored frames that hold a picture or
// the text of a text box. All shapes lie behind the text, but for aslant text
// painted over it.

#include <string>
#include <vector>

#include "Common/BaseData.h"

class RTFGraphics {
public:
    // The shapes of all graphics, in order; a graphic's position in the list
    // is its stacking number.
    std::wstring GetPageGraphicsElements(const std::vector<nsPDFData::CGraphicsLine*>& graphics);
    // One frame holding content, 3 points wider and 6 taller than the box.
    // A rotated frame within 1 degree of 90 or 270 gets a vertical text flow.
    // wrapped: the text goes round the frame (a drop capital), not over it.
    std::wstring GetImageFrameStr(float left, float top, float right, float bottom, const std::wstring& content,
                                  bool rotated, int angle, int z, bool wrapped = false);
    // One frame holding the text of an aslant text box: the box, turned by
    // degrees clockwise about its centre, behind the text or in front of it.
    std::wstring GetTurnedFrameStr(const nsPDFData::CLayout& box, const std::wstring& content, int degrees,
                                   bool behindText, int z);

    static std::wstring CreateGraphicsElementsStr(const std::wstring& name, const std::wstring& value);
    static std::wstring CreateGraphicsElementsStr(const std::wstring& name, long value);
    std::wstring CreateGraphicsTitileStr(float left, float top, float right, float bottom, int id, int z);
    std::wstring CreateGraphicsTitileStr(float left, float top, float right, float bottom, int id, int z,
                                         bool behindText);
    std::wstring GetLineCommonElementsStr(float width, float height, float lineWidth, int dash, int fillValue,
                                          int lineColorValue, bool stroked);
    std::wstring GetSegmentInfoStr(int vertexCount, bool closed);
    // The same for a path of several subpaths: each vertex index in starts
    // (ascending, past 0) moves to a new subpath, the one before closed
    // when its entry in closedBefore is set.
    std::wstring GetSegmentInfoStr(int vertexCount, bool closed, const std::vector<int>& starts,
                                   const std::vector<bool>& closedBefore);
    std::wstring GetVerticiesInfoStr(const std::vector<nsPDFData::CPoint>& points);
    // Appends the samples of one segment (t = i/19, i = 1..19) relative to the
    // graphic's corner.
    void GetCurveLinePoints(const nsPDFData::CGraphicsLine* graphic, const nsPDFData::CLineObject& segment,
                            std::vector<nsPDFData::CPoint>& points);
    static bool IsGraphicalLinesConnect(const std::vector<nsPDFData::CLineObject*>& segments);
    std::wstring GetGraphicalStr(const nsPDFData::CGraphicsLine* graphic, bool connected, int z);
    std::wstring GetCLineObject(const nsPDFData::CGraphicsLine* graphic, int z);
    std::wstring CreateImageFrameStr(float height, bool rotated, int angle);
    // The colour as one integer: red in the low byte, blue in the third.
    static int ColorValue(const nsPDFData::CColor& color);

private:
    // The properties every frame shares: a borderless, unfilled rectangle
    // whose text has no inner margins, behind the text or in front of it.
    std::wstring FramePropertiesStr(bool behindText);
    // The frame's text group up to its content, lines at least height apart.
    static std::wstring FrameTextStr(float height);
    // Ids run on through the document, so the same input gives the same file.
    int NextShapeId();
    int NextTextId();
    int m_nextShapeId = 1;
    int m_nextTextId = 1;
};
