/*
 * Builds the XML text of a slide's style sheet: the default styles, then one style for each
 * distinct word format, line height, shape, table cell or border that is asked for. The lookup
 * methods for words and lines return a style name and give out XML only when the style is new, so
 * the caller collects that XML and has it placed between the head and the tail of the sheet. Known
 * formats, line heights and the line spacing counter live in members, and the names handed out are
 * made from positions in those lists. Definitions and references meet only through ids put
 * together from a fixed prefix, the slide number and a fixed number, so both sides must be built
 * alike.
 */
#include "KeynoteLib/KeynoteGenerate/KeynoteStyleSheetHelper.h"

#include <initializer_list>
#include <utility>

#include "Common/CommonFunction.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteTextHelper.h"

namespace nsKeynoteWriter {

namespace {

// The colour type written with colours given as red, green and blue; their components go out as
// fractions made by Fraction, not as 0 to 255.
const wchar_t* const kRgb = L"sfa:calibrated-rgb-color-type";

std::wstring Num(float v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }
std::wstring N(int v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }
// Turns a component of 0 to 255 into the 0 to 1 range: 51 gives 0.2 and 255 gives 1. Nothing is
// clamped, so an input above 255 comes out above 1.
std::wstring Fraction(float component) { return Num(component / 255.0f); }

// An empty ident or parent leaves its attribute out altogether, and an empty map gives a
// self-closed property map. The strings go in as they are, so a caller has to escape special
// characters first.
std::wstring Style(const std::wstring& element, const std::wstring& id, const std::wstring& ident,
                   const std::wstring& parent, const std::wstring& map) {
    std::wstring text = L"<" + element + L" sfa:ID=\"" + id + L"\"";
    if (!ident.empty()) text += L" sf:ident=\"" + ident + L"\"";
    if (!parent.empty()) text += L" sf:parent-ident=\"" + parent + L"\"";
    text += map.empty() ? L"><sf:property-map/>" : L"><sf:property-map>" + map + L"</sf:property-map>";
    return text + L"</" + element + L">";
}

// An element with its attributes in the order given; self-closed when it
// holds nothing.
std::wstring Node(const std::wstring& element, std::initializer_list<std::pair<const wchar_t*, std::wstring>> attrs,
                  const std::wstring& content = L"") {
    // Attribute values and content are joined without escaping. Content that is empty changes the
    // form of the element: "sf:padding" with none gives <sf:padding/>, with text an opening and a
    // closing tag around it.
    std::wstring text = L"<" + element;
    for (const auto& a : attrs) text += L" " + std::wstring(a.first) + L"=\"" + a.second + L"\"";
    return content.empty() ? text + L"/>" : text + L">" + content + L"</" + element + L">";
}

// The map element is written even for empty content, as <sf:property-map/>, so a style that
// changes nothing still carries one.
std::wstring Map(const std::wstring& content) { return Node(L"sf:property-map", {}, content); }

// Points to an element whose sfa:ID is exactly this text. Nothing checks that such an element is
// written, so a number changed at a definition has to be changed at its references too.
std::wstring Ref(const std::wstring& element, const std::wstring& id) { return Node(element, {{L"sfa:IDREF", id}}); }

// A property list: each name self-closed, or holding "sf:null" where marked.
struct Prop {
    const wchar_t* name;
    bool null;
};
// The array length is deduced from the argument, so a property can be added to a table without a
// count to keep in step. The output follows the order of the table.
template <size_t n>
std::wstring Props(const Prop (&props)[n]) {
    std::wstring text;
    for (const Prop& p : props) text += Node(p.name, {}, p.null ? L"<sf:null/>" : L"");
    return text;
}

// A style that inherits from the theme style of the same role and names
// itself by that role.
std::wstring RoleStyle(const std::wstring& element, const std::wstring& ident, const std::wstring& id,
                       const std::wstring& map, bool sfclass = false) {
    // The extra attribute goes last and is written with an empty value. The slide style and the
    // placeholder styles ask for it; the paragraph and layout styles do not.
    if (sfclass)
        return Node(element,
                    {{L"sf:ident", ident}, {L"sf:parent-ident", ident}, {L"sfa:ID", id}, {L"sfa:sfclass", L""}},
                    Map(map));
    return Node(element, {{L"sf:ident", ident}, {L"sf:parent-ident", ident}, {L"sfa:ID", id}}, Map(map));
}

// A slide's own default of a theme role: its name and a role name of its own.
std::wstring NamedStyle(const std::wstring& element, const std::wstring& ident, const std::wstring& name,
                        const std::wstring& id, const std::wstring& map) {
    return Node(element, {{L"sf:ident", ident}, {L"sf:name", name}, {L"sfa:ID", id}}, Map(map));
}

// An anonymous style, and a slide's copy of a theme table style: only its
// parent role, then its id.
std::wstring AnonStyle(const std::wstring& element, const std::wstring& parent, const std::wstring& id,
                       const std::wstring& map = L"") {
    return Node(element, {{L"sf:parent-ident", parent}, {L"sfa:ID", id}}, Map(map));
}

// Properties of the slide's default layout style, written in this order by Props. The entries
// marked true refer to another style or have no value of their own and hold sf:null.
const Prop kDefaultLayoutProps[] = {
    {L"sf:shrinkTextToFit", false},
    {L"sf:padding", false},
    {L"sf:minimumHorizontalInset", false},
    {L"sf:followingLayoutStyle", true},
    {L"sf:verticalAlignment", false},
    {L"sf:verticalText", false},
    {L"sf:layoutMargins", false},
    {L"sf:layoutParagraphStyle", true},
    {L"sf:columns", false},
    {L"sf:layoutContinuous", false},
};

// Properties of the slide's default paragraph style. Unmarked ones become bare elements such as
// <sf:bold/>, marked ones such as sf:tocStyle become an element around <sf:null/>.
const Prop kDefaultParagraphProps[] = {
    {L"sf:rightIndent", false},
    {L"sf:pageBreakBefore", false},
    {L"sf:tracking", false},
    {L"sf:keepLinesTogether", false},
    {L"sf:spaceAfter", false},
    {L"sf:baselineShift", false},
    {L"sf:strikethruColor", true},
    {L"sf:paragraphRuleWidth", false},
    {L"sf:strikethruWidth", false},
    {L"sf:listStyle", true},
    {L"sf:language", false},
    {L"sf:outlineStyleType", false},
    {L"sf:tocStyle", true},
    {L"sf:showInTOC", false},
    {L"sf:atsuFontFeatures", false},
    {L"sf:fontColor", false},
    {L"sf:paragraphFill", true},
    {L"sf:followingParagraphStyle", true},
    {L"sf:firstLineIndent", false},
    {L"sf:underline", false},
    {L"sf:superscript", false},
    {L"sf:widowControl", false},
    {L"sf:leftIndent", false},
    {L"sf:capitalization", false},
    {L"sf:strikethru", false},
    {L"sf:word_underline", false},
    {L"sf:underlineColor", true},
    {L"sf:hidden", false},
    {L"sf:decimalTab", false},
    {L"sf:textBackground", true},
    {L"sf:hyphenate", false},
    {L"sf:kerning", false},
    {L"sf:fontName", false},
    {L"sf:lineSpacing", false},
    {L"sf:bold", false},
    {L"sf:textShadow", false},
    {L"sf:spaceBefore", false},
    {L"sf:word_strikethrough", false},
    {L"sf:paragraphBorderType", false},
    {L"sf:fontSize", false},
    {L"sf:tabs", false},
    {L"sf:firstTopicNumber", false},
    {L"sf:outline", false},
    {L"sf:underlineWidth", false},
    {L"sf:outlineColor", true},
    {L"sf:defaultTabStops", false},
    {L"sf:paragraphStroke", true},
    {L"sf:italic", false},
    {L"sf:outlineLevel", false},
    {L"sf:keepWithNext", false},
    {L"sf:alignment", false},
    {L"sf:dropCap", false},
    {L"sf:ligatures", false},
    {L"sf:paragraphRuleOffset", false},
};

// The four arrays of the default list style get one entry per level, so this number sets the
// length of all of them together.
const int kListLevels = 9;

// The default list style: no labels, text indented 36 pt per level.
std::wstring DefaultListProps(const std::wstring& s) {
    // One label type serves all levels: it is defined once under this id and referred to from the
    // other levels.
    const std::wstring typeId = L"SFWPListLabelTypeInfo-" + s + L"262";
    std::wstring types = Node(L"sf:list-label-typeinfo", {{L"sf:type", L"none"}, {L"sfa:ID", typeId}});
    std::wstring geometries, labelIndents, textIndents;
    for (int level = 0; level < kListLevels; ++level) {
        // Level 0 is covered by the full definition written before the loop, so the references
        // start at level 1. Nine levels give one definition and eight references.
        if (level > 0) types += Ref(L"sf:list-label-typeinfo-ref", typeId);
        // Unlike the label type, each level has a geometry of its own with its own id. The numbers
        // run from 262 for level 0 to 270 for level 8.
        geometries += Node(L"sf:list-label-geometry", {{L"sf:align", L"left"},
                                                       {L"sf:offset", L"0"},
                                                       {L"sf:scale", L"1"},
                                                       {L"sf:scale-with-text", L"true"},
                                                       {L"sfa:ID", L"SFWPListLabelGeometry-" + s + N(262 + level)}});
        labelIndents += Node(L"sf:number", {{L"sfa:number", L"0"}, {L"sfa:type", L"f"}});
        // Level 0 starts at 0, level 1 at 36 and level 8 at 288. The label indents stay at 0 on
        // each level, so only the text moves.
        textIndents += Node(L"sf:number", {{L"sfa:number", N(36 * level)}, {L"sfa:type", L"f"}});
    }
    // Wraps the entries in an array element with a numbered id, inside the element of the
    // property. The four calls use 88 to 91, since two arrays of one slide must not share an id.
    auto array = [&](const wchar_t* property, int no, const std::wstring& entries) {
        return Node(property, {}, Node(L"sf:array", {{L"sfa:ID", L"NSArray-" + s + N(no)}}, entries));
    };
    return array(L"sf:listLabelTypes", 88, types) + array(L"sf:listLabelGeometries", 89, geometries) +
           array(L"sf:listLabelIndents", 90, labelIndents) + array(L"sf:listTextIndents", 91, textIndents);
}

// A cell style's own paragraph and layout styles, held whole.
std::wstring CellTextStyles(const std::wstring& paragraphParent, const std::wstring& paragraphId,
                            const std::wstring& layoutParent, const std::wstring& layoutId) {
    // Both styles are written out here in full, so their ids must not be defined a second time
    // elsewhere on the slide. Other places name them by reference, as GetSlideDefaultAnonStyleRef
    // does.
    return Node(L"sf:SFTCellStylePropertyParagraphStyle", {},
                AnonStyle(L"sf:paragraphstyle", paragraphParent, paragraphId)) +
           Node(L"sf:SFTCellStylePropertyLayoutStyle", {}, AnonStyle(L"sf:layoutstyle", layoutParent, layoutId));
}

// One table default: a vector style (no text styles) or a cell style with
// the roles and fixed numbers of its paragraph and layout styles.
struct TableDefault {
    // A role may occur twice, once as a cell style and once as a vector style: "body" stands for
    // cell style 143 and for vector style 206. The suffix added to it keeps the two parents apart.
    const wchar_t* role;  // between "tabular-default-" and "-vector-style-id" / "-cell-style-id"
    // The last part of the style's id. kTableStyleProps repeats it to point back at the style, so
    // the two tables have to be changed together.
    int no;
    // Kept apart from role because the two can differ: the role "header-column" has text styles
    // under "header-col-cell", and "footer-row" under "footer-cell".
    const wchar_t* text;  // cell styles: the role of their text styles, else null
    int paragraphNo;
    int layoutNo;
};

// The entries are written in this order, ahead of the styles of grouping row 1. The numbers are
// ids that other tables repeat, so they are not free to be renumbered here alone.
const TableDefault kTableDefaultsHead[] = {
    {L"header-separator", 202, nullptr, 0, 0},
    {L"grl-0", 203, nullptr, 0, 0},
    {L"body", 143, L"body-cell", 378, 266},
    {L"footer-body", 200, nullptr, 0, 0},
    {L"body", 206, nullptr, 0, 0},
    {L"grl-3", 199, nullptr, 0, 0},
    {L"header-row", 142, L"header-row-cell", 377, 265},
    {L"grl-4", 135, L"grl-4-cell", 368, 256},
    {L"footer-separator", 205, nullptr, 0, 0},
    {L"grl-1", 198, nullptr, 0, 0},
    {L"grl-3", 139, L"grl-3-cell", 372, 262},
    {L"grl-4", 195, nullptr, 0, 0},
    {L"grl-2", 136, L"grl-2-cell", 369, 257},
    {L"header-column", 138, L"header-col-cell", 371, 261},
};
// After grouping row 1, whose text styles stand at the top level.
const TableDefault kTableDefaultsTail[] = {
    {L"grl-2", 201, nullptr, 0, 0},         {L"grl-0", 137, L"grl-0-cell", 370, 260},
    {L"footer-border", 196, nullptr, 0, 0}, {L"footer-row", 141, L"footer-cell", 375, 264},
    {L"header-border", 204, nullptr, 0, 0}, {L"border", 197, nullptr, 0, 0},
};

// Writes the table defaults of one slide, where s is the slide number and a dash. For slide 3 the
// entry {"grl-2", 136, "grl-2-cell", 369, 257} gives cell style SFTCellStyle-3-136 with the parent
// tabular-default-grl-2-cell-style-id, holding paragraph style SFWPParagraphStyle-3-369 and layout
// style SFWPLayoutStyle-3-257.
template <size_t n>
std::wstring TableDefaults(const TableDefault (&defaults)[n], const std::wstring& s) {
    std::wstring text;
    for (const TableDefault& d : defaults) {
        const std::wstring role = L"tabular-default-" + std::wstring(d.role);
        // A null text marks a vector style. It has to be dealt with before the lines below,
        // because a string cannot be built from a null pointer.
        if (!d.text) {
            text += AnonStyle(L"sf:vector-style", role + L"-vector-style-id", L"SFTVectorStyle-" + s + N(d.no));
            continue;
        }
        const std::wstring textRole = L"tabular-default-" + std::wstring(d.text);
        const std::wstring map =
            CellTextStyles(textRole + L"-paragraph-style-id", L"SFWPParagraphStyle-" + s + N(d.paragraphNo),
                           textRole + L"-layout-style-id", L"SFWPLayoutStyle-" + s + N(d.layoutNo));
        const std::wstring parent = role + L"-cell-style-id", id = L"SFTCellStyle-" + s + N(d.no);
        // The body cell style alone tells its default line height.
        text +=
            d.no == 143
                ? Node(L"sf:cell-style",
                       {{L"sf:cell-style-default-line-height", L"41"}, {L"sf:parent-ident", parent}, {L"sfa:ID", id}},
                       Map(map))
                : AnonStyle(L"sf:cell-style", parent, id, map);
    }
    return text;
}

// The table style's properties and the default each points to.
struct TableStyleProp {
    const wchar_t* property;  // between "sf:SFTDefault" and "StyleProperty"
    // Chooses both the reference element and the id prefix: true gives sf:cell-style-ref to an
    // SFTCellStyle id, false gives sf:vector-style-ref to an SFTVectorStyle id.
    bool cell;
    int no;
};
// The entry {"BodyCell", true, 143} becomes the element sf:SFTDefaultBodyCellStyleProperty with a
// reference to SFTCellStyle-<slide>-143. Apart from number 207, the numbers belong to styles that
// GetSlideDefaultAnonStyleForTable defines.
const TableStyleProp kTableStyleProps[] = {
    {L"HeaderSeparatorVector", false, 202}, {L"GroupingLevel0Vector", false, 203}, {L"BodyCell", true, 143},
    {L"HeaderBodyVector", false, 207},      {L"FooterBodyVector", false, 200},     {L"BodyVector", false, 206},
    {L"GroupingLevel3Vector", false, 199},  {L"HeaderRowCell", true, 142},         {L"GroupingRow4Cell", true, 135},
    {L"FooterSeparatorVector", false, 205}, {L"GroupingLevel1Vector", false, 198}, {L"GroupingRow3Cell", true, 139},
    {L"GroupingLevel4Vector", false, 195},  {L"GroupingRow2Cell", true, 136},      {L"HeaderColumnCell", true, 138},
    {L"GroupingRow1Cell", true, 144},       {L"GroupingLevel2Vector", false, 201}, {L"GroupingRow0Cell", true, 137},
    {L"FooterBorderVector", false, 196},    {L"FooterRowCell", true, 141},         {L"HeaderBorderVector", false, 204},
    {L"BorderVector", false, 197},
};
// The header-body vector style is defined inside the table style itself.
const int kHeaderBodyVectorNo = 207;

// The cell text styles registered among the slide's anonymous styles.
struct TextStyleRef {
    bool paragraph;
    int no;
};
// Each number repeats a paragraph or layout number of the two table default lists: 369 and 257,
// for example, are the text styles of grouping row 2. A number changed there must be changed here,
// or the reference points at nothing.
const TextStyleRef kTableTextStyleRefs[] = {
    {true, 369},  {true, 370}, {false, 260}, {true, 372},  {true, 377}, {false, 257},
    {false, 265}, {true, 371}, {true, 368},  {false, 261}, {true, 378}, {false, 262},
};

}  // namespace

// The whole sheet as one new string, for callers that hold the styles in a single text. It passes
// the address of styles on, which is only read during the call.
std::wstring CKeynoteStyleSheetHelepr::GetSlideStyleSheetAndStyleRef(const std::wstring& styles, int sheet,
                                                                     int slide) const {
    std::wstring out;
    AppendSlideStyleSheetAndStyleRef(out, {&styles}, sheet, slide);
    return out;
}

// Takes pointers so that large style texts are not copied on the way and go straight into out, in
// the order given. A part may be empty, but its pointer is followed without a test and must not be
// null.
void CKeynoteStyleSheetHelepr::AppendSlideStyleSheetAndStyleRef(std::wstring& out,
                                                                std::initializer_list<const std::wstring*> styles,
                                                                int sheet, int slide) const {
    AppendSlideStyleSheetHead(out, sheet, slide);
    for (const std::wstring* part : styles) out += *part;
    AppendSlideStyleSheetTail(out, slide);
}

// Leaves both the style sheet and its sf:anon-styles element open. Whatever the caller appends
// next lands among the anonymous styles, and AppendSlideStyleSheetTail has to follow to close the
// two elements.
void CKeynoteStyleSheetHelepr::AppendSlideStyleSheetHead(std::wstring& out, int sheet, int slide) const {
    out += L"<key:stylesheet sfa:ID=\"SFSStylesheet-";
    out += N(sheet);
    out += L"\">";
    out += GetSlideDefaultStyle(slide);
    out += L"<sf:anon-styles>";
    out += GetSlideDefaultAnonStyle(slide);
}

// Must get the same slide number as the head: the closing style reference names
// BGSlideStyle-<slide>-14, which GetSlideDefaultStyle defined in the head. The parent sheet is
// fixed as SFSStylesheet-4, so a slide's own sheet cannot take the number 4, or it would be its
// own parent.
void CKeynoteStyleSheetHelepr::AppendSlideStyleSheetTail(std::wstring& out, int slide) const {
    out += L"</sf:anon-styles>"
           L"<sf:parent-ref sfa:IDREF=\"SFSStylesheet-4\"/></key:stylesheet>"
           L"<key:style-ref sfa:IDREF=\"BGSlideStyle-";
    out += N(slide);
    out += L"-14\"/>";
}

// Writes the named styles of the slide. Its paragraph styles are numbered 365 to 367 and its
// layout styles 253 to 255; the anonymous and the table styles use other numbers under the same
// prefixes, and that has to stay so, since an id may be defined only once.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultStyle(int slide) const {
    // Part of the ids in this method. It keeps the same fixed number apart on different slides: on
    // slide 3, style 14 is BGSlideStyle-3-14.
    const std::wstring s = N(slide) + L"-";
    // Zero as the visibility of the title and body placeholders: the slide style hides both.
    const std::wstring hidden = Node(L"sf:number", {{L"sfa:number", L"0"}, {L"sfa:type", L"c"}});
    // Built ahead because it is written inside layout style 254 and not at the top level. The list
    // of styles then names it by a reference to 367, so the definition appears once.
    const std::wstring slideNumberParagraph = RoleStyle(
        L"sf:paragraphstyle", L"kBGSlideNumberPlaceholderParagraphStyleID", L"SFWPParagraphStyle-" + s + L"367", L"");
    std::wstring text;
    text += RoleStyle(
        L"sf:slide-style", L"slideStyleID", L"BGSlideStyle-" + s + L"14",
        Node(L"sf:titlePlaceholderVisibility", {}, hidden) + Node(L"sf:bodyPlaceholderVisibility", {}, hidden), true);
    text += NamedStyle(L"sf:layoutstyle", L"layout-style-default", L"Normal", L"SFWPLayoutStyle-" + s + L"253",
                       Props(kDefaultLayoutProps));
    text += NamedStyle(L"sf:paragraphstyle", L"paragraph-style-default", L"Free Form",
                       L"SFWPParagraphStyle-" + s + L"365", Props(kDefaultParagraphProps));
    text += RoleStyle(L"sf:paragraphstyle", L"kBGObjectPlaceholderParagraphStyleID",
                      L"SFWPParagraphStyle-" + s + L"366", L"");
    text += NamedStyle(L"sf:characterstyle", L"character-style-null", L"None", L"SFWPCharacterStyle-" + s + L"37", L"");
    text += RoleStyle(L"sf:layoutstyle", L"kBGSlideNumberPlaceholderLayoutStyleID", L"SFWPLayoutStyle-" + s + L"254",
                      Node(L"sf:layoutParagraphStyle", {}, slideNumberParagraph));
    text +=
        RoleStyle(L"sf:placeholder-style", L"titlePlaceholderStyleID", L"BGPlaceholderStyle-" + s + L"56", L"", true);
    text +=
        NamedStyle(L"sf:liststyle", L"list-style-default", L"None", L"SFWPListStyle-" + s + L"34", DefaultListProps(s));
    // Refers to paragraph style 366, which was written further up. The slide number layout goes
    // the other way and holds its paragraph style 367 whole.
    text += RoleStyle(
        L"sf:layoutstyle", L"kBGObjectPlaceholderLayoutStyleID", L"SFWPLayoutStyle-" + s + L"255",
        Node(L"sf:layoutParagraphStyle", {}, Ref(L"sf:paragraphstyle-ref", L"SFWPParagraphStyle-" + s + L"366")));
    // Stands after layout style 254, which contains the definition of 367, so the reference never
    // comes before what it points to.
    text += Ref(L"sf:paragraphstyle-ref", L"SFWPParagraphStyle-" + s + L"367");
    text +=
        RoleStyle(L"sf:placeholder-style", L"bodyPlaceholderStyleID", L"BGPlaceholderStyle-" + s + L"57", L"", true);
    // This placeholder and the object placeholder below name a layout style, 254 and 255, both
    // already written. The title and body placeholders have empty maps and set nothing of their
    // own.
    text += RoleStyle(L"sf:placeholder-style", L"slideNumberPlaceholderStyleID", L"BGPlaceholderStyle-" + s + L"58",
                      Node(L"sf:layoutStyle", {}, Ref(L"sf:layoutstyle-ref", L"SFWPLayoutStyle-" + s + L"254")), true);
    text += RoleStyle(L"sf:placeholder-style", L"objectPlaceholderStyleID", L"BGPlaceholderStyle-" + s + L"59",
                      Node(L"sf:layoutStyle", {}, Ref(L"sf:layoutstyle-ref", L"SFWPLayoutStyle-" + s + L"255")), true);
    return Node(L"sf:styles", {}, text);
}

