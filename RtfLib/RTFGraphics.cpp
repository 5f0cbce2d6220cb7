/*
 * Turns page drawings and framed content into RTF shape groups, returned as strings.
 * GetPageGraphicsElements sends a graphic either to GetGraphicalStr, which writes the whole path
 * as one freeform, or to GetCLineObject, which splits it into separate shapes; both join a header,
 * common properties, path commands and a vertex list. The picture and text frames reuse the same
 * header and property builders but hold the caller's RTF in a text group. Only the two id counters
 * live between calls, so ids are kept apart only among shapes written through one object.
 */
#include "RtfLib/RTFGraphics.h"

#include "Common/CommonFunction.h"
#include "Common/DashPattern.h"
#include "Common/Subpaths.h"
#include "RtfLib/RTFNumber.h"

using namespace nsPDFData;

namespace {

std::wstring Twips(float points) { return RtfNumber(POUNDS_TO_T(points)); }

// Samples per curve. The list of a path starts at its first point and each
// segment adds the points up to and including its end, so that straight
// sides keep their corners.
const int kSamples = 19;

// Vertices are measured from the corner of the graphic's box because the shape's own coordinate
// space starts there: geoRight and geoBottom are that box's width and height, so one vertex unit
// is one twip on the page.
CPoint Relative(const CPoint& p, const CGraphicsLine* graphic) {
    CPoint r;
    r.x = p.x - graphic->m_layout.pos.x;
    r.y = p.y - graphic->m_layout.pos.y;
    return r;
}

// Closes both groups it opens, so header and properties must arrive with their own braces
// balanced.
std::wstring Wrap(const std::wstring& header, const std::wstring& properties) {
    return L"\n{\\shp {\\*\\shpinst\n " + header + properties + L"}}";
}

// The shape's line dashing: the preset nearest the stroke's dashes, in
// RTF's numbering of them.
int Dashing(const CLineObject& segment) {
    return nsPDFData::NearestDashPreset(segment.m_dashArray, segment.m_width, segment.m_dashType);
}

}  // namespace

// Hands out the current id and steps on. The counter starts at 1, reaches 65534, then gives 0 and
// 1 again, so ids repeat after 65535 shapes.
int RTFGraphics::NextShapeId() {
    const int id = m_nextShapeId;
    m_nextShapeId = (m_nextShapeId + 1) % 65535;
    return id;
}

// Counts apart from the shape ids, with the same wrap; only frames use one up, through their lTxid
// property.
int RTFGraphics::NextTextId() {
    const int id = m_nextTextId;
    m_nextTextId = (m_nextTextId + 1) % 65535;
    return id;
}

// Rounded components of red 255, green 128 and blue 0 give 0 * 65536 + 128 * 256 + 255 = 33023.
int RTFGraphics::ColorValue(const CColor& color) {
    return RoundColorComponent(color.b) * 256 * 256 + RoundColorComponent(color.g) * 256 + RoundColorComponent(color.r);
}

// Name and value go in as they are, without escaping, so neither may hold a stray brace or
// backslash.
std::wstring RTFGraphics::CreateGraphicsElementsStr(const std::wstring& name, const std::wstring& value) {
    return L"\n{\\sp{\\sn " + name + L"}{\\sv " + value + L"}}";
}

std::wstring RTFGraphics::CreateGraphicsElementsStr(const std::wstring& name, long value) {
    return CreateGraphicsElementsStr(name, RtfNumber(value));
}

std::wstring RTFGraphics::CreateGraphicsTitileStr(float left, float top, float right, float bottom, int id, int z) {
    return CreateGraphicsTitileStr(left, top, right, bottom, id, z, true);
}

// Edges are page positions, since the header ends by anchoring both axes to the page.
// GetImageFrameStr later searches this text for the two wrap words side by side, so their spelling
// and order must stay as they are here or its replacement throws.
std::wstring RTFGraphics::CreateGraphicsTitileStr(float left, float top, float right, float bottom, int id, int z,
                                                  bool behindText) {
    return L"\\shpleft" + Twips(left) + L"\\shptop" + Twips(top) + L"\\shpright" + Twips(right) + L"\\shpbottom" +
           Twips(bottom) + L"\n\\shpfhdr0\\shpwr3\\shpwrk0\\shpfblwtxt" + (behindText ? L"1" : L"0") +
           L"\\shplid" + RtfNumber(id) + L"\\shpz" + RtfNumber(z) + L"\n\\shpbxpage\\shpbypage  ";
}

