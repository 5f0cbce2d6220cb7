#include "PdfLib/Capture/GlyphText.h"

#include "Common/CommonFunction.h"
#include "Common/SymbolFonts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace nsCapture {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A value of `count` hexadecimal digits at s, -1 when one is none.
long HexRun(const char* s, size_t count)
{
    long v = 0;
    for (size_t i = 0; i < count; ++i) {
        const int d = HexDigit(s[i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

bool IsCharacter(long v) { return v >= 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

// One underscore-separated part of a glyph name.
void AppendPartText(const std::string& part, std::vector<int>& out)
{
    if (part.empty())
        return;
    const int listed = fz_unicode_from_glyph_name_strict(part.c_str());
    if (listed > 0) {
        out.push_back(listed);
        return;
    }
    if (part.size() >= 7 && part.compare(0, 3, "uni") == 0 && (part.size() - 3) % 4 == 0) {
        std::vector<int> values;
        for (size_t at = 3; at < part.size(); at += 4) {
            const long v = HexRun(part.c_str() + at, 4);
            if (!IsCharacter(v))
                return;
            values.push_back(static_cast<int>(v));
        }
        out.insert(out.end(), values.begin(), values.end());
        return;
    }
    if (part.size() >= 5 && part.size() <= 7 && part[0] == 'u') {
        const long v = HexRun(part.c_str() + 1, part.size() - 1);
        if (IsCharacter(v))
            out.push_back(static_cast<int>(v));
    }
}

// Whether a looked-up text says something: no entry, an empty string, a
// zero or U+FFFD say nothing.
bool Usable(const int* text, int len)
{
    return len > 0 && !(len == 1 && (text[0] == 0 || text[0] == 0xFFFD));
}

// The characters of the font program's Unicode cmap by glyph, the lowest
// character of each glyph. Empty for programs without one.
std::unordered_map<unsigned, int> CharactersByGlyph(fz_context* ctx, FT_Face face)
{
    std::unordered_map<unsigned, int> byGlyph;
    if (!face)
        return byGlyph;
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    FT_CharMap chosen = nullptr;
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_UNICODE) {
            chosen = face->charmaps[i];
            break;
        }
    // The interpreter encodes characters with the face's current charmap:
    // it is put back as it was.
    FT_CharMap current = face->charmap;
    if (chosen && FT_Set_Charmap(face, chosen) == 0) {
        FT_UInt gid = 0;
        FT_ULong c = FT_Get_First_Char(face, &gid);
        while (gid != 0) {
            if (IsCharacter(static_cast<long>(c)))
                byGlyph.emplace(gid, static_cast<int>(c));
            c = FT_Get_Next_Char(face, c, &gid);
        }
        if (current)
            FT_Set_Charmap(face, current);
    }
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
    return byGlyph;
}

// Big-endian reads within a table; 0 past its end.
unsigned Read16(const std::vector<unsigned char>& t, size_t at)
{
    return at + 2 <= t.size() ? (t[at] << 8) | t[at + 1] : 0;
}

unsigned long Read32(const std::vector<unsigned char>& t, size_t at)
{
    return at + 4 <= t.size() ? (static_cast<unsigned long>(Read16(t, at)) << 16) | Read16(t, at + 2) : 0;
}

// The steps a shaping table's reading may take: a table whose offsets
// point back at itself would otherwise be read over and over, and an
// ordinary font's ligatures take a few thousand.
constexpr long kShapingSteps = 1L << 20;

// The glyphs a coverage table lists, by coverage index.
std::vector<unsigned> CoveredGlyphs(const std::vector<unsigned char>& t, size_t at, long& steps)
{
    std::vector<unsigned> glyphs;
    const unsigned format = Read16(t, at);
    const unsigned count = Read16(t, at + 2);
    if (format == 1) {
        for (unsigned i = 0; i < count && at + 6 + 2 * i <= t.size(); ++i)
            glyphs.push_back(Read16(t, at + 4 + 2 * i));
    } else if (format == 2) {
        for (unsigned i = 0; i < count && at + 10 + 6 * i <= t.size(); ++i) {
            const unsigned first = Read16(t, at + 4 + 6 * i), last = Read16(t, at + 6 + 6 * i);
            const unsigned index = Read16(t, at + 8 + 6 * i);
            for (unsigned g = first; g <= last && --steps > 0; ++g) {
                const size_t pos = index + (g - first);
                if (pos > 0xFFFF)
                    break;
                if (glyphs.size() <= pos)
                    glyphs.resize(pos + 1);
                glyphs[pos] = g;
            }
        }
    }
    return glyphs;
}

// One ligature substitution subtable: each ligature glyph with the glyphs
// it stands for, first found kept.
void ReadLigatures(const std::vector<unsigned char>& t, size_t at,
                   std::unordered_map<unsigned, std::vector<unsigned>>& ligatures, long& steps)
{
    if (Read16(t, at) != 1)
        return;
    const std::vector<unsigned> first = CoveredGlyphs(t, at + Read16(t, at + 2), steps);
    const unsigned sets = Read16(t, at + 4);
    for (unsigned s = 0; s < sets && s < first.size() && steps > 0; ++s) {
        const size_t set = at + Read16(t, at + 6 + 2 * s);
        const unsigned count = Read16(t, set);
        for (unsigned l = 0; l < count && --steps > 0; ++l) {
            const size_t lig = set + Read16(t, set + 2 + 2 * l);
            const unsigned glyph = Read16(t, lig);
            const unsigned components = Read16(t, lig + 2);
            if (components < 2 || components > PDF_MRANGE_CAP || lig + 4 + 2 * (components - 1) > t.size())
                continue;
            std::vector<unsigned> parts{first[s]};
            for (unsigned c = 1; c < components; ++c)
                parts.push_back(Read16(t, lig + 4 + 2 * (c - 1)));
            ligatures.emplace(glyph, parts);
        }
    }
}

// The ligatures of the program's shaping table (GSUB lookups of type 4,
// also behind extension lookups): ligature glyph to component glyphs.
std::unordered_map<unsigned, std::vector<unsigned>> LigatureComponents(fz_context* ctx, FT_Face face)
{
    std::unordered_map<unsigned, std::vector<unsigned>> ligatures;
    if (!face || !FT_IS_SFNT(face))
        return ligatures;
    const FT_ULong tag = FT_MAKE_TAG('G', 'S', 'U', 'B');
    FT_ULong length = 0;
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    const bool has = FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 10;
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
    // A shaping table is a few hundred kilobytes at most.
    constexpr FT_ULong kMaxTable = 16u << 20;
    if (!has || length > kMaxTable)
        return ligatures;
    std::vector<unsigned char> t(length);
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    const bool read = FT_Load_Sfnt_Table(face, tag, 0, t.data(), &length) == 0;
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
    if (!read)
        return ligatures;
    long steps = kShapingSteps;
    const size_t list = Read16(t, 8);
    const unsigned lookups = Read16(t, list);
    for (unsigned i = 0; i < lookups && steps > 0; ++i) {
        const size_t lookup = list + Read16(t, list + 2 + 2 * i);
        const unsigned type = Read16(t, lookup);
        const unsigned subtables = Read16(t, lookup + 4);
        for (unsigned k = 0; k < subtables && --steps > 0; ++k) {
            const size_t sub = lookup + Read16(t, lookup + 6 + 2 * k);
            if (type == 4)
                ReadLigatures(t, sub, ligatures, steps);
            else if (type == 7 && Read16(t, sub) == 1 && Read16(t, sub + 2) == 4)
                ReadLigatures(t, sub + Read32(t, sub + 4), ligatures, steps);
        }
    }
    return ligatures;
}

struct CAddedText {
    unsigned cid;
    int len;
    int text[PDF_MRANGE_CAP];
};

// Puts a map of the additions in front of the font's ToUnicode. Returns 0,
// or -1 when the library raised an error.
int ChainAdditions(fz_context* ctx, pdf_font_desc* desc, const CAddedText* added, size_t count)
{
    pdf_cmap* extra = nullptr;
    int rc = 0;
    fz_var(extra);
    fz_var(rc);
    fz_try(ctx)
    {
        extra = pdf_new_cmap(ctx);
        pdf_add_codespace(ctx, extra, 0, 0xFFFF, 2);
        for (size_t i = 0; i < count; ++i) {
            if (added[i].len == 1)
                pdf_map_range_to_range(ctx, extra, added[i].cid, added[i].cid, added[i].text[0]);
            else
                pdf_map_one_to_many(ctx, extra, added[i].cid, const_cast<int*>(added[i].text),
                                    static_cast<size_t>(added[i].len));
        }
        pdf_sort_cmap(ctx, extra);
        if (desc->to_unicode)
            pdf_set_usecmap(ctx, extra, desc->to_unicode);
    }
    fz_catch(ctx)
    {
        rc = -1;
    }
    if (rc != 0) {
        pdf_drop_cmap(ctx, extra);
        return rc;
    }
    pdf_drop_cmap(ctx, desc->to_unicode);
    desc->to_unicode = extra;
    return 0;
}

void AddText(std::vector<CAddedText>& added, unsigned cid, const std::vector<int>& text)
{
    CAddedText entry{cid, 0, {0}};
    for (int c : text)
        if (entry.len < PDF_MRANGE_CAP)
            entry.text[entry.len++] = c;
    added.push_back(entry);
}

int GlyphOf(fz_context* ctx, pdf_font_desc* desc, unsigned cid, bool simple)
{
    if (simple)
        return desc->cid_to_gid && cid < desc->cid_to_gid_len ? desc->cid_to_gid[cid] : static_cast<int>(cid);
    int gid = 0;
    fz_var(gid);
    fz_try(ctx) gid = pdf_font_cid_to_gid(ctx, desc, static_cast<int>(cid));
    fz_catch(ctx) gid = 0;
    return gid;
}

}  // namespace

std::vector<int> TextOfGlyphName(const char* name)
{
    std::vector<int> out;
    if (!name || !*name)
        return out;
    std::string base(name, std::strcspn(name, "."));
    size_t start = 0;
    while (start <= base.size()) {
        size_t end = base.find('_', start);
        if (end == std::string::npos)
            end = base.size();
        AppendPartText(base.substr(start, end - start), out);
        start = end + 1;
    }
    return out;
}

std::vector<int> KnownLigatureText(const char* baseFontName, unsigned gid)
{
    if (!baseFontName)
        return {};
    const char* family = WithoutSubsetTag(baseFontName);
    if (std::strncmp(family, "Calibri", 7) != 0 || (family[7] != 0 && family[7] != '-' && family[7] != ','))
        return {};
    // Read off Word documents printed through PScript, where each glyph
    // stands inside words whose other letters have their text.
    switch (gid) {
    case 332: return {'f', 't'};
    case 415: return {'t', 'i'};
    case 425: return {'t', 't'};
    case 427: return {'t', 't', 'i'};
    default: return {};
    }
}

int FillMissingGlyphText(fz_context* ctx, pdf_font_desc* desc, const char* const* names, const char* baseFontName)
{
    if (!desc)
        return 0;
    const bool simple = names != nullptr;
    FT_Face face = desc->font ? static_cast<FT_Face>(desc->font->ft_face) : nullptr;
    size_t cids = 256;
    if (!simple) {
        const size_t glyphs = face ? static_cast<size_t>(face->num_glyphs) : 0;
        cids = desc->cid_to_gid ? desc->cid_to_gid_len : glyphs;
        if (cids > 0x10000)
            cids = 0x10000;
    }
    std::vector<CAddedText> added;
    std::unordered_map<unsigned, int> byGlyph;
    bool byGlyphRead = false;
    std::unordered_map<unsigned, std::vector<unsigned>> ligatures;
    bool ligaturesRead = false;
    // A symbol font's private-use codes are its own characters, which the
    // symbol mapping reads; any other font's say only that the producer had
    // no character for the glyph.
    const bool symbol = nsSymbolFonts::SymbolFontOf(baseFontName) != nsSymbolFonts::ESymbolFont::None;
    for (unsigned cid = 0; cid < cids; ++cid) {
        int found[PDF_MRANGE_CAP * 4];
        const int len = desc->to_unicode ? pdf_lookup_cmap_full(desc->to_unicode, cid, found) : 0;
        if (Usable(found, len)) {
            // A ligature the producer wrote as a private-use character
            // (OpenOffice.org's c_t) reads as its name's letters.
            if (symbol || !simple || !names[cid] || len != 1 || !nsSymbolFonts::IsPrivateUse(found[0]))
                continue;
            std::vector<int> named = TextOfGlyphName(names[cid]);
            const bool plain = !named.empty() && std::none_of(named.begin(), named.end(), [](int c) {
                return nsSymbolFonts::IsPrivateUse(static_cast<uint32_t>(c));
            });
            if (plain)
                AddText(added, cid, named);
            continue;
        }
        // Without a ToUnicode entry the interpreter takes the code table's
        // value, which holds one character of 16 bits: a name that reads as
        // more, or as another character, has its text added.
        int tableValue = 0;
        if (desc->cid_to_ucs && cid < desc->cid_to_ucs_len)
            tableValue = desc->cid_to_ucs[cid];
        std::vector<int> text;
        if (simple && names[cid])
            text = TextOfGlyphName(names[cid]);
        const bool tableUsable = Usable(&tableValue, 1) && !(simple && !names[cid] && tableValue == 0x20);
        if (text.empty() && tableUsable)
            continue;
        if (!text.empty() && text.size() == 1 && tableUsable && text[0] == tableValue)
            continue;
        if (text.empty()) {
            const int gid = GlyphOf(ctx, desc, cid, simple);
            if (gid <= 0)
                continue;
            if (!simple && face && FT_HAS_GLYPH_NAMES(face)) {
                char name[64] = {0};
                fz_lock(ctx, FZ_LOCK_FREETYPE);
                const bool named = FT_Get_Glyph_Name(face, static_cast<FT_UInt>(gid), name, sizeof name) == 0;
                fz_unlock(ctx, FZ_LOCK_FREETYPE);
                if (named)
                    text = TextOfGlyphName(name);
            }
            if (text.empty()) {
                if (!byGlyphRead) {
                    byGlyph = CharactersByGlyph(ctx, face);
                    byGlyphRead = true;
                }
                const auto it = byGlyph.find(static_cast<unsigned>(gid));
                if (it != byGlyph.end())
                    text.push_back(it->second);
            }
            if (text.empty()) {
                if (!ligaturesRead) {
                    ligatures = LigatureComponents(ctx, face);
                    ligaturesRead = true;
                }
                const auto lig = ligatures.find(static_cast<unsigned>(gid));
                if (lig != ligatures.end()) {
                    for (unsigned part : lig->second) {
                        const auto c = byGlyph.find(part);
                        if (c == byGlyph.end()) {
                            text.clear();
                            break;
                        }
                        text.push_back(c->second);
                    }
                }
            }
            if (text.empty())
                text = KnownLigatureText(baseFontName, static_cast<unsigned>(gid));
        }
        if (!text.empty())
            AddText(added, cid, text);
    }
    if (added.empty())
        return 0;
    if (ChainAdditions(ctx, desc, added.data(), added.size()) != 0)
        return -1;
    return static_cast<int>(added.size());
}

namespace {

// Inflates a stream's raw bytes and reads them as a CMap. Returns the map
// (caller owns the result), or null when they are no zlib data or no map.
pdf_cmap* InflatedCMap(fz_context* ctx, pdf_obj* stream)
{
    fz_buffer* raw = nullptr;
    fz_buffer* inflated = nullptr;
    fz_stream* in = nullptr;
    fz_stream* flate = nullptr;
    fz_stream* text = nullptr;
    pdf_cmap* cmap = nullptr;
    fz_var(raw);
    fz_var(inflated);
    fz_var(in);
    fz_var(flate);
    fz_var(text);
    fz_var(cmap);
    fz_try(ctx)
    {
        raw = pdf_load_raw_stream(ctx, stream);
        unsigned char* data = nullptr;
        const size_t len = fz_buffer_storage(ctx, raw, &data);
        // A zlib header: deflate, and a check value that divides by 31.
        if (len >= 2 && (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0) {
            in = fz_open_buffer(ctx, raw);
            flate = fz_open_flated(ctx, in, 15);
            inflated = fz_read_all(ctx, flate, 0);
            unsigned char* plain = nullptr;
            const size_t plainLen = fz_buffer_storage(ctx, inflated, &plain);
            static const char kMark[] = "begincmap";
            bool isMap = false;
            for (size_t i = 0; !isMap && i + sizeof kMark - 1 <= plainLen; ++i)
                isMap = std::memcmp(plain + i, kMark, sizeof kMark - 1) == 0;
            if (isMap) {
                text = fz_open_buffer(ctx, inflated);
                cmap = pdf_load_cmap(ctx, text);
            }
        }
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, text);
        fz_drop_stream(ctx, flate);
        fz_drop_stream(ctx, in);
        fz_drop_buffer(ctx, inflated);
        fz_drop_buffer(ctx, raw);
    }
    fz_catch(ctx)
    {
        pdf_drop_cmap(ctx, cmap);
        cmap = nullptr;
    }
    return cmap;
}

bool NoFilter(fz_context* ctx, pdf_obj* stream)
{
    bool none = false;
    fz_var(none);
    fz_try(ctx) none = pdf_is_stream(ctx, stream) && !pdf_dict_get(ctx, stream, PDF_NAME(Filter)) &&
                       !pdf_dict_get(ctx, stream, PDF_NAME(F));
    fz_catch(ctx) none = false;
    return none;
}

}  // namespace

int InflateUnnamedToUnicode(fz_context* ctx, pdf_document*, pdf_font_desc* desc, pdf_obj* toUnicode, bool simple)
{
    if (!desc || !NoFilter(ctx, toUnicode))
        return 0;
    // The map is keyed by code; the font's map by character id. They are
    // the same for simple fonts and Identity encodings only.
    if (!simple && (!desc->encoding || std::strncmp(desc->encoding->cmap_name, "Identity", 8) != 0))
        return 0;
    pdf_cmap* cmap = InflatedCMap(ctx, toUnicode);
    if (!cmap)
        return 0;
    pdf_drop_cmap(ctx, desc->to_unicode);
    desc->to_unicode = cmap;
    return 1;
}

}  // namespace nsCapture
