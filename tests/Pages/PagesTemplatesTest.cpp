// The three fixed texts of every Pages document, pinned to their figures:
// lengths, element counts and depths, the entries of each style sheet by
// kind and identifier in their order, every sfa:ID, the references by
// element and their order against the definitions. A text that drifts from
// any figure fails, and so does each of four hand edits of it.

#include <gtest/gtest.h>

#include <cctype>
#include <cwchar>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "PagesLib/PagesGenerate/PageStyleSheetHelper.h"
#include "PagesLibOld/PagesGenerate/PageStyleSheetHelperOld.h"
#include "tests/Support/PreparedPieceCheck.h"

using nsPagesWriter::CPageStyleSheetHelepr;

namespace {

// Keeps the low byte of each wide character, so it is exact for plain ASCII and mangles anything
// beyond. CheckForm reports a text with characters outside 32 to 126; the names, identifiers and
// message excerpts narrowed here come from those texts and from ASCII literals.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// --- A scanner for the templates' XML: tags, attributes, character data ---

struct Element {
    // The name keeps its prefix, as in "sf:p", because the checks compare it with prefixed
    // literals; Kind is where the prefix comes off.
    std::wstring name;
    // Values are stored as they stand in the text, entities undecoded, which is why kNames spells
    // a display name "Header &amp; Footer". An attribute given twice would keep its last value.
    std::map<std::wstring, std::wstring> attrs;
    int depth = 0;               // the root is 1
    // The range runs from the '<' of the start tag to just past the '>' of the end tag, so
    // text.substr(begin, end - begin) gives the whole element with its children. The offsets hold
    // only for the very string that was scanned.
    size_t begin = 0, end = 0;   // the element's text, [begin, end)
    // Indexes into Scan::elements rather than pointers, since that vector reallocates while the
    // scan is still adding to it. Only direct children are listed, in document order.
    std::vector<size_t> kids;    // positions in the scan
};

// The elements form a flat list in start tag order, so a parent comes before its children and
// elements[0] is the root. After a failed scan the lists hold what was read up to the fault, so a
// caller must check for emptiness or size before indexing.
struct Scan {
    std::vector<Element> elements;  // in the order of their start tags
    std::vector<std::wstring> data;  // character data, in order
    // Runs parallel to data: dataParents[i] names the innermost element open around data[i], or is
    // empty for text outside the root.
    std::vector<std::wstring> dataParents;
    int maxDepth = 0;
    bool wellFormed = true;
};

// One pass with a stack of open elements. For "<a><b/>x</a>" it yields a at [0, 12) with depth 1
// and kids {1}, b at [3, 7) with depth 2, and the data "x" under a. It knows tags, double-quoted
// attributes and text; a '>' inside a value would end the tag early, and comments or CDATA get no
// special handling.
Scan Read(const std::wstring& text) {
    Scan s;
    // Holds indexes of the elements whose end tag is still to come, innermost last. References
    // would be invalidated by the push_back on elements below.
    std::vector<size_t> open;
    size_t at = 0;
    while (at < text.size()) {
        const size_t lt = text.find(L'<', at);
        // Anything between two tags counts as character data, blanks and line breaks included.
        // That makes an empty data list also mean that there is no whitespace between tags.
        if (lt != at) {
            const size_t stop = lt == std::wstring::npos ? text.size() : lt;
            s.data.push_back(text.substr(at, stop - at));
            s.dataParents.push_back(open.empty() ? L"" : s.elements[open.back()].name);
            // Text after the last tag ends the scan here. The missing '<' is no fault in itself;
            // elements still open are caught after the loop.
            if (lt == std::wstring::npos) break;
        }
        const size_t gt = text.find(L'>', lt);
        if (gt == std::wstring::npos) {
            s.wellFormed = false;
            break;
        }
        const std::wstring tag = text.substr(lt + 1, gt - lt - 1);
        // Advanced before the tag is interpreted, because both the end tag branch and the start
        // tag branch take this position as the end of their element.
        at = gt + 1;
        if (!tag.empty() && tag[0] == L'/') {
            // An end tag must match the innermost open element exactly, so crossed nesting such as
            // "<a><b></a>" stops the scan, and so does an end tag with nothing open.
            if (open.empty() || s.elements[open.back()].name != tag.substr(1)) {
                s.wellFormed = false;
                break;
            }
            // Replaces the provisional end, set when the start tag was read, with the position
            // after the end tag.
            s.elements[open.back()].end = at;
            open.pop_back();
            continue;
        }
        // The closing slash is taken off before the name is cut out, so "<sf:br/>" is named
        // "sf:br" and not "sf:br/".
        const bool empty = !tag.empty() && tag.back() == L'/';
        const std::wstring body = empty ? tag.substr(0, tag.size() - 1) : tag;
        Element e;
        const size_t blank = body.find(L' ');
        e.name = body.substr(0, blank);
        // Here a stands on the blank before an attribute. In the body 'a b="c d" e="f"' it starts
        // at 1, eq is 3 and close is 8, giving b the value "c d". The next blank is sought from
        // the closing quote on, so the blank inside the value does not split it. A tag without
        // attributes has blank at npos and skips the loop.
        for (size_t a = blank; a != std::wstring::npos && a < body.size();) {
            const size_t eq = body.find(L"=\"", a);
            if (eq == std::wstring::npos) break;
            const size_t close = body.find(L'"', eq + 2);
            e.attrs[body.substr(a + 1, eq - a - 1)] = body.substr(eq + 2, close - eq - 2);
            a = body.find(L' ', close);
        }
        // Taken before this element goes on the stack, so the root sees an empty stack and gets
        // depth 1.
        e.depth = static_cast<int>(open.size()) + 1;
        e.begin = lt;
        e.end = at;
        if (e.depth > s.maxDepth) s.maxDepth = e.depth;
        // The index recorded is the one this element is about to receive, so this must run before
        // the push_back on the next line.
        if (!open.empty()) s.elements[open.back()].kids.push_back(s.elements.size());
        s.elements.push_back(e);
        // A self-closing element never goes on the stack. It gets no children, and its end stays
        // where its own tag ends.
        if (!empty) open.push_back(s.elements.size() - 1);
    }
    // Covers a text that stops before its last end tags; the loop alone would finish without
    // noticing.
    if (!open.empty()) s.wellFormed = false;
    return s;
}

// The kind of a style sheet entry as the figures name it: "paragraph" for
// sf:paragraphstyle, "chart-series-ref" for sf:chart-series-style-ref.
std::string Kind(const std::wstring& element) {
    // If the name has no colon, find gives npos and adding 1 wraps to 0, so the whole name is
    // kept.
    std::string k = Narrow(element.substr(element.find(L':') + 1));
    std::string ref;
    // The reference suffix comes off first so that the style suffix below is at the end of the
    // string. "chart-series-style-ref" becomes "chart-series-style", then "chart-series", and is
    // returned as "chart-series-ref".
    if (k.size() > 4 && k.compare(k.size() - 4, 4, "-ref") == 0) {
        ref = "-ref";
        k.resize(k.size() - 4);
    }
    // The longer tail has to be tried first: with "style" first, "cell-style" would leave "cell-".
    // The break keeps a second tail from being removed.
    for (const char* tail : {"-style", "style"}) {
        const std::string t = tail;
        if (k.size() > t.size() && k.compare(k.size() - t.size(), t.size(), t) == 0) {
            k.resize(k.size() - t.size());
            break;
        }
    }
    return k + ref;
}

// "13 vector, paragraph, ..." as one kind per entry.
std::vector<std::string> Runs(const std::string& order) {
    // Expands the run lengths, so "13 vector, paragraph" gives fourteen entries: thirteen times
    // "vector", then "paragraph". The result can be compared with the children of a style sheet
    // position by position.
    std::vector<std::string> kinds;
    std::istringstream in(order);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::istringstream words(item);
        std::string first, kind;
        words >> first;
        int n = 1;
        // An item that starts with a digit is a count followed by its kind; any other item is the
        // kind itself and stands for one entry. Reading words with >> also drops the blank after
        // each comma.
        if (std::isdigit(static_cast<unsigned char>(first[0]))) {
            n = std::stoi(first);
            words >> kind;
        } else {
            kind = first;
        }
        kinds.insert(kinds.end(), n, kind);
    }
    return kinds;
}

