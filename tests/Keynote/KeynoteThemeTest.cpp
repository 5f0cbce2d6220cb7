// The theme every presentation carries, pinned to its figures: the kinds of
// its identifiers and how many of each, their numbering, the references by
// element name, and the rule that every reference names an object written
// in full before it. The text is the one the program writes: its head with
// the size, then the compiled-in rest up to the slide list.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "KeynoteLib/KeynoteGenerate/KeynoteHelper.h"

namespace {

// Joins the head and the compiled-in rest into one text, cut at the last slide list tag, and scans
// it for ids, references and nesting. The tests compare the findings with fixed figures, so a
// change to the theme text means changing the counts, the totals and the length together. Three of
// the tests build and scan the text anew and the last checks it directly, so they share no state
// and can run in any order. Ids keep clear of the numbers that slides use later.
std::string ThemeText() {
    const nsKeynoteWriter::CKeynoeteHelper helper;
    const std::wstring head = helper.GetThemeHeadStr(612, 792);
    std::string text(head.begin(), head.end());
    const CPreparedPiece& rest = helper.GetThemeToSlides();
    std::string tail(rest.text, rest.size);
    tail.resize(tail.rfind("<key:slide-list "));
    return text + tail;
}

struct Figures {
    // Repeated ids stay in the list, so comparing its size with that of a set reveals duplicates.
    std::vector<std::string> ids;                       // in text order
    std::vector<std::pair<std::string, std::string>> refs;  // element, target
    std::vector<std::string> refsBeforeTheirObject;
    bool wellFormed = true;
};

// One pass over the tags: ids as they are defined, references as they come.
Figures Read(const std::string& text) {
    Figures f;
    // Holds only what has been read so far, which is how a reference standing ahead of its object
    // is told from one after it.
    std::set<std::string> seen;
    std::vector<std::string> open;
    for (size_t lt = text.find('<'); lt != std::string::npos; lt = text.find('<', lt + 1)) {
        const size_t gt = text.find('>', lt);
        if (gt == std::string::npos) {
            // Without a closing > there is no tag left to read, so the scan ends and keeps what it
            // has found.
            f.wellFormed = false;
            break;
        }
        const std::string tag = text.substr(lt + 1, gt - lt - 1);
        const std::string name = tag.substr(0, tag.find_first_of(" /"));
        if (tag[0] == '/') {
            // The name computed above is empty for an end tag, because it stops at the leading
            // slash, so the comparison uses the text after that slash.
            if (open.empty() || open.back() != tag.substr(1)) f.wellFormed = false;
            // Pops even on a mismatch, so the scan can go on; wellFormed already records the
            // fault.
            if (!open.empty()) open.pop_back();
            continue;
        }
        if (tag.back() != '/') open.push_back(name);
        for (const bool definition : {true, false}) {
            const std::string attribute = definition ? " sfa:ID=\"" : " sfa:IDREF=\"";
            const size_t at = tag.find(attribute);
            if (at == std::string::npos) continue;
            const size_t from = at + attribute.size();
            const std::string value = tag.substr(from, tag.find('"', from) - from);
            if (definition) {
                f.ids.push_back(value);
                seen.insert(value);
            } else {
                f.refs.emplace_back(name, value);
                if (!seen.count(value)) f.refsBeforeTheirObject.push_back(value);
            }
        }
    }
    if (!open.empty()) f.wellFormed = false;
    return f;
}

// Splits at the last hyphen: SFEData-33 has the kind SFEData and the number 33.
std::string KindOf(const std::string& id) { return id.substr(0, id.rfind('-')); }
int NumberOf(const std::string& id) { return std::stoi(id.substr(id.rfind('-') + 1)); }

// Lists 58 kinds, and the first test also pins the total of 3054, so an object added to the theme
// has to be counted here and in that total.
const std::map<std::string, int> kKindCounts = {
    {"BGBodyPlaceholderInfo", 14}, {"BGMasterSlide", 14}, {"BGObjectPlaceholderInfo", 14},
    {"BGPlaceholderStyle", 56}, {"BGSlideNumberPlaceholderInfo", 14}, {"BGSlideStyle", 14},
    {"BGTheme", 1}, {"BGTitlePlaceholderInfo", 14}, {"BGTransitionAttributes", 14},
    {"NSArray", 88}, {"NSBezierPath", 17}, {"NSMutableArray", 200}, {"NSMutableDictionary", 120},
    {"NSMutableSet", 28}, {"NSSet", 1},
    {"SFC3DTexturePackage", 30}, {"SFC3DVector", 7}, {"SFCChartStyle", 1}, {"SFCSeriesStyle", 6},
    {"SFDAffineGeometry", 81}, {"SFDAlignmentGuideInfo", 32}, {"SFDBezierPathSource", 5},
    {"SFDConnectionLineStyle", 1}, {"SFDGraphicStyle", 57}, {"SFDImageInfoDowngrader", 5},
    {"SFDImageMedia", 5}, {"SFDLayerInfo", 28}, {"SFDPageInfo", 14}, {"SFDTexturedImageFill", 27},
    {"SFEData", 34},
    {"SFRAngleGradient", 1}, {"SFRCIFilterDescriptor", 2}, {"SFRCIFilterInfo", 4}, {"SFRFilteredImage", 32},
    {"SFRGradientStop", 2}, {"SFRImageBinary", 22}, {"SFRLineEnd", 12}, {"SFRShadow", 32},
    {"SFRStroke", 151}, {"SFRStrokePattern", 146},
    {"SFSStylesheet", 15},
    {"SFTCellStyle", 135}, {"SFTTableStyle", 15}, {"SFTVectorStyle", 195},
    {"SFUDateFormat", 1}, {"SFUDurationFormat", 4}, {"SFUNumberFormat", 23},
    {"SFWPCharacterStyle", 37}, {"SFWPColumns", 1}, {"SFWPExternalTextWrap", 2}, {"SFWPLayoutStyle", 253},
    {"SFWPListLabelGeometry", 262}, {"SFWPListLabelTypeInfo", 262}, {"SFWPListStyle", 34},
    {"SFWPPadding", 63}, {"SFWPParagraphStyle", 365}, {"SFWPTabs", 1}, {"SFWPTextLabelFormat", 40},
};

}  // namespace