std::wstring RTFGraphics::GetLineCommonElementsStr(float width, float height, float lineWidth, int dash,
                                                   int fillValue, int lineColorValue, bool stroked) {
    // The drawing space is given the size of the box in twips, the unit the vertex list also uses,
    // so the path is not stretched when it is drawn.
    std::wstring s = CreateGraphicsElementsStr(L"geoRight", POUNDS_TO_T(width));
    s += CreateGraphicsElementsStr(L"geoBottom", POUNDS_TO_T(height));
    // Line width is in EMU, 12700 to the point, with any fraction cut off: 0.5 points gives 6350.
    s += CreateGraphicsElementsStr(L"lineWidth", TruncToInt(lineWidth * 12700.0f));
    s += CreateGraphicsElementsStr(L"lineDashing", dash);
    // Spelled as readers look it up: under another spelling the shape is
    // taken for a rectangle and its vertices are ignored.
    s += CreateGraphicsElementsStr(L"shapeType", 0L);
    s += CreateGraphicsElementsStr(L"rotation", 0L);
    s += CreateGraphicsElementsStr(L"shapePath", 4L);
    s += CreateGraphicsElementsStr(L"fFillOK", 1L);
    // Black is colour value 0, so "no fill" needs a value outside the colours, and -1 is it. The
    // colour is then left out altogether.
    if (fillValue == -1) {
        s += CreateGraphicsElementsStr(L"fFilled", 0L);
    } else {
        s += CreateGraphicsElementsStr(L"fFilled", 1L);
        s += CreateGraphicsElementsStr(L"fillColor", fillValue);
    }
    // An unstroked path still gets its width, dashing and colour below and above, but this switch
    // keeps the outline from being drawn.
    s += CreateGraphicsElementsStr(L"fLine", stroked ? 1L : 0L);
    s += CreateGraphicsElementsStr(L"lineType", 0L);
    s += CreateGraphicsElementsStr(L"lineColor", lineColorValue);
    s += CreateGraphicsElementsStr(L"fArrowheadsOK", 1L);
    s += CreateGraphicsElementsStr(L"fBehindDocument", 1L);
    return s;
}

// Writes the commands for one unbroken path of n vertices. The number after "2;" must equal the
// items that follow: one opening item, two for each of the n - 1 further vertices, then two to
// finish, or three when closed. For n = 3 that is 1 + 4 + 2 = 7 open and 8 closed, which is what
// 2n + 1 and its extra 1 give.
std::wstring RTFGraphics::GetSegmentInfoStr(int n, bool closed) {
    std::wstring s = L"\n{\\sp{\\sn pSegmentInfo}{\\sv 2;" + RtfNumber(2 * n + 1 + (closed ? 1 : 0)) +
                     L";16384;";
    // Each pass of the loop adds 8 characters and the tail fits in 24. The test on n keeps a count
    // of 0 from turning into a huge unsigned size.
    s.reserve(s.size() + static_cast<size_t>(n > 1 ? n - 1 : 0) * 8 + 24);
    for (int i = 1; i < n; ++i) s += L"45824;1;";
    s += closed ? L"45824;24577;32768}}" : L"45824;32768}}";
    return s;
}

// Walks the vertices with one cursor into starts, so an index out of order would never be met and
// would block those after it; closedBefore needs an entry for each start. Two closed triangles of
// 4 vertices each have n = 8 and starts = {4}: 1 item to open, 6 for vertices 1 to 3, 2 to close
// and move at vertex 4, 6 for vertices 5 to 7 and 3 to finish, so count is 18.
std::wstring RTFGraphics::GetSegmentInfoStr(int n, bool closed, const std::vector<int>& starts,
                                            const std::vector<bool>& closedBefore) {
    if (starts.empty()) return GetSegmentInfoStr(n, closed);
    std::wstring items = L"16384;";
    int count = 1;
    size_t next = 0;
    for (int i = 1; i < n; ++i) {
        if (next < starts.size() && starts[next] == i) {
            if (closedBefore[next]) {
                items += L"24577;";
                ++count;
            }
            items += L"16384;";
            ++count;
            ++next;
            continue;
        }
        items += L"45824;1;";
        count += 2;
    }
    items += closed ? L"45824;24577;32768" : L"45824;32768";
    count += closed ? 3 : 2;
    return L"\n{\\sp{\\sn pSegmentInfo}{\\sv 2;" + RtfNumber(count) + L";" + items + L"}}";
}