// Both ends of a range are included, so {{10, 12}, {18, 18}} yields 10, 11, 12 and 18, and a
// single number is written as a range with equal ends.
std::set<std::wstring> Numbered(const std::wstring& prefix, std::initializer_list<std::pair<int, int>> ranges) {
    std::set<std::wstring> ids;
    for (const auto& r : ranges)
        for (int n = r.first; n <= r.second; ++n) ids.insert(prefix + std::to_wstring(n));
    return ids;
}

void Merge(std::set<std::wstring>& into, const std::set<std::wstring>& more) { into.insert(more.begin(), more.end()); }

// --- The figures ----------------------------------------------------------

const char* const kSheetOrder =
    "13 vector, paragraph, section, list, connection, list, graphic, cell, list, paragraph-ref, paragraph, toc, "
    "character, 2 graphic, cell, graphic, cell, paragraph, graphic, paragraph, cell, graphic, paragraph, graphic, "
    "cell, toc, paragraph, 7 graphic, layout, character, list-ref, paragraph, graphic, character, 3 graphic, "
    "tabular, list-ref, graphic, toc, paragraph, toc-ref, paragraph, character, 28 paragraph, graphic, "
    "paragraph-ref, 5 paragraph, section, 3 paragraph, toc, cell-ref, paragraph, chart-series, graphic, paragraph, "
    "3 graphic, 2 paragraph, character, chart-series, 3 layout, layout-ref, chart, chart-series-ref, layout, "
    "2 graphic, chart-series-ref, 3 graphic, chart-series-ref, paragraph, cell-ref, paragraph, chart-series-ref, "
    "cell-ref, paragraph, paragraph-ref, section, cell-ref, paragraph-ref, list-ref, 2 paragraph-ref";

// The entries of each kind in their order: the sf:ident of a style, the
// sfa:IDREF of a reference.
const std::map<std::string, std::vector<const char*>> kSheetEntries = {
    {"vector",
     {"tabular-default-grl-3-vector-style-id", "tabular-default-footer-body-vector-style-id",
      "tabular-default-grl-2-vector-style-id", "tabular-default-grl-1-vector-style-id",
      "tabular-default-grl-0-vector-style-id", "tabular-default-footer-border-vector-style-id",
      "tabular-default-body-vector-style-id", "tabular-default-header-border-vector-style-id",
      "tabular-default-footer-separator-vector-style-id", "tabular-default-grl-4-vector-style-id",
      "tabular-default-border-vector-style-id", "tabular-default-header-separator-vector-style-id",
      "tabular-default-header-body-vector-style-id"}},
    {"paragraph",
     {"paragraph-style-3185", "paragraph-style-37", "paragraph-style-3187", "paragraph-style-3182",
      "paragraph-style-2", "paragraph-style-35", "paragraph-style-3184", "paragraph-style-33", "paragraph-style-38",
      "chart-paragraph-style-default", "Series_2_SFCBarSeriesValueParagraphStyleProperty",
      "Series_2_SFCPieSeriesValueParagraphStyleProperty", "Series_1_SFCAreaSeriesValueParagraphStyleProperty",
      "Series_5_SFCMixedSeriesValueParagraphStyleProperty", "Series_3_SFCMixedSeriesValueParagraphStyleProperty",
      "Series_1_SFCMixedSeriesValueParagraphStyleProperty", "SFCTrendlineRSquaredParagraphStyleProperty",
      "Series_4_SFCAreaSeriesValueParagraphStyleProperty", "SFCLegendParagraphStyleProperty",
      "Series_3_SFCLineSeriesValueParagraphStyleProperty", "Series_1_SFCBarSeriesValueParagraphStyleProperty",
      "Series_0_SFCAreaSeriesValueParagraphStyleProperty", "Series_1_SFCPieSeriesValueParagraphStyleProperty",
      "Series_4_SFCMixedSeriesValueParagraphStyleProperty", "Series_2_SFCMixedSeriesValueParagraphStyleProperty",
      "Series_0_SFCMixedSeriesValueParagraphStyleProperty", "Series_1_SFCLineSeriesValueParagraphStyleProperty",
      "SFCValueAxisTitleParagraphStyleProperty", "SFCTrendlineEquationParagraphStyleProperty",
      "SFCValueAxisY2ParagraphStyleProperty", "Series_3_SFCAreaSeriesValueParagraphStyleProperty",
      "Series_4_SFCPieSeriesValueParagraphStyleProperty", "SFCValueAxisY2TitleParagraphStyleProperty",
      "SFCValueAxisParagraphStyleProperty", "SFCCategoryAxisTitleParagraphStyleProperty",
      "SFCCategoryAxisParagraphStyleProperty", "Series_2_SFCLineSeriesValueParagraphStyleProperty",
      "Series_0_SFCBarSeriesValueParagraphStyleProperty", "Series_0_SFCPieSeriesValueParagraphStyleProperty",
      "paragraph-style-3186", "Series_0_SFCLineSeriesValueParagraphStyleProperty",
      "SFCChartTitleParagraphStyleProperty", "Series_5_SFCBarSeriesValueParagraphStyleProperty",
      "Series_5_SFCPieSeriesValueParagraphStyleProperty", "Series_5_SFCLineSeriesValueParagraphStyleProperty",
      "paragraph-style-36", "Series_2_SFCAreaSeriesValueParagraphStyleProperty",
      "Series_3_SFCBarSeriesValueParagraphStyleProperty", "Series_3_SFCPieSeriesValueParagraphStyleProperty",
      "paragraph-style-3188", "paragraph-style-3183", "kSFWPFootnoteTextStyleIdentifier"}},
    {"section", {"section-style-0", "section-style-null", "section-style-default"}},
    {"list", {"list-style-7", "list-style-4", "list-style-1"}},
    {"connection", {"graphic-connection-line-style-default"}},
    {"graphic",
     {"kSFTErrorWarningBubbleStyleID", "graphic-shape-style-default", "graphic-shape-style-default-5",
      "graphic-shape-style-default-4", "graphic-shape-style-default-3", "graphic-image-style-default",
      "graphic-shape-style-default-2", "graphic-textbox-style-default", "graphic-textbox-style-default-3",
      "graphic-textbox-style-default-1", "graphic-textbox-style-default-5", "graphic-textbox-style-default-7",
      "graphic-shape-style-default-1", "graphic-shape-style-default-9", "graphic-shape-style-default-8",
      "graphic-movie-style-default", "graphic-movie-style-default-2", "graphic-movie-style-default-1",
      "graphic-shape-style-default-7", "graphic-shape-style-default-6", "graphic-image-style-default-2",
      "graphic-line-style-default", "graphic-line-style-default-2", "graphic-line-style-default-1",
      "graphic-image-style-default-1", "graphic-textbox-style-default-2", "graphic-textbox-style-default-4",
      "graphic-textbox-style-default-6", "graphic-textbox-style-default-8"}},
    {"cell",
     {"tabular-default-grl-3-cell-style-id", "tabular-default-grl-1-cell-style-id",
      "tabular-default-body-cell-style-id", "tabular-default-footer-row-cell-style-id",
      "tabular-default-grl-4-cell-style-id"}},
    {"toc", {"toc-paragraph-style-1", "toc-paragraph-style-2", "toc-paragraph-style-default", "toc-paragraph-style-4"}},
    {"character",
     {"character-style-0", "character-style-null", "kSLImportStylesHeadingStyleIdentifier", "character-style-2",
      "character-style-3"}},
    {"layout",
     {"graphic-line-layout-style-default", "layout-style-default", "graphic-textbox-layout-style-default",
      "graphic-shape-layout-style-default", "layout-style-20"}},
    {"tabular", {"tabular-default-style-id"}},
    {"chart-series", {"Series_0", "Series_1"}},
    {"chart", {"chart-style-default"}},
    {"paragraph-ref",
     {"SFWPParagraphStyle-10", "SFWPParagraphStyle-18", "SFWPParagraphStyle-62", "SFWPParagraphStyle-64",
      "SFWPParagraphStyle-11", "SFWPParagraphStyle-63"}},
    {"list-ref", {"SFWPListStyle-9", "SFWPListStyle-4", "SFWPListStyle-7"}},
    {"toc-ref", {"SLTOCParagraphStyle-3"}},
    {"cell-ref", {"SFTCellStyle-6", "SFTCellStyle-8", "SFTCellStyle-5", "SFTCellStyle-7"}},
    {"layout-ref", {"SFWPLayoutStyle-12"}},
    {"chart-series-ref", {"SFCSeriesStyle-2", "SFCSeriesStyle-5", "SFCSeriesStyle-4", "SFCSeriesStyle-3"}},
};

