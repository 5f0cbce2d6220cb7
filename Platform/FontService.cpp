/*
 * Turns a font name with optional bold and italic into an installed face, and keeps that face's
 * character map, advances and line metrics in memory so that text is measured without reopening
 * the font. A request runs from Open to OpenLocked, which finds a plain name through ResolveName
 * and a styled one by Derive from the plain face; both end in Load, which reads a file fontconfig
 * named with FreeType. Results, failures included, stay in two maps, one by name and traits and
 * one by file and index, so a returned pointer lives as long as the service. Lookups by name share
 * the mutex; whatever may add to a map must hold it exclusively.
 */
#include "Platform/FontService.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <tuple>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

namespace nsPlatform
{

namespace
{

// Trait bits combine with |, and 0 stands for the plain name.
constexpr unsigned kItalicTrait = 1;
constexpr unsigned kBoldTrait = 2;
// Marks a place in the 16-bit table whose glyph number does not fit there and is to be looked up
// in m_far. Glyph 0xFFFF itself is therefore stored in m_far too.
constexpr uint16_t kFarGlyph = 0xFFFF;
// The weight from which a face counts as bold: semibold and heavier, as a
// style menu would show it.
constexpr int kBoldFromWeight = FC_WEIGHT_DEMIBOLD;

bool IsBoldWeight(int weight) { return weight >= kBoldFromWeight; }
// Oblique counts as italic, so a family that has only slanted copies of its upright faces can
// still answer an italic request.
bool IsItalicSlant(int slant) { return slant != FC_SLANT_ROMAN; }

// Lenient UTF-8: a value that is no Unicode scalar value is left out; the
// name is only looked up, so nothing is lost by it.
std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
    {
        // Where wchar_t is signed, a negative value becomes a huge one here and passes every range
        // test below, so it is left out.
        const uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9. The longer forms below work the
            // same way, with six more bits for each further byte.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x110000)
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Folds ASCII letters alone, so the result does not depend on the locale.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// a is bounded by its length and b by its terminator, so a caller can compare the front or the
// tail of a name without copying it. Both must end together: "Times" does not equal "Times New
// Roman".
bool EqualsIgnoreCase(const wchar_t* a, std::size_t aLength, const wchar_t* b)
{
    std::size_t i = 0;
    for (; i < aLength && b[i] != 0; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return i == aLength && b[i] == 0;
}

// Names missing here that have a metric-compatible font installed: measuring
// with it keeps line breaks and spacing close to what the document's author saw.
struct Alias
{
    const wchar_t* name;
    const char* family;
};
const Alias kAliases[] = {
    {L"Times", "Liberation Serif"},     {L"Times New Roman", "Liberation Serif"},
    {L"Helvetica", "Liberation Sans"},  {L"Arial", "Liberation Sans"},
    {L"Courier", "Liberation Mono"},    {L"Courier New", "Liberation Mono"},
    {L"Calibri", "Carlito"},            {L"Cambria", "Caladea"},
};

// Face names are family plus style ("Times New Roman Bold"), and the page
// model names fonts by face, so the style part carries over to the substitute.
struct StyleSuffix
{
    const wchar_t* suffix;
    unsigned traits;
};
// The leading space belongs to the suffix, so it must be a separate word: "Arial Bold" splits,
// "Semibold" does not. A suffix with no traits is merely taken off, so "Times Roman" is looked up
// as "Times".
const StyleSuffix kStyleSuffixes[] = {
    {L" Bold Italic", kBoldTrait | kItalicTrait},
    {L" Bold Oblique", kBoldTrait | kItalicTrait},
    {L" Bold", kBoldTrait},
    {L" Italic", kItalicTrait},
    {L" Oblique", kItalicTrait},
    {L" Regular", 0},
    {L" Roman", 0},
};

const char* const kLastResortFamily = "DejaVu Sans";

} // namespace

// ---------------------------------------------------------------------------
// CFontFace

bool CFontFace::IsBold() const { return IsBoldWeight(m_weight); }
bool CFontFace::IsItalic() const { return IsItalicSlant(m_slant); }

// Returns 0, the missing glyph, for a character the face does not map. Relies on m_bmp having all
// 65,536 entries, which FillFace provides.
uint32_t CFontFace::GlyphForCodePoint(uint32_t codePoint) const
{
    if (codePoint < 0x10000)
    {
        const uint16_t glyph = m_bmp[codePoint];
        if (glyph != kFarGlyph)
            return glyph;
    }
    // m_far is sorted by code point and then glyph. Pairing the code with glyph 0, the smallest,
    // makes the search land on the first entry of that code, if there is one.
    auto it = std::lower_bound(m_far.begin(), m_far.end(), std::make_pair(codePoint, uint32_t(0)));
    if (it != m_far.end() && it->first == codePoint)
        return it->second;
    return 0;
}

// Writes one result per UTF-16 unit, so glyphs must have room for count entries and stays aligned
// with the text. A surrogate without its partner gets glyph 0.
void CFontFace::GlyphsForCharacters(const char16_t* units, std::size_t count, uint32_t* glyphs) const
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const uint32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const uint32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
            glyphs[i] = GlyphForCodePoint(codePoint);
            // The second half of the pair gets a filler, and stepping i here keeps the loop from
            // reading that half again as a lone surrogate.
            glyphs[++i] = kNoGlyph;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            glyphs[i] = 0;
        else
            glyphs[i] = GlyphForCodePoint(unit);
    }
}

// Advances are stored in font units: 1024 units in a face of 2048 per em, at size 12, measure 6. A
// glyph number beyond the table measures 0.
double CFontFace::Advance(uint32_t glyph, double size) const
{
    if (glyph >= m_advances.size())
        return 0;
    return static_cast<double>(m_advances[glyph]) * size / m_unitsPerEm;
}

// The three line metrics are distances of zero or more, the descent included, since Load turns its
// sign and clamps them. The division is sound because FillFace refuses a face with no units per
// em.
double CFontFace::Ascent(double size) const { return m_ascender * size / m_unitsPerEm; }
double CFontFace::Descent(double size) const { return m_descender * size / m_unitsPerEm; }
double CFontFace::Leading(double size) const { return m_lineGap * size / m_unitsPerEm; }

// ---------------------------------------------------------------------------
// CFontService

struct CFontService::State
{
    // Either handle may be null after a failed start; OpenLocked then resolves every new name to
    // null without calling the libraries.
    FcConfig* config = nullptr;
    FT_Library library = nullptr;
};

// One installed face as fontconfig lists it.
struct CFontService::Candidate
{
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};

std::size_t CFontService::KeyHash::operator()(const Key& key) const
{
    // Traits run from 0 to 3, below the factor 31, so the styles of one name hash differently.
    return std::hash<std::wstring>()(key.name) * 31u + key.traits;
}

// The first call builds the service and loads fontconfig's configuration; the language makes other
// threads arriving meanwhile wait for it.
CFontService& CFontService::Instance()
{
    // Destroyed at exit so that fontconfig's configuration is released with
    // it: fontconfig links parts of it through offsets, which a leak checker
    // cannot follow from a pointer kept alive.
    static CFontService service;
    return service;
}

CFontService::CFontService() : m_state(new State)
{
    // This configuration belongs to the service and is not made fontconfig's current one, so the
    // calls below that need a configuration are handed it explicitly.
    m_state->config = FcInitLoadConfigAndFonts();
    if (FT_Init_FreeType(&m_state->library) != 0)
        m_state->library = nullptr;
}

CFontService::~CFontService()
{
    // The faces hold copied tables and no FreeType handle, Load having closed it. Pointers
    // obtained from Open are dead from here on.
    m_byName.clear();
    m_byFile.clear();
    if (m_state->library)
        FT_Done_FreeType(m_state->library);
    if (m_state->config)
        FcConfigDestroy(m_state->config);
}

const CFontFace* CFontService::Open(const std::wstring& name, bool bold, bool italic)
{
    const unsigned traits = (bold ? kBoldTrait : 0) | (italic ? kItalicTrait : 0);
    {
        // Names already resolved take this path, which many threads can share. A stored null is an
        // answer as well and is returned as such.
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        auto it = m_byName.find(Key{name, traits});
        if (it != m_byName.end())
            return it->second;
    }
    // Another thread may have resolved the same name between the two locks, which is why
    // OpenLocked looks it up again first.
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    return OpenLocked(name, traits);
}

// The caller holds m_mutex exclusively. The result is null when no font can be loaded, or when the
// family has no face of the asked style.
const CFontFace* CFontService::OpenLocked(const std::wstring& name, unsigned traits)
{
    auto it = m_byName.find(Key{name, traits});
    if (it != m_byName.end())
        return it->second;
    const CFontFace* face = nullptr;
    if (m_state->config && m_state->library)
    {
        // A styled request first resolves, and so stores, the plain name. The recursion is one
        // level deep, because traits 0 goes to ResolveName.
        if (traits == 0)
            face = ResolveName(name);
        else
            face = Derive(OpenLocked(name, 0), traits);
    }
    // Null is stored too, so a name that failed is not searched again. The key is inserted afresh
    // because the recursive call may have changed the map since the lookup above.
    m_byName.emplace(Key{name, traits}, face);
    return face;
}

// The order gives what the system has first, then a metric-compatible
// substitute, then fontconfig's own choice, then one font that is always there.
const CFontFace* CFontService::ResolveName(const std::wstring& name)
{
    const std::string utf8 = ToUtf8(name);
    // An empty name matches no family, so it skips this search; BestMatch then asks fontconfig for
    // its default font.
    const CFontFace* face = utf8.empty() ? nullptr : FindByName(utf8);
    if (!face)
        face = FindAlias(name);
    if (!face)
        face = BestMatch(utf8);
    if (!face)
        face = FindFamily(kLastResortFamily);
    return face;
}

const CFontFace* CFontService::FindByName(const std::string& name)
{
    // The family comes first so that a bare family name gives its regular member. The full and
    // PostScript names after it catch names of single faces, such as "Arial Bold" or
    // "Arial-BoldMT".
    if (const CFontFace* face = FindFamily(name))
        return face;
    for (const char* object : {FC_FULLNAME, FC_POSTSCRIPT_NAME})
    {
        for (const Candidate& candidate : List(object, name))
        {
            // A file that cannot be read or measured is passed over for the next candidate.
            if (const CFontFace* face = Load(candidate.file, candidate.index))
                return face;
        }
    }
    return nullptr;
}

// The face a family name stands for: its upright, normal-width, regular-weight
// member, or the nearest to it when the family has none.
const CFontFace* CFontService::FindFamily(const std::string& family)
{
    std::vector<Candidate> candidates = List(FC_FAMILY, family);
    auto rank = [](const Candidate& c) {
        // Tuples compare from the left, so upright outranks width and width outranks weight. An
        // upright bold, (0, 0, 120, 0), comes before an italic regular, (1, 0, 0, 100).
        return std::make_tuple(IsItalicSlant(c.slant), std::abs(c.width - FC_WIDTH_NORMAL),
                               std::abs(c.weight - FC_WEIGHT_REGULAR), c.slant);
    };
    // The stable sort leaves equal ranks in List's order by file and index, so the choice is
    // repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    for (const Candidate& candidate : candidates)
    {
        if (const CFontFace* face = Load(candidate.file, candidate.index))
            return face;
    }
    return nullptr;
}

const CFontFace* CFontService::FindAlias(const std::wstring& name)
{
    // Looks up the first baseLength characters as a whole alias name and gives the substitute
    // family's face, styled if it can be. Null means no alias matched or its family is not
    // installed.
    auto tryBase = [&](std::size_t baseLength, unsigned traits) -> const CFontFace* {
        for (const Alias& alias : kAliases)
        {
            if (!EqualsIgnoreCase(name.data(), baseLength, alias.name))
                continue;
            const CFontFace* face = FindFamily(alias.family);
            if (face && traits != 0)
            {
                // A style the substitute lacks still measures with its family.
                if (const CFontFace* styled = Derive(face, traits))
                    face = styled;
            }
            return face;
        }
        return nullptr;
    };
    // The whole name goes first, or "Times New Roman" would lose its last word as a style and
    // leave "Times New", which is no alias.
    if (const CFontFace* face = tryBase(name.size(), 0))
        return face;
    for (const StyleSuffix& style : kStyleSuffixes)
    {
        const std::size_t suffixLength = std::char_traits<wchar_t>::length(style.suffix);
        // The name must be longer than the suffix, so the base is never empty. "Arial Bold" loses
        // five characters, leaving "Arial", which gives Liberation Sans and then its bold.
        if (name.size() > suffixLength &&
            EqualsIgnoreCase(name.data() + name.size() - suffixLength, suffixLength, style.suffix))
        {
            if (const CFontFace* face = tryBase(name.size() - suffixLength, style.traits))
                return face;
        }
    }
    return nullptr;
}

const CFontFace* CFontService::BestMatch(const std::string& name)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    if (!name.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch expects both substitutions to have been applied: the configuration's rules
    // first, then defaults for whatever is still unset.
    FcConfigSubstitute(m_state->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(m_state->config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    std::string path;
    // The string belongs to match, so it is copied into path before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    FcPatternDestroy(match);
    return path.empty() ? nullptr : Load(path, index);
}

// A style copy of base: the asked traits are added to base's own, and the face
// must come from base's family.
const CFontFace* CFontService::Derive(const CFontFace* base, unsigned traits)
{
    if (!base)
        return nullptr;
    // Traits are added and none is taken away: italic asked of a bold base looks for a bold
    // italic.
    const bool wantBold = (traits & kBoldTrait) || base->IsBold();
    const bool wantItalic = (traits & kItalicTrait) || base->IsItalic();
    // Base already has the asked style, so it serves as its own copy and no listing is needed.
    if (wantBold == base->IsBold() && wantItalic == base->IsItalic())
        return base;
    // A newly asked trait aims at the standard bold or italic value, and the other property stays
    // near base's. Italic from a light base (50) aims at weight 50, so a light italic beats a
    // regular one (80).
    const int targetWeight = wantBold && !base->IsBold() ? FC_WEIGHT_BOLD : base->Weight();
    const int targetSlant = wantItalic && !base->IsItalic() ? FC_SLANT_ITALIC : base->Slant();
    std::vector<Candidate> candidates;
    for (Candidate& candidate : List(FC_FAMILY, base->Family()))
    {
        // Both properties must match exactly, so a family without the style yields null rather
        // than a near miss. FindAlias then keeps the unstyled face.
        if (IsBoldWeight(candidate.weight) == wantBold && IsItalicSlant(candidate.slant) == wantItalic)
            candidates.push_back(std::move(candidate));
    }
    auto rank = [&](const Candidate& c) {
        // Width counts first, so a condensed base gets a condensed bold when there is one.
        return std::make_tuple(std::abs(c.width - base->Width()), std::abs(c.weight - targetWeight),
                               std::abs(c.slant - targetSlant));
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    for (const Candidate& candidate : candidates)
    {
        if (const CFontFace* face = Load(candidate.file, candidate.index))
            return face;
    }
    return nullptr;
}

// Expects a name without spaces, so "TimesNewRoman" finds "Times New Roman", in any ASCII case. It
// reads a constant table alone and needs no lock.
bool CFontService::HasMetricTwin(const std::wstring& compactName)
{
    for (const Alias& alias : kAliases)
    {
        std::wstring compact;
        for (const wchar_t* c = alias.name; *c; ++c)
            if (*c != L' ')
                compact += *c;
        if (EqualsIgnoreCase(compactName.data(), compactName.size(), compact.c_str()))
            return true;
    }
    return false;
}

// Maps a name without spaces back to the installed family's spelling: "LiberationSerif" gives
// "Liberation Serif". Returns an empty string when there is none.
std::wstring CFontService::InstalledFamily(const std::wstring& compactName)
{
    // Exclusive from the start, because the first call fills m_families.
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    if (!m_familiesListed && m_state->config)
    {
        // Set before the listing, so the listing runs once even if it finds nothing; fonts
        // installed later are not noticed.
        m_familiesListed = true;
        FcPattern* pattern = FcPatternCreate();
        // The argument list is variadic and ends at a null pointer; the cast makes sure a pointer
        // is passed, not an integer zero.
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
        if (pattern && objects)
        {
            FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
            if (FcFontSet* set = FcFontList(m_state->config, pattern, objects))
            {
                for (int i = 0; i < set->nfont; ++i)
                {
                    FcChar8* family = nullptr;
                    // A font can carry several family names, for instance in different languages;
                    // n steps through them until fontconfig reports no more.
                    for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                    {
                        std::wstring name, compact;
                        bool ascii = true;
                        for (const FcChar8* c = family; c && *c; ++c)
                        {
                            // Bytes are widened one at a time, which is correct for ASCII alone,
                            // so a name with any other byte is dropped below.
                            ascii = ascii && *c < 0x80;
                            name += static_cast<wchar_t>(*c);
                            if (*c != ' ')
                                compact += static_cast<wchar_t>(*c);
                        }
                        // emplace keeps the first spelling when two families differ in their
                        // spaces only.
                        if (ascii && !compact.empty())
                            m_families.emplace(compact, name);
                    }
                }
                FcFontSetDestroy(set);
            }
        }
        if (objects)
            FcObjectSetDestroy(objects);
        if (pattern)
            FcPatternDestroy(pattern);
    }
    auto it = m_families.find(compactName);
    return it == m_families.end() ? std::wstring() : it->second;
}

// The scalable faces whose object equals value, ordered by file and index so
// that the choice among equals never depends on the font cache's order.
std::vector<CFontService::Candidate> CFontService::List(const char* object, const std::string& value) const
{
    // Needs a loaded configuration, which OpenLocked has checked before any path leads here. A
    // failed allocation or listing gives an empty list, which callers treat as no match.
    std::vector<Candidate> out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_VARIABLE,
                                            static_cast<char*>(nullptr));
    if (pattern && objects)
    {
        FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(value.c_str()));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (FcFontSet* set = FcFontList(m_state->config, pattern, objects))
        {
            for (int i = 0; i < set->nfont; ++i)
            {
                FcPattern* font = set->fonts[i];
                FcChar8* file = nullptr;
                FcBool variable = FcFalse;
                Candidate candidate;
                // Without a file there is nothing for Load to open.
                if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
                    continue;
                // The variable font as a whole has weight ranges; its named
                // instances are listed on their own.
                if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
                    continue;
                // The string is owned by the font set, so it is copied before the set is
                // destroyed. A property the font does not state takes the neutral value below.
                candidate.file = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(font, FC_INDEX, 0, &candidate.index) != FcResultMatch)
                    candidate.index = 0;
                if (FcPatternGetInteger(font, FC_WEIGHT, 0, &candidate.weight) != FcResultMatch)
                    candidate.weight = FC_WEIGHT_REGULAR;
                if (FcPatternGetInteger(font, FC_SLANT, 0, &candidate.slant) != FcResultMatch)
                    candidate.slant = FC_SLANT_ROMAN;
                if (FcPatternGetInteger(font, FC_WIDTH, 0, &candidate.width) != FcResultMatch)
                    candidate.width = FC_WIDTH_NORMAL;
                out.push_back(std::move(candidate));
            }
            FcFontSetDestroy(set);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.file, a.index) < std::tie(b.file, b.index);
    });
    return out;
}