TEST(CKeynoteThemeTest, HoldsEveryKindOfIdentifierAsOften) {
    const Figures f = Read(ThemeText());
    ASSERT_TRUE(f.wellFormed);
    std::map<std::string, int> counts;
    for (const std::string& id : f.ids) ++counts[KindOf(id)];
    EXPECT_EQ(f.ids.size(), 3054u);
    EXPECT_EQ(std::set<std::string>(f.ids.begin(), f.ids.end()).size(), f.ids.size()) << "an id written twice";
    // Has to come before the loop below, because counts[...] adds an entry for a kind that is
    // absent and would change the size.
    EXPECT_EQ(counts.size(), 58u);
    for (const auto& k : kKindCounts) EXPECT_EQ(counts[k.first], k.second) << k.first;
    // The loop above finds missing or miscounted kinds; this one finds kinds the table does not
    // know.
    for (const auto& k : counts) EXPECT_TRUE(kKindCounts.count(k.first)) << "unexpected kind " << k.first;
}

TEST(CKeynoteThemeTest, NumbersEachKindFromZeroAndLeavesTheSlidesNumbersFree) {
    const Figures f = Read(ThemeText());
    std::map<std::string, std::set<int>> numbers;
    for (const std::string& id : f.ids) numbers[KindOf(id)].insert(NumberOf(id));
    for (const auto& k : numbers) {
        const std::set<int>& n = k.second;
        if (k.first == "NSArray") {
            // Only the upper bound is checked here, since 88 arrays spread over the numbers up to
            // 124 leave gaps.
            EXPECT_LE(*n.rbegin(), 124);
        } else if (k.first == "NSMutableArray") {
            EXPECT_LE(*n.rbegin(), 309);
            // Both bounds land on the same element only when no number from 200 to 209 is in the
            // set.
            EXPECT_EQ(n.lower_bound(200), n.lower_bound(210)) << "200 to 209 are the slides'";
            for (int fixed : {0, 42, 199}) EXPECT_TRUE(n.count(fixed)) << fixed;
        } else if (k.first == "NSMutableDictionary") {
            // 122 to 241 is 120 numbers, as many as the table counts, so with unique ids this run
            // has no gaps either.
            EXPECT_EQ(*n.begin(), 122);
            EXPECT_EQ(*n.rbegin(), 241);
        } else {
            EXPECT_EQ(*n.begin(), 0) << k.first;
            // Starting at 0, the highest number plus one equals the count only if none is skipped:
            // 34 SFEData objects take 0 to 33.
            EXPECT_EQ(*n.rbegin() + 1, static_cast<int>(n.size())) << k.first << " has a gap";
        }
    }
    // What the slides and the presentation frame number themselves.
    const std::set<std::string> ids(f.ids.begin(), f.ids.end());
    // Several of these are the next number after the theme's own run: 15 stylesheets end at 14, so
    // SFSStylesheet-15 is free for the first slide.
    for (const char* taken : {"SFEData-34", "NSArray-131", "NSMutableArray-208", "NSMutableArray-209",
                              "NSMutableArray-322", "BGPlaceholderStyle-56", "SFSStylesheet-15"})
        EXPECT_FALSE(ids.count(taken)) << taken;
}