// The display names the figures give, by sf:ident (both texts).
const std::map<std::wstring, std::wstring> kNames = {
    {L"paragraph-style-35", L"Heading 1"}, {L"paragraph-style-33", L"Heading 2"},
    {L"paragraph-style-3182", L"Heading 3"}, {L"paragraph-style-3183", L"Heading 4"},
    {L"paragraph-style-3184", L"Heading 5"}, {L"paragraph-style-3185", L"Heading 6"},
    {L"paragraph-style-3186", L"Heading 7"}, {L"paragraph-style-3187", L"Heading 8"},
    {L"paragraph-style-3188", L"Heading 9"}, {L"paragraph-style-38", L"Title"},
    {L"paragraph-style-2", L"Body Bullet"}, {L"paragraph-style-37", L"Header &amp; Footer"},
    {L"paragraph-style-36", L"Caption"}, {L"kSFWPFootnoteTextStyleIdentifier", L"Footnote Text"},
    {L"paragraph-style-32", L"Body"}, {L"paragraph-style-default", L"Free Form"},
    {L"character-style-0", L"Emphasis"}, {L"character-style-null", L"None"}, {L"character-style-2", L"Underline"},
    {L"character-style-3", L"Strikethrough"}, {L"layout-style-default", L"Normal"}, {L"layout-style-20", L"Normal 22"},
    {L"toc-paragraph-style-1", L"TOC Heading 1"}, {L"toc-paragraph-style-2", L"TOC Heading 2"},
    {L"toc-paragraph-style-3", L"TOC Heading 3"}, {L"toc-paragraph-style-default", L"TOC"},
    {L"toc-paragraph-style-4", L"TOC Heading 4"}, {L"section-style-0", L"Normal 2"},
    {L"section-style-null", L"[Null]"}, {L"section-style-default", L"Normal"}, {L"section-style-10", L"Normal 8"},
    {L"list-style-7", L"Harvard"}, {L"list-style-4", L"Legal"}, {L"list-style-1", L"Numbered List"},
    {L"list-style-default", L"None"}, {L"list-style-2", L"Bullet"}, {L"Series_0", L"Series_0"},
    {L"Series_1", L"Series_1"}, {L"graphic-connection-line-style-default", L"graphic-connection-line-style-default"},
};

// Styles nested in other styles: element, sf:ident (or none), sf:parent-ident (or none).
struct Nested {
    // The sfa:ID by which CheckSheet finds the style. The other three fields are what the element
    // with that ID must carry.
    const wchar_t* id;
    const wchar_t* element;
    // An empty ident or parent means that the attribute must be absent or empty: CheckSheet reads
    // a missing attribute as an empty string before comparing.
    const wchar_t* ident;
    const wchar_t* parent;
};
// These 23 styles sit inside other styles, so kSheetEntries does not list them. With the 124
// styles at the top level they make up the 147 that CheckSheet counts. Four of them have no
// sf:ident, which is why only 143 identifiers are expected.
const Nested kSheetNested[] = {
    {L"SFWPListStyle-4", L"sf:liststyle", L"list-style-default", L""},
    {L"SLTOCParagraphStyle-3", L"sf:tocstyle", L"toc-paragraph-style-3", L""},
    {L"SFWPParagraphStyle-10", L"sf:paragraphstyle", L"paragraph-style-32", L""},
    {L"SFWPLayoutStyle-12", L"sf:layoutstyle", L"kSFTErrorWarningLayoutStyleID", L"layout-style-default"},
    {L"SFWPParagraphStyle-11", L"sf:paragraphstyle", L"kSFTErrorWarningParagraphStyleID", L"paragraph-style-default"},
    {L"SFWPListStyle-7", L"sf:liststyle", L"kSFTErrorWarningListStyleID", L"list-style-default"},
    {L"SFWPLayoutStyle-13", L"sf:layoutstyle", L"", L"layout-style-default"},
    {L"SFWPParagraphStyle-12", L"sf:paragraphstyle", L"", L"paragraph-style-33"},
    {L"SFWPLayoutStyle-14", L"sf:layoutstyle", L"", L"layout-style-default"},
    {L"SFWPListStyle-9", L"sf:liststyle", L"list-style-2", L""},
    {L"SFWPParagraphStyle-18", L"sf:paragraphstyle", L"paragraph-style-default", L""},
    {L"SFTCellStyle-5", L"sf:cell-style", L"tabular-default-grl-2-cell-style-id", L""},
    {L"SFTCellStyle-6", L"sf:cell-style", L"tabular-default-header-row-cell-style-id", L""},
    {L"SFTCellStyle-7", L"sf:cell-style", L"tabular-default-grl-0-cell-style-id", L""},
    {L"SFTCellStyle-8", L"sf:cell-style", L"tabular-default-header-column-cell-style-id", L""},
    {L"SFWPLayoutStyle-16", L"sf:layoutstyle", L"", L"layout-style-default"},
    {L"SFCSeriesStyle-2", L"sf:chart-series-style", L"Series_2", L""},
    {L"SFCSeriesStyle-3", L"sf:chart-series-style", L"Series_5", L""},
    {L"SFCSeriesStyle-4", L"sf:chart-series-style", L"Series_4", L""},
    {L"SFCSeriesStyle-5", L"sf:chart-series-style", L"Series_3", L""},
    {L"SFWPParagraphStyle-62", L"sf:paragraphstyle", L"Series_5_SFCAreaSeriesValueParagraphStyleProperty",
     L"chart-paragraph-style-default"},
    {L"SFWPParagraphStyle-63", L"sf:paragraphstyle", L"Series_4_SFCLineSeriesValueParagraphStyleProperty",
     L"chart-paragraph-style-default"},
    {L"SFWPParagraphStyle-64", L"sf:paragraphstyle", L"Series_4_SFCBarSeriesValueParagraphStyleProperty",
     L"chart-paragraph-style-default"},
};

// The complete set of identifiers the style sheet defines, compared for equality: an extra one
// fails as much as a missing one. The numbers have gaps, and none may coincide with PrototypeIds,
// because CheckReferences reports an sfa:ID that comes up twice across the three texts.
std::set<std::wstring> SheetIds() {
    std::set<std::wstring> ids = Numbered(L"SFTVectorStyle-", {{0, 12}});
    Merge(ids, Numbered(L"SFTCellStyle-", {{0, 8}}));
    Merge(ids, Numbered(L"SFWPParagraphStyle-", {{10, 12}, {18, 18}, {23, 51}, {53, 57}, {59, 64}}));
    Merge(ids, Numbered(L"SFWPLayoutStyle-", {{12, 14}, {16, 16}}));
    Merge(ids, Numbered(L"SFWPListStyle-", {{4, 4}, {7, 7}, {9, 9}}));
    Merge(ids, Numbered(L"SLTOCParagraphStyle-", {{3, 5}}));
    Merge(ids, Numbered(L"SFWPSectionStyle-", {{6, 6}}));
    Merge(ids, Numbered(L"SFCSeriesStyle-", {{0, 5}}));
    // These ranges hold 25 strokes: 1 + 3 + 3 + 3 + 3 + 3 + 1 + 4 + 4.
    Merge(ids, Numbered(L"SFRStroke-", {{15, 15}, {19, 21}, {32, 34}, {42, 44}, {51, 53}, {60, 62}, {71, 71},
                                        {73, 76}, {88, 91}}));
    Merge(ids, Numbered(L"SFRStrokePattern-", {{32, 32}}));
    Merge(ids, Numbered(L"SFRShadow-", {{0, 1}, {3, 3}}));
    Merge(ids, Numbered(L"SFWPTabs-", {{1, 1}}));
    Merge(ids, Numbered(L"SFWPPadding-", {{4, 4}}));
    Merge(ids, Numbered(L"SFUNumberFormat-", {{0, 0}, {15, 15}}));
    Merge(ids, {L"SFUDateFormat-0", L"SFUDurationFormat-0"});
    return ids;
}