namespace
{

// Returns a copy, because the value belongs to the pattern. A null pattern or absent property
// gives an empty string.
std::string PatternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (pattern && FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value)
        return reinterpret_cast<const char*>(value);
    return std::string();
}

// Tries an integer, then a real number with its fraction cut off, then the fallback, so a null
// pattern is acceptable.
int PatternInteger(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    if (pattern && FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch)
        return value;
    double real = 0;
    if (pattern && FcPatternGetDouble(pattern, object, 0, &real) == FcResultMatch)
        return static_cast<int>(real);
    return fallback;
}

// Reads everything measurement needs out of an open FreeType face; false for a
// face that cannot be measured (no outlines, no units).
bool FillFace(FT_Face ftFace, std::vector<uint16_t>& bmp, std::vector<std::pair<uint32_t, uint32_t>>& far,
              std::vector<int32_t>& advances)
{
    // Bitmap fonts stop here: they have no outline metrics to scale.
    if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0 || ftFace->num_glyphs <= 0)
        return false;
    bool symbol = false;
    if (FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE) != 0)
    {
        // Symbol fonts put their glyphs at U+F020..U+F0FF; text reaches them
        // through the Latin-1 codes as well.
        if (FT_Select_Charmap(ftFace, FT_ENCODING_MS_SYMBOL) != 0)
            return false;
        symbol = true;
    }
    // Takes 128 KB a face and makes the usual lookup a single index. Zero means the character is
    // not mapped.
    bmp.assign(0x10000, 0);
    FT_UInt glyph = 0;
    // FreeType signals the end of the map by setting glyph to 0.
    for (FT_ULong code = FT_Get_First_Char(ftFace, &glyph); glyph != 0; code = FT_Get_Next_Char(ftFace, code, &glyph))
    {
        // Files one mapping. Code 0x41 with glyph 36 goes into bmp; 0x1F600 goes into far; a code
        // below 0x10000 whose glyph is 0xFFFF or more gets the marker in bmp and its real number
        // in far. Codes past Unicode's end are dropped.
        auto put = [&](FT_ULong at) {
            if (at < 0x10000 && glyph < kFarGlyph)
                bmp[at] = static_cast<uint16_t>(glyph);
            else if (at < 0x110000)
            {
                if (at < 0x10000)
                    bmp[at] = kFarGlyph;
                far.emplace_back(static_cast<uint32_t>(at), static_cast<uint32_t>(glyph));
            }
        };
        put(code);
        // 0xF041 is also filed under 0x41, unless the font already maps 0x41 itself.
        if (symbol && code >= 0xF000 && code <= 0xF0FF && bmp[code - 0xF000] == 0)
            put(code - 0xF000);
    }
    // GlyphForCodePoint searches by halves and needs this order. Of several entries for one code,
    // the lowest glyph number sorts first and is the one kept.
    std::sort(far.begin(), far.end());
    far.erase(std::unique(far.begin(), far.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              far.end());
    const FT_UInt count = static_cast<FT_UInt>(ftFace->num_glyphs);
    std::vector<FT_Fixed> raw(count);
    // FT_LOAD_NO_SCALE gives font units, so no size has to be set and one table serves every size.
    // A failure rejects the face.
    if (FT_Get_Advances(ftFace, 0, count, FT_LOAD_NO_SCALE, raw.data()) != 0)
        return false;
    advances.resize(count);
    // FT_Fixed is a long, 64 bits wide on many systems, so the value is brought into range before
    // it is narrowed.
    for (FT_UInt i = 0; i < count; ++i)
        advances[i] = static_cast<int32_t>(std::clamp<FT_Fixed>(raw[i], -0x7FFFFFFF, 0x7FFFFFFF));
    return true;
}

} // namespace

