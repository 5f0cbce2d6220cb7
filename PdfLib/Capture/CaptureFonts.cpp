#include "PdfLib/Capture/CaptureFonts.h"

#include "PdfLib/Capture/CaptureRecords.h"
#include "PdfLib/Capture/GlyphText.h"

#include "Common/CommonFunction.h"
#include "Common/SymbolFonts.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace nsCapture {

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(unsigned char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsHexDigit(unsigned char c) { return IsDigit(c) || IsHexLetter(c); }

int HexValue(unsigned char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Decimal number read from `s` up to the first non-digit; saturates so that
// long digit runs cannot overflow.
long ReadDecimal(const char* s)
{
    long v = 0;
    for (; IsDigit(static_cast<unsigned char>(*s)); ++s) {
        v = v * 10 + (*s - '0');
        if (v > 0x7FFFFFF)
            return 0x7FFFFFF;
    }
    return v;
}

long ReadHex(const char* s)
{
    long v = 0;
    for (; IsHexDigit(static_cast<unsigned char>(*s)); ++s) {
        v = v * 16 + HexValue(static_cast<unsigned char>(*s));
        if (v > 0x7FFFFFF)
            return 0x7FFFFFF;
    }
    return v;
}

}  // namespace

unsigned short GlyphListValue(const char* name)
{
    // Anything from the first period or underscore is a variant suffix.
    char buf[64];
    std::strncpy(buf, name, sizeof buf - 1);
    buf[sizeof buf - 1] = 0;
    buf[std::strcspn(buf, "._")] = 0;
    long code = fz_unicode_from_glyph_name_strict(buf);
    if (code == 0) {
        if (buf[0] == 'u' && buf[1] == 'n' && buf[2] == 'i')
            code = ReadHex(buf + 3);
        else if (buf[0] == 'u')
            code = ReadHex(buf + 1);
        else if (buf[0] == 'a' && buf[1] != 0 && buf[2] != 0)
            code = ReadDecimal(buf + 1);
    }
    // Kept in 16 bits, as the code table is.
    return static_cast<unsigned short>(code & 0xFFFF);
}

bool IsHexGlyphName(const char* name)
{
    if (!name)
        return false;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(name);
    size_t len = std::strlen(name);
    if (len == 3)
        return IsLetter(s[0]) && IsHexDigit(s[1]) && IsHexDigit(s[2]) &&
               (IsHexLetter(s[1]) || IsHexLetter(s[2]));
    if (len == 2)
        return IsHexDigit(s[0]) && IsHexDigit(s[1]) && (IsHexLetter(s[0]) || IsHexLetter(s[1]));
    return false;
}

long GuessUnicodeFromGlyphName(const char* name, int hexNames)
{
    if (!name || std::strcmp(name, ".notdef") == 0)
        return -1;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(name);
    size_t len = std::strlen(name);
    if (hexNames == 1 && len == 3 && IsLetter(s[0]) && IsHexDigit(s[1]) && IsHexDigit(s[2]))
        return HexValue(s[1]) * 16 + HexValue(s[2]);
    if (hexNames == 1 && len == 2 && IsHexDigit(s[0]) && IsHexDigit(s[1]))
        return HexValue(s[0]) * 16 + HexValue(s[1]);
    if (hexNames == 0 && len >= 2 && len <= 4 && IsDigit(s[0]) && IsDigit(s[1]))
        return ReadDecimal(name);
    if (len >= 3 && len <= 5 && IsDigit(s[1]) && IsDigit(s[2]))
        return ReadDecimal(name + 1);
    if (len >= 4 && len <= 6 && IsDigit(s[2]) && IsDigit(s[3]))
        return ReadDecimal(name + 2);
    if (len >= 7 && std::strncmp(name, "uni", 3) == 0 && IsHexDigit(s[3]) && IsHexDigit(s[4]) &&
        IsHexDigit(s[5]) && IsHexDigit(s[6]))
        return ReadHex(name + 3);
    return -1;
}

void CopyBaseFontName(char (&dest)[32], const char* name)
{
    std::memset(dest, 0, sizeof dest);
    if (name)
        std::strncpy(dest, name, sizeof dest - 1);
}

bool IsPlaceholderFontName(const char* name)
{
    if (!name)
        return true;
    const char* plus = std::strchr(name, '+');
    if (plus && plus - name == 6)
        name = plus + 1;
    if (std::strncmp(name, "CIDFont+", 8) == 0)
        name += 8;
    if (!*name)
        return true;
    size_t letters = 0;
    for (const char* prefix : {"Font", "TT", "F", "T"})
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
            letters = std::strlen(prefix);
            break;
        }
    if (letters == 0 || !IsDigit(static_cast<unsigned char>(name[letters])))
        return false;
    for (const char* p = name + letters; *p; ++p)
        if (!IsDigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

int FontClassOf(const unsigned char panose[10], int familyClass, bool fixedPitch)
{
    // PANOSE's Latin text kind (2): proportion 9 is monospaced; serif styles
    // 2..10 have serifs, 11..15 (normal, obtuse, perpendicular sans, flared,
    // rounded) have none; 0 and 1 say nothing.
    const bool latinText = panose[0] == 2;
    if (fixedPitch || (latinText && panose[3] == 9))
        return static_cast<int>(EFontClass::Mono);
    if (latinText && panose[1] >= 2 && panose[1] <= 10)
        return static_cast<int>(EFontClass::Serif);
    if (latinText && panose[1] >= 11 && panose[1] <= 15)
        return static_cast<int>(EFontClass::Sans);
    // The IBM family classes: 1-5 and 7 are serif designs, 8 sans serif.
    if ((familyClass >= 1 && familyClass <= 5) || familyClass == 7)
        return static_cast<int>(EFontClass::Serif);
    if (familyClass == 8)
        return static_cast<int>(EFontClass::Sans);
    return static_cast<int>(EFontClass::Unknown);
}

int RewriteCodeTable(unsigned short* table, size_t len, const char* const names[256], bool namesComplete)
{
    int guessed = 0;
    size_t n = len < 256 ? len : 256;
    for (size_t code = 0; code < n; ++code) {
        const char* name = names[code];
        if (!name) {
            // Without a name the code reads as a space; MuPDF's own value is
            // kept only where our list of names may be incomplete.
            if (namesComplete || table[code] == 0xFFFD || table[code] == 0)
                table[code] = 0x20;
            continue;
        }
        unsigned short value = GlyphListValue(name);
        if (value != 0) {
            table[code] = value;
            continue;
        }
        // The hexadecimal decision is taken once per document, from the
        // first font that needs a guess.
        if (!bCheck) {
            for (int i = 0; i < 256; ++i)
                if (IsHexGlyphName(names[i])) {
                    hex = 1;
                    break;
                }
            bCheck = 1;
        }
        long guess = GuessUnicodeFromGlyphName(name, hex);
        if (guess >= 0 && guess <= 0xFFFF) {
            table[code] = static_cast<unsigned short>(guess);
            guessed = 1;
        } else {
            table[code] = 0;
        }
    }
    return guessed;
}

namespace {

// ---- Collecting the font dictionaries a page can reach ----

struct FontRef {
    pdf_obj* rdb;
    pdf_obj* dict;
};

// Plain state for the C-style walker; the containers live in the caller's
// frame, outside the error scope.
struct CollectState {
    std::vector<FontRef>* fonts;
    std::unordered_set<const void*>* seen;
};

bool RememberObject(CollectState* st, pdf_obj* obj) noexcept
{
    try {
        return st->seen->insert(obj).second;
    } catch (...) {
        return false;
    }
}

void AddFontRef(CollectState* st, pdf_obj* rdb, pdf_obj* dict) noexcept
{
    try {
        st->fonts->push_back(FontRef{rdb, dict});
    } catch (...) {
    }
}

void WalkResources(fz_context* ctx, pdf_obj* res, CollectState* st, int depth);

void WalkForm(fz_context* ctx, pdf_obj* form, pdf_obj* parentRes, CollectState* st, int depth)
{
    form = pdf_resolve_indirect(ctx, form);
    if (!pdf_is_dict(ctx, form) || !RememberObject(st, form))
        return;
    pdf_obj* res = pdf_dict_get(ctx, form, PDF_NAME(Resources));
    WalkResources(ctx, res ? res : parentRes, st, depth + 1);
}

void WalkResources(fz_context* ctx, pdf_obj* res, CollectState* st, int depth)
{
    res = pdf_resolve_indirect(ctx, res);
    if (depth > 32 || !pdf_is_dict(ctx, res) || !RememberObject(st, res))
        return;

    pdf_obj* fonts = pdf_dict_get(ctx, res, PDF_NAME(Font));
    int n = pdf_dict_len(ctx, fonts);
    for (int i = 0; i < n; ++i) {
        pdf_obj* font = pdf_dict_get_val(ctx, fonts, i);
        if (!pdf_is_dict(ctx, font))
            continue;
        AddFontRef(st, res, font);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type3)))
            WalkResources(ctx, pdf_dict_get(ctx, font, PDF_NAME(Resources)), st, depth + 1);
    }

    pdf_obj* xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
    n = pdf_dict_len(ctx, xobjects);
    for (int i = 0; i < n; ++i) {
        pdf_obj* xobj = pdf_dict_get_val(ctx, xobjects, i);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Subtype)), PDF_NAME(Form)))
            WalkForm(ctx, xobj, res, st, depth);
    }

    pdf_obj* patterns = pdf_dict_get(ctx, res, PDF_NAME(Pattern));
    n = pdf_dict_len(ctx, patterns);
    for (int i = 0; i < n; ++i)
        WalkForm(ctx, pdf_dict_get_val(ctx, patterns, i), res, st, depth);

    // Soft masks are forms too and may show text.
    pdf_obj* states = pdf_dict_get(ctx, res, PDF_NAME(ExtGState));
    n = pdf_dict_len(ctx, states);
    for (int i = 0; i < n; ++i) {
        pdf_obj* smask = pdf_dict_get(ctx, pdf_dict_get_val(ctx, states, i), PDF_NAME(SMask));
        if (pdf_is_dict(ctx, smask))
            WalkForm(ctx, pdf_dict_get(ctx, smask, PDF_NAME(G)), res, st, depth);
    }
}