// Styles that only name a theme role as parent, save for the text box layout, which also lists its
// vertical alignment and padding. Written first in sf:anon-styles by the sheet head, ahead of the
// styles made for words and lines.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyle(int slide) const {
    const std::wstring s = N(slide) + L"-";
    return AnonStyle(L"sf:paragraphstyle", L"level1HeadlineParagraphStyleID", L"SFWPParagraphStyle-" + s + L"386") +
           AnonStyle(L"sf:paragraphstyle", L"titleHeadlineParagraphStyleID", L"SFWPParagraphStyle-" + s + L"387") +
           AnonStyle(L"sf:layoutstyle", L"titlePlaceholderLayoutStyleID", L"SFWPLayoutStyle-" + s + L"273") +
           AnonStyle(L"sf:paragraphstyle", L"slideNotesParagraphStyleID", L"SFWPParagraphStyle-" + s + L"388") +
           AnonStyle(L"sf:layoutstyle", L"bodyPlaceholderLayoutStyleID", L"SFWPLayoutStyle-" + s + L"274") +
           AnonStyle(L"sf:layoutstyle", L"textboxLayoutStyleID", L"SFWPLayoutStyle-" + s + L"258",
                     L"<sf:verticalAlignment/><sf:padding/>") +
           AnonStyle(L"sf:graphic-style", L"textboxStyleID", L"SFDGraphicStyle-" + s + L"57");
}