// The identifiers of both prototypes together. Their numbers lie outside the ranges of SheetIds
// for the same prefix, for example list styles 0 to 3 here against 4, 7 and 9 there.
std::set<std::wstring> PrototypeIds() {
    std::set<std::wstring> ids = Numbered(L"SFSStylesheet-", {{0, 1}});
    Merge(ids, Numbered(L"SFWPListStyle-", {{0, 3}}));
    Merge(ids, Numbered(L"SFWPLayoutStyle-", {{3, 3}, {8, 8}}));
    Merge(ids, Numbered(L"SFWPPadding-", {{0, 0}, {2, 2}}));
    Merge(ids, Numbered(L"SFWPParagraphStyle-", {{0, 0}, {2, 2}, {6, 6}}));
    Merge(ids, {L"SFWPTabs-0", L"SFRCIFilterDescriptor-0"});
    Merge(ids, Numbered(L"SLTOCParagraphStyle-", {{0, 2}}));
    return ids;
}

// The counts add up to 282, the total CheckSheet requires. A reference element of a kind not
// listed here therefore shows up in the total even though no single count mentions it. Change a
// count and the total has to follow.
const std::map<std::wstring, int> kSheetReferences = {
    {L"sf:shadow-ref", 73},           {L"sf:paragraphstyle-ref", 66}, {L"sf:stroke-ref", 49},
    {L"sf:liststyle-ref", 17},        {L"sf:vector-style-ref", 13},   {L"sf:tocstyle-ref", 10},
    {L"sf:cell-style-ref", 9},        {L"sf:number-format-ref", 8},   {L"sf:date-format-ref", 8},
    {L"sf:layoutstyle-ref", 7},       {L"sf:chart-series-style-ref", 6}, {L"sf:duration-format-ref", 5},
    {L"sf:pattern-ref", 5},           {L"sf:tabs-ref", 4},            {L"sf:core-image-filter-descriptor-ref", 1},
    {L"sf:padding-ref", 1},
};

// What CheckPrototypes expects of one sl:prototype. The order and entries fields have the same
// form as kSheetOrder and kSheetEntries and go through the same CheckEntries.
struct PrototypeFigures {
    const wchar_t* name;
    const wchar_t* sheet;
    // Counts every element within the prototype, the sl:prototype itself included. The two figures
    // and the root make the whole: 921 + 446 + 1 = 1368.
    int elements;
    const char* order;
    std::map<std::string, std::vector<const char*>> entries;
    const wchar_t* section;
    const wchar_t* thumbnail;
    // Kept as text because it is pasted into the expected thumbnail XML and never calculated with.
    const wchar_t* size;
};

// In document order: CheckPrototypes pairs entry 0 with the first sl:prototype and entry 1 with
// the second.
const PrototypeFigures kPrototypes[] = {
    {L"Text Page", L"SFSStylesheet-0", 921,
     "list, layout, section, 2 toc, layout, section, toc, section, layout, graphic, list, graphic, paragraph, layout, "
     "connection, layout-ref, graphic, layout, paragraph, graphic, paragraph, graphic, paragraph, character, graphic, "
     "2 paragraph-ref",
     {{"list", {"list-style-default", "kSFTErrorWarningListStyleID"}},
      {"layout",
       {"layout-style-default", "graphic-textbox-layout-style-default", "graphic-shape-layout-style-default",
        "layout-style-20", "graphic-line-layout-style-default"}},
      {"section", {"section-style-default", "section-style-10", "section-style-null"}},
      {"toc", {"toc-paragraph-style-1", "toc-paragraph-style-2", "toc-paragraph-style-3"}},
      {"graphic",
       {"graphic-image-style-default", "kSFTErrorWarningBubbleStyleID", "graphic-shape-style-default",
        "graphic-textbox-style-default", "graphic-movie-style-default", "graphic-line-style-default"}},
      {"paragraph", {"paragraph-style-35", "paragraph-style-default", "paragraph-style-38", "paragraph-style-33"}},
      {"connection", {"graphic-connection-line-style-default"}},
      {"character", {"character-style-null"}},
      {"layout-ref", {"SFWPLayoutStyle-3"}},
      {"paragraph-ref", {"SFWPParagraphStyle-0", "SFWPParagraphStyle-2"}}},
     L"section-style-10", L"PageCapThumbV2-1.tiff", L"10226"},
    {L"Blank", L"SFSStylesheet-1", 446,
     "list, layout, section, list, layout, graphic, section, layout, graphic, layout, layout-ref, section, connection, "
     "graphic, layout, paragraph, 2 graphic, paragraph-ref, character, graphic, paragraph",
     {{"list", {"list-style-default", "kSFTErrorWarningListStyleID"}},
      {"layout",
       {"layout-style-default", "graphic-textbox-layout-style-default", "graphic-shape-layout-style-default",
        "layout-style-20", "graphic-line-layout-style-default"}},
      {"section", {"section-style-default", "section-style-null", "section-style-0"}},
      {"graphic",
       {"kSFTErrorWarningBubbleStyleID", "graphic-image-style-default", "graphic-shape-style-default",
        "graphic-textbox-style-default", "graphic-movie-style-default", "graphic-line-style-default"}},
      {"connection", {"graphic-connection-line-style-default"}},
      {"paragraph", {"paragraph-style-default", "paragraph-style-32"}},
      {"character", {"character-style-null"}},
      {"layout-ref", {"SFWPLayoutStyle-8"}},
      {"paragraph-ref", {"SFWPParagraphStyle-6"}}},
     L"section-style-0", L"PageCapThumbV2-2.tiff", L"6298"},
};

// The paragraphs of "Text Page": style, ghost text start and length (0:
// none), where its line break stands.
enum Break { kNone, kInside, kAfter };
// One expected sf:p. The ghost text is pinned by its first words and full length rather than in
// full, so a changed letter further in that keeps the length passes this check.
struct Placeholder {
    const wchar_t* style;
    const wchar_t* start;
    // Length of the whole ghost text in characters. Zero means the paragraph has no sf:ghost-text
    // at all, and then no entry of Scan::data is used up for it.
    size_t length;
    Break br;
};
// Nine paragraphs, seven of them with ghost text, which is where the seven pieces of character
// data in CheckPrototypes come from. The single paragraph of "Blank" is checked separately as the
// tenth.
const Placeholder kTextPage[] = {
    {L"paragraph-style-38", L"Lorem ipsum dolor sit amet", 26, kAfter},
    {L"paragraph-style-35", L"Consectetur adipiscing elit", 27, kAfter},
    {L"paragraph-style-32", L"Eset eiusmod tempor incidunt et labore", 767, kInside},
    {L"paragraph-style-32", L"", 0, kAfter},
    {L"paragraph-style-33", L"Duis aute in voluptate velit esse", 33, kAfter},
    {L"paragraph-style-32", L"Cillum dolore eu fugiat nulla pariatur.", 823, kInside},
    {L"paragraph-style-32", L"", 0, kAfter},
    {L"paragraph-style-33", L"Plloaso mako nuto uf cakso dodtos", 33, kAfter},
    {L"paragraph-style-32", L"Koop a cupy uf cak vux noaw yerw phuno.", 1406, kNone},
};

// --- The checks -------------------------------------------------------------

class Faults {
public:
    // Records a fault such as "style sheet depth: 11, not 12" and lets the checks go on, so one
    // run reports all deviations it reaches. The arguments are evaluated even when ok is true, so
    // they must be valid in both cases. Both values go to a narrow stream, hence the Narrow calls
    // at the callers.
    template <typename A, typename B>
    void Expect(bool ok, const std::string& what, const A& got, const B& want) {
        if (ok) return;
        std::ostringstream s;
        s << what << ": " << got << ", not " << want;
        m_faults.push_back(s.str());
    }
    void Add(const std::string& what) { m_faults.push_back(what); }
    const std::vector<std::string>& List() const { return m_faults; }

private:
    // Kept in the order the checks ran. An empty list is how TemplateFaults says that the texts
    // hold every figure.
    std::vector<std::string> m_faults;
};