void WalkAnnotations(fz_context* ctx, pdf_obj* pageObj, CollectState* st)
{
    pdf_obj* annots = pdf_dict_get(ctx, pageObj, PDF_NAME(Annots));
    int n = pdf_array_len(ctx, annots);
    for (int i = 0; i < n; ++i) {
        pdf_obj* normal = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_array_get(ctx, annots, i), PDF_NAME(AP)),
                                       PDF_NAME(N));
        if (pdf_is_stream(ctx, normal)) {
            WalkForm(ctx, normal, nullptr, st, 0);
        } else {
            int m = pdf_dict_len(ctx, normal);
            for (int k = 0; k < m; ++k)
                WalkForm(ctx, pdf_dict_get_val(ctx, normal, k), nullptr, st, 0);
        }
    }
}

// Returns 0 on success, -1 when the library raised an error (what was
// collected before the error is kept).
int CollectPageFonts(fz_context* ctx, pdf_page* page, CollectState* st)
{
    int rc = 0;
    fz_try(ctx)
    {
        WalkResources(ctx, pdf_page_resources(ctx, page), st, 0);
        WalkAnnotations(ctx, page->obj, st);
    }
    fz_catch(ctx)
    {
        rc = -1;
    }
    return rc;
}

pdf_font_desc* LoadFont(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict)
{
    pdf_font_desc* desc = nullptr;
    fz_var(desc);
    fz_try(ctx)
        desc = pdf_load_font(ctx, doc, rdb, dict);
    fz_catch(ctx)
        desc = nullptr;
    return desc;
}