// The old content of xml is dropped first, so afterwards it holds the new style, or is empty when
// the format was met before. An empty xml therefore means there is nothing to add; the returned
// name is valid in both cases.
std::wstring CKeynoteStyleSheetHelepr::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word,
                                                                   std::wstring& xml, int slide) {
    xml.clear();
    return AppendCurWordCharacterStyle(xml, word, slide);
}

// Finds a word's style in two steps: by the exact values in m_rawCharacterKeys and, failing that,
// by the printed values in CharacterKeyNumber. A new style is appended to out; a known one leaves
// out untouched. Neither key contains the slide, so a match is right only while the same slide is
// being written; otherwise the name would carry a page on which that style was not defined.
std::wstring CKeynoteStyleSheetHelepr::AppendCurWordCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word,
                                                                   int slide) {
    const nsPDFData::CFont& f = word.m_font;
    // First the format's exact values: the same values print the same, and
    // printing the numbers of every word cost more than the rest of its
    // style.
    std::wstring& raw = m_rawKey;
    // Assigning to the member buffer replaces the key of the word before and can reuse its memory.
    // The buffer is shared, so two calls on one object must not overlap.
    raw = f.m_faceName;
    raw += L'|';
    // The highlight flag has a digit here because the highlight colour is added only for
    // highlighted words, as the last of the three colours.
    for (bool flag : {f.m_bBold, f.m_bItalic, f.m_bUnderline, f.m_bStrike, word.m_bHighlight}) raw += flag ? L'1' : L'0';
    AppendExactKey(raw, f.m_size);
    for (const nsPDFData::CColor* k : {&word.m_color, &f.m_underlineColor, &word.m_highlightColor}) {
        // Compares addresses, not colours: it stops at the third entry if the word has no
        // highlight, so a leftover highlight colour does not split words that look the same.
        if (k == &word.m_highlightColor && !word.m_bHighlight) break;
        // Components are narrowed to float, as they are when the style is printed. Values that
        // differ only beyond float precision thus share a key.
        for (double component : {k->r, k->g, k->b, k->a}) AppendExactKey(raw, static_cast<float>(component));
    }
    AppendExactKey(raw, f.m_underlineType);
    AppendExactKey(raw, f.m_strikeType);
    // Passes true for raised, as CharacterKeyNumber does for its own key and for the style it
    // writes. The three have to agree, or words could share a style that fits only one of them.
    AppendRaisedKey(raw, word, true);
    AppendSmallCapsKey(raw, word);
    int number;
    const auto known = m_rawCharacterKeys.find(raw);
    if (known != m_rawCharacterKeys.end()) {
        number = known->second;
    } else {
        // Not found by exact values does not mean a new style: two sizes that differ only in
        // digits lost in printing get two raw keys but the same number, and the second adds
        // nothing to out.
        number = CharacterKeyNumber(word, out, slide);
        // Stores a copy of the key, since the buffer is refilled for the next word. raw is still a
        // reference to that member, so the call above must leave m_rawKey alone.
        m_rawCharacterKeys.emplace(raw, number);
    }
    // The name is rebuilt from the number, with the same offset of 33 that CharacterKeyNumber uses
    // when it writes the style. Number 0 on slide 2 gives character-new-style-33-page-2 in both
    // places.
    std::wstring name = L"character-new-style-";
    name += N(number + 33);
    name += L"-page-";
    name += N(slide);
    return name;
}