// Plain printable ASCII, one line.
void CheckForm(Faults& f, const std::string& label, const std::wstring& text, size_t length, const Scan& s,
               const std::wstring& begin, const std::wstring& end) {
    // The length counts wide characters. For texts in plain ASCII that equals their UTF-8 size.
    f.Expect(text.size() == length, label + " length", text.size(), length);
    bool plain = true;
    // Line feeds and tabs lie below 32, so this one range enforces both the single line and the
    // plain characters.
    for (wchar_t c : text) plain = plain && c >= 32 && c <= 126;
    f.Expect(plain, label + " printable ASCII on one line", plain, true);
    f.Expect(s.wellFormed, label + " well formed", s.wellFormed, true);
    // For a text shorter than begin, compare looks at what there is and reports a difference;
    // starting at 0 it cannot go out of range.
    f.Expect(text.compare(0, begin.size(), begin) == 0, label + " begins", Narrow(text.substr(0, begin.size())),
             Narrow(begin));
    // The size test must come before the compare: with a shorter text the subtraction would wrap
    // and compare would throw. The excerpt for the message needs its own guard because it is built
    // whether or not the check holds.
    f.Expect(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0, label + " ends",
             Narrow(text.substr(text.size() < end.size() ? 0 : text.size() - end.size())), Narrow(end));
}

// The children of a style sheet's sf:styles against their kinds and entries.
void CheckEntries(Faults& f, const std::string& label, const Scan& s, size_t styles, const std::string& order,
                  const std::map<std::string, std::vector<const char*>>& entries) {
    // The argument styles is the index of the sf:styles element in the scan. Order fixes which
    // kind stands at each position, and entries fixes the identifiers within each kind; together
    // they determine the full sequence.
    const std::vector<std::string> kinds = Runs(order);
    const std::vector<size_t>& kids = s.elements[styles].kids;
    f.Expect(kids.size() == kinds.size(), label + " entries", kids.size(), kinds.size());
    // Position reached within each kind, since the identifiers are listed by kind. In the style
    // sheet, entry 18 is the second "list", after 13 vectors, a paragraph, a section, a list and a
    // connection, so it is compared with entries["list"][1], "list-style-4".
    std::map<std::string, size_t> next;
    // Bounded by the shorter of the two lists. A difference in length has already been recorded
    // above, so running out early hides nothing.
    for (size_t n = 0; n < kids.size() && n < kinds.size(); ++n) {
        const Element& e = s.elements[kids[n]];
        const std::string kind = Kind(e.name);
        if (kind != kinds[n]) {
            f.Add(label + " entry " + std::to_string(n + 1) + " is " + kind + ", not " + kinds[n]);
            return;  // the rest would only repeat the shift
        }
        const auto list = entries.find(kind);
        // Counted even when the entry turns out to be surplus, so that the totals after the loop
        // show how many there really were.
        const size_t at = next[kind]++;
        if (list == entries.end() || at >= list->second.size()) {
            f.Add(label + " has more " + kind + " entries");
            continue;
        }
        // A reference entry has no identifier of its own; what pins it is the sfa:IDREF it points
        // to.
        const bool ref = kind.size() > 4 && kind.compare(kind.size() - 4, 4, "-ref") == 0;
        const auto key = e.attrs.find(ref ? L"sfa:IDREF" : L"sf:ident");
        const std::string got = key == e.attrs.end() ? "" : Narrow(key->second);
        f.Expect(got == list->second[at], label + " " + kind + " " + std::to_string(at + 1), got, list->second[at]);
    }
    // Indexing next with a kind that never occurred creates a zero, so a kind missing altogether
    // is reported as 0 entries.
    for (const auto& kind : entries)
        f.Expect(next[kind.first] == kind.second.size(), label + " " + kind.first + " entries", next[kind.first],
                 kind.second.size());
}

// Every sfa:IDREF after its sfa:ID, reading the texts in document order;
// every sfa:ID once. Returns the IDs of each text.
std::vector<std::set<std::wstring>> CheckReferences(Faults& f, const std::vector<const Scan*>& scans) {
    // Shared by all the texts, so a later text may refer to objects of an earlier one but not the
    // other way round, and an identifier may not be defined again in another text. The caller must
    // pass the scans in the order the texts take in the document.
    std::set<std::wstring> defined;
    std::vector<std::set<std::wstring>> own;
    for (const Scan* s : scans) {
        own.emplace_back();
        for (const Element& e : s->elements) {
            const auto ref = e.attrs.find(L"sfa:IDREF");
            // Looked up before this element's own identifier goes in, so an element may not refer
            // to itself. As elements stand in start tag order, a reference inside the object it
            // names does pass.
            if (ref != e.attrs.end() && !defined.count(ref->second))
                f.Add("sfa:IDREF " + Narrow(ref->second) + " before its object");
            const auto id = e.attrs.find(L"sfa:ID");
            if (id == e.attrs.end()) continue;
            if (!defined.insert(id->second).second) f.Add("sfa:ID " + Narrow(id->second) + " twice");
            own.back().insert(id->second);
        }
    }
    return own;
}

// The predicate's bool adds 0 or 1. Self-closing and nested elements count like any others, since
// the scan is flat.
size_t Count(const Scan& s, const std::function<bool(const Element&)>& pred) {
    size_t n = 0;
    for (const Element& e : s.elements) n += pred(e);
    return n;
}

