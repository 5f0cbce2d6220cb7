#include "KeynoteLib/KeynoteGenerate/KeynoteHelper.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsKeynoteWriter {

namespace {

std::wstring F(double v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(static_cast<float>(v)); }
std::wstring I(int v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }

std::wstring Number(double v, const wchar_t* type) {
    return L"<sf:number sfa:number=\"" + F(v) + L"\" sfa:type=\"" + type + L"\"/>";
}
std::wstring Real(double v) { return Number(v, L"f"); }
std::wstring Int(int v) { return Number(v, L"i"); }
std::wstring Flag(bool v) { return Number(v ? 1 : 0, L"c"); }
std::wstring String(const std::wstring& s) { return L"<sf:string sfa:string=\"" + s + L"\"/>"; }
std::wstring White(double w, double a = 1) {
    return L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"" + F(w) + L"\" sfa:a=\"" + F(a) + L"\"/>";
}
std::wstring Rgb(double r, double g, double b, double a = 1) {
    return L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"" + F(r) + L"\" sfa:g=\"" + F(g) +
           L"\" sfa:b=\"" + F(b) + L"\" sfa:a=\"" + F(a) + L"\"/>";
}
const wchar_t* const kNull = L"<sf:null/>";
std::wstring Padding(int p) {
    return L"<sf:padding sf:top=\"" + I(p) + L"\" sf:left=\"" + I(p) + L"\" sf:bottom=\"" + I(p) + L"\" sf:right=\"" +
           I(p) + L"\"/>";
}
std::wstring Box(const wchar_t* kind, double w, double h) {
    return std::wstring(L"<sf:") + kind + L" sfa:w=\"" + F(w) + L"\" sfa:h=\"" + F(h) + L"\"/>";
}
std::wstring Position(double x, double y) {
    return L"<sf:position sfa:x=\"" + F(x) + L"\" sfa:y=\"" + F(y) + L"\"/>";
}

// The six tile pictures that textured fills name.
enum Tile { kBlue, kGreen, kRed, kGray, kYellow, kPurple, kTileCount };
const wchar_t* const kTileNames[kTileCount] = {L"blue", L"green", L"red", L"gray", L"yellow", L"purple"};

// A box of a master: width by height at x, y.
struct Rect {
    double w, h, x, y;
};

struct ThemeStyle;

// One property of a style's map: fixed markup, a nested style, or markup made
// when it is written (strokes, fills: their ids follow the text order).
struct Property {
    std::wstring name;
    std::wstring markup;
    ThemeStyle* style = nullptr;
    std::function<std::wstring()> make;
};

// A style of the theme. Written in full at its first place in the text and as
// its "-ref" element everywhere after.
struct ThemeStyle {
    std::wstring element;  // "sf:paragraphstyle" ...
    std::wstring id;
    std::wstring name;
    std::wstring ident;
    std::wstring parent;
    std::wstring before;  // attributes written before the ident
    std::wstring after;   // attributes written after the parent
    std::vector<Property> properties;
    bool written = false;

    ThemeStyle& Set(const std::wstring& property, const std::wstring& markup) {
        properties.push_back({property, markup, nullptr, nullptr});
        return *this;
    }
    ThemeStyle& Set(const std::wstring& property, ThemeStyle* nested) {
        properties.push_back({property, L"", nested, nullptr});
        return *this;
    }
    ThemeStyle& Make(const std::wstring& property, std::function<std::wstring()> make) {
        properties.push_back({property, L"", nullptr, std::move(make)});
        return *this;
    }
};

// The theme as a graph of styles and the objects around them, serialised once.
// Ids are handed out per kind from 0; the numbers the presentation frame and
// the slides use themselves are left free.
class CThemeModel {
public:
    // Appends the theme's text to out.
    void AppendText(std::wstring& out);

private:
    std::wstring Id(const std::wstring& kind);
    ThemeStyle* New(const std::wstring& element, const std::wstring& kind, const std::wstring& ident,
                    const std::wstring& parent = L"");
    std::wstring Write(ThemeStyle* style);
    // The same, appended to out: the theme nests styles several deep, and
    // each level returning its own text copied the whole of it again.
    void Write(std::wstring& out, ThemeStyle* style);
    std::wstring Sheet(const std::vector<ThemeStyle*>& entries, const std::vector<ThemeStyle*>& anon);
    void Sheet(std::wstring& out, const std::vector<ThemeStyle*>& entries, const std::vector<ThemeStyle*>& anon);

    // Values whose ids are given when written.
    std::wstring Stroke(double width, const std::wstring& color, bool solid);  // sets m_lastStroke
    std::wstring NullShadow();
    std::wstring Shadow(double angle, double offset, double radius, double opacity);
    std::wstring TexturedFill(Tile tile);
    std::wstring DropShadowFilter();
    std::wstring NumberFormat(const wchar_t* currency);
    std::wstring DateFormat();
    std::wstring DurationFormat();
    std::wstring TabsAt72();
    std::wstring Levels(const std::function<std::wstring(int)>& level);
    std::wstring ListIndents(const double (&values)[9]);

    // The theme sheet.
    ThemeStyle* TextStyle(const std::wstring& ident, const std::wstring& parent, const std::wstring& font, double size);
    void BuildThemeSheet();
    ThemeStyle* ListStyle(const std::wstring& ident, const std::wstring& parent, const double (&labels)[9],
                          const double (&texts)[9]);
    ThemeStyle* CellStyle(const std::wstring& x, const std::wstring& y, bool header, bool aligned);
    ThemeStyle* SeriesStyle(int index);

    // The masters.
    std::wstring Master(int k);
    std::wstring MasterSheet(int k, ThemeStyle*& slideStyle, ThemeStyle* (&placeholders)[4], ThemeStyle*& media);
    std::wstring Media(int k, ThemeStyle* mediaStyle);