// ---- Reading one font dictionary ----

// Plain facts read inside the error scope.
struct FontFacts {
    char base_font_name[32];
    int has_flags;  // the font's descriptor has a Flags entry
    int flags;      // its value
    int simple;  // simple or Type 3: has a 256-entry code table built from glyph names
    int type3;   // every name comes from the Encoding, so the list of names is complete
    const char* names[256];
    char faceNames[256][48];
    int sc_names;     // the Differences or the font file name a glyph a.sc or a.smcp
    int small_names;  // ... or a small letter a to z
    pdf_obj* to_unicode;  // the ToUnicode entry (borrowed), null for none
};

// A face of small capitals names its glyphs so (a.sc, a.smcp) and has no
// small letters of its own; a face that has both sets small capitals only
// where its text asks, which its names alone do not tell. Only the names
// the PDF or the font gives count, not those of a base encoding.
void CountSmallCapsName(const char* name, FontFacts* facts)
{
    if (!name)
        return;
    if (name[0] >= 'a' && name[0] <= 'z' && name[1] == 0)
        facts->small_names = 1;
    const char* dot = std::strchr(name, '.');
    if (dot && (std::strcmp(dot, ".sc") == 0 || std::strcmp(dot, ".smcp") == 0))
        facts->sc_names = 1;
}