// Returns the number of the word's format, counted from 0 in the order in which formats first
// appear, and writes the style to out when the format is new. It works on printed values, so it
// merges formats that the exact key of its caller keeps apart.
int CKeynoteStyleSheetHelepr::CharacterKeyNumber(const nsPDFData::CTextWord& word, std::wstring& out, int slide) {
    const nsPDFData::CFont& f = word.m_font;
    // The format as text, numbers as the style writes them: formats that
    // print alike are one style. Built in one buffer, since every word asks.
    std::wstring key = f.m_faceName;
    key += L'|';
    for (bool flag : {f.m_bBold, f.m_bItalic, f.m_bUnderline, f.m_bStrike}) key += flag ? L'1' : L'0';
    key += L'|';
    nsIWork::CXmlHelper::AppendValue(key, f.m_size);
    // Each colour starts with a bar and has commas between its components, so neighbouring numbers
    // cannot run together: 1 and 12 stay different from 11 and 2.
    auto color = [&key](const nsPDFData::CColor& k) {
        key += L'|';
        nsIWork::CXmlHelper::AppendValue(key, static_cast<float>(k.r));
        key += L',';
        nsIWork::CXmlHelper::AppendValue(key, static_cast<float>(k.g));
        key += L',';
        nsIWork::CXmlHelper::AppendValue(key, static_cast<float>(k.b));
        key += L',';
        nsIWork::CXmlHelper::AppendValue(key, static_cast<float>(k.a));
    };
    color(word.m_color);
    color(f.m_underlineColor);
    key += L'|';
    key += N(f.m_underlineType);
    key += N(f.m_strikeType);
    if (word.m_bHighlight)
        color(word.m_highlightColor);
    else
        key += L'|';
    nsIWork::CStyleProperties::AppendRaisedKey(key, word, true);
    nsIWork::CStyleProperties::AppendSmallCapsKey(key, word);
    // The size is read before the insertion, so the first format gets 0 and the next new one 1. If
    // the key is already there, emplace keeps the old entry and its number. key may have been
    // moved from and is not used again.
    const auto found = m_characterKeys.emplace(std::move(key), static_cast<int>(m_characterKeys.size()));
    // True only when the entry was inserted. This is what limits each format to one definition, as
    // a second one would repeat the id.
    if (found.second) {
        const std::wstring name = L"character-new-style-" + N(found.first->second + 33) + L"-page-" + N(slide);
        AppendCharacterStyleStr(out, word, name, false, false, false, false, true);
    }
    return found.first->second;
}