// The search resumes one character after the last match, so overlapping matches would count: "aa"
// occurs twice in "aaa". For the entity strings passed in this makes no difference.
size_t Occurrences(const std::wstring& text, const std::wstring& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Tests the end of the name, which leaves out references, ending in "-ref", and containers such as
// sf:styles and sf:stylesheet.
bool IsStyle(const Element& e) {
    const std::wstring& n = e.name;
    return n.size() > 5 && n.compare(n.size() - 5, 5, L"style") == 0;
}

// Checks the style sheet on its own, from its outer form down to single nested styles. Whether its
// references resolve needs the prototypes read before it and is left to CheckReferences.
void CheckSheet(Faults& f, const std::wstring& text, const Scan& s) {
    CheckForm(f, "style sheet", text, 284455, s,
              L"<sf:styles><sf:vector-style sf:ident=\"tabular-default-grl-3-vector-style-id\" "
              L"sfa:ID=\"SFTVectorStyle-0\"><sf:property-map>",
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-11\"/>"
              L"<sf:paragraphstyle-ref sfa:IDREF=\"SFWPParagraphStyle-63\"/></sf:styles>");
    f.Expect(s.elements.size() == 7059, "style sheet elements", s.elements.size(), 7059);
    f.Expect(s.maxDepth == 12, "style sheet depth", s.maxDepth, 12);
    f.Expect(s.data.empty(), "style sheet character data", s.data.size(), 0);
    // The next check indexes element 0, which does not exist when the scan found no tag.
    if (s.elements.empty()) return;
    // This text has sf:styles as its root, hence index 0; in the prototypes the same element lies
    // deeper and is reached through the children.
    CheckEntries(f, "style sheet", s, 0, kSheetOrder, kSheetEntries);
    f.Expect(Count(s, IsStyle) == 147, "style sheet styles", Count(s, IsStyle), 147);
    std::set<std::wstring> idents;
    size_t identCount = 0;
    for (const Element& e : s.elements) {
        const auto ident = e.attrs.find(L"sf:ident");
        if (ident == e.attrs.end()) continue;
        ++identCount;
        idents.insert(ident->second);
        // Only identifiers listed in kNames have their display name checked; a style outside the
        // map passes here with any name or none.
        const auto name = kNames.find(ident->second);
        const auto has = e.attrs.find(L"sf:name");
        if (name != kNames.end())
            f.Expect(has != e.attrs.end() && has->second == name->second, "name of " + Narrow(ident->second),
                     has == e.attrs.end() ? "none" : Narrow(has->second), Narrow(name->second));
    }
    // Testing both the number of attributes and the number of distinct values makes a repeated
    // identifier fail even if another one was dropped for it.
    f.Expect(identCount == 143 && idents.size() == 143, "style sheet idents", idents.size(), 143);
    const size_t parents = Count(s, [](const Element& e) { return e.attrs.count(L"sf:parent-ident") > 0; });
    f.Expect(parents == 73, "style sheet parents", parents, 73);
    std::map<std::wstring, int> refs;
    std::set<std::wstring> targets;
    // Counts references to SFRShadow-0 by target and not by element name, so redirecting one to
    // another shadow fails here while the count per element stays the same.
    size_t toNullShadow = 0;
    for (const Element& e : s.elements) {
        const auto r = e.attrs.find(L"sfa:IDREF");
        if (r == e.attrs.end()) continue;
        ++refs[e.name];
        targets.insert(r->second);
        toNullShadow += r->second == L"SFRShadow-0";
    }
    for (const auto& want : kSheetReferences)
        f.Expect(refs[want.first] == want.second, "style sheet " + Narrow(want.first), refs[want.first], want.second);
    // Also covers elements missing from kSheetReferences, because refs collects every element with
    // an sfa:IDREF. The zeros that the loop above may have inserted add nothing.
    size_t total = 0;
    for (const auto& r : refs) total += r.second;
    f.Expect(total == 282, "style sheet references", total, 282);
    f.Expect(targets.size() == 116, "style sheet referenced IDs", targets.size(), 116);
    f.Expect(toNullShadow == 63, "references to the null shadow", toNullShadow, 63);
    // Each nested style is found by sfa:ID anywhere in the sheet. The inner loop goes on after a
    // match, so a second element with the same ID would be checked as well.
    for (const Nested& n : kSheetNested) {
        bool found = false;
        for (const Element& e : s.elements) {
            const auto id = e.attrs.find(L"sfa:ID");
            if (id == e.attrs.end() || id->second != n.id) continue;
            found = true;
            const auto ident = e.attrs.find(L"sf:ident");
            const auto parent = e.attrs.find(L"sf:parent-ident");
            // Depth 1 is sf:styles and depth 2 its direct entries, so a depth above 2 means that
            // the style really stands inside another entry.
            const bool ok = e.name == n.element && e.depth > 2 &&
                            (ident == e.attrs.end() ? std::wstring() : ident->second) == n.ident &&
                            (parent == e.attrs.end() ? std::wstring() : parent->second) == n.parent;
            f.Expect(ok, "nested " + Narrow(n.id), Narrow(e.name), Narrow(n.element));
        }
        f.Expect(found, "nested " + Narrow(n.id), "missing", "defined");
    }
    // The one "&amp;" belongs to the name "Header &amp; Footer". With the nine bullets it accounts
    // for all ten ampersands, so no other entity can slip in unnoticed.
    f.Expect(Occurrences(text, L"&amp;") == 1, "entity references", Occurrences(text, L"&amp;"), 1);
    f.Expect(Occurrences(text, L"&#x2022;") == 9, "bullet labels", Occurrences(text, L"&#x2022;"), 9);
    f.Expect(Occurrences(text, L"&") == 10, "references in all", Occurrences(text, L"&"), 10);
}

// Checks the text as a whole, then each prototype by its parts, then the sample paragraphs of both
// in one sequence.
void CheckPrototypes(Faults& f, const std::wstring& text, const Scan& s) {
    CheckForm(f, "prototypes", text, 51507, s,
              L"<sl:section-prototypes><sl:prototype sl:name=\"Text Page\" sl:apl-pageset=\"true\">"
              L"<sf:stylesheet sfa:ID=\"SFSStylesheet-0\"><sf:styles>",
              L"sf:hfs-type=\"1414088262\" sf:size=\"6298\"/></sl:thumbnails></sl:prototype></sl:section-prototypes>");
    f.Expect(s.elements.size() == 1368, "prototype elements", s.elements.size(), 1368);
    f.Expect(s.maxDepth == 14, "prototype depth", s.maxDepth, 14);
    // Without entities, each character of the sample text is one character of the XML, so the
    // lengths in kTextPage can be compared with the raw data.
    f.Expect(text.find(L"&") == std::wstring::npos, "prototype references", "some", "none");
    if (s.elements.empty()) return;
    const std::vector<size_t>& protos = s.elements[0].kids;
    f.Expect(protos.size() == 2, "prototypes", protos.size(), 2);
    // The bound of 2 protects kPrototypes. A third prototype has been reported by the count above
    // and is not looked at further.
    for (size_t p = 0; p < protos.size() && p < 2; ++p) {
        const PrototypeFigures& want = kPrototypes[p];
        const std::string label = Narrow(want.name);
        const Element& proto = s.elements[protos[p]];
        size_t count = 0;
        // Membership is decided by the text range: an element belongs to the prototype if it
        // begins and ends inside it. The prototype meets its own condition and is counted too.
        for (const Element& e : s.elements) count += e.begin >= proto.begin && e.end <= proto.end;
        f.Expect(count == static_cast<size_t>(want.elements), label + " elements", count, want.elements);
        // Gives an empty string for a missing attribute, so the comparison fails with a message
        // instead of at() throwing.
        const auto at = [&](const wchar_t* name) {
            return proto.attrs.count(name) ? Narrow(proto.attrs.at(name)) : std::string();
        };
        f.Expect(at(L"sl:name") == label && at(L"sl:apl-pageset") == "true", label + " names", at(L"sl:name"), label);
        std::vector<std::wstring> parts;
        for (size_t k : proto.kids) parts.push_back(s.elements[k].name);
        // Both the names and their sequence are compared, because the code below picks the parts
        // by position: 0 for the style sheet, 4 for the text storage and 5 for the thumbnails.
        const std::vector<std::wstring> layout = {L"sf:stylesheet", L"sl:drawables", L"sf:headers", L"sf:footers",
                                                  L"sf:text-storage", L"sl:thumbnails"};
        f.Expect(parts == layout, label + " parts", parts.size(), layout.size());
        // With other parts those positions would mean something else or lie outside the list, so
        // this prototype is left and the next one checked.
        if (parts != layout) continue;
        const Element& sheet = s.elements[proto.kids[0]];
        f.Expect(sheet.attrs.count(L"sfa:ID") && sheet.attrs.at(L"sfa:ID") == want.sheet, label + " style sheet",
                 sheet.attrs.count(L"sfa:ID") ? Narrow(sheet.attrs.at(L"sfa:ID")) : "", Narrow(want.sheet));
        if (sheet.kids.size() == 2) CheckEntries(f, label, s, sheet.kids[0], want.order, want.entries);
        // The sample text: its own style sheet, one section, one layout.
        const Element& storage = s.elements[proto.kids[4]];
        const std::wstring body = text.substr(storage.begin, storage.end - storage.begin);
        // The opening of the sample text ties three figures together: the storage refers to the
        // prototype's own style sheet, the section bears the prototype's name, and its style is
        // the one listed for it.
        const std::wstring head = L"<sf:text-storage sf:kind=\"body\"><sf:stylesheet-ref sfa:IDREF=\"" +
                                  std::wstring(want.sheet) + L"\"/><sf:text-body><sf:section sf:name=\"" + want.name +
                                  L"\" sf:style=\"" + want.section + L"\"><sf:layout sf:style=\"layout-style-20\">";
        f.Expect(body.compare(0, head.size(), head) == 0, label + " text", Narrow(body.substr(0, head.size())),
                 Narrow(head));
        const std::wstring thumb = text.substr(s.elements[proto.kids[5]].begin,
                                               s.elements[proto.kids[5]].end - s.elements[proto.kids[5]].begin);
        // Compared in full, not just at its beginning. Both prototypes take their picture from the
        // Blank template's folder and differ only in file name and size.
        const std::wstring data = L"<sl:thumbnails><sf:size sfa:w=\"45\" sfa:h=\"56\"/><sf:data sf:path=\""
                                  L"Templates/Blank.template/thumbs/" + std::wstring(want.thumbnail) +
                                  L"\" sf:displayname=\"thumbs/" + want.thumbnail +
                                  L"\" sf:resource-type=\"1\" sf:sharable=\"false\" sf:hfs-type=\"1414088262\" "
                                  L"sf:size=\"" + want.size + L"\"/></sl:thumbnails>";
        f.Expect(thumb == data, label + " thumbnail", Narrow(thumb), Narrow(data));
    }
    // The paragraphs of the sample texts.
    std::vector<const Element*> paragraphs;
    // The pointers stay valid because the scan is const and its vector no longer grows. The list
    // runs through both prototypes: nine paragraphs of "Text Page", then one of "Blank".
    for (const Element& e : s.elements)
        if (e.name == L"sf:p") paragraphs.push_back(&e);
    f.Expect(paragraphs.size() == 10, "sample paragraphs", paragraphs.size(), 10);
    // Position in Scan::data, which moves only when a paragraph has ghost text. After the fourth
    // paragraph it is still 3, as that one holds just a line break.
    size_t ghost = 0;
    for (size_t n = 0; n < paragraphs.size() && n < 10; ++n) {
        const Element& p = *paragraphs[n];
        const std::wstring xml = text.substr(p.begin, p.end - p.begin);
        // The tenth paragraph, from "Blank", must be a self-closing tag with a style and nothing
        // else.
        if (n == 9) {
            f.Expect(xml == L"<sf:p sf:style=\"paragraph-style-32\"/>", "the Blank paragraph", Narrow(xml), "empty");
            continue;
        }
        const Placeholder& want = kTextPage[n];
        std::wstring expect = L"<sf:p sf:style=\"" + std::wstring(want.style) + L"\">";
        if (want.length) {
            // Stops when the text has run out of character data before the table does; the last
            // check of this function then records the shortfall.
            if (ghost >= s.data.size()) break;
            const std::wstring& t = s.data[ghost];
            // The parent is compared as well, so the same words placed directly in the sf:p would
            // fail.
            f.Expect(t.size() == want.length && t.compare(0, wcslen(want.start), want.start) == 0 &&
                         s.dataParents[ghost] == L"sf:ghost-text",
                     "ghost text " + std::to_string(n + 1), t.size(), want.length);
            // Rebuilds the paragraph around the text actually found. The third one becomes the
            // sf:p tag, an sf:ghost-text with 767 characters and an sf:br before its end tag. A
            // break in mid-text would split the data into two pieces and fail the length.
            expect += L"<sf:ghost-text>" + t + (want.br == kInside ? L"<sf:br/>" : L"") + L"</sf:ghost-text>";
            ++ghost;
        }
        if (want.br == kAfter) expect += L"<sf:br/>";
        expect += L"</sf:p>";
        // The whole paragraph is compared; only the message is cut to 80 characters, since the
        // longest one holds 1406 characters of text.
        f.Expect(xml == expect, "sample paragraph " + std::to_string(n + 1), Narrow(xml.substr(0, 80)),
                 Narrow(expect.substr(0, 80)));
    }
    // The first count rejects stray text anywhere in the prototypes, the second makes sure that
    // every piece was matched with a paragraph.
    f.Expect(s.data.size() == 7 && ghost == 7, "character data", s.data.size(), 7);
}

void CheckTableStyle(Faults& f, const std::wstring& text, const Scan& s) {
    CheckForm(f, "table style", text, 3577, s,
              L"<sf:tabular-style sf:parent-ident=\"tabular-default-style-id\" sfa:ID=\"SFTTableStyle-1\">"
              L"<sf:property-map><sf:fill><sf:null/></sf:fill>",
              L"sf:margin=\"12\" sf:alpha-threshold=\"0\"/></sf:externalTextWrap></sf:property-map></sf:tabular-style>");
    // The middle parts of the property names in document order. This array and targets run in
    // parallel, so an entry added to or moved in one needs the same in the other.
    const wchar_t* const order[] = {
        L"HeaderSeparatorVector", L"GroupingLevel0Vector", L"BodyCell", L"HeaderBodyVector", L"FooterBodyVector",
        L"BodyVector", L"GroupingLevel3Vector", L"AutoResize", L"HeaderRowCell", L"GroupingRow4Cell",
        L"FooterSeparatorVector", L"GroupingLevel1Vector", L"GroupingRow3Cell", L"GroupingLevel4Vector",
        L"GroupingRow2Cell", L"HeaderColumnCell", L"GroupingRow1Cell", L"GroupingLevel2Vector", L"GroupingRow0Cell",
        L"FooterBorderVector", L"FooterRowCell", L"HeaderBorderVector", L"BorderVector"};
    // The sfa:IDREF each property holds. The empty entry belongs to AutoResize, the one property
    // here that refers to no style.
    const wchar_t* const targets[] = {L"SFTVectorStyle-11", L"SFTVectorStyle-4", L"SFTCellStyle-2",
                                      L"SFTVectorStyle-12", L"SFTVectorStyle-1", L"SFTVectorStyle-6",
                                      L"SFTVectorStyle-0", L"", L"SFTCellStyle-6", L"SFTCellStyle-4",
                                      L"SFTVectorStyle-8", L"SFTVectorStyle-3", L"SFTCellStyle-0",
                                      L"SFTVectorStyle-9", L"SFTCellStyle-5", L"SFTCellStyle-8", L"SFTCellStyle-1",
                                      L"SFTVectorStyle-2", L"SFTCellStyle-7", L"SFTVectorStyle-5", L"SFTCellStyle-3",
                                      L"SFTVectorStyle-7", L"SFTVectorStyle-10"};
    // Element 1 is the sf:property-map, the first child of the sf:tabular-style; with fewer
    // elements there is nothing to index.
    if (s.elements.size() < 2) return;
    const std::vector<size_t>& props = s.elements[1].kids;
    // The 25 are sf:fill, the 23 properties named above and sf:externalTextWrap. The first and the
    // last are pinned by the beginning and end given to CheckForm.
    f.Expect(props.size() == 25, "table style properties", props.size(), 25);
    // The offset of 1 steps over sf:fill, so order[0] meets the second property.
    for (size_t n = 0; n + 1 < props.size() && n < 23; ++n) {
        const Element& p = s.elements[props[n + 1]];
        // A property with a target is named "sf:SFTDefault" + order + "StyleProperty", as in
        // sf:SFTDefaultBodyCellStyleProperty. Without one the pattern is shorter:
        // sf:SFTAutoResizeProperty.
        const std::wstring name = std::wstring(L"sf:SFT") + (*targets[n] ? L"Default" : L"") + order[n] +
                                  (*targets[n] ? L"StyleProperty" : L"Property");
        // A property counts as a reference only if it has exactly one child and that child carries
        // an sfa:IDREF. Otherwise the target is empty, which matches AutoResize alone.
        const std::wstring target =
            p.kids.size() == 1 && s.elements[p.kids[0]].attrs.count(L"sfa:IDREF")
                ? s.elements[p.kids[0]].attrs.at(L"sfa:IDREF")
                : L"";
        f.Expect(p.name == name && target == targets[n], "table style property " + std::to_string(n + 2),
                 Narrow(p.name + L" " + target), Narrow(name + L" " + targets[n]));
    }
}

// Every figure of the three texts, taken in their order in index.xml.
std::vector<std::string> TemplateFaults(const std::wstring& prototypes, const std::wstring& sheet,
                                        const std::wstring& table) {
    // Runs the checks of each text first and then those across all three. Returning a list instead
    // of asserting lets the same function serve the test that expects no fault and the one that
    // expects some.
    Faults f;
    const Scan p = Read(prototypes), s = Read(sheet), t = Read(table);
    CheckPrototypes(f, prototypes, p);
    CheckSheet(f, sheet, s);
    CheckTableStyle(f, table, t);
    // The scans go in as prototypes, sheet, table style. The table style comes last because its
    // properties refer to vector and cell styles that the sheet defines.
    const std::vector<std::set<std::wstring>> ids = CheckReferences(f, {&p, &s, &t});
    // The sets are compared by content, but the message gives only their sizes. After a
    // renumbering both sizes are equal, and the difference has to be looked for in the sets
    // themselves.
    f.Expect(ids[0] == PrototypeIds(), "prototype IDs", ids[0].size(), PrototypeIds().size());
    f.Expect(ids[1] == SheetIds(), "style sheet IDs", ids[1].size(), SheetIds().size());
    f.Expect(ids[2] == std::set<std::wstring>{L"SFTTableStyle-1"}, "table style IDs", ids[2].size(), 1);
    const size_t protoRefs = Count(p, [](const Element& e) { return e.attrs.count(L"sfa:IDREF") > 0; });
    f.Expect(protoRefs == 26, "prototype references", protoRefs, 26);
    return f.List();
}

std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

// Replaces the first occurrence of what (which must be there).
std::wstring Replaced(std::wstring text, const std::wstring& what, const std::wstring& with) {
    // If the string is not found, the text comes back unchanged. The edit test relies on its own
    // comparison with the untouched sheet to notice that.
    const size_t at = text.find(what);
    if (at != std::wstring::npos) text.replace(at, what.size(), with);
    return text;
}

std::wstring ReplacedAll(std::wstring text, const std::wstring& what, const std::wstring& with) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // string is not replaced again and the loop ends.
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The text of the first top-level entry whose start tag holds key.
std::wstring Entry(const std::wstring& sheet, const std::wstring& key) {
    // Needs a sheet with at least one element, as it reads the root's children.
    const Scan s = Read(sheet);
    for (size_t k : s.elements[0].kids) {
        const std::wstring xml = sheet.substr(s.elements[k].begin, s.elements[k].end - s.elements[k].begin);
        // The key must stand before the first '>', that is, in the entry's own start tag; a match
        // in a nested style does not count. The entry is returned with all its content, ready to
        // be cut out of the sheet whole.
        if (xml.find(key) != std::wstring::npos && xml.find(key) < xml.find(L'>')) return xml;
    }
    return std::wstring();
}

}  // namespace