bool IsGb1Substitute(fz_context* ctx, pdf_obj* dict)
{
    // A simple font that MuPDF reads through the Chinese code page instead of
    // WinAnsi: its FontName is a string, it has no ToUnicode, and it is
    // flagged plain symbolic.
    pdf_obj* descriptor = pdf_dict_get(ctx, dict, PDF_NAME(FontDescriptor));
    return descriptor && pdf_is_string(ctx, pdf_dict_get(ctx, descriptor, PDF_NAME(FontName))) &&
           !pdf_dict_get(ctx, dict, PDF_NAME(ToUnicode)) &&
           pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Encoding)), PDF_NAME(WinAnsiEncoding)) &&
           pdf_to_int(ctx, pdf_dict_get(ctx, descriptor, PDF_NAME(Flags))) == 4;
}

// The standard Symbol and ZapfDingbats fonts, named without a descriptor,
// have encodings of their own: their codes are Greek letters and signs, or
// pictures, which their glyph names say, not the Latin letters of the
// standard encoding.
bool IsStandardSymbolFont(fz_context* ctx, pdf_obj* dict)
{
    if (pdf_dict_get(ctx, dict, PDF_NAME(FontDescriptor)))
        return false;
    const char* name = pdf_to_name(ctx, pdf_dict_get(ctx, dict, PDF_NAME(BaseFont)));
    return std::strcmp(name, "Symbol") == 0 || std::strcmp(name, "ZapfDingbats") == 0;
}

void ReadGlyphNames(fz_context* ctx, pdf_font_desc* desc, pdf_obj* dict, int type3, FontFacts* facts)
{
    pdf_obj* descriptor = pdf_dict_get(ctx, dict, PDF_NAME(FontDescriptor));
    int symbolic = (pdf_to_int(ctx, pdf_dict_get(ctx, descriptor, PDF_NAME(Flags))) & 4) || IsStandardSymbolFont(ctx, dict);
    pdf_obj* enc = pdf_dict_get(ctx, dict, PDF_NAME(Encoding));
    if (pdf_is_name(ctx, enc)) {
        pdf_load_encoding(facts->names, pdf_to_name(ctx, enc));
    } else if (pdf_is_dict(ctx, enc)) {
        pdf_obj* base = pdf_dict_get(ctx, enc, PDF_NAME(BaseEncoding));
        if (pdf_is_name(ctx, base))
            pdf_load_encoding(facts->names, pdf_to_name(ctx, base));
        else if (!symbolic && !type3)
            pdf_load_encoding(facts->names, "StandardEncoding");
        pdf_obj* diff = pdf_dict_get(ctx, enc, PDF_NAME(Differences));
        int n = pdf_array_len(ctx, diff);
        int k = 0;
        for (int i = 0; i < n; ++i) {
            pdf_obj* item = pdf_array_get(ctx, diff, i);
            if (pdf_is_int(ctx, item)) {
                k = pdf_to_int(ctx, item);
            } else if (pdf_is_name(ctx, item)) {
                if (k >= 0 && k < 256) {
                    facts->names[k] = pdf_to_name(ctx, item);
                    CountSmallCapsName(facts->names[k], facts);
                }
                ++k;
            }
        }
    } else if (!symbolic && !type3) {
        pdf_load_encoding(facts->names, "StandardEncoding");
    }

    // Codes the PDF leaves unnamed take the name the font file gives their glyph.
    FT_Face face = desc->font ? static_cast<FT_Face>(desc->font->ft_face) : nullptr;
    if (!face || !FT_HAS_GLYPH_NAMES(face))
        return;
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    for (int code = 0; code < 256; ++code) {
        if (facts->names[code])
            continue;
        unsigned gid = code;
        if (desc->cid_to_gid && static_cast<size_t>(code) < desc->cid_to_gid_len)
            gid = desc->cid_to_gid[code];
        if (gid == 0)
            continue;
        if (FT_Get_Glyph_Name(face, gid, facts->faceNames[code], sizeof facts->faceNames[code]) == 0 &&
            facts->faceNames[code][0]) {
            facts->names[code] = facts->faceNames[code];
            CountSmallCapsName(facts->names[code], facts);
        }
    }
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
}