// Returns one style under the name given, without looking at or adding to the list of known
// formats. Keeping that name unique is up to the caller.
std::wstring CKeynoteStyleSheetHelepr::GetCharacterStyleStr(const nsPDFData::CTextWord& word,
                                                            const std::wstring& name, bool plain,
                                                            bool highlightDiffers, bool underlineDiffers,
                                                            bool strikeDiffers) const {
    std::wstring xml;
    AppendCharacterStyleStr(xml, word, name, plain, highlightDiffers, underlineDiffers, strikeDiffers);
    return xml;
}

// A "differs" flag leaves its property out of the style even if the word has it: a struck word
// with strikeDiffers is written without strike. plain drops the highlight and the outline. The
// name goes in unescaped, while the font name is escaped as an attribute value.
void CKeynoteStyleSheetHelepr::AppendCharacterStyleStr(std::wstring& out, const nsPDFData::CTextWord& word,
                                                       const std::wstring& name, bool plain, bool highlightDiffers,
                                                       bool underlineDiffers, bool strikeDiffers, bool raised) const {
    const nsPDFData::CFont& font = word.m_font;
    const bool strike = font.m_bStrike && !strikeDiffers, underline = font.m_bUnderline && !underlineDiffers;
    const bool highlight = !plain && word.m_bHighlight && !highlightDiffers;
    // The key takes in what the body below depends on, and it must be complete before
    // KeptStyleBody is called. A property added to the body has to be added to the key as well,
    // under the same condition, as with the outline and plain.
    StartCharacterStyleKey(RunFontName(font), {font.m_bBold, font.m_bItalic, plain, strike, underline}, word, highlight);
    AppendRaisedKey(m_styleKey, word, raised);
    AppendSmallCapsKey(m_styleKey, word);
    if (!plain) AppendOutlineKey(m_styleKey, font);
    const nsPDFData::CColor& c = word.m_color;
    const nsPDFData::CColor& h = word.m_highlightColor;
    // The body begins with the quote that closes the id attribute, so the name is not part of it.
    // That way one body fits styles of different names; out gets the opening of the element, then
    // the name, then this text.
    const std::wstring& kept = KeptStyleBody([&](std::wstring& body) {
        body += L"\" sf:parent-ident=\"character-style-null\"><sf:property-map>";
        // Strike and underline keep the theme's colour and width: written
        // unset. Sizes are whole points, cut rather than rounded.
        AppendCharacterProperties(body, font.m_bBold, font.m_bItalic, plain, strike, underline,
                                  ConvertSpecialCharForAttribute(RunFontName(font)), N(TruncToInt(RunSize(word, raised))),
                                  static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1.0f);
        AppendRaisedProperties(body, word, raised);
        AppendSmallCapsProperty(body, word);
        if (!plain) AppendOutlineProperties(body, font);
        if (highlight) AppendTextBackground(body, h, true);
        body += L"</sf:property-map></sf:characterstyle>";
    });
    out += L"<sf:characterstyle sfa:ID=\"";
    out += name;
    out += kept;
}

