#pragma once
// What every part of the PowerPoint writer shares: the slide's relationship
// list, lengths in English Metric Units, and the folder walks of the package.

#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData.h"

namespace PptxWriter {

// Relationship kinds of a slide: 0 a picture (target: media name without
// extension), 1 a web address, 2 an e-mail address, 3 a jump to a slide
// (target: its 1-based position in the job).
typedef std::vector<std::pair<unsigned long, std::wstring>> RelationVector;

// The relationships of the slide being written. Entry k (counted from 1) is
// written as "rId" + (k + 1); "rId1" is the slide layout.
struct SlideRelations {
    RelationVector entries;
    // Slides of the job: a jump outside 1..slideCount names no slide.
    int slideCount = 0;
};

// The id number the entry appended last has.
long LastRelationNumber(const SlideRelations& relations);

// Appends the link's relationship and returns its id number; 0 when the link
// gets none (no link, an unknown type, an empty address, a jump to no slide
// of the job), so that no click action names a missing relationship.
long AppendLinkRelation(SlideRelations& relations, const nsPDFData::CHyperLink& link);

// The target of a web or e-mail relationship as written: an address with a
// scheme stays as it is, "http://" goes in front of one without; "mailto:"
// in front of an e-mail address that lacks it. Not escaped.
std::wstring WebTarget(const std::wstring& target);
std::wstring MailTarget(const std::wstring& target);

// The largest slide side PowerPoint accepts: 56 inches, in points.
constexpr float kLargestSlideSide = 4032.0f;

// The factor that brings a page of width x height points onto the slide it
// gets: 1 for a page whose sides are at most 56 inches, else the one factor
// that keeps its aspect ratio and makes its longer side 56 inches.
float SlideScale(float width, float height);

// While one is alive, the slide being written on this thread is drawn at
// scale: every length PointsToEmu gives and every size and spacing in
// points the text writers write is multiplied by it. The writers keep page
// coordinates; only what they write changes.
class CSlideScaleScope {
public:
    explicit CSlideScaleScope(float scale);
    ~CSlideScaleScope();
    CSlideScaleScope(const CSlideScaleScope&) = delete;
    CSlideScaleScope& operator=(const CSlideScaleScope&) = delete;

private:
    float m_previous;
};

// A size or spacing in page points as written on the slide.
float SlidePoints(float points);

// Points to English Metric Units: points (at the slide's scale) x 12700 in
// single precision, truncated toward zero, within the coordinate range of
// DrawingML. NaN gives 0 and infinities clamp, so no undefined conversion is
// ever made.
long long PointsToEmu(float points);
// The same as decimal text.
std::wstring POUNDS_TO_UNIT(float points);

// Copies the folder tree source into destination (which must exist); a file
// named "temp.rels" arrives as ".rels". False when anything could not be read,
// made or copied.
bool InitialPptxRes(const char* source, const char* destination);
bool InitialPptxResW(const std::wstring& source, const std::wstring& destination);

// Removes every ".DS_Store" file below folder, at any depth.
void deletePptDS_StoreFiles(const char* folder);
void deletePptDS_StoreFilesW(std::wstring folder);

}  // namespace PptxWriter
