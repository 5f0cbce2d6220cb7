/*
 * Turns a page model into JSON text by appending to one string, with no tree of JSON values in
 * between. AppendPageJson writes the page's outer object and hands the parts to CWriter, whose
 * Node, List and Table call one another to walk nested flows, blocks, lines, words and table
 * cells. Numbers go through JsonNumber and document text through JsonString, so formatting and
 * escaping are each decided in one place. The writer does not track commas or open brackets:
 * output is valid only while the calls come in the right order.
 */
#include "PdfLib/Engine/PageModelJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Common/CommonFunction.h"

using namespace nsPDFData;

namespace {

// Encodes one code point in one to four bytes: the lead byte takes the top bits, each later byte
// six more. U+20AC takes the third branch and gives E2 82 AC. There is no range check here;
// JsonString replaces surrogates and values above 0x10FFFF before it calls.
void AppendUtf8(char32_t u, std::string& out) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// A type without a case of its own reads as "page". Node handles words before it asks for a name,
// so the word case is not reached from there.
const char* NodeType(int type) {
    switch (type) {
        case CTextBase::emWord: return "word";
        case CTextBase::emLine: return "line";
        case CTextBase::emSection: return "section";
        case CTextBase::emTable: return "table";
        case CTextBase::emBlock: return "block";
        case CTextBase::emFlow: return "flow";
        default: return "page";
    }
}

// Methods that write a value (Box, Color, Node, List) put no comma before it; the caller does.
// Methods that add members to an object already open (Link, Spacing, Paragraph, Borders, Table)
// write their own leading comma, and so must follow at least one member. That lets the optional
// ones write nothing at all without leaving a stray comma.
class CWriter {
public:
    explicit CWriter(std::string& out) : m_out(out) {}

    // The name is written without escaping, so it must hold no quote, backslash or control
    // character; the callers pass literals.
    void Key(const char* name) {
        m_out += '"';
        m_out += name;
        m_out += "\":";
    }
    void Num(float v) { m_out += JsonNumber(v); }
    void Int(long v) { m_out += std::to_string(v); }
    void Bool(bool v) { m_out += v ? "true" : "false"; }
    void Str(const std::wstring& s) { m_out += JsonString(s); }

    // Position then size, not two corners: a box at 10, 20 that is 100 wide and 12 high prints as
    // [10,20,100,12].
    void Box(const CLayout& r) {
        m_out += '[';
        Num(r.pos.x);
        m_out += ',';
        Num(r.pos.y);
        m_out += ',';
        Num(r.siz.sx);
        m_out += ',';
        Num(r.siz.sy);
        m_out += ']';
    }
    void Point(const CPoint& p) {
        m_out += '[';
        Num(p.x);
        m_out += ',';
        Num(p.y);
        m_out += ']';
    }
    // Alpha comes last. The casts send each component through the same number format.
    void Color(const CColor& c) {
        m_out += '[';
        Num(static_cast<float>(c.r));
        m_out += ',';
        Num(static_cast<float>(c.g));
        m_out += ',';
        Num(static_cast<float>(c.b));
        m_out += ',';
        Num(static_cast<float>(c.a));
        m_out += ']';
    }
    void Matrix(const CMatrix& m) {
        const float v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
        m_out += '[';
        for (int i = 0; i < 6; ++i) {
            if (i) m_out += ',';
            Num(v[i]);
        }
        m_out += ']';
    }
    void Link(const CHyperLink& link) {
        // A negative type means no link; the whole member is left out, comma included.
        if (link.m_linkType < 0) return;
        m_out += ',';
        Key("link");
        m_out += '{';
        Key("type");
        Int(link.m_linkType);
        m_out += ',';
        Key("target");
        Str(link.m_target);
        m_out += '}';
    }