// Returns 0 on success, -1 when the library raised an error.
int ReadFontFacts(fz_context* ctx, pdf_font_desc* desc, pdf_obj* dict, FontFacts* facts)
{
    int rc = 0;
    fz_try(ctx)
    {
        pdf_obj* subtype = pdf_dict_get(ctx, dict, PDF_NAME(Subtype));
        facts->to_unicode = pdf_dict_get(ctx, dict, PDF_NAME(ToUnicode));
        // A composite font keeps its descriptor in its descendant.
        pdf_obj* described = dict;
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0)))
            described = pdf_array_get(ctx, pdf_dict_get(ctx, dict, PDF_NAME(DescendantFonts)), 0);
        pdf_obj* flags = pdf_dict_get(ctx, pdf_dict_get(ctx, described, PDF_NAME(FontDescriptor)), PDF_NAME(Flags));
        if (pdf_is_int(ctx, flags)) {
            facts->has_flags = 1;
            facts->flags = pdf_to_int(ctx, flags);
        }
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0))) {
            pdf_obj* cid = described;
            CopyBaseFontName(facts->base_font_name, pdf_to_name(ctx, pdf_dict_get(ctx, cid, PDF_NAME(BaseFont))));
        } else if (pdf_name_eq(ctx, subtype, PDF_NAME(Type3))) {
            facts->simple = 1;
            facts->type3 = 1;
            ReadGlyphNames(ctx, desc, dict, 1, facts);
        } else {
            facts->simple = 1;
            if (!IsGb1Substitute(ctx, dict))
                CopyBaseFontName(facts->base_font_name,
                                 pdf_to_name(ctx, pdf_dict_get(ctx, dict, PDF_NAME(BaseFont))));
            ReadGlyphNames(ctx, desc, dict, 0, facts);
        }
    }
    fz_catch(ctx)
    {
        rc = -1;
    }
    return rc;
}

// ZapfDingbats' codes read as the pictures they are: by a glyph name of
// the font (a1 to a191) where the code has one, else by the font's own
// encoding.
void RewriteDingbatCodes(unsigned short* table, size_t len, const char* const names[256])
{
    size_t n = len < 256 ? len : 256;
    for (size_t code = 0x20; code < n; ++code) {
        uint32_t c = nsSymbolFonts::DingbatOfGlyphName(names[code]);
        if (c == 0 && !names[code])
            c = nsSymbolFonts::SymbolCharacter(nsSymbolFonts::ESymbolFont::ZapfDingbats, static_cast<uint32_t>(code));
        if (c != 0 && c <= 0xFFFF)
            table[code] = static_cast<unsigned short>(c);
    }
}

void CopyName(char* dest, size_t size, const char* name)
{
    std::memset(dest, 0, size);
    if (name)
        std::strncpy(dest, name, size - 1);
}