// The caller holds m_mutex exclusively, and the FreeType library must be there. Several names can
// lead to the same file and index, and they then share one face.
const CFontFace* CFontService::Load(const std::string& file, int index)
{
    const auto key = std::make_pair(file, index);
    auto it = m_byFile.find(key);
    if (it != m_byFile.end())
        return it->second.get();
    std::unique_ptr<CFontFace> face(new CFontFace);
    FT_Face ftFace = nullptr;
    bool ok = FT_New_Face(m_state->library, file.c_str(), index, &ftFace) == 0;
    if (ok)
        ok = FillFace(ftFace, face->m_bmp, face->m_far, face->m_advances);
    if (ok)
    {
        face->m_filePath = file;
        face->m_index = index;
        face->m_unitsPerEm = ftFace->units_per_EM;
        face->m_ascender = std::max<double>(0, ftFace->ascender);
        // FreeType gives the descender as negative below the baseline; it is kept as a positive
        // depth.
        face->m_descender = std::max<double>(0, -static_cast<double>(ftFace->descender));
        // The gap is what the line height has beyond ascent and descent: 2450 - 1900 + (-500) =
        // 50. A font whose height is smaller than the two together gets 0.
        face->m_lineGap = std::max<double>(0, static_cast<double>(ftFace->height) - ftFace->ascender +
                                                  ftFace->descender);
        // The face's own description, not the one fontconfig's rules would
        // render it as (those may add a synthetic slant).
        FcPattern* pattern = FcFreeTypeQueryFace(ftFace, reinterpret_cast<const FcChar8*>(file.c_str()),
                                                 static_cast<unsigned>(index), nullptr);
        face->m_family = PatternString(pattern, FC_FAMILY);
        face->m_fullName = PatternString(pattern, FC_FULLNAME);
        face->m_weight = PatternInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
        face->m_slant = PatternInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        face->m_width = PatternInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
        if (pattern)
            FcPatternDestroy(pattern);
        // Derive searches by this name, so FreeType's own is used when the description gives none.
        if (face->m_family.empty() && ftFace->family_name)
            face->m_family = ftFace->family_name;
    }
    // Closed after the last read of ftFace, family_name included, and also when FillFace refused
    // the face.
    if (ftFace)
        FT_Done_Face(ftFace);
    // Drops tables that may be half filled. The null is stored below, so a bad file is not opened
    // again.
    if (!ok)
        face.reset();
    return m_byFile.emplace(key, std::move(face)).first->second.get();
}

} // namespace nsPlatform