// Returns the paragraph style for a line of this height and direction. Without tabs an earlier
// style is looked up first, and a match returns its name with xml emptied. A line with tabs gets a
// new style each time, since its tab stops are not among the values compared.
std::wstring CKeynoteStyleSheetHelepr::GetCurLineStyleNameStr(float height, std::wstring& xml,
                                                              const std::vector<float>& tabs, int& counter,
                                                              bool inTextBox, int slide, bool rightToLeft) {
    if (tabs.empty()) {
        for (size_t i = 0; i < m_vecLineHeights.size(); ++i) {
            // Heights are compared exactly, so values that differ by the smallest fraction get
            // separate styles.
            if (m_vecLineHeights[i] == height && m_vecLineRightToLeft[i] == rightToLeft) {
                xml.clear();
                return L"paragraph-new-style-" + N(static_cast<int>(i) + 33) + L"-page-" + N(slide);
            }
        }
    }
    // The two lists run in parallel: an index stands for one style in both, so they may only grow
    // together.
    m_vecLineHeights.push_back(height);
    m_vecLineRightToLeft.push_back(rightToLeft);
    // The size already counts the new entry, so 32 is added here and 33 to the index in the search
    // above. The first style has size 1 and index 0, and is 33 either way.
    const std::wstring name =
        L"paragraph-new-style-" + N(static_cast<int>(m_vecLineHeights.size()) + 32) + L"-page-" + N(slide);
    std::wstring map = CreateLineSpacingStr(Num(height), L"absolute", slide);
    // The writing direction, as the text system numbers it: 1 right to left.
    if (rightToLeft) map += L"<sf:writingDirection><sf:number sfa:number=\"1\" sfa:type=\"i\"/></sf:writingDirection>";
    if (!tabs.empty()) {
        std::wstring stops;
        for (float pos : tabs)
            stops += m_xml.GetNodeWithAttriWStr(true, L"sf:tabstop", L"sf:pos", Num(pos), L"sf:align", L"left");
        // Tab lists are numbered over the whole job: "sf:tabs-1", "sf:tabs-2", ...
        map += L"<sf:tabs><sf:tabs sfa:ID=\"sf:tabs-" + N(counter) + L"\">" + stops + L"</sf:tabs></sf:tabs>";
        // The counter belongs to the caller and moves on only when a tab list was written. It has
        // to be carried from slide to slide, as the ids of tab lists do not contain the slide
        // number.
        ++counter;
        map += m_xml.GetNodeWithContentWStr(L"sf:defaultTabStops", CreateNumberStr(L"36", L"f"));
    }
    map += L"<sf:alignment/>";
    // The parent is the only thing the text box flag decides: text in a box builds on the text box
    // paragraph style, other text on that of a table body cell.
    xml = Style(L"sf:paragraphstyle", name, L"",
                inTextBox ? L"textboxParagraphStyleID" : L"tabular-default-body-cell-paragraph-style-id", map);
    return name;
}