// The name of a font program as a PDF would give it: its PostScript name,
// else its family and style in one word each ("Mingzat-Regular").
void ProgramFontName(FT_Face face, char (&dest)[32])
{
    const char* ps = FT_Get_Postscript_Name(face);
    if (ps && *ps && !IsPlaceholderFontName(ps)) {
        CopyBaseFontName(dest, ps);
        return;
    }
    std::string name;
    for (const char* part : {static_cast<const char*>(face->family_name), "-",
                             static_cast<const char*>(face->style_name)}) {
        if (!part)
            break;
        for (const char* p = part; *p; ++p)
            if (*p != ' ')
                name += *p;
    }
    if (!face->family_name || IsPlaceholderFontName(face->family_name))
        return;
    CopyBaseFontName(dest, name.c_str());
}

// What an embedded font program says of itself: its weight, its class, its
// PANOSE numbers and, where the PDF names it by a placeholder, its name.
void ReadProgramFacts(fz_context* ctx, pdf_font_desc* desc, CCaptureFontInfo& info)
{
    FT_Face face = desc->font ? static_cast<FT_Face>(desc->font->ft_face) : nullptr;
    if (!face || !desc->is_embedded)
        return;
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    int familyClass = 0;
    if (os2 && os2->version != 0xFFFF) {
        if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
            info.program_weight = os2->usWeightClass;
        familyClass = (os2->sFamilyClass >> 8) & 0xFF;
        std::memcpy(info.panose, os2->panose, sizeof info.panose);
    }
    const bool fixedPitch = (post && post->isFixedPitch != 0) || FT_IS_FIXED_WIDTH(face);
    info.program_class = FontClassOf(info.panose, familyClass, fixedPitch);
    if (IsPlaceholderFontName(info.base_font_name))
        ProgramFontName(face, info.base_font_name);
    // The family a name table gives; other programs' families are their
    // PostScript names again.
    // A subset's name table may keep the subset tag.
    if (FT_IS_SFNT(face) && face->family_name && !IsPlaceholderFontName(face->family_name))
        CopyName(info.program_family, sizeof info.program_family, WithoutSubsetTag(face->family_name));
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
}

}  // namespace

CCaptureFontTable::CCaptureFontTable(fz_context* ctx) : m_ctx(ctx) {}

CCaptureFontTable::~CCaptureFontTable()
{
    for (auto& entry : m_fonts)
        pdf_drop_font(m_ctx, entry.second.desc);
}

void CCaptureFontTable::LoadPageFonts(pdf_document* doc, pdf_page* page)
{
    ++m_page;
    std::vector<FontRef> fonts;
    std::unordered_set<const void*> seen;
    CollectState st{&fonts, &seen};
    CollectPageFonts(m_ctx, page, &st);
    for (const FontRef& ref : fonts)
        AddFont(doc, ref.rdb, ref.dict);
    ReleaseUnreached();
}

void CCaptureFontTable::ReleaseUnreached()
{
    for (auto it = m_numbers.begin(); it != m_numbers.end();) {
        if (m_fonts.at(it->second).page != m_page)
            it = m_numbers.erase(it);
        else
            ++it;
    }
    for (auto it = m_fonts.begin(); it != m_fonts.end();) {
        if (it->second.page != m_page) {
            pdf_drop_font(m_ctx, it->second.desc);
            it = m_fonts.erase(it);
        } else {
            ++it;
        }
    }
}

bool IsFixedPitchFont(const pdf_font_desc* desc)
{
    if (!desc)
        return false;
    if (desc->flags & PDF_FD_FIXED_PITCH)
        return true;
    // Unused codes of a Widths array read as 0 and say nothing; nor do the
    // digits and the space, which share one width in nearly every face (a
    // subset that only sets page numbers is no monospace font).
    int width = 0;
    long glyphs = 0;
    for (int i = 0; i < desc->hmtx_len; ++i) {
        const pdf_hmtx& run = desc->hmtx[i];
        if (run.w <= 0)
            continue;
        if (width != 0 && run.w != width)
            return false;
        width = run.w;
        for (int code = run.lo; code <= run.hi; ++code)
            if (code != ' ' && (code < '0' || code > '9'))
                ++glyphs;
    }
    return glyphs >= 3;
}