// The number of vertices here must match the one given to GetSegmentInfoStr for the same shape,
// because the path commands use the vertices up in order.
std::wstring RTFGraphics::GetVerticiesInfoStr(const std::vector<CPoint>& points) {
    std::wstring s = L"8;" + RtfNumber(points.size()) + L";";
    s.reserve(s.size() + points.size() * 14);
    for (const CPoint& p : points) s += L"(" + Twips(p.x) + L"," + Twips(p.y) + L");";
    return CreateGraphicsElementsStr(L"pVerticies", s);
}

// Evaluates the cubic Bezier with its four Bernstein weights. The loop starts at 1 because the
// start point is already in the list, pushed by the caller or left by the segment before. At i =
// 19, t is exactly 1 and the first three weights are 0, so the last sample is the end point itself
// and the next segment joins without a gap.
void RTFGraphics::GetCurveLinePoints(const CGraphicsLine* graphic, const CLineObject& seg,
                                     std::vector<CPoint>& points) {
    for (int i = 1; i <= kSamples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSamples);
        const double u = 1.0 - t, tt = t;
        const double a = u * u * u, b = 3 * u * u * tt, c = 3 * u * tt * tt, d = tt * tt * tt;
        CPoint p;
        p.x = static_cast<float>(seg.m_ptStart.x * a + seg.m_ptCtrl1.x * b + seg.m_ptCtrl2.x * c + seg.m_ptEnd.x * d);
        p.y = static_cast<float>(seg.m_ptStart.y * a + seg.m_ptCtrl1.y * b + seg.m_ptCtrl2.y * c + seg.m_ptEnd.y * d);
        points.push_back(Relative(p, graphic));
    }
}

// Tells whether the path returns to itself: the end of the last segment must equal, to the last
// bit, the start of some earlier one, not necessarily the first. The sides (0,0)-(10,0),
// (10,0)-(10,10), (10,10)-(0,0) connect. With fewer than three segments the answer is false, so a
// line drawn out and back does not count as an outline.
bool RTFGraphics::IsGraphicalLinesConnect(const std::vector<CLineObject*>& segments) {
    if (segments.size() < 3) return false;
    const CPoint& end = segments.back()->m_ptEnd;
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        if (segments[i]->m_ptStart.x == end.x && segments[i]->m_ptStart.y == end.y) return true;
    return false;
}

// Needs at least one segment, as it reads the first and last without a check;
// GetPageGraphicsElements filters out empty graphics beforehand.
std::wstring RTFGraphics::GetGraphicalStr(const CGraphicsLine* graphic, bool connected, int z) {
    const std::vector<CLineObject*>& segments = graphic->m_vecLines;
    std::vector<CPoint> points;
    points.reserve(segments.size() * kSamples + 1);
    points.push_back(Relative(segments.front()->m_ptStart, graphic));
    // A straight segment is its end point; only curves are sampled. Each
    // subpath (an outline, then the holes inside it) moves to its own start.
    std::vector<int> starts;
    std::vector<bool> closedBefore;
    const CPoint* subpathStart = &segments.front()->m_ptStart;
    for (size_t k = 0; k < segments.size(); ++k) {
        const CLineObject* seg = segments[k];
        if (k > 0 && StartsSubpath(*segments[k - 1], *seg)) {
            const CPoint& end = segments[k - 1]->m_ptEnd;
            // Whether a subpath is closed is known only once the next one begins, so it is settled
            // here for the one just ended, by exact comparison of its start and end.
            closedBefore.push_back(subpathStart->x == end.x && subpathStart->y == end.y);
            // The index is taken before the push, so it names the vertex about to be added. After
            // a square outline of four straight sides, vertices 0 to 4 exist and the hole starts
            // at 5.
            starts.push_back(static_cast<int>(points.size()));
            points.push_back(Relative(seg->m_ptStart, graphic));
            subpathStart = &seg->m_ptStart;
        }
        if (seg->m_bCurve)
            GetCurveLinePoints(graphic, *seg, points);
        else
            points.push_back(Relative(seg->m_ptEnd, graphic));
    }
    const CLayout& box = graphic->m_layout;
    const std::wstring header = CreateGraphicsTitileStr(box.pos.x, box.pos.y, box.pos.x + box.siz.sx,
                                                        box.pos.y + box.siz.sy, NextShapeId(), z);
    // A shape has a single line style, so the last segment's width, dashing, colour and stroke
    // flag stand for the whole path.
    const CLineObject& last = *segments.back();
    const int fill = graphic->m_bFilled ? ColorValue(graphic->m_fillColor) : -1;
    const int lineColor = last.m_bStroked ? ColorValue(last.m_color) : 0;
    std::wstring properties = GetLineCommonElementsStr(box.siz.sx, box.siz.sy, last.m_width, Dashing(last), fill,
                                                       lineColor, last.m_bStroked);
    // The closed flag concerns only the final subpath here; the earlier ones follow closedBefore.
    properties += GetSegmentInfoStr(static_cast<int>(points.size()), connected || graphic->m_bClosed, starts,
                                    closedBefore);
    properties += GetVerticiesInfoStr(points);
    return Wrap(header, properties);
}