    void Word(const CTextWord& w) {
        m_out += '{';
        Key("type");
        m_out += "\"word\",";
        Key("text");
        Str(w.m_text);
        m_out += ',';
        Key("box");
        Box(w.m_layout);
        m_out += ',';
        Key("seq");
        Int(w.m_seqNum);
        m_out += ',';
        Key("font");
        m_out += '{';
        Key("face");
        Str(w.m_font.m_faceName);
        m_out += ',';
        Key("family");
        Str(w.m_font.m_familyName);
        m_out += ',';
        Key("ps");
        Str(w.m_font.m_psName);
        m_out += ',';
        Key("size");
        Num(w.m_font.m_size);
        m_out += ',';
        Key("bold");
        Bool(w.m_font.m_bBold);
        m_out += ',';
        Key("italic");
        Bool(w.m_font.m_bItalic);
        // The flag decides, not the type: an underline type on a word whose flag is off does not
        // show. Strike works the same way.
        if (w.m_font.m_bUnderline) {
            m_out += ',';
            Key("underline");
            Int(w.m_font.m_underlineType);
        }
        if (w.m_font.m_bStrike) {
            m_out += ',';
            Key("strike");
            Int(w.m_font.m_strikeType);
        }
        if (w.m_font.Extras().m_outline != 0) {
            m_out += ',';
            Key("outline");
            Int(w.m_font.Extras().m_outline);
        }
        // Closes the font object; the members from here on belong to the word again.
        m_out += "},";
        Key("color");
        Color(w.m_color);
        if (w.m_bHighlight) {
            m_out += ',';
            Key("highlight");
            Color(w.m_highlightColor);
        }
        Link(w.m_hyperLink);
        Spacing(w);
        m_out += '}';
    }

    // What line compression decided for a word; only values that differ
    // from a fresh word, so that captured pages print as before.
    void Spacing(const CTextWord& w) {
        if (w.m_spaceCount != 1) {
            m_out += ',';
            Key("spaces");
            Int(w.m_spaceCount);
        }
        // A negative space count stands for a tab, so such a word prints both its count and the
        // tab position, as in "spaces":-1,"tab":72.
        if (w.m_spaceCount < 0) {
            m_out += ',';
            Key("tab");
            Num(w.m_tabPos);
        }
        if (w.m_charSpacing != 0) {
            m_out += ',';
            Key("charSpacing");
            Num(w.m_charSpacing);
        }
        if (w.m_spaceSpacing != 0) {
            m_out += ',';
            Key("spaceSpacing");
            Num(w.m_spaceSpacing);
        }
        // Either value differing from 100 prints both, so a reader finds the pair or neither:
        // scale 95 with spaceScale 100 gives "scale":95,"spaceScale":100.
        if (w.m_scale != 100 || w.m_spaceScale != 100) {
            m_out += ',';
            Key("scale");
            Int(w.m_scale);
            m_out += ',';
            Key("spaceScale");
            Int(w.m_spaceScale);
        }
    }

    // The paragraph format of a section.
    void Paragraph(const CTextLine& s) {
        m_out += ',';
        // The comma before this member is already written, so the optional one adds its comma
        // behind itself instead of in front.
        if (s.m_bBlank) {
            Key("blank");
            Bool(true);
            m_out += ',';
        }
        Key("spaceBefore");
        Num(s.m_spaceBefore);
        m_out += ',';
        Key("leftIndent");
        Num(s.m_leftIndent);
        m_out += ',';
        Key("rightIndent");
        Num(s.m_rightIndent);
        m_out += ',';
        Key("firstIndent");
        Num(s.m_firstIndent);
        m_out += ',';
        Key("lineMode");
        Int(s.m_lineMode);
        m_out += ',';
        Key("lineSpacing");
        Num(s.m_lineSpacing);
    }

    // The node must not be null. A word is recognised by m_type alone and cast without a check, so
    // m_type has to match the object's real class. Other nodes recurse through List and Table, as
    // deep as the model is nested.
    void Node(const CTextBase* node) {
        if (node->m_type == CTextBase::emWord) {
            Word(*static_cast<const CTextWord*>(node));
            return;
        }
        const CTextLine* line = dynamic_cast<const CTextLine*>(node);
        m_out += '{';
        Key("type");
        m_out += '"';
        m_out += NodeType(node->m_type);
        m_out += "\",";
        Key("box");
        Box(node->m_layout);
        // A node that is not a CTextLine has only its type and box to show.
        if (!line) {
            m_out += '}';
            return;
        }
        m_out += ',';
        Key("seq");
        Int(line->m_seqNum);
        if (node->m_type == CTextBase::emSection) Paragraph(*line);
        if (node->m_type == CTextBase::emLine && line->m_bCompressLine) {
            m_out += ',';
            Key("compress");
            Bool(true);
        }
        // Chosen by the object's class, not by m_type, which only supplies the printed type name.
        if (const CLogicTable* table = dynamic_cast<const CLogicTable*>(node)) Table(*table);
        // Empty word and child lists are left out, not printed as [].
        if (!line->m_lstTextWords.empty()) {
            m_out += ',';
            Key("words");
            List(line->m_lstTextWords);
        }
        if (!line->m_lstChildren.empty()) {
            m_out += ',';
            Key("children");
            List(line->m_lstChildren);
        }
        m_out += '}';
    }