TEST(CPagesTemplatesTest, TemplatesHoldEveryFigure) {
    CPageStyleSheetHelepr s;
    // All faults are gathered and printed together, so a changed template shows every figure that
    // has to be looked at in one run.
    const std::vector<std::string> faults =
        TemplateFaults(s.GetXmlDefaultSectionPrototypesStr(), s.GetDefaultStyleStr(), s.GetXmlTableStyleStr());
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// Guards the checks themselves: if they became too lax to see one of these edits, this test would
// fail while the one above still passed.
TEST(CPagesTemplatesTest, EachHandEditFailsTheFigures) {
    CPageStyleSheetHelepr h;
    const std::wstring protos = h.GetXmlDefaultSectionPrototypesStr(), sheet = h.GetDefaultStyleStr(),
                       table = h.GetXmlTableStyleStr();
    const std::wstring underline = Entry(sheet, L"sf:ident=\"character-style-2\"");
    const std::wstring bullets = L"<sf:liststyle-ref sfa:IDREF=\"SFWPListStyle-9\"/>";
    // An empty entry would make the first edit do nothing. The next line does the same for the
    // reference that the last edit moves.
    ASSERT_FALSE(underline.empty());
    ASSERT_NE(sheet.find(bullets), std::wstring::npos);
    // Each case carries the three texts complete. The edits all touch the sheet, while the
    // prototypes and the table style stay as they are.
    struct Edit {
        const char* what;
        std::wstring prototypes, sheet, table;
    } edits[] = {
        {"a style dropped", protos, Replaced(sheet, underline, L""), table},
        {"a length changed", protos, Replaced(sheet, L"sf:width=\"2\"", L"sf:width=\"2.5\""), table},
        // Renumbered everywhere, so that only the IDs themselves tell.
        {"an ID renumbered", protos, ReplacedAll(sheet, L"\"SFWPListStyle-9\"", L"\"SFWPListStyle-8\""), table},
        // The sheet's own reference to the bullet list moved to its front.
        {"a reference before its object", protos,
         Replaced(Replaced(sheet, bullets, L""), L"<sf:styles>", L"<sf:styles>" + bullets), table},
    };
    for (const Edit& e : edits) {
        // Proves that the replacement found its target. Without it, an edit that did nothing would
        // be reported as a fault the checks had missed.
        ASSERT_NE(e.sheet, sheet) << e.what;
        EXPECT_FALSE(TemplateFaults(e.prototypes, e.sheet, e.table).empty()) << e.what;
    }
}

TEST(CPagesTemplatesTest, RecognisedPagesCarryTheSameTexts) {
    CPageStyleSheetHelepr pages;
    nsPagesWriterOld::CPageStyleSheetHeleprOld ocr;
    // Two methods of the older helper must both return the current sheet. Comparing inside
    // EXPECT_TRUE keeps the failure message short; EXPECT_EQ would print texts of over 284,000
    // characters.
    EXPECT_TRUE(ocr.GetXmlDefaultSheetStyleDefaultStyleStr() == pages.GetDefaultStyleStr());
    EXPECT_TRUE(ocr.GetDefaultStyleStr() == pages.GetDefaultStyleStr());
    EXPECT_TRUE(ocr.GetXmlDefaultSectionPrototypesStr() == pages.GetXmlDefaultSectionPrototypesStr());
}

// The document part gets the templates from a piece deflated at build time:
// the same texts in UTF-8, in their fixed stretch.
TEST(CPagesTemplatesTest, DocumentPieceHoldsTheTemplates) {
    const CPageStyleSheetHelepr h;
    const CPreparedPiece& piece = h.GetPrototypesToAnonStyles();
    // The expected start of the piece: the prototypes, the start tag of the document's own style
    // sheet, the shared styles and the opening of the anonymous styles. The sheet text has no
    // sfa:ID for its container, so that tag is supplied here.
    const std::string stretch = WideToUtf8(h.GetXmlDefaultSectionPrototypesStr()) +
                                "<sl:stylesheet sfa:ID=\"SFSStylesheet-2\">" + WideToUtf8(h.GetDefaultStyleStr()) +
                                "<sf:anon-styles><sf:layoutstyle-ref";
    // Requires the stretch at position 0 exactly, so anything put in front of the prototypes
    // fails. The string is built from pointer and size and does not depend on a terminating zero.
    EXPECT_EQ(std::string(piece.text, piece.size).find(stretch), 0u);
    testsupport::ExpectPieceInflatesToItsText(piece);
}

TEST(CPagesTemplatesTest, DefinesTheStylesGeneratedXmlNames) {
    // The helper is a temporary, but the scan owns copies of all strings it keeps, so it can be
    // used after the helper is gone.
    const Scan s = Read(CPageStyleSheetHelepr().GetDefaultStyleStr());
    struct Case {
        const wchar_t* ident;
        const wchar_t* element;
        const wchar_t* parent;  // empty: none required
        const wchar_t* id;      // empty: none required
    } cases[] = {
        {L"graphic-textbox-style-default", L"sf:graphic-style", L"", L""},
        {L"graphic-image-style-default", L"sf:graphic-style", L"", L""},
        {L"graphic-shape-style-default", L"sf:graphic-style", L"", L""},
        {L"graphic-textbox-layout-style-default", L"sf:layoutstyle", L"layout-style-default", L""},
        {L"character-style-null", L"sf:characterstyle", L"", L""},
        {L"paragraph-style-32", L"sf:paragraphstyle", L"", L"SFWPParagraphStyle-10"},
        {L"paragraph-style-default", L"sf:paragraphstyle", L"", L"SFWPParagraphStyle-18"},
        {L"section-style-0", L"sf:sectionstyle", L"", L"SFWPSectionStyle-6"},
        {L"layout-style-20", L"sf:layoutstyle", L"", L""},
        {L"tabular-default-body-cell-style-id", L"sf:cell-style", L"", L"SFTCellStyle-2"},
        {L"tabular-default-border-vector-style-id", L"sf:vector-style", L"", L"SFTVectorStyle-10"},
        {L"tabular-default-style-id", L"sf:tabular-style", L"", L""},
    };
    for (const Case& c : cases) {
        const Element* found = nullptr;
        // The pointer refers to an element of s, which stays unchanged for the whole test. If an
        // identifier occurred twice the last one would win; the figures rule that out by requiring
        // 143 distinct ones.
        for (const Element& e : s.elements)
            if (e.attrs.count(L"sf:ident") && e.attrs.at(L"sf:ident") == c.ident) found = &e;
        // Has to be an ASSERT, as the lines below dereference the pointer.
        ASSERT_NE(found, nullptr) << Narrow(c.ident);
        EXPECT_EQ(Narrow(found->name), Narrow(c.element));
        if (*c.parent) {
            // If the attribute is missing, at() throws, and the test fails with an exception
            // instead of a comparison.
            EXPECT_EQ(Narrow(found->attrs.at(L"sf:parent-ident")), Narrow(c.parent));
        }
        if (*c.id) {
            EXPECT_EQ(Narrow(found->attrs.at(L"sfa:ID")), Narrow(c.id));
        }
    }
    // The four styles the anonymous styles of every document open with.
    std::set<std::wstring> ids;
    for (const Element& e : s.elements)
        if (e.attrs.count(L"sfa:ID")) ids.insert(e.attrs.at(L"sfa:ID"));
    // These are the four nested styles in kSheetNested that have no sf:ident, so their sfa:ID is
    // the only handle other XML has on them.
    for (const wchar_t* id : {L"SFWPLayoutStyle-13", L"SFWPParagraphStyle-12", L"SFWPLayoutStyle-16", L"SFWPLayoutStyle-14"})
        EXPECT_TRUE(ids.count(id)) << Narrow(id);
    // The document's own style sheet and generated identifiers stay free.
    for (const wchar_t* generated : {L"SFSStylesheet-2", L"SFWPLayoutStyle-24", L"SFWPLayoutStyle-123",
                                     L"textbox-style-1", L"image-style-1", L"shape-style-1"})
        EXPECT_FALSE(ids.count(generated)) << Narrow(generated);
}
