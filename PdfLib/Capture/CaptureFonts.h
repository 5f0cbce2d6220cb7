// Font facts the text capture needs and MuPDF 1.21's fz_font does not keep:
// the PDF BaseFont name and whether Unicode values were guessed from glyph
// names. Also repairs the Unicode tables of simple and Type 3 fonts so that
// glyphs without a usable value read as spaces and odd glyph names still
// give characters.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace nsCapture {

// What the capture knows about one font beyond MuPDF's own fields.
struct CCaptureFontInfo {
    char base_font_name[32] = {0};  // BaseFont as written, at most 31 bytes
    int guessed_codes = 0;          // 1 when a code's Unicode value was guessed from its glyph name
    int fixed_pitch = 0;            // 1 when the descriptor says fixed pitch or every glyph width is the same
    int descriptor_flags = -1;      // the descriptor's Flags, -1 when it has none (or no descriptor)
    int stand_in = 0;               // 1 when the PDF does not carry the font's glyphs: a stand-in font draws them
    int symbol_font = 0;            // the nsSymbolFonts::ESymbolFont its name names, 0 for none
    // What the embedded font program says of itself (0 where it says nothing).
    int program_weight = 0;         // the OS/2 table's weight class, 1..1000
    int program_class = 0;          // an EFontClass: serif, sans or mono by PANOSE, family class, pitch
    char program_family[64] = {0};  // the family its name table gives (TrueType and OpenType programs)
    unsigned char panose[10] = {0}; // the OS/2 table's PANOSE numbers; all 0 when it has none
    int small_caps = 0;             // 1 when its glyph names say small capitals (a.sc, a.smcp)
    // The descriptor's Ascent and Descent in em (0 where it gives none).
    float descriptor_ascent = 0;
    float descriptor_descent = 0;
};

// Whether a BaseFont names no font but a place in the file: "CIDFont+F1",
// "F1", "TT2", "Font3", with or without a subset tag, or no name at all.
bool IsPlaceholderFontName(const char* name);

// The EFontClass of a font program's PANOSE numbers, OS/2 family class (its
// high byte) and fixed pitch: a fixed pitch is mono, then PANOSE's serif
// style decides, then the family class.
int FontClassOf(const unsigned char panose[10], int familyClass, bool fixedPitch);


// True when the font says it is fixed pitch (descriptor flag bit 1), or when
// it gives at least three glyphs other than digits and the space a width and
// all its widths are equal.
bool IsFixedPitchFont(const pdf_font_desc* desc);

// Applies the glyph-name guessing rules to one name, with the document's
// hexadecimal decision. Returns the value, or -1 when no rule gives one
// (values above 0xFFFF are returned as they are; the caller drops them).
long GuessUnicodeFromGlyphName(const char* name, int hexNames);

// The Adobe Glyph List value of a glyph name as the code table keeps it (16
// bits): the name up to its first period or underscore, looked up in the list
// or read in the forms uniXXXX, uXXXX and a followed by decimal digits;
// 0 when none applies.
unsigned short GlyphListValue(const char* name);

// True when the name is one of the short hexadecimal forms (a letter and two
// hexadecimal digits, or two hexadecimal digits, with at least one A-F).
bool IsHexGlyphName(const char* name);

// Copies a BaseFont name with the 32-byte bound (31 bytes and a zero).
void CopyBaseFontName(char (&dest)[32], const char* name);

// Rewrites a simple font's 256-entry Unicode table from its glyph names: a
// named code takes the glyph list's value, or, when the list has none, the
// value guessed from the name (0 when no rule gives one); a code without a
// name becomes U+0020 (when `namesComplete` is false, MuPDF's own value is
// kept if it has one). Decides the document's hex switch on first use.
// Returns 1 when at least one value was guessed.
int RewriteCodeTable(unsigned short* table, size_t len, const char* const names[256], bool namesComplete);

// The side table of one open document, keyed by the MuPDF font object.
// Holds a reference on every font description the page being read can reach,
// so the interpreter finds the same repaired objects in the resource store
// while it runs the page. Fonts the next page does not reach are let go: the
// store keeps them within its limit, and a page that reaches one again finds
// it there, or loads and repairs it afresh, with the same facts. Holding every
// font of a long document instead grew with its length (a merged document of
// a thousand pages kept some 160 MB of font files and glyph tables).
class CCaptureFontTable {
public:
    explicit CCaptureFontTable(fz_context* ctx);
    ~CCaptureFontTable();
    CCaptureFontTable(const CCaptureFontTable&) = delete;
    CCaptureFontTable& operator=(const CCaptureFontTable&) = delete;

    // Loads every font the page can reach (page resources, form XObjects,
    // patterns, Type 3 resources and annotation appearances) and records the
    // facts of fonts not held yet; lets go of held fonts the page does not
    // reach. Fonts that fail to load are skipped.
    void LoadPageFonts(pdf_document* doc, pdf_page* page);

    // The facts of a font, or null when the table does not hold it.
    const CCaptureFontInfo* Find(fz_font* font) const;

    // How many fonts the table holds.
    size_t Size() const { return m_fonts.size(); }

private:
    struct HeldFont {
        pdf_font_desc* desc;  // one reference
        unsigned long page;   // the last page (count of LoadPageFonts calls) that reached it
        CCaptureFontInfo info;
    };
    void AddFont(pdf_document* doc, pdf_obj* rdb, pdf_obj* dict);
    // Drops the fonts the current page did not reach.
    void ReleaseUnreached();

    fz_context* m_ctx;
    unsigned long m_page = 0;
    std::unordered_map<const fz_font*, HeldFont> m_fonts;  // owns the descriptions
    std::unordered_map<int, const fz_font*> m_numbers;     // indirect font dictionaries held, by object number
    std::unordered_set<int> m_failed;                      // indirect font dictionaries that did not load
};

}  // namespace nsCapture