    // A template because the model keeps its nodes in different containers; anything that iterates
    // over pointers convertible to CTextBase will do. Order is kept, and an empty container gives
    // [].
    template <class Container>
    void List(const Container& nodes) {
        m_out += '[';
        bool first = true;
        for (const CTextBase* node : nodes) {
            if (!first) m_out += ',';
            first = false;
            Node(node);
        }
        m_out += ']';
    }

    void Floats(const std::vector<float>& values) {
        m_out += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) m_out += ',';
            Num(values[i]);
        }
        m_out += ']';
    }

    // The sides that have a border, left, right, top, bottom: colour, dash
    // kind and width.
    void Borders(const CUnitCellBorderAttributes& border) {
        static const char* const kSides[4] = {"left", "right", "top", "bottom"};
        bool first = true;
        for (int side = 0; side < 4; ++side) {
            // Alpha 0 means the side has no border. The object is opened only at the first side
            // that has one, so a cell with just a top and a bottom prints
            // "borders":{"top":{...},"bottom":{...}} and a cell with none prints nothing.
            if (border.m_color[side].a == 0) continue;
            if (first) {
                m_out += ',';
                Key("borders");
                m_out += '{';
            } else {
                m_out += ',';
            }
            first = false;
            Key(kSides[side]);
            m_out += '{';
            Key("color");
            Color(border.m_color[side]);
            m_out += ',';
            Key("style");
            Int(border.m_style[side]);
            m_out += ',';
            Key("width");
            Num(border.m_width[side]);
            m_out += '}';
        }
        // first is still true when no side was written, and then there is no object to close.
        if (!first) m_out += '}';
    }

    void Table(const CLogicTable& table) {
        m_out += ',';
        Key("rows");
        Floats(table.m_vecRowPos);
        m_out += ',';
        Key("cols");
        Floats(table.m_vecColPos);
        m_out += ',';
        Key("cells");
        m_out += '[';
        bool first = true;
        for (const CLogicUnitCell* cell : table.m_vecCells) {
            if (!first) m_out += ',';
            first = false;
            m_out += '{';
            // First row, first column, last row, last column: [0,1,0,2] lies in row 0 and runs
            // from column 1 to column 2.
            Key("span");
            m_out += '[';
            Int(cell->m_firstRow);
            m_out += ',';
            Int(cell->m_firstCol);
            m_out += ',';
            Int(cell->m_lastRow);
            m_out += ',';
            Int(cell->m_lastCol);
            m_out += ']';
            Borders(cell->m_border);
            if (cell->m_fill.m_color.a != 0) {
                m_out += ',';
                Key("fill");
                Color(cell->m_fill.m_color);
            }
            if (cell->m_pContent) {
                m_out += ',';
                Key("content");
                // Back through Node, so a cell's content may itself hold lines or a further table.
                Node(cell->m_pContent);
            }
            m_out += '}';
        }
        m_out += ']';
    }

    void Segment(const CLineObject& line) {
        m_out += '{';
        Key("from");
        Point(line.m_ptStart);
        m_out += ',';
        Key("to");
        Point(line.m_ptEnd);
        // Control points are printed only for curves; a straight segment has just its two ends.
        if (line.m_bCurve) {
            m_out += ',';
            Key("ctrl1");
            Point(line.m_ptCtrl1);
            m_out += ',';
            Key("ctrl2");
            Point(line.m_ptCtrl2);
        }
        m_out += ',';
        Key("curve");
        Bool(line.m_bCurve);
        m_out += ',';
        Key("stroked");
        Bool(line.m_bStroked);
        m_out += ',';
        Key("color");
        Color(line.m_color);
        m_out += ',';
        Key("width");
        Num(line.m_width);
        m_out += ',';
        Key("dash");
        Int(line.m_dashType);
        m_out += '}';
    }

    void Graphic(const CGraphicsLine& g) {
        m_out += '{';
        Key("box");
        Box(g.m_layout);
        m_out += ',';
        Key("seq");
        Int(g.m_seqNum);
        m_out += ',';
        Key("filled");
        Bool(g.m_bFilled);
        m_out += ',';
        // Written even when filled is false, unlike a cell's fill, so readers must look at
        // "filled" first.
        Key("fill");
        Color(g.m_fillColor);
        if (g.m_bAbsorbed) {
            m_out += ',';
            Key("absorbed");
            Bool(true);
        }
        Link(g.m_hyperLink);
        m_out += ',';
        Key("segments");
        m_out += '[';
        for (size_t i = 0; i < g.m_vecLines.size(); ++i) {
            if (i) m_out += ',';
            Segment(*g.m_vecLines[i]);
        }
        m_out += "]}";
    }

    void Image(const CImage& image) {
        m_out += '{';
        Key("box");
        Box(image.m_layout);
        m_out += ',';
        Key("seq");
        Int(image.m_seqNum);
        m_out += ',';
        Key("pixels");
        m_out += '[';
        Num(image.m_width);
        m_out += ',';
        Num(image.m_height);
        m_out += "],";
        // Only the size of the image data is printed, not the data.
        Key("dataSize");
        Int(image.m_dataSize);
        if (!image.m_filePath.empty()) {
            m_out += ',';
            Key("file");
            // The path is held as a narrow string; widening it lets Str escape it like other text.
            Str(Utf8ToWide(image.m_filePath));
        }
        Link(image.m_hyperLink);
        m_out += '}';
    }