TEST(CKeynoteThemeTest, EveryReferenceNamesAnObjectWrittenBeforeIt) {
    const Figures f = Read(ThemeText());
    const std::set<std::string> ids(f.ids.begin(), f.ids.end());
    std::map<std::string, int> byName;
    for (const auto& r : f.refs) {
        ++byName[r.first];
        // Only asks whether the target exists anywhere in the text; the check after the loop adds
        // that it comes first.
        EXPECT_TRUE(ids.count(r.second)) << r.first << " names " << r.second;
        // A reference's element is its object's element and "-ref".
        EXPECT_EQ(r.first.compare(r.first.size() - 4, 4, "-ref"), 0) << r.first;
    }
    // front() is evaluated only when the expectation fails, so it is not called on an empty list.
    EXPECT_TRUE(f.refsBeforeTheirObject.empty()) << f.refsBeforeTheirObject.front();
    // Stands before the lookups by name below, which would add an entry for a name that is absent.
    EXPECT_EQ(byName.size(), 29u);
    // Every object the theme writes again is written by reference: shared
    // strokes, shadows, fills, formats, tabs, paddings, list levels, labels,
    // filters, pictures and styles, the masters' restated properties, and
    // the frame's links.
    EXPECT_EQ(f.refs.size(), 1585u);
    for (const char* name : {"sf:paragraphstyle-ref", "sf:layoutstyle-ref", "sf:vector-style-ref", "sf:shadow-ref",
                             "sf:cell-style-ref", "sf:stroke-ref", "sf:unfiltered-ref", "key:style-ref",
                             "key:master-slide-ref"})
        EXPECT_GT(byName[name], 0) << name;
}

TEST(CKeynoteThemeTest, OnlyTheSizeDependsOnTheArguments) {
    const nsKeynoteWriter::CKeynoeteHelper helper;
    // 842.5 is written with two characters more than 612, and the rest of the head keeps its
    // length.
    EXPECT_EQ(helper.GetThemeHeadStr(842.5f, 792).size(), helper.GetThemeHeadStr(612, 792).size() + 2);
    const std::string text = ThemeText();
    EXPECT_EQ(text.size(), 1012368u);
    // Read as unsigned char, since a signed char above 0x7F would be negative and pass the
    // comparison.
    for (unsigned char c : text) ASSERT_LT(c, 0x80) << "the theme is ASCII";
    EXPECT_EQ(text.find('\n'), std::string::npos);
}