// Writes one shape for each straight segment and one for each run of neighbouring curves.
// GetPageGraphicsElements calls it only for a single open, unfilled segment, but the loop also
// handles longer lists. Shapes from one call share the stacking number z and differ in id.
std::wstring RTFGraphics::GetCLineObject(const CGraphicsLine* graphic, int z) {
    const std::vector<CLineObject*>& segments = graphic->m_vecLines;
    const CLayout& box = graphic->m_layout;
    const int fill = graphic->m_bFilled ? ColorValue(graphic->m_fillColor) : -1;
    std::wstring out;
    std::vector<CPoint> points;
    for (size_t i = 0; i < segments.size(); ++i) {
        const CLineObject& seg = *segments[i];
        const bool last = i + 1 == segments.size();
        if (seg.m_bCurve) {
            // Only the first curve of a run adds its start; later curves go on from the end
            // already in the list.
            if (points.empty()) points.push_back(Relative(seg.m_ptStart, graphic));
            GetCurveLinePoints(graphic, seg, points);
        }
        // Holds back output while the next segment is also a curve. Testing last first keeps
        // segments[i + 1] within the list. For curve, curve, line, curve, the first only collects
        // points, the second writes a shape of 1 + 19 + 19 = 39 vertices, and the line and the
        // final curve each write their own.
        if (!(last || !seg.m_bCurve || !segments[i + 1]->m_bCurve)) continue;
        const std::wstring header = CreateGraphicsTitileStr(box.pos.x, box.pos.y, box.pos.x + box.siz.sx,
                                                            box.pos.y + box.siz.sy, NextShapeId(), z);
        const int lineColor = seg.m_bStroked ? ColorValue(seg.m_color) : 0;
        std::wstring properties = GetLineCommonElementsStr(box.siz.sx, box.siz.sy, seg.m_width, Dashing(seg), fill,
                                                           lineColor, seg.m_bStroked);
        if (seg.m_bCurve) {
            properties += GetSegmentInfoStr(static_cast<int>(points.size()), graphic->m_bClosed);
            properties += GetVerticiesInfoStr(points);
            // Emptied so that the next run of curves begins with its own start point.
            points.clear();
        } else {
            properties += GetVerticiesInfoStr({Relative(seg.m_ptStart, graphic), Relative(seg.m_ptEnd, graphic)});
            properties += GetSegmentInfoStr(2, graphic->m_bClosed);
        }
        out += Wrap(header, properties);
    }
    return out;
}

std::wstring RTFGraphics::GetPageGraphicsElements(const std::vector<CGraphicsLine*>& graphics) {
    std::wstring out;
    for (size_t k = 0; k < graphics.size(); ++k) {
        const CGraphicsLine* graphic = graphics[k];
        // A skipped entry still uses up its place: if entry 1 is null, entry 2 keeps stacking
        // number 2.
        if (!graphic || graphic->m_vecLines.empty()) continue;
        const bool connected = IsGraphicalLinesConnect(graphic->m_vecLines);
        // A freeform's stacking number is its graphic's place on the page,
        // so later shapes paint over earlier ones as in the source. A path
        // of several segments is one freeform, as a plotted curve is one
        // stroke.
        if (connected || graphic->m_bFilled || graphic->m_bClosed || graphic->m_vecLines.size() > 1)
            out += GetGraphicalStr(graphic, connected, static_cast<int>(k));
        else
            out += GetCLineObject(graphic, static_cast<int>(k));
    }
    return out;
}