    std::deque<ThemeStyle> m_styles;  // owns every style; stable addresses
    std::map<std::wstring, int> m_next;
    std::set<std::wstring> m_reserved = {L"NSMutableArray-0",   L"NSMutableArray-42",  L"NSMutableArray-199",
                                         L"NSMutableArray-208", L"NSMutableArray-209", L"NSMutableArray-322",
                                         L"NSArray-131",        L"SFEData-34"};
    std::wstring m_tileBinary[kTileCount];
    std::wstring m_dateFormat;
    std::wstring m_lastStroke;
    std::map<std::wstring, ThemeStyle*> m_theme;  // theme style by ident
    std::vector<ThemeStyle*> m_themeEntries;
};

std::wstring CThemeModel::Id(const std::wstring& kind) {
    std::wstring id;
    do id = kind + L"-" + I(m_next[kind]++);
    while (m_reserved.count(id));
    return id;
}

ThemeStyle* CThemeModel::New(const std::wstring& element, const std::wstring& kind, const std::wstring& ident,
                             const std::wstring& parent) {
    m_styles.push_back(ThemeStyle());
    ThemeStyle* s = &m_styles.back();
    s->element = element;
    s->id = Id(kind);
    s->ident = ident;
    s->parent = parent;
    return s;
}

std::wstring CThemeModel::Write(ThemeStyle* s) {
    std::wstring text;
    Write(text, s);
    return text;
}

void CThemeModel::Write(std::wstring& out, ThemeStyle* s) {
    if (s->written) {
        out += L"<";
        out += s->element;
        out += L"-ref sfa:IDREF=\"";
        out += s->id;
        out += L"\"/>";
        return;
    }
    s->written = true;
    out += L"<";
    out += s->element;
    out += L" sfa:ID=\"";
    out += s->id;
    out += L"\"";
    if (!s->name.empty()) {
        out += L" sf:name=\"";
        out += s->name;
        out += L"\"";
    }
    out += s->before;
    if (!s->ident.empty()) {
        out += L" sf:ident=\"";
        out += s->ident;
        out += L"\"";
    }
    if (!s->parent.empty()) {
        out += L" sf:parent-ident=\"";
        out += s->parent;
        out += L"\"";
    }
    out += s->after;
    if (s->properties.empty()) {
        out += L"><sf:property-map/></";
        out += s->element;
        out += L">";
        return;
    }
    out += L"><sf:property-map>";
    for (const Property& p : s->properties) {
        if (p.style) {
            // A style is never written empty: in full or as its reference.
            out += L"<";
            out += p.name;
            out += L">";
            Write(out, p.style);
        } else {
            const std::wstring value = p.make ? p.make() : p.markup;
            out += L"<";
            out += p.name;
            if (value.empty()) {
                out += L"/>";
                continue;
            }
            out += L">";
            out += value;
        }
        out += L"</";
        out += p.name;
        out += L">";
    }
    out += L"</sf:property-map></";
    out += s->element;
    out += L">";
}

std::wstring CThemeModel::Sheet(const std::vector<ThemeStyle*>& entries, const std::vector<ThemeStyle*>& anon) {
    std::wstring text;
    Sheet(text, entries, anon);
    return text;
}

void CThemeModel::Sheet(std::wstring& out, const std::vector<ThemeStyle*>& entries,
                        const std::vector<ThemeStyle*>& anon) {
    out += L"<sf:styles>";
    for (ThemeStyle* s : entries) Write(out, s);
    out += L"</sf:styles>";
    if (anon.empty()) {
        out += L"<sf:anon-styles/>";
        return;
    }
    out += L"<sf:anon-styles>";
    for (ThemeStyle* s : anon) Write(out, s);
    out += L"</sf:anon-styles>";
}

std::wstring CThemeModel::Stroke(double width, const std::wstring& color, bool solid) {
    m_lastStroke = Id(L"SFRStroke");
    return L"<sf:stroke sfa:ID=\"" + m_lastStroke + L"\" sf:miter-limit=\"4\" sf:width=\"" + F(width) +
           L"\" sf:cap=\"butt\" sf:join=\"miter\">" + color + L"<sf:pattern sfa:ID=\"" + Id(L"SFRStrokePattern") +
           L"\" sf:phase=\"0\" sf:type=\"" + (solid ? L"solid" : L"empty") + L"\"><sf:pattern/></sf:pattern></sf:stroke>";
}

std::wstring CThemeModel::NullShadow() { return L"<sf:shadow sfa:ID=\"" + Id(L"SFRShadow") + L"\" sf:is-null=\"true\"/>"; }

std::wstring CThemeModel::Shadow(double angle, double offset, double radius, double opacity) {
    return L"<sf:shadow sfa:ID=\"" + Id(L"SFRShadow") + L"\" sf:angle=\"" + F(angle) + L"\" sf:offset=\"" + F(offset) +
           L"\" sf:radius=\"" + F(radius) + L"\" sf:opacity=\"" + F(opacity) + L"\">" + White(0) + L"</sf:shadow>";
}

// A tile picture is written in full at its first use; later fills name it.
std::wstring CThemeModel::TexturedFill(Tile tile) {
    std::wstring image;
    if (m_tileBinary[tile].empty()) {
        m_tileBinary[tile] = Id(L"SFRImageBinary");
        const std::wstring path = std::wstring(L"Charts/Fills/Images/Construction Paper.sfcimage/theme-files/tile_paper_") +
                                  kTileNames[tile] + L".jpg";
        image = L"<sf:unfiltered sfa:ID=\"" + m_tileBinary[tile] + L"\">" + Box(L"size", 300, 300) + L"<sf:data sfa:ID=\"" +
                Id(L"SFEData") + L"\" sf:path=\"" + path + L"\" sf:displayname=\"" + path +
                L"\" sf:resource-type=\"1\" sf:hfs-type=\"0\"/></sf:unfiltered>";
    } else {
        image = L"<sf:unfiltered-ref sfa:IDREF=\"" + m_tileBinary[tile] + L"\"/>";
    }
    return L"<sf:textured-fill sfa:ID=\"" + Id(L"SFDTexturedImageFill") + L"\" sf:technique=\"tile\">" +
           Box(L"size", 300, 300) + L"<sf:filtered-image sfa:ID=\"" + Id(L"SFRFilteredImage") + L"\">" + image +
           L"</sf:filtered-image></sf:textured-fill>";
}

std::wstring CThemeModel::DropShadowFilter() {
    return L"<sf:array sfa:ID=\"" + Id(L"NSArray") + L"\"><sf:core-image-filter-info sfa:ID=\"" + Id(L"SFRCIFilterInfo") +
           L"\"><sf:core-image-filter-descriptor sfa:ID=\"" + Id(L"SFRCIFilterDescriptor") +
           L"\" sf:filterClassName=\"SFIUDropShadow\"/></sf:core-image-filter-info></sf:array>";
}

std::wstring CThemeModel::NumberFormat(const wchar_t* currency) {
    return L"<sf:number-format sfa:ID=\"" + Id(L"SFUNumberFormat") +
           L"\" sf:format-string=\"#,##0.###;-#,##0.###\" sf:currency-code=\"" + currency + L"\"/>";
}

std::wstring CThemeModel::DateFormat() {
    if (!m_dateFormat.empty()) return L"<sf:date-format-ref sfa:IDREF=\"" + m_dateFormat + L"\"/>";
    m_dateFormat = Id(L"SFUDateFormat");
    return L"<sf:date-format sfa:ID=\"" + m_dateFormat + L"\" sf:format-string=\"M/d/yy, h:mm a\"/>";
}

std::wstring CThemeModel::DurationFormat() {
    return L"<sf:duration-format sfa:ID=\"" + Id(L"SFUDurationFormat") + L"\" sf:format-string=\"hhh mmm sss\"/>";
}

std::wstring CThemeModel::TabsAt72() {
    return L"<sf:tabs sfa:ID=\"" + Id(L"SFWPTabs") + L"\"><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/></sf:tabs>";
}

std::wstring CThemeModel::Levels(const std::function<std::wstring(int)>& level) {
    std::wstring text = L"<sf:array sfa:ID=\"" + Id(L"NSArray") + L"\">";
    for (int i = 0; i < 9; ++i) text += level(i);
    return text + L"</sf:array>";
}

std::wstring CThemeModel::ListIndents(const double (&values)[9]) {
    return Levels([&](int i) { return Real(values[i]); });
}

ThemeStyle* CThemeModel::TextStyle(const std::wstring& ident, const std::wstring& parent, const std::wstring& font,
                                   double size) {
    ThemeStyle* s = New(L"sf:paragraphstyle", L"SFWPParagraphStyle", ident, parent);
    if (!font.empty()) s->Set(L"sf:fontName", String(font));
    if (size > 0) s->Set(L"sf:fontSize", Real(size));
    return s;
}

const double kZeros[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
const double kDefaultTextIndents[9] = {0, 36, 72, 108, 144, 180, 216, 252, 288};
const double kTextboxLabelIndents[9] = {0, 27, 54, 81, 108, 135, 162, 189, 216};

// The four level arrays of a list style: no labels at any level.
ThemeStyle* CThemeModel::ListStyle(const std::wstring& ident, const std::wstring& parent, const double (&labels)[9],
                                   const double (&texts)[9]) {
    ThemeStyle* s = New(L"sf:liststyle", L"SFWPListStyle", ident, parent);
    s->Make(L"sf:listLabelTypes", [this] {
         return Levels([this](int) {
             return L"<sf:list-label-typeinfo sfa:ID=\"" + Id(L"SFWPListLabelTypeInfo") + L"\" sf:type=\"none\"/>";
         });
     })
        .Make(L"sf:listLabelGeometries", [this] {
            return Levels([this](int) {
                return L"<sf:list-label-geometry sfa:ID=\"" + Id(L"SFWPListLabelGeometry") +
                       L"\" sf:align=\"left\" sf:scale=\"1\" sf:offset=\"0\" sf:scale-with-text=\"true\"/>";
            });
        })
        .Make(L"sf:listLabelIndents", [this, &labels] { return ListIndents(labels); })
        .Make(L"sf:listTextIndents", [this, &texts] { return ListIndents(texts); });
    return s;
}

// A default cell style of a table: its own padded layout and text, and a fill.
ThemeStyle* CThemeModel::CellStyle(const std::wstring& x, const std::wstring& y, bool header, bool aligned) {
    ThemeStyle* text = TextStyle(L"tabular-default-" + y + L"-cell-paragraph-style-id", L"paragraph-style-default",
                                 L"GillSans", header ? 40 : 36);
    text->Set(L"sf:defaultTabStops", Real(0)).Make(L"sf:tabs", [this] { return TabsAt72(); });
    text->Set(L"sf:keepLinesTogether", Flag(true)).Set(L"sf:fontColor", White(header ? 1 : 0));
    if (aligned) text->Set(L"sf:alignment", Int(2));
    if (header) text->Make(L"sf:textShadow", [this] { return Shadow(90, 2, 2, 0.6); });
    ThemeStyle* layout =
        New(L"sf:layoutstyle", L"SFWPLayoutStyle", L"tabular-default-" + y + L"-cell-layout-style-id", L"layout-style-default");
    layout->Set(L"sf:padding", Padding(4)).Set(L"sf:verticalAlignment", Int(1));
    ThemeStyle* cell = New(L"sf:cell-style", L"SFTCellStyle", L"tabular-default-" + x + L"-cell-style-id");
    cell->Set(L"sf:opacity", Real(1))
        .Set(L"sf:SFTCellTextWrapProperty", Flag(true))
        .Set(L"sf:SFTCellStylePropertyFormatType", Int(255))
        .Make(L"sf:SFTCellStylePropertyNumberFormat", [this] { return NumberFormat(L"USD"); })
        .Make(L"sf:SFTCellStylePropertyDateTimeFormat", [this] { return DateFormat(); })
        .Make(L"sf:SFTCellStylePropertyDurationFormat", [this] { return DurationFormat(); })
        .Set(L"sf:paragraphStyle", text);
    if (header)
        cell->Make(L"sf:fill", [this] { return TexturedFill(kBlue); });
    else
        cell->Set(L"sf:fill", kNull);
    cell->Set(L"sf:layoutStyle", layout);
    m_theme[text->ident] = text;
    m_theme[layout->ident] = layout;
    m_theme[cell->ident] = cell;
    return cell;
}

// A chart series: its tiled fills, its line and its value labels.
ThemeStyle* CThemeModel::SeriesStyle(int index) {
    static const Tile tiles[6] = {kBlue, kRed, kYellow, kGreen, kGray, kPurple};
    static const double lines[6][3] = {{0.208, 0.306, 0.400}, {0.549, 0.275, 0.290}, {0.753, 0.576, 0.184},
                                       {0.227, 0.357, 0.173}, {0.271, 0.259, 0.259}, {0.322, 0.271, 0.424}};
    const std::wstring name = L"Series_" + I(index);
    ThemeStyle* s = New(L"sf:chart-series-style", L"SFCSeriesStyle", name);
    s->name = name;
    s->after = L" sf:seriesIndex=\"" + I(index) + L"\"";
    const Tile tile = tiles[index];
    for (const wchar_t* chart : {L"Column", L"Bar", L"Area", L"Pie"})
        s->Make(std::wstring(L"sf:SFC2D") + chart + L"FillProperty", [this, tile] { return TexturedFill(tile); });
    const double* c = lines[index];
    s->Make(L"sf:SFC2DLineStrokeProperty", [this, c] { return Stroke(6, Rgb(c[0], c[1], c[2]), true); });
    s->Make(L"sf:SFCSeriesValueLabelNumberFormat", [this] { return NumberFormat(L"CNY"); });
    // Value labels: white with a shadow on pies, bars and mixed charts, black
    // on areas, uncoloured on lines.
    for (const wchar_t* chart : {L"Pie", L"Line", L"Mixed", L"Bar", L"Area"}) {
        const std::wstring kind = chart;
        ThemeStyle* label = TextStyle(name + L"_SFC" + kind + L"SeriesValueParagraphStyleProperty",
                                      L"chart-paragraph-style-default", L"GillSans", kind == L"Pie" ? 24 : 20);
        if (kind == L"Pie") label->Set(L"sf:alignment", Int(2));
        if (kind == L"Pie" || kind == L"Bar" || kind == L"Mixed") {
            label->Set(L"sf:fontColor", White(1)).Make(L"sf:textShadow", [this] { return Shadow(90, 1, 3, 0.5); });
        } else if (kind == L"Area") {
            label->Set(L"sf:fontColor", White(0));
        }
        s->Set(L"sf:SFC" + kind + L"SeriesValueParagraphStyleProperty", label);
    }
    return s;
}

void CThemeModel::BuildThemeSheet() {
    std::vector<ThemeStyle*>& e = m_themeEntries;
    auto keep = [this](ThemeStyle* s) {
        m_theme[s->ident] = s;
        return s;
    };

    // Root defaults: only the size and the tab stops have values.
    ThemeStyle* paragraph = keep(New(L"sf:paragraphstyle", L"SFWPParagraphStyle", L"paragraph-style-default"));
    paragraph->name = L"Free Form";
    paragraph->Set(L"sf:defaultTabStops", Real(46));
    for (const wchar_t* p : {L"sf:tabs", L"sf:firstTopicNumber", L"sf:fontName", L"sf:alignment", L"sf:word_underline",
                             L"sf:language", L"sf:strikethru", L"sf:widowControl", L"sf:keepWithNext",
                             L"sf:paragraphRuleWidth", L"sf:lineSpacing", L"sf:paragraphRuleOffset", L"sf:superscript",
                             L"sf:keepLinesTogether"})
        paragraph->Set(p, L"");
    paragraph->Set(L"sf:paragraphStroke", kNull).Set(L"sf:firstLineIndent", L"").Set(L"sf:underlineColor", kNull);
    paragraph->Set(L"sf:atsuFontFeatures", L"").Set(L"sf:fontSize", Real(14));
    for (const wchar_t* p : {L"sf:hidden", L"sf:capitalization", L"sf:rightIndent", L"sf:leftIndent",
                             L"sf:word_strikethrough", L"sf:underline", L"sf:outline", L"sf:bold", L"sf:ligatures",
                             L"sf:tracking"})
        paragraph->Set(p, L"");
    paragraph->Set(L"sf:outlineColor", kNull);
    for (const wchar_t* p : {L"sf:textShadow", L"sf:spaceAfter", L"sf:strikethruWidth", L"sf:pageBreakBefore"})
        paragraph->Set(p, L"");
    paragraph->Set(L"sf:paragraphFill", kNull);
    for (const wchar_t* p : {L"sf:underlineWidth", L"sf:spaceBefore", L"sf:kerning"}) paragraph->Set(p, L"");
    paragraph->Set(L"sf:listStyle", kNull);
    for (const wchar_t* p : {L"sf:outlineLevel", L"sf:dropCap", L"sf:fontColor", L"sf:paragraphBorderType",
                             L"sf:italic", L"sf:hyphenate", L"sf:baselineShift"})
        paragraph->Set(p, L"");
    paragraph->Set(L"sf:textBackground", kNull).Set(L"sf:strikethruColor", kNull).Set(L"sf:followingParagraphStyle", kNull);
    e.push_back(paragraph);

    ThemeStyle* layout = keep(New(L"sf:layoutstyle", L"SFWPLayoutStyle", L"layout-style-default"));
    layout->name = L"Normal";
    layout->Set(L"sf:padding", L"").Set(L"sf:followingLayoutStyle", kNull).Set(L"sf:verticalAlignment", L"");
    layout->Set(L"sf:layoutMargins", L"").Set(L"sf:layoutParagraphStyle", kNull).Set(L"sf:columns", L"");
    layout->Set(L"sf:layoutContinuous", L"");
    e.push_back(layout);

    ThemeStyle* list = keep(ListStyle(L"list-style-default", L"", kZeros, kDefaultTextIndents));
    list->name = L"Free Form";
    e.push_back(list);

    ThemeStyle* character = keep(New(L"sf:characterstyle", L"SFWPCharacterStyle", L"character-style-null"));
    character->name = L"None";
    e.push_back(character);

    // Tables: the body cell is black GillSans 36 without fill (and without the
    // centring, as for text boxes below); header, footer
    // and grouping rows are white GillSans 40 on the blue tile.
    struct CellKind {
        const wchar_t* x;
        const wchar_t* y;
        bool header, aligned, nested;
    };
    const CellKind cells[] = {{L"body", L"body", false, false, false},
                              {L"header-row", L"header-row", true, true, false},
                              {L"header-column", L"header-col", true, true, false},
                              {L"footer-row", L"footer", true, true, false},
                              {L"grl-0", L"grl-0", true, false, true},
                              {L"grl-1", L"grl-1", true, false, false},
                              {L"grl-2", L"grl-2", true, false, false},
                              {L"grl-3", L"grl-3", true, false, false},
                              {L"grl-4", L"grl-4", true, false, true}};
    std::map<std::wstring, ThemeStyle*> cellStyles;
    for (const CellKind& c : cells) {
        ThemeStyle* cell = CellStyle(c.x, c.y, c.header, c.aligned);
        cellStyles[c.x] = cell;
        e.push_back(m_theme[L"tabular-default-" + std::wstring(c.y) + L"-cell-paragraph-style-id"]);
    }
    for (const CellKind& c : cells) {
        if (c.nested) continue;
        e.push_back(cellStyles[c.x]);
        e.push_back(m_theme[L"tabular-default-" + std::wstring(c.y) + L"-cell-layout-style-id"]);
    }
    // Vector styles: black 2 pt solid lines; the later ones share a stroke.
    const wchar_t* const vectors[] = {L"body",          L"border",        L"header-body",      L"header-border",
                                      L"header-separator", L"footer-body", L"footer-border",    L"footer-separator",
                                      L"grl-0",         L"grl-1",         L"grl-2",            L"grl-3",
                                      L"grl-4"};
    std::vector<ThemeStyle*> vectorStyles;
    auto sharedStroke = std::make_shared<std::wstring>();
    for (int i = 0; i < 13; ++i) {
        ThemeStyle* v = keep(New(L"sf:vector-style", L"SFTVectorStyle",
                                 L"tabular-default-" + std::wstring(vectors[i]) + L"-vector-style-id"));
        if (i < 7) {
            v->Make(L"sf:SFTStrokeProperty", [this, i, sharedStroke] {
                const std::wstring stroke = Stroke(2, White(0), true);
                if (i == 6) *sharedStroke = m_lastStroke;
                return stroke;
            });
        } else {
            v->Make(L"sf:SFTStrokeProperty",
                    [sharedStroke] { return L"<sf:stroke-ref sfa:IDREF=\"" + *sharedStroke + L"\"/>"; });
        }
        v->Set(L"sf:SFTBackgroundProperty", Flag(false)).Set(L"sf:opacity", Real(1));
        vectorStyles.push_back(v);
        e.push_back(v);
    }
    ThemeStyle* table = keep(New(L"sf:tabular-style", L"SFTTableStyle", L"tabular-default-style-id"));
    table->before = L" sf:tabular-style-name-internal=\"default\"";
    const wchar_t* const cellProperties[][2] = {
        {L"SFTDefaultBodyCellStyleProperty", L"body"},          {L"SFTDefaultHeaderRowCellStyleProperty", L"header-row"},
        {L"SFTDefaultHeaderColumnCellStyleProperty", L"header-column"}, {L"SFTDefaultFooterRowCellStyleProperty", L"footer-row"},
        {L"SFTDefaultGroupingRowCellStyleProperty0", L"grl-0"}, {L"SFTDefaultGroupingRowCellStyleProperty1", L"grl-1"},
        {L"SFTDefaultGroupingRowCellStyleProperty2", L"grl-2"}, {L"SFTDefaultGroupingRowCellStyleProperty3", L"grl-3"},
        {L"SFTDefaultGroupingRowCellStyleProperty4", L"grl-4"}};
    for (const auto& p : cellProperties) table->Set(std::wstring(L"sf:") + p[0], cellStyles[p[1]]);
    const wchar_t* const vectorProperties[] = {
        L"SFTDefaultBodyVectorStyleProperty",         L"SFTDefaultBorderVectorStyleProperty",
        L"SFTDefaultHeaderBodyVectorStyleProperty",   L"SFTDefaultHeaderBorderVectorStyleProperty",
        L"SFTDefaultHeaderSeparatorVectorStyleProperty", L"SFTDefaultFooterBodyVectorStyleProperty",
        L"SFTDefaultFooterBorderVectorStyleProperty", L"SFTDefaultFooterSeparatorVectorStyleProperty",
        L"SFTDefaultGroupingLevelVectorStyleProperty0", L"SFTDefaultGroupingLevelVectorStyleProperty1",
        L"SFTDefaultGroupingLevelVectorStyleProperty2", L"SFTDefaultGroupingLevelVectorStyleProperty3",
        L"SFTDefaultGroupingLevelVectorStyleProperty4"};
    for (int i = 0; i < 13; ++i) table->Set(std::wstring(L"sf:") + vectorProperties[i], vectorStyles[i]);
    table->Set(L"sf:SFTTableRowCountProperty", Int(3)).Set(L"sf:SFTTableColumnCountProperty", Int(3));
    table->Set(L"sf:SFTHeaderRowCountProperty", Int(0)).Set(L"sf:SFTHeaderColumnCountProperty", Int(0));
    table->Set(L"sf:SFTFooterRowCountProperty", Int(0));
    table->Set(L"sf:SFTHeaderRowRepeatsProperty", Flag(true)).Set(L"sf:SFTHeaderColumnRepeatsProperty", Flag(true));
    table->Set(L"sf:SFTTableBandedRowsProperty", Flag(false));
    table->Set(L"sf:SFTTableBandedCellFillProperty", Rgb(0.723, 0.733, 0.740, 0.3));
    table->Set(L"sf:SFTGroupingRowFillProperty", kNull).Set(L"sf:SFTAutoResizeProperty", Flag(false));
    table->Set(L"sf:SFTableNameDisplayProperty", Flag(false)).Set(L"sf:SFTTableBehaviorProperty", Int(1));
    table->Make(L"sf:SFTDefaultGeometryProperty", [this] {
        return L"<sf:geometry sfa:ID=\"" + Id(L"SFDAffineGeometry") + L"\">" + Box(L"naturalSize", 954, 533) +
               Box(L"size", 954, 533) + Position(35, 117) + L"</sf:geometry>";
    });
    table->Make(L"sf:shadow", [this] { return NullShadow(); }).Set(L"sf:fill", kNull).Set(L"sf:opacity", Real(1));
    table->Make(L"sf:externalTextWrap", [this] {
        return L"<sf:external-text-wrap sfa:ID=\"" + Id(L"SFWPExternalTextWrap") +
               L"\" sf:wrap-style=\"tight\" sf:floating-wrap-enabled=\"true\" sf:direction=\"both\" "
               L"sf:attachment-wrap-type=\"aligned\" sf:floating-wrap-type=\"directional\" sf:margin=\"12\" "
               L"sf:alpha-threshold=\"0.5\"/>";
    });
    e.push_back(table);
    for (const wchar_t* g : {L"grl-0", L"grl-4"}) {
        e.push_back(cellStyles[g]);
        e.push_back(m_theme[L"tabular-default-" + std::wstring(g) + L"-cell-layout-style-id"]);
    }

    // Text boxes, shapes, lines, notes and the error bubble: a graphic style
    // holding its layout, which holds its text, which holds its list.
    auto textTrio = [&](const std::wstring& prefix, const std::wstring& font, double size, ThemeStyle* listStyle,
                        const std::function<void(ThemeStyle*)>& more) {
        ThemeStyle* text = keep(TextStyle(prefix + L"ParagraphStyleID", L"paragraph-style-default", font, size));
        text->Set(L"sf:keepLinesTogether", Flag(true));
        more(text);
        if (listStyle) text->Set(L"sf:listStyle", listStyle);
        ThemeStyle* lay = keep(New(L"sf:layoutstyle", L"SFWPLayoutStyle", prefix + L"LayoutStyleID", L"layout-style-default"));
        return std::make_pair(text, lay);
    };
    auto graphic = [&](const std::wstring& ident) {
        return keep(New(L"sf:graphic-style", L"SFDGraphicStyle", ident));
    };
    auto eightProperties = [this](ThemeStyle* g, double width, bool solid, ThemeStyle* lay, const std::wstring& fill,
                                  std::function<std::wstring()> makeFill) {
        g->Make(L"sf:stroke", [this, width, solid] { return Stroke(width, White(0), solid); });
        g->Set(L"sf:tailLineEnd", kNull).Set(L"sf:blendMode", L"").Set(L"sf:filters", L"");
        if (lay) g->Set(L"sf:layoutStyle", lay);
        else g->Set(L"sf:layoutStyle", kNull);
        if (makeFill) g->Make(L"sf:fill", std::move(makeFill));
        else g->Set(L"sf:fill", fill);
        g->Set(L"sf:headLineEnd", kNull).Set(L"sf:opacity", Real(1));
    };
    auto addTrio = [&](ThemeStyle* g, ThemeStyle* lay, ThemeStyle* text, ThemeStyle* listStyle) {
        e.push_back(g);
        e.push_back(lay);
        e.push_back(text);
        if (listStyle) e.push_back(listStyle);
    };

    ThemeStyle* textboxList = keep(ListStyle(L"textboxListStyleID", L"list-style-default", kTextboxLabelIndents, kZeros));
    // The slides' text boxes and table cells derive their text from the text
    // box and body cell styles and write their alignment empty: a centred
    // value here would centre every line the page has left-aligned.
    auto textbox = textTrio(L"textbox", L"GillSans", 42, textboxList,
                            [](ThemeStyle* t) { t->Set(L"sf:fontColor", White(0)); });
    textbox.second->Set(L"sf:padding", Padding(4)).Set(L"sf:verticalAlignment", Int(1)).Set(L"sf:layoutParagraphStyle", textbox.first);
    ThemeStyle* textboxGraphic = graphic(L"textboxStyleID");
    eightProperties(textboxGraphic, 1, false, textbox.second, kNull, nullptr);
    addTrio(textboxGraphic, textbox.second, textbox.first, textboxList);

    ThemeStyle* shapeList = keep(ListStyle(L"shapeListStyleID", L"list-style-default", kTextboxLabelIndents, kZeros));
    auto shape = textTrio(L"shape", L"GillSans", 40, shapeList, [this](ThemeStyle* t) {
        t->Set(L"sf:fontColor", White(1)).Set(L"sf:alignment", Int(2));
        t->Make(L"sf:textShadow", [this] { return Shadow(90, 1, 3, 0.5); });
    });
    shape.second->Set(L"sf:padding", Padding(4)).Set(L"sf:verticalAlignment", Int(1)).Set(L"sf:layoutParagraphStyle", shape.first);
    ThemeStyle* shapeGraphic = graphic(L"shapeStyleID");
    eightProperties(shapeGraphic, 2, true, shape.second, L"", [this] { return TexturedFill(kBlue); });
    addTrio(shapeGraphic, shape.second, shape.first, shapeList);

    ThemeStyle* lineList = keep(New(L"sf:liststyle", L"SFWPListStyle", L"lineListStyleID", L"list-style-default"));
    auto line = textTrio(L"line", L"GillSans", 42, lineList, [](ThemeStyle* t) {
        t->Set(L"sf:fontColor", White(0)).Set(L"sf:alignment", Int(2));
    });
    line.second->Set(L"sf:padding", Padding(4)).Set(L"sf:verticalAlignment", Int(1)).Set(L"sf:layoutParagraphStyle", line.first);
    ThemeStyle* lineGraphic = graphic(L"lineStyleID");
    eightProperties(lineGraphic, 3, true, line.second, kNull, nullptr);
    addTrio(lineGraphic, line.second, line.first, lineList);

    ThemeStyle* noteList = keep(ListStyle(L"stickyNoteListStyleID", L"list-style-default", kZeros, kDefaultTextIndents));
    auto note = textTrio(L"stickyNote", L"MarkerFelt-Thin", 16, noteList,
                         [](ThemeStyle* t) { t->Set(L"sf:fontColor", White(0.2)); });
    note.second->Set(L"sf:padding", Padding(20)).Set(L"sf:layoutParagraphStyle", note.first);
    ThemeStyle* noteGraphic = graphic(L"stickyNoteStyleID");
    noteGraphic->Make(L"sf:stroke", [this] { return Stroke(1, White(0), false); });
    noteGraphic->Make(L"sf:filters", [this] { return DropShadowFilter(); });
    noteGraphic->Set(L"sf:layoutStyle", note.second).Set(L"sf:fill", Rgb(0.980, 0.941, 0.529)).Set(L"sf:opacity", Real(1));
    addTrio(noteGraphic, note.second, note.first, noteList);

    for (const wchar_t* ident : {L"webStyleID", L"imageStyleID", L"quicktimeStyleID"}) {
        ThemeStyle* g = graphic(ident);
        eightProperties(g, 1, false, nullptr, kNull, nullptr);
        e.push_back(g);
    }

    ThemeStyle* errorList = keep(New(L"sf:liststyle", L"SFWPListStyle", L"kSFTErrorWarningListStyleID", L"list-style-default"));
    auto error = textTrio(L"kSFTErrorWarning", L"LucidaGrande", 11, errorList, [](ThemeStyle*) {});
    error.second->Set(L"sf:layoutParagraphStyle", error.first);
    ThemeStyle* bubble = graphic(L"kSFTErrorWarningBubbleStyleID");
    bubble->Make(L"sf:stroke", [this] { return Stroke(1, White(0.753), true); });
    bubble->Make(L"sf:filters", [this] { return DropShadowFilter(); });
    bubble->Set(L"sf:layoutStyle", error.second);
    bubble->Make(L"sf:fill", [this] {
        std::wstring stops;
        for (double at : {0.0, 1.0})
            stops += L"<sf:gradient-stop sfa:ID=\"" + Id(L"SFRGradientStop") + L"\" sf:fraction=\"" + F(at) + L"\">" +
                     White(at == 0 ? 1 : 0.85) + L"</sf:gradient-stop>";
        return L"<sf:angle-gradient sfa:ID=\"" + Id(L"SFRAngleGradient") + L"\" sf:opacity=\"1\" sf:type=\"linear\" "
               L"sf:angle=\"90\"><sf:stops sfa:ID=\"" + Id(L"NSMutableArray") + L"\">" + stops + L"</sf:stops></sf:angle-gradient>";
    });
    bubble->Set(L"sf:opacity", Real(1));
    e.push_back(bubble);
    e.push_back(error.second);
    e.push_back(error.first);
    e.push_back(errorList);

    ThemeStyle* notes = keep(TextStyle(L"slideNotesParagraphStyleID", L"paragraph-style-default", L"LucidaGrande", 22));
    notes->Set(L"sf:keepLinesTogether", Flag(true));
    e.push_back(notes);

    ThemeStyle* connection = keep(New(L"sf:connection-style", L"SFDConnectionLineStyle", L"connectionLineID"));
    connection->Make(L"sf:stroke", [this] { return Stroke(3, White(0), true); });
    connection->Set(L"sf:headOffset", Real(0)).Set(L"sf:tailOffset", Real(0)).Set(L"sf:opacity", Real(1));
    e.push_back(connection);

    // Charts: the chart text default, the series and the chart style.
    ThemeStyle* chartText = keep(New(L"sf:paragraphstyle", L"SFWPParagraphStyle", L"chart-paragraph-style-default"));
    for (const wchar_t* p : {L"sf:defaultTabStops", L"sf:tabs", L"sf:fontName", L"sf:alignment", L"sf:showInTOC",
                             L"sf:decimalTab", L"sf:tocStyle", L"sf:fontSize", L"sf:fontColor", L"sf:bold",
                             L"sf:italic"})
        chartText->Set(p, L"");
    chartText->Set(L"sf:keepLinesTogether", Flag(true));
    e.push_back(chartText);
    std::vector<ThemeStyle*> series;
    for (int i = 0; i < 6; ++i) series.push_back(keep(SeriesStyle(i)));
    for (int i : {0, 1, 3, 4}) {
        e.push_back(series[i]);
        for (const Property& p : series[i]->properties)
            if (p.style) e.push_back(p.style);
    }
    ThemeStyle* chart = keep(New(L"sf:chart-style", L"SFCChartStyle", L"chart-style-default"));
    std::vector<ThemeStyle*> chartLabels;
    for (const wchar_t* p : {L"SFCChartTitleParagraphStyleProperty", L"SFCLegendParagraphStyleProperty",
                             L"SFCCategoryAxisParagraphStyleProperty", L"SFCCategoryAxisTitleParagraphStyleProperty",
                             L"SFCValueAxisParagraphStyleProperty", L"SFCValueAxisTitleParagraphStyleProperty",
                             L"SFCValueAxisY2ParagraphStyleProperty", L"SFCValueAxisY2TitleParagraphStyleProperty",
                             L"SFCTrendlineEquationParagraphStyleProperty",
                             L"SFCTrendlineRSquaredParagraphStyleProperty"}) {
        const std::wstring ident = p;
        ThemeStyle* label = keep(TextStyle(ident, L"chart-paragraph-style-default", L"GillSans",
                                           ident == L"SFCLegendParagraphStyleProperty" ? 26 : 24));
        label->Set(L"sf:fontColor", White(0));
        chart->Set(L"sf:" + ident, label);
        chartLabels.push_back(label);
    }
    chart->Set(L"sf:SFCChartDefaultSeriesCountProperty", Int(6)).Set(L"sf:SFCChartNewSeriesCountProperty", Int(2));
    chart->Set(L"sf:SFC2DInterSetGapProperty", Real(40)).Set(L"sf:SFC2DInterBarGapProperty", Real(0));
    chart->Make(L"sf:SFC3DSceneRotationProperty", [this] {
        return L"<sf:vector3 sfa:ID=\"" + Id(L"SFC3DVector") + L"\" sf:x=\"18.5\" sf:y=\"-18.125\" sf:z=\"0\"/>";
    });
    chart->Set(L"sf:SFC3DLightingPackageProperty", String(L"Soft Light"));
    chart->Set(L"sf:SFC3DMaterialPackageProperty", String(L"Default"));
    chart->Set(L"sf:SFC3DFloorProperty", Flag(false)).Set(L"sf:SFC3DReflectionsProperty", Flag(false));
    chart->Set(L"sf:SFCChartTitleVisibleProperty", Flag(false)).Set(L"sf:SFCLegendPositionProperty", Int(1));
    chart->Make(L"sf:SFCChartDefaultBoundsProperty", [this] {
        return L"<sf:geometry sfa:ID=\"" + Id(L"SFDAffineGeometry") + L"\">" + Box(L"size", 395, 340) + Position(529, 304) +
               L"</sf:geometry>";
    });
    chart->Make(L"sf:SFCLegendDefaultBoundsProperty", [this] {
        return L"<sf:geometry sfa:ID=\"" + Id(L"SFDAffineGeometry") + L"\">" + Box(L"size", 395, 31) + Position(529, 241) +
               L"</sf:geometry>";
    });
    chart->Set(L"sf:SFCValueAxisStepsProperty", Int(4));
    for (int i = 0; i < 6; ++i) chart->Set(L"sf:Series_" + I(i), series[i]);
    e.push_back(chart);
    for (ThemeStyle* label : chartLabels) e.push_back(label);
    for (int i : {2, 5}) {
        e.push_back(series[i]);
        for (const Property& p : series[i]->properties)
            if (p.style) e.push_back(p.style);
    }
}

// How the masters differ (k = 0 to 13).
struct MasterKind {
    const wchar_t* name;
    bool titleShown, bodyShown;
    Rect title, body, object;
    const wchar_t* thumbnail;
};
const MasterKind kMasters[14] = {
    {L"Bullets", false, true, {824, 192, 100, 20}, {824, 568, 100, 100}, {395, 403, 529, 182}, L"0"},
    {L"Title &amp; Bullets", true, true, {824, 192, 100, 20}, {824, 450, 100, 218}, {395, 403, 529, 241}, L"4"},
    {L"Title - Center", true, false, {824, 300, 100, 234}, {824, 186, 100, 542}, {727, 449, 148, 235}, L"14"},
    {L"Title &amp; Subtitle", true, true, {824, 260, 100, 129}, {824, 89, 100, 396}, {727, 449, 148, 235}, L"3"},
    {L"Photo - Horizontal", true, false, {824, 134, 100, 580}, {824, 48, 100, 720}, {727, 449, 148, 235}, L"15"},
    {L"Photo - Horizontal Reflection", true, false, {824, 134, 100, 580}, {824, 48, 100, 720}, {727, 449, 148, 235}, L"16"},
    {L"Photo - Vertical", true, true, {462, 260, 50, 111}, {462, 260, 50, 377}, {395, 403, 529, 241}, L"17"},
    {L"Photo - Vertical Reflection", true, true, {462, 260, 50, 111}, {462, 260, 50, 377}, {395, 403, 529, 241}, L"18"},
    {L"Title - Top", true, false, {824, 192, 100, 20}, {824, 450, 100, 218}, {727, 449, 148, 235}, L"13"},
    {L"Blank", false, false, {824, 192, 100, 20}, {824, 450, 100, 218}, {825, 569, 99, 99}, L"12"},
    {L"Title &amp; Bullets - Left", true, true, {824, 192, 100, 20}, {397, 450, 100, 218}, {395, 403, 529, 241}, L"20"},
    {L"Title &amp; Bullets - 2 Column", true, true, {824, 192, 100, 20}, {824, 450, 100, 218}, {395, 403, 529, 241}, L"11"},
    {L"Title &amp; Bullets - Right", true, true, {824, 192, 100, 20}, {312, 450, 612, 218}, {395, 403, 132, 241}, L"21"},
    {L"Title, Bullets &amp; Photo", true, true, {824, 192, 100, 20}, {397, 450, 100, 218}, {395, 403, 529, 241}, L"19"},
};

// Alignment guides: horizontal offsets, then vertical ones.
struct Guides {
    std::vector<int> horizontal, vertical;
};
Guides MasterGuides(int k) {
    switch (k) {
        case 1: case 8: case 11: return {{116, 443}, {}};
        case 3: return {{259, 441}, {}};
        case 4: case 5: return {{309, 647}, {}};
        case 6: case 7: return {{241, 507}, {281, 727}};
        case 10: case 13: return {{116, 443}, {299, 727}};
        case 12: return {{116, 443}, {330, 768}};
        default: return {};
    }
}

// The photo of a photo master: picture, natural size, geometry, crop box and placeholder size.
struct Photo {
    const wchar_t* picture;
    double naturalW, naturalH;
    Rect geometry, crop;
    const wchar_t* geometryH;  // written as given: more digits than the float form keeps
    const wchar_t* placeholderW;
    const wchar_t* placeholderH;
};
const Photo* MasterPhoto(int k) {
    static const Photo girls = {L"Happy Girls.jpg", 914, 567, {640, 397.02407836914062, 192, 129},
                                {640, 359, 192, 129}, L"397.02407836914062", L"639.32037353515625", L"359.61770629882812"};
    static const Photo snowcone = {L"Girl and Snowcone.jpg", 509, 764, {332, 498.32614135742188, 561, 127},
                                   {332, 443, 561, 155}, L"498.32614135742188", L"332.25", L"443"};
    static const Photo snowconeSmall = {L"Girl and Snowcone.jpg", 509, 764, {323, 484.81729125976562, 565, 200},
                                        {323, 431, 565, 227}, L"484.81729125976562", L"323.25", L"431"};
    switch (k) {
        case 4: case 5: return &girls;
        case 6: case 7: return &snowcone;
        case 13: return &snowconeSmall;
        default: return nullptr;
    }
}

bool Bulleted(int k) { return k <= 1 || k >= 8; }


std::wstring CThemeModel::Media(int k, ThemeStyle* mediaStyle) {
    const Photo* p = MasterPhoto(k);
    const Rect& g = p->geometry;
    const Rect& c = p->crop;
    const std::wstring picture = std::wstring(L"Shared/") + p->picture;
    return L"<sf:media sfa:ID=\"" + Id(L"SFDImageInfoDowngrader") +
           L"\" sf:placeholder=\"true\" key:inheritance=\"prototype\" key:tag=\"Media\"><sf:geometry sfa:ID=\"" +
           Id(L"SFDAffineGeometry") + L"\" sf:aspectRatioLocked=\"true\">" + Box(L"naturalSize", p->naturalW, p->naturalH) +
           L"<sf:size sfa:w=\"" + F(g.w) + L"\" sfa:h=\"" + p->geometryH + L"\"/>" + Position(g.x, g.y) + L"</sf:geometry><sf:style>" +
           Write(mediaStyle) + L"</sf:style><sf:placeholder-size sfa:w=\"" + p->placeholderW + L"\" sfa:h=\"" +
           p->placeholderH + L"\"/><sf:masking-shape-path-source><sf:bezier-path sfa:ID=\"" + Id(L"SFDBezierPathSource") +
           L"\"><sf:bezier sfa:ID=\"" + Id(L"NSBezierPath") + L"\" sfa:path=\"M 0 0 L " + F(c.w) + L" 0 L " + F(c.w) +
           L" " + F(c.h) + L" L 0 " + F(c.h) + L" Z M 0 0\"/></sf:bezier-path></sf:masking-shape-path-source>"
           L"<sf:crop-geometry><sf:geometry sfa:ID=\"" + Id(L"SFDAffineGeometry") + L"\">" + Box(L"naturalSize", c.w, c.h) +
           Box(L"size", c.w, c.h) + Position(c.x, c.y) + L"</sf:geometry></sf:crop-geometry><sf:content>"
           L"<sf:image-media sfa:ID=\"" + Id(L"SFDImageMedia") + L"\"><sf:filtered-image sfa:ID=\"" +
           Id(L"SFRFilteredImage") + L"\"><sf:unfiltered sfa:ID=\"" + Id(L"SFRImageBinary") + L"\">" +
           Box(L"size", p->naturalW, p->naturalH) + L"<sf:data sfa:ID=\"" + Id(L"SFEData") + L"\" sf:path=\"" + picture +
           L"\" sf:displayname=\"" + p->picture + L"\" sf:resource-type=\"1\"/></sf:unfiltered></sf:filtered-image>"
           L"</sf:image-media></sf:content></sf:media>";
}

std::wstring CThemeModel::MasterSheet(int k, ThemeStyle*& slideStyle, ThemeStyle* (&placeholders)[4],
                                      ThemeStyle*& media) {
    std::vector<ThemeStyle*> e;
    auto restate = [&](const std::wstring& ident) {
        const ThemeStyle* base = m_theme.at(ident);
        const std::wstring kind = base->id.substr(0, base->id.rfind(L'-'));
        e.push_back(New(base->element, kind, ident, ident));
    };
    for (const wchar_t* x : {L"body", L"border", L"header-body", L"header-border", L"header-separator", L"footer-body",
                             L"footer-border", L"footer-separator", L"grl-0", L"grl-1", L"grl-2", L"grl-3", L"grl-4"})
        restate(L"tabular-default-" + std::wstring(x) + L"-vector-style-id");
    for (const wchar_t* x : {L"header-column", L"header-row", L"body", L"footer-row", L"grl-0", L"grl-1", L"grl-2",
                             L"grl-3", L"grl-4"})
        restate(L"tabular-default-" + std::wstring(x) + L"-cell-style-id");
    restate(L"tabular-default-style-id");
    const wchar_t* const cellY[] = {L"header-col", L"header-row", L"body", L"footer", L"grl-0",
                                    L"grl-1",      L"grl-2",      L"grl-3", L"grl-4"};
    for (const wchar_t* y : cellY) restate(L"tabular-default-" + std::wstring(y) + L"-cell-paragraph-style-id");
    for (const wchar_t* y : cellY) restate(L"tabular-default-" + std::wstring(y) + L"-cell-layout-style-id");
    for (const wchar_t* x : {L"textbox", L"shape", L"stickyNote"}) {
        restate(std::wstring(x) + L"ParagraphStyleID");
        restate(std::wstring(x) + L"LayoutStyleID");
        restate(std::wstring(x) + L"StyleID");
    }

    // The master's own defaults.
    ThemeStyle* paragraph = New(L"sf:paragraphstyle", L"SFWPParagraphStyle", L"paragraph-style-default");
    paragraph->name = L"Free Form";
    paragraph->Set(L"sf:defaultTabStops", Real(46)).Set(L"sf:fontSize", Real(14));
    ThemeStyle* chartText = New(L"sf:paragraphstyle", L"SFWPParagraphStyle", L"chart-paragraph-style-default");
    chartText->Set(L"sf:keepLinesTogether", Flag(true));
    ThemeStyle* layout = New(L"sf:layoutstyle", L"SFWPLayoutStyle", L"layout-style-default");
    layout->name = L"Normal";
    ThemeStyle* characterNull = New(L"sf:characterstyle", L"SFWPCharacterStyle", L"character-style-null");
    characterNull->name = L"None";
    ThemeStyle* characterDefault = New(L"sf:characterstyle", L"SFWPCharacterStyle", L"character-style-default");
    characterDefault->name = L"Normal";
    characterDefault->Set(L"sf:fontSize", Real(14));
    ThemeStyle* list = ListStyle(L"list-style-default", L"", kZeros, kDefaultTextIndents);
    list->name = L"Free Form";

    // The headline list: bullets from level 2 on the bulleted masters.
    const bool bulleted = Bulleted(k);
    ThemeStyle* headline = New(L"sf:liststyle", L"SFWPListStyle", L"headlineListStyleID");
    ThemeStyle* bulletCharacter = nullptr;
    static const double bulletLabels[9] = {0, 25, 60, 95, 130, 165, 193, 221, 249};
    static const double plainLabels[9] = {0, 0, 0, 0, 0, 0, 28, 56, 84};
    static const double bulletTexts[9] = {0, 45, 45, 45, 45, 45, 45, 45, 45};
    static const double narrowTexts[9] = {0, 38.94653, 38.94653, 38.94653, 38.94653, 38.94653, 38.94653, 38.94653, 38.94653};
    if (bulleted) {
        bulletCharacter = New(L"sf:characterstyle", L"SFWPCharacterStyle", L"", L"character-style-null");
        bulletCharacter->Set(L"sf:fontSize", Real(70));
        headline->Make(L"sf:listLabelTypes", [this, bulletCharacter] {
            return Levels([this, bulletCharacter](int level) {
                const std::wstring id = Id(L"SFWPListLabelTypeInfo");
                if (level == 0) return L"<sf:list-label-typeinfo sfa:ID=\"" + id + L"\" sf:type=\"none\"/>";
                return L"<sf:list-label-typeinfo sfa:ID=\"" + id + L"\" sf:type=\"text\"><sf:text-label sfa:ID=\"" +
                       Id(L"SFWPTextLabelFormat") + L"\" sf:type=\"bullet\" sf:format=\"&#x2022;\"><sf:label-style>" +
                       Write(bulletCharacter) + L"</sf:label-style></sf:text-label></sf:list-label-typeinfo>";
            });
        });
        headline->Make(L"sf:listLabelGeometries", [this] {
            return Levels([this](int level) {
                return L"<sf:list-label-geometry sfa:ID=\"" + Id(L"SFWPListLabelGeometry") + L"\" sf:align=\"left\" sf:scale=\"" +
                       (level == 0 ? L"1" : L"1.7100000381469727") + L"\" sf:offset=\"0\" sf:scale-with-text=\"true\"/>";
            });
        });
        headline->Make(L"sf:listLabelIndents", [this] { return ListIndents(bulletLabels); });
        headline->Make(L"sf:listTextIndents", [this, k] { return ListIndents(k >= 10 ? narrowTexts : bulletTexts); });
    } else {
        headline->Make(L"sf:listLabelTypes", [this] {
            return Levels([this](int) {
                return L"<sf:list-label-typeinfo sfa:ID=\"" + Id(L"SFWPListLabelTypeInfo") + L"\" sf:type=\"none\"/>";
            });
        });
        headline->Make(L"sf:listLabelIndents", [this] { return ListIndents(plainLabels); });
        headline->Make(L"sf:listTextIndents", [this] { return ListIndents(kZeros); });
    }

    // Title and levels.
    const bool photoVertical = k == 6 || k == 7;
    auto placeholderText = [&](const std::wstring& ident, double size) {
        ThemeStyle* t = TextStyle(ident, L"paragraph-style-default", L"GillSans", size);
        t->Set(L"sf:fontColor", White(0));
        return t;
    };
    ThemeStyle* title = placeholderText(L"titleHeadlineParagraphStyleID", photoVertical ? 70 : 84);
    title->Set(L"sf:alignment", Int(2)).Set(L"sf:keepLinesTogether", Flag(true)).Set(L"sf:listStyle", headline);
    std::vector<ThemeStyle*> levels;
    for (int level = 1; level <= 5; ++level) {
        double size = 36, space = 0;
        if (k == 0) size = 42, space = 48;
        else if (k == 1 || k == 8 || k == 9) size = 42, space = 24;
        else if (k >= 10) size = 32, space = 38;
        else if (photoVertical) size = 34;
        ThemeStyle* t = placeholderText(L"level" + I(level) + L"HeadlineParagraphStyleID", size);
        if (space > 0) t->Set(L"sf:spaceBefore", Real(space)).Set(L"sf:spaceAfter", Real(space));
        else t->Set(L"sf:alignment", Int(2));
        t->Set(L"sf:listStyle", headline);
        levels.push_back(t);
    }
    ThemeStyle* objectText = placeholderText(L"kBGObjectPlaceholderParagraphStyleID", 40);
    objectText->Set(L"sf:alignment", Int(2));
    ThemeStyle* numberText = placeholderText(L"kBGSlideNumberPlaceholderParagraphStyleID", 18);
    numberText->Set(L"sf:alignment", Int(2));

    // Placeholder layouts and styles, in the order of their numbers 4k to 4k + 3.
    auto placeholderLayout = [&](const std::wstring& ident, ThemeStyle* text, int alignment) {
        ThemeStyle* l = New(L"sf:layoutstyle", L"SFWPLayoutStyle", ident, L"layout-style-default");
        l->Set(L"sf:padding", Padding(4));
        if (alignment) l->Set(L"sf:verticalAlignment", Int(alignment));
        l->Set(L"sf:layoutParagraphStyle", text);
        return l;
    };
    const bool bodyAligned = k <= 1 || k == 8 || k == 9 || k == 10 || k == 12 || k == 13;
    ThemeStyle* titleLayout =
        placeholderLayout(L"titlePlaceholderLayoutStyleID", title, (k == 3 || photoVertical) ? 2 : 1);
    ThemeStyle* bodyLayout = placeholderLayout(L"bodyPlaceholderLayoutStyleID", levels[0], bodyAligned ? 1 : 0);
    ThemeStyle* objectLayout = placeholderLayout(L"kBGObjectPlaceholderLayoutStyleID", objectText, k == 3 ? 2 : 1);
    ThemeStyle* numberLayout = placeholderLayout(L"kBGSlideNumberPlaceholderLayoutStyleID", numberText, 1);
    const MasterKind& m = kMasters[k];
    const Rect numberBox = {27, 29, 498, 729};
    struct PlaceholderKind {
        const wchar_t* ident;
        Rect box;
        ThemeStyle* layout;
        int verticalAlignment;
    };
    const PlaceholderKind kinds[4] = {{L"titlePlaceholderStyleID", m.title, titleLayout, 0},
                                      {L"slideNumberPlaceholderStyleID", numberBox, numberLayout, 2},
                                      {L"objectPlaceholderStyleID", m.object, objectLayout, 1},
                                      {L"bodyPlaceholderStyleID", m.body, bodyLayout, 0}};
    for (int i = 0; i < 4; ++i) {
        const PlaceholderKind& p = kinds[i];
        ThemeStyle* s = New(L"sf:placeholder-style", L"BGPlaceholderStyle", p.ident);
        s->before = L" sfa:sfclass=\"\"";
        const Rect box = p.box;
        s->Make(L"sf:geometry", [this, box] {
            return L"<sf:geometry sfa:ID=\"" + Id(L"SFDAffineGeometry") + L"\" sf:sizesLocked=\"true\">" +
                   Box(L"naturalSize", box.w, box.h) + Box(L"size", box.w, box.h) + Position(box.x, box.y) + L"</sf:geometry>";
        });
        s->Set(L"sf:layoutStyle", p.layout).Set(L"sf:opacity", Real(1)).Set(L"sf:fill", kNull);
        s->Make(L"sf:shadow", [this] { return NullShadow(); });
        s->Make(L"sf:stroke", [this] { return Stroke(1, White(0), false); });
        if (p.verticalAlignment) s->Set(L"sf:verticalAlignment", Int(p.verticalAlignment));
        placeholders[i] = s;
    }
    slideStyle = New(L"sf:slide-style", L"BGSlideStyle", L"slideStyleID");
    slideStyle->before = L" sfa:sfclass=\"\"";
    slideStyle->Set(L"sf:titlePlaceholderVisibility", Flag(m.titleShown));
    slideStyle->Set(L"sf:bodyPlaceholderVisibility", Flag(m.bodyShown));
    slideStyle->Set(L"sf:objectPlaceholderVisibility", Flag(false));
    slideStyle->Set(L"sf:slideNumberPlaceholderVisibility", Flag(false));
    slideStyle->Set(L"sf:fill", White(1));
    slideStyle->Make(L"sf:transition", [this] {
        return L"<sf:transition-attributes sfa:ID=\"" + Id(L"BGTransitionAttributes") +
               L"\" key:type=\"none\"><key:animationAuto>" + Flag(false) + L"</key:animationAuto><key:animationDelay>" +
               Real(0) + L"</key:animationDelay></sf:transition-attributes>";
    });
    slideStyle->Set(L"sf:animationAutoPlay", Flag(false));
    slideStyle->Set(L"sf:animationDuration", L"<sf:decimal-number sfa:number=\"1\" sfa:type=\"d\"/>");
    slideStyle->Set(L"sf:animationDelay", L"<sf:decimal-number sfa:number=\"0\" sfa:type=\"d\"/>");

    // The sheet: the defaults first, so every style comes before its users.
    std::vector<ThemeStyle*> front = {paragraph, chartText, layout, list, characterNull, characterDefault, headline,
                                      title};
    for (ThemeStyle* t : levels) front.push_back(t);
    for (ThemeStyle* t : {objectText, numberText, titleLayout, bodyLayout, objectLayout, numberLayout}) front.push_back(t);
    for (ThemeStyle* p : placeholders) front.push_back(p);
    front.push_back(slideStyle);
    e.insert(e.begin(), front.begin(), front.end());
    if (MasterPhoto(k)) {
        media = New(L"sf:graphic-style", L"SFDGraphicStyle", L"Media", L"imageStyleID");
        e.push_back(media);
    }
    if (k == 5 || k == 7) {
        ThemeStyle* image = New(L"sf:graphic-style", L"SFDGraphicStyle", L"imageStyleID", L"imageStyleID");
        image->Make(L"sf:filters", [this] {
            return L"<sf:array sfa:ID=\"" + Id(L"NSArray") + L"\"><sf:core-image-filter-info sfa:ID=\"" +
                   Id(L"SFRCIFilterInfo") + L"\"><sf:core-image-filter-descriptor sfa:ID=\"" +
                   Id(L"SFRCIFilterDescriptor") + L"\" sf:filterClassName=\"SFIUReflection\"/></sf:core-image-filter-info>"
                   L"</sf:array>";
        });
        e.push_back(image);
    }
    std::vector<ThemeStyle*> anon;
    if (bulletCharacter) anon.push_back(bulletCharacter);
    return Sheet(e, anon);
}

std::wstring CThemeModel::Master(int k) {
    const MasterKind& m = kMasters[k];
    const std::wstring n = I(k);
    ThemeStyle* slideStyle = nullptr;
    ThemeStyle* placeholders[4] = {};
    ThemeStyle* media = nullptr;
    std::wstring text = L"<key:master-slide sfa:ID=\"BGMasterSlide-" + n + L"\" key:name=\"" + m.name +
                        L"\"><key:stylesheet sfa:ID=\"SFSStylesheet-" + I(k + 1) + L"\">";
    text += MasterSheet(k, slideStyle, placeholders, media);
    text += L"<sf:parent-ref sfa:IDREF=\"SFSStylesheet-0\"/></key:stylesheet>";
    text += L"<key:style-ref sfa:IDREF=\"" + slideStyle->id + L"\"/>";
    const wchar_t* const elements[4] = {L"key:title-placeholder", L"key:body-placeholder", L"key:object-placeholder",
                                        L"key:slide-number-placeholder"};
    const wchar_t* const kinds[4] = {L"BGTitlePlaceholderInfo-", L"BGBodyPlaceholderInfo-", L"BGObjectPlaceholderInfo-",
                                     L"BGSlideNumberPlaceholderInfo-"};
    const int styleOf[4] = {0, 3, 2, 1};  // title 4k, body 4k + 3, object 4k + 2, number 4k + 1
    for (int i = 0; i < 4; ++i)
        text += L"<" + std::wstring(elements[i]) + L" sfa:ID=\"" + kinds[i] + n + L"\"><sf:style>" +
                Write(placeholders[styleOf[i]]) + L"</sf:style></" + elements[i] + L">";
    std::wstring drawables;
    if (m.titleShown) drawables += L"<sf:title-placeholder-ref sfa:IDREF=\"BGTitlePlaceholderInfo-" + n + L"\"/>";
    if (m.bodyShown) drawables += L"<sf:body-placeholder-ref sfa:IDREF=\"BGBodyPlaceholderInfo-" + n + L"\"/>";
    std::wstring guides;
    const Guides g = MasterGuides(k);
    for (int offset : g.horizontal)
        guides += L"<sf:alignment-guide sfa:ID=\"" + Id(L"SFDAlignmentGuideInfo") +
                  L"\" sf:orientation=\"horizontal\" sf:offset=\"" + I(offset) + L"\"/>";
    for (int offset : g.vertical)
        guides += L"<sf:alignment-guide sfa:ID=\"" + Id(L"SFDAlignmentGuideInfo") +
                  L"\" sf:orientation=\"vertical\" sf:offset=\"" + I(offset) + L"\"/>";
    auto element = [](const std::wstring& name, const std::wstring& id, const std::wstring& content) {
        return content.empty() ? L"<" + name + L" sfa:ID=\"" + id + L"\"/>"
                               : L"<" + name + L" sfa:ID=\"" + id + L"\">" + content + L"</" + name + L">";
    };
    text += L"<key:page sfa:ID=\"SFDPageInfo-" + n + L"\"><sf:geometry sfa:ID=\"" + Id(L"SFDAffineGeometry") +
            L"\" sf:sizesLocked=\"true\">" + Box(L"naturalSize", 0, 0) + Box(L"size", 0, 0) + Position(0, 0) +
            L"</sf:geometry><sf:layers sfa:ID=\"" + Id(L"NSMutableArray") + L"\">";
    text += L"<sf:layer sfa:ID=\"SFDLayerInfo-" + I(2 * k) + L"\">" +
            element(L"sf:type", Id(L"NSArray"), String(L"BGMasterSlideLayer")) +
            element(L"sf:drawables", Id(L"NSMutableArray"), drawables) +
            element(L"sf:guides", Id(L"NSMutableSet"), guides) + L"</sf:layer>";
    const std::wstring photo = media ? Media(k, media) : L"";
    text += L"<sf:layer sfa:ID=\"SFDLayerInfo-" + I(2 * k + 1) + L"\">" +
            element(L"sf:type", Id(L"NSArray"), String(L"BGMasterSlidePrototypeLayer")) +
            element(L"sf:drawables", Id(L"NSMutableArray"), photo) + element(L"sf:guides", Id(L"NSMutableSet"), L"") +
            L"</sf:layer></sf:layers></key:page>";
    const std::wstring thumb = std::wstring(L"thumbs/mt0-") + m.thumbnail + L".jpg";
    text += L"<key:thumbnails sfa:ID=\"" + Id(L"NSMutableArray") + L"\"><key:binary sfa:ID=\"" + Id(L"SFRImageBinary") +
            L"\">" + Box(L"size", 60, 45) + L"<sf:data sfa:ID=\"" + Id(L"SFEData") + L"\" sf:path=\"" + thumb +
            L"\" sf:displayname=\"thumbs/mt0-" + n +
            L".jpg\" sf:hfs-type=\"1246774599\" sf:delay-archiving=\"true\" sf:sharable=\"false\"/></key:binary>"
            L"</key:thumbnails>";
    text += L"<key:events sfa:ID=\"" + Id(L"NSMutableArray") + L"\"/><key:sticky-notes sfa:ID=\"" + Id(L"NSMutableArray") +
            L"\"/><key:build-chunks sfa:ID=\"" + Id(L"NSMutableArray") + L"\"/>";
    return text + L"</key:master-slide>";
}

void CThemeModel::AppendText(std::wstring& text) {
    // The ids of the masters' own objects follow k: reserve them from the counters.
    for (int k = 0; k < 14; ++k) {
        m_reserved.insert(L"SFSStylesheet-" + I(k + 1));
        m_reserved.insert(L"SFDLayerInfo-" + I(2 * k));
        m_reserved.insert(L"SFDLayerInfo-" + I(2 * k + 1));
    }
    m_reserved.insert(L"SFSStylesheet-0");
    BuildThemeSheet();
    text.reserve(text.size() + (1u << 20));  // the theme is over half a million characters
    text += L"<key:stylesheet sfa:ID=\"SFSStylesheet-0\">";
    Sheet(text, m_themeEntries, {});
    text += L"</key:stylesheet><key:master-slides sfa:ID=\"NSMutableArray-42\">";
    for (int k = 0; k < 14; ++k) text += Master(k);
    text += L"</key:master-slides></key:theme></key:theme-list><key:master-order sfa:ID=\"NSMutableArray-199\">";
    for (int k : {3, 1, 11, 0, 9, 8, 2, 4, 5, 6, 7, 13, 10, 12})
        text += L"<key:master-slide-ref sfa:IDREF=\"BGMasterSlide-" + I(k) + L"\"/>";
    text += L"</key:master-order>";
}

}  // namespace

std::wstring CKeynoeteHelper::GetThemeDefaultStr(float width, float height) const {
    std::wstring text = L"<key:theme-list sfa:ID=\"NSMutableArray-0\"><key:theme sfa:ID=\"BGTheme-0\" key:name=\"Theme\" "
           L"key:group-uuid=\"2633E368-B891-452E-BDE3-9B68008B2C68\" key:decimal-tab=\".\"><key:size sfa:w=\"" +
           nsIWork::CXmlHelper::ConvertValueToWStrByWStream(width) + L"\" sfa:h=\"" +
           nsIWork::CXmlHelper::ConvertValueToWStrByWStream(height) + L"\"/>";
    CThemeModel().AppendText(text);
    return text;
}

}  // namespace nsKeynoteWriter