private:
    // A reference, not a copy: the string must outlive the writer, and AppendPageJson writes to
    // the same string between calls.
    std::string& m_out;
};

}  // namespace

std::string JsonNumber(float value) {
    if (!std::isfinite(value)) return "null";
    if (value == 0) return "0";  // also for -0
    // The longest shortest-form float, such as -1.17549435e-38, takes 15 characters, so the
    // conversion cannot run out of room and its error code is not looked at.
    char buffer[32];
    // Without a format argument to_chars picks the shorter of fixed and scientific notation: 0.5
    // stays 0.5, but 100000 becomes 1e+05, which is still a valid JSON number. It writes no
    // terminating null, hence the string built from the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string JsonString(const std::wstring& text) {
    std::string out = "\"";
    for (wchar_t wc : text) {
        // Each wchar_t is taken as a whole code point, so a surrogate pair comes out as two
        // U+FFFD. A negative value turns into one above 0x10FFFF and is replaced too.
        const char32_t u = static_cast<char32_t>(wc);
        if (u == '"' || u == '\\') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(u));
            out += escape;
        } else if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
            AppendUtf8(0xFFFD, out);
        } else {
            AppendUtf8(u, out);
        }
    }
    out += '"';
    return out;
}

// Appends without clearing out, so the caller can put several pages into one string and must write
// any separator itself. The pointers in the page's lists of text boxes, grids, graphics and images
// must not be null.
void AppendPageJson(const CTextPage& page, int pageNumber, std::string& out) {
    CWriter w(out);
    out += '{';
    w.Key("page");
    w.Int(pageNumber);
    out += ',';
    w.Key("box");
    w.Box(page.m_layout);
    out += ',';
    w.Key("flows");
    w.List(page.m_lstTexts);
    out += ',';
    w.Key("textBoxes");
    out += '[';
    for (size_t i = 0; i < page.m_vecTextBoxes.size(); ++i) {
        const CTextBox* box = page.m_vecTextBoxes[i];
        if (i) out += ',';
        out += '{';
        w.Key("box");
        w.Box(box->m_layout);
        out += ',';
        w.Key("matrix");
        w.Matrix(box->m_matrix);
        if (box->m_pText) {
            out += ',';
            w.Key("text");
            w.Node(box->m_pText);
        }
        out += '}';
    }
    out += "],";
    w.Key("tables");
    out += '[';
    bool first = true;
    for (const CGrid* grid : page.m_vecTableGrids) {
        // Grids without a logical table are skipped, so the comma depends on what was written, not
        // on the position: if only the second grid had a table, an index test would give "[,{".
        if (!grid->m_pLogicTable) continue;
        if (!first) out += ',';
        first = false;
        w.Node(grid->m_pLogicTable);
    }
    out += "],";
    w.Key("graphics");
    out += '[';
    for (size_t i = 0; i < page.m_vecGraphics.size(); ++i) {
        if (i) out += ',';
        w.Graphic(*page.m_vecGraphics[i]);
    }
    out += "],";
    w.Key("images");
    out += '[';
    // Reset because the tables loop may have cleared it; otherwise the first image would get a
    // leading comma.
    first = true;
    for (const CImage* image : page.m_lstImages) {
        if (!first) out += ',';
        first = false;
        w.Image(*image);
    }
    out += "]}";
}