// Each call takes a new text id, so call it once per frame. GetImageFrameStr relies on the exact
// text of the last property.
std::wstring RTFGraphics::FramePropertiesStr(bool behindText) {
    std::wstring s = CreateGraphicsElementsStr(L"shapeType", 1L);
    s += CreateGraphicsElementsStr(L"lTxid", NextTextId());
    s += CreateGraphicsElementsStr(L"fFilled", 0L);
    s += CreateGraphicsElementsStr(L"fLine", 0L);
    s += CreateGraphicsElementsStr(L"dxTextLeft", 0L);
    s += CreateGraphicsElementsStr(L"dyTextTop", 0L);
    s += CreateGraphicsElementsStr(L"dxTextRight", 0L);
    s += CreateGraphicsElementsStr(L"dyTextBottom", 0L);
    return s + CreateGraphicsElementsStr(L"fBehindDocument", behindText ? 1L : 0L);
}

// Leaves its group open for the content; the caller closes it. The space at the end finishes the
// last control word, so content that starts with a digit is not read as part of its number.
std::wstring RTFGraphics::FrameTextStr(float height) {
    return L"\n{\\shptxt\\pard\\plain\\ql\\li0\\ri0\\widctlpar\\slmult0\\sl" + Twips(height) +
           L"\\pvpara\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 ";
}

std::wstring RTFGraphics::CreateImageFrameStr(float height, bool rotated, int angle) {
    std::wstring s = FramePropertiesStr(true);
    // Only text turned a quarter either way runs vertically, as in the Word
    // writer; other angles keep horizontal text.
    if (rotated) {
        if (angle >= 89 && angle <= 91)
            s += CreateGraphicsElementsStr(L"txflTextFlow", 2L);
        else if (angle >= 269 && angle <= 271)
            s += CreateGraphicsElementsStr(L"txflTextFlow", 3L);
    }
    // The text group is still open on return, as FrameTextStr left it.
    return s + FrameTextStr(height);
}

// The padding applies to the shape only; the line height comes from the unpadded box. A wrapped
// frame must leave the background in both places that say so, the header word and the
// fBehindDocument property.
std::wstring RTFGraphics::GetImageFrameStr(float left, float top, float right, float bottom,
                                           const std::wstring& content, bool rotated, int angle, int z,
                                           bool wrapped) {
    std::wstring header = CreateGraphicsTitileStr(left, top, right + 3, bottom + 6, NextShapeId(), z, !wrapped);
    std::wstring frame = CreateImageFrameStr(bottom - top, rotated, angle);
    if (wrapped) {
        // Square wrap on its right, right up to the frame.
        const std::wstring none = L"\\shpwr3\\shpwrk0";
        // Both searches must succeed, since replace throws std::out_of_range when given a position
        // that was not found.
        header.replace(header.find(none), none.size(), L"\\shpwr2\\shpwrk2");
        const std::wstring behind = CreateGraphicsElementsStr(L"fBehindDocument", 1L);
        frame.replace(frame.find(behind), behind.size(),
                      CreateGraphicsElementsStr(L"fBehindDocument", 0L) +
                          CreateGraphicsElementsStr(L"dxWrapDistLeft", 0L) +
                          CreateGraphicsElementsStr(L"dxWrapDistRight", 0L));
    }
    // Of the three closing braces, the first ends the text group opened by FrameTextStr and the
    // other two end the groups opened here.
    return L"\n{\\shp{\\*\\shpinst" + header + frame + content + L"}}}\n";
}

// A box of 100 by 20 points gets a frame of 120 by 22 around the same centre, while the text keeps
// the original height of 20 as its line spacing. Turning by 45 degrees writes a rotation of 45 *
// 65536 = 2949120.
std::wstring RTFGraphics::GetTurnedFrameStr(const CLayout& box, const std::wstring& content, int degrees,
                                            bool behindText, int z) {
    // The frame is widened about the centre as the Word writer widens its
    // turned box, so that the substitute face's line keeps to one line.
    const CLayout frame = CentredOn(box, box.siz.sx * 1.2f, box.siz.sy * 1.1f);
    const std::wstring header = CreateGraphicsTitileStr(frame.pos.x, frame.pos.y, frame.pos.x + frame.siz.sx,
                                                        frame.pos.y + frame.siz.sy, NextShapeId(), z, behindText);
    // Shape rotation is in 16.16 fixed-point degrees, clockwise.
    const std::wstring turn = CreateGraphicsElementsStr(L"rotation", static_cast<long>(degrees) * 65536L);
    return L"\n{\\shp{\\*\\shpinst" + header + FramePropertiesStr(behindText) + turn + FrameTextStr(box.siz.sy) +
           content + L"}}}\n";
}