// The counterpart for empty lines, with its own list and its own name prefix, so its numbers can
// start at 1 without meeting those of text lines. xml is emptied when the height is already known.
std::wstring CKeynoteStyleSheetHelepr::GetEmptyLineStyleNameStr(float height, std::wstring& xml, int slide) {
    for (size_t i = 0; i < m_vecEmptyLineHeights.size(); ++i) {
        if (m_vecEmptyLineHeights[i] == height) {
            xml.clear();
            return L"paragraph-empty-new-style-" + N(static_cast<int>(i) + 1) + L"-page-" + N(slide);
        }
    }
    m_vecEmptyLineHeights.push_back(height);
    const std::wstring name =
        L"paragraph-empty-new-style-" + N(static_cast<int>(m_vecEmptyLineHeights.size())) + L"-page-" + N(slide);
    xml = GetEmptyLineStyleStr(height, name, slide);
    return name;
}

// Takes a fresh line spacing id on each call, so two calls with the same height and name give
// texts that are not identical.
std::wstring CKeynoteStyleSheetHelepr::GetEmptyLineStyleStr(float height, const std::wstring& name, int slide) {
    return Style(L"sf:paragraphstyle", name, L"", L"textboxParagraphStyleID",
                 CreateLineSpacingStr(Num(height), L"absolute", slide) + L"<sf:alignment/>");
}

// One style per slide with an empty map, so images add nothing to the theme's image style. The id
// ends in a word instead of a number and so cannot meet a numbered graphic style.
std::wstring CKeynoteStyleSheetHelepr::GetImageStyle(int slide) const {
    return Style(L"sf:graphic-style", L"SFDGraphicStyle-" + N(slide) + L"-image", L"", L"imageStyleID", L"");
}

// The counter goes up with each call and gives every line spacing its own id, even where amount
// and mode are the same. Text lines and empty lines share it.
std::wstring CKeynoteStyleSheetHelepr::CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode,
                                                           int slide) {
    const std::wstring id = L"sf:linespacing-" + N(m_iLineSpacingNum++) + L"-page-" + N(slide);
    return m_xml.GetNodeWithContentWStr(
        L"sf:lineSpacing",
        m_xml.GetNodeWithAttriWStr(true, L"sf:linespacing", L"sfa:ID", id, L"sf:amt", amount, L"sf:mode", mode));
}

// The start of a stroke: only width and line cap vary, while the join is fixed to miter. The
// callers still have to put the pattern and the colour into it.
std::wstring CKeynoteStyleSheetHelepr::CreateNumberedStrokeStr(const std::wstring& width, const std::wstring& cap) {
    return CreateStrokeStr(L"4", width, cap, L"miter");
}

// A null elements means a pattern without a list of lengths, as for "solid" and "empty". The
// pointer is only read during the call.
std::wstring CKeynoteStyleSheetHelepr::CreateNumberedPatternStr(const std::wstring& type,
                                                               const std::wstring* elements) {
    return elements ? CreatePatternStr(L"0", type, *elements) : CreatePatternStr(L"0", type);
}

std::wstring CKeynoteStyleSheetHelepr::CreateDashPatternStr(int dashType) {
    auto element = [](const wchar_t* val) { return L"<sf:element sf:val=\"" + std::wstring(val) + L"\"/>"; };
    std::wstring elements;
    if (dashType == 1 || dashType == 2) {
        // Type 2 makes its dots from a length of almost nothing: what shows is the round cap,
        // which the callers choose for this type. With a flat cap the dots would all but vanish.
        elements = element(dashType == 1 ? L"2" : L"0.0010000000474974513") + element(L"2");
    } else if (dashType == 3 || dashType == 4) {
        // Dash-dot and dash-dot-dot: with square ends a dot is one line width.
        elements = element(L"4") + element(L"2") + element(L"1") + element(L"2");
        // A second dot and gap, which makes the whole sequence 4, 2, 1, 2, 1, 2.
        if (dashType == 4) elements += element(L"1") + element(L"2");
    } else {
        return CreateNumberedPatternStr(L"solid");
    }
    return CreateNumberedPatternStr(L"pattern", &elements);
}

// Writes the style of one shape and returns its id through name. Colour components run from 0 to
// 255. A fill is dropped only if all three components reach 250: 250, 250, 249 is still filled.
std::wstring CKeynoteStyleSheetHelepr::GetGraphicsStyle(float strokeWidth, float r, float g, float b, float fr,
                                                        float fg, float fb, int dashType, std::wstring& name,
                                                        int shapeNo, bool filled, bool stroked) {
    // The id has no slide number in it, so shapeNo must not start again on the next slide while
    // both are written into one document.
    name = L"shape-style-" + N(shapeNo);
    std::wstring map = CreateExternalTextWrapStr(L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5") +
                       CreateOpacityStr(L"1", L"f") + m_xml.GetNodeWithContentWStr(L"sf:headLineEnd", CreateNullStr()) +
                       m_xml.GetNodeWithContentWStr(L"sf:tailLineEnd", CreateNullStr());
    // Near-white fills are the page's paper: dropped.
    if (!filled || (fr >= 250 && fg >= 250 && fb >= 250))
        map += m_xml.GetNodeWithContentWStr(L"sf:fill", CreateNullStr());
    else
        map += CreateFillColorStr(kRgb, Fraction(fr), Fraction(fg), Fraction(fb), L"1");
    // Round caps go with dash type 2 alone, whose dots consist of nothing but their caps. Other
    // lines end flat, at their exact length.
    std::wstring stroke = CreateNumberedStrokeStr(Num(strokeWidth), dashType == 2 ? L"round" : L"butt");
    // Light strokes (each component 180 or more) are not drawn.
    const bool drawn = stroked && (r < 180 || g < 180 || b < 180);
    // One component below 180 is enough to draw the line: 200, 190, 170 is drawn and 200, 190, 185
    // is not. A line that is not drawn keeps its stroke element with an empty pattern, and its
    // dash type is ignored.
    const std::wstring pattern = drawn ? CreateDashPatternStr(dashType) : CreateNumberedPatternStr(L"empty");
    const std::wstring color = drawn ? CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), L"1")
                                     : CreateWhiteColorStr(L"0", L"1");
    m_xml.CombineWStr(stroke, pattern + color, L"</");
    map += m_xml.GetNodeWithContentWStr(L"sf:stroke", stroke);
    return L"<sf:graphic-style sfa:ID=\"" + name + L"\">" + CreatePropertyMapStr(map) + L"</sf:graphic-style>";
}