void CCaptureFontTable::AddFont(pdf_document* doc, pdf_obj* rdb, pdf_obj* dict)
{
    // Indirect font dictionaries are known by object number: one held is
    // only marked as reached, one that failed is not tried again.
    int num = pdf_is_indirect(m_ctx, dict) ? pdf_to_num(m_ctx, dict) : 0;
    if (num > 0) {
        auto held = m_numbers.find(num);
        if (held != m_numbers.end()) {
            m_fonts.at(held->second).page = m_page;
            return;
        }
        if (m_failed.count(num))
            return;
    }
    pdf_font_desc* desc = LoadFont(m_ctx, doc, rdb, dict);
    if (!desc || !desc->font) {
        if (desc)
            pdf_drop_font(m_ctx, desc);
        if (num > 0)
            m_failed.insert(num);
        return;
    }
    auto held = m_fonts.find(desc->font);
    if (held != m_fonts.end()) {
        // A direct dictionary met again, or two dictionaries with one font.
        held->second.page = m_page;
        if (num > 0)
            m_numbers[num] = desc->font;
        pdf_drop_font(m_ctx, desc);
        return;
    }

    auto facts = std::make_unique<FontFacts>();
    std::memset(facts.get(), 0, sizeof(FontFacts));
    FontFacts* raw = facts.get();
    if (ReadFontFacts(m_ctx, desc, dict, raw) != 0)
        std::memset(raw, 0, sizeof(FontFacts));

    CCaptureFontInfo info;
    std::memcpy(info.base_font_name, raw->base_font_name, sizeof info.base_font_name);
    // A description found again in the store was repaired before; the
    // rewrite gives the same table and the same answer again.
    if (raw->simple && desc->cid_to_ucs && desc->cid_to_ucs_len > 0)
        info.guessed_codes = RewriteCodeTable(desc->cid_to_ucs, desc->cid_to_ucs_len, raw->names, raw->type3 != 0);
    info.fixed_pitch = IsFixedPitchFont(desc) ? 1 : 0;
    // Negative values are no flags a maker meant; they also keep the "none" marker apart.
    info.descriptor_flags = raw->has_flags && raw->flags >= 0 ? raw->flags : -1;
    info.stand_in = (!desc->is_embedded && !raw->type3) ? 1 : 0;
    ReadProgramFacts(m_ctx, desc, info);
    if (info.program_class == static_cast<int>(EFontClass::Mono))
        info.fixed_pitch = 1;
    info.symbol_font = static_cast<int>(nsSymbolFonts::SymbolFontOf(info.base_font_name));
    if (raw->simple && info.symbol_font == static_cast<int>(nsSymbolFonts::ESymbolFont::ZapfDingbats) &&
        desc->cid_to_ucs && desc->cid_to_ucs_len > 0)
        RewriteDingbatCodes(desc->cid_to_ucs, desc->cid_to_ucs_len, raw->names);
    // Glyphs the ToUnicode gives no text take it from their names and the
    // font program; a map the producer compressed without saying so is read
    // as readers read it.
    InflateUnnamedToUnicode(m_ctx, doc, desc, raw->to_unicode, raw->simple != 0);
    FillMissingGlyphText(m_ctx, desc, raw->simple ? raw->names : nullptr, info.base_font_name);
    info.small_caps = raw->sc_names && !raw->small_names ? 1 : 0;
    if (std::isfinite(desc->ascent) && std::isfinite(desc->descent)) {
        info.descriptor_ascent = desc->ascent / 1000.0f;
        info.descriptor_descent = desc->descent / 1000.0f;
    }
    m_fonts.emplace(desc->font, HeldFont{desc, m_page, info});
    if (num > 0)
        m_numbers[num] = desc->font;
}

const CCaptureFontInfo* CCaptureFontTable::Find(fz_font* font) const
{
    auto it = m_fonts.find(font);
    return it == m_fonts.end() ? nullptr : &it->second.info;
}

}  // namespace nsCapture