// The definitions that a slide with tables needs. GetXmlTableStyleStr and GetTableCellStyle refer
// to these ids, so their output depends on this text being in the same slide's style sheet.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyleForTable(int slide) const {
    const std::wstring s = N(slide) + L"-";
    // Each id is used twice below, for the style itself and for the reference in cell style 144.
    // Grouping row 1 differs from the other cell styles in that it refers to its text styles and
    // does not contain them.
    const std::wstring paragraph = L"SFWPParagraphStyle-" + s + L"379", layout = L"SFWPLayoutStyle-" + s + L"259";
    return AnonStyle(L"sf:layoutstyle", L"tabular-default-body-cell-layout-style-id",
                     L"SFWPLayoutStyle-tabel-cell-page-" + N(slide), L"<sf:verticalAlignment/><sf:padding/>") +
           TableDefaults(kTableDefaultsHead, s) +
           AnonStyle(L"sf:paragraphstyle", L"tabular-default-grl-1-cell-paragraph-style-id", paragraph) +
           AnonStyle(L"sf:layoutstyle", L"tabular-default-grl-1-cell-layout-style-id", layout) +
           AnonStyle(L"sf:cell-style", L"tabular-default-grl-1-cell-style-id", L"SFTCellStyle-" + s + L"144",
                     Node(L"sf:SFTCellStylePropertyParagraphStyle", {}, Ref(L"sf:paragraphstyle-ref", paragraph)) +
                         Node(L"sf:SFTCellStylePropertyLayoutStyle", {}, Ref(L"sf:layoutstyle-ref", layout))) +
           TableDefaults(kTableDefaultsTail, s);
}

// Builds the table style, whose properties point to the default cell and vector styles by number.
// It must get the slide number used for the defaults, since that number is part of each id.
std::wstring CKeynoteStyleSheetHelepr::GetXmlTableStyleStr(int slide) const {
    const std::wstring s = N(slide) + L"-";
    std::wstring map;
    for (const TableStyleProp& p : kTableStyleProps) {
        const std::wstring property = L"sf:SFTDefault" + std::wstring(p.property) + L"StyleProperty";
        // Three cases: a reference to a cell style, the header-body vector style written out in
        // place, or a reference to a vector style. Number 207 is in neither list of defaults, so a
        // mere reference to it would find no definition.
        const std::wstring value = p.cell ? Ref(L"sf:cell-style-ref", L"SFTCellStyle-" + s + N(p.no))
                                   : p.no == kHeaderBodyVectorNo
                                       ? AnonStyle(L"sf:vector-style", L"tabular-default-header-body-vector-style-id",
                                                   L"SFTVectorStyle-" + s + N(p.no))
                                       : Ref(L"sf:vector-style-ref", L"SFTVectorStyle-" + s + N(p.no));
        map += Node(property, {}, value);
    }
    return AnonStyle(L"sf:tabular-style", L"tabular-default-style-id", L"SFTTableStyle-" + s + L"15", map);
}

// Lists text styles of the table defaults by reference. The definitions sit inside the cell
// styles, so writing them out again here would repeat their ids.
std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyleRef(int slide) const {
    const std::wstring s = N(slide) + L"-";
    std::wstring text;
    for (const TextStyleRef& r : kTableTextStyleRefs)
        text += r.paragraph ? Ref(L"sf:paragraphstyle-ref", L"SFWPParagraphStyle-" + s + N(r.no))
                            : Ref(L"sf:layoutstyle-ref", L"SFWPLayoutStyle-" + s + N(r.no));
    return text;
}

// Components and alpha run from 0 to 255, so an alpha of 128 is written as about 0.5. The name
// becomes the id of the style and has to be unique.
std::wstring CKeynoteStyleSheetHelepr::GetTableCellStyle(const std::wstring& name, bool fill, float r, float g,
                                                         float b, float a, int slide) const {
    // Above 250 in every component is white paper: no fill.
    const bool white = r > 250 && g > 250 && b > 250;
    // The fill property is written in either case and holds null when there is no fill. The limit
    // is strict: a cell of 250, 250, 250 keeps its fill, one of 251, 251, 251 does not.
    const std::wstring fillValue = fill && !white
                                       ? CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a))
                                       : CreateNullStr();
    return Style(L"sf:cell-style", name, L"", L"tabular-default-body-cell-style-id",
                 m_xml.GetNodeWithContentWStr(L"sf:fill", fillValue) +
                     // The slide's table defaults define this layout.
                     m_xml.GetNodeWithContentWStr(
                         L"sf:SFTCellStylePropertyLayoutStyle",
                         Ref(L"sf:layoutstyle-ref", L"SFWPLayoutStyle-tabel-cell-page-" + N(slide))) +
                     m_xml.GetNodeWithContentWStr(L"sf:SFTCellTextWrapProperty", CreateNumberStr(L"0", L"c")));
}

// The style of one border line, built on the theme's table border. Components and alpha are 0 to
// 255. As in shapes, dash type 2 gets round caps, because its dots are made of them.
std::wstring CKeynoteStyleSheetHelepr::GetTableBorderStyle(float r, float g, float b, float a, float width,
                                                           int dashType, const std::wstring& name) {
    std::wstring stroke = CreateNumberedStrokeStr(Num(width), dashType == 2 ? L"round" : L"butt");
    // Light borders (every component 180 or more) are drawn black; black
    // keeps its alpha.
    std::wstring color;
    // All three components have to reach 180: a border of 180, 180, 180 turns black, while 180,
    // 180, 179 keeps its colour. The alpha of a light border is not used, so it comes out fully
    // opaque.
    if (r >= 180 && g >= 180 && b >= 180)
        color = CreateWhiteColorStr(L"0", L"1");
    else if (r == 0 && g == 0 && b == 0)
        color = CreateWhiteColorStr(L"0", Fraction(a));
    else
        color = CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a));
    // The dash type is tested first, so types 1 and 2 keep their pattern whatever the alpha. Any
    // other type is solid, or gets the empty pattern if the alpha is exactly 0.
    const std::wstring pattern = (dashType == 1 || dashType == 2) ? CreateDashPatternStr(dashType)
                                 : a == 0                         ? CreateNumberedPatternStr(L"empty")
                                                                  : CreateNumberedPatternStr(L"solid");
    m_xml.CombineWStr(stroke, color + pattern, L"</");
    return Style(L"sf:vector-style", name, L"", L"tabular-default-border-vector-style-id",
                 m_xml.GetNodeWithContentWStr(L"sf:SFTStrokeProperty", stroke));
}

}  // namespace nsKeynoteWriter
