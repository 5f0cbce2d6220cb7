#pragma once
// The font service text measurement runs on: installed fonts found through
// fontconfig and read with FreeType. It opens a font by family, full face
// name or PostScript name, derives its bold, italic or bold-italic face, maps
// UTF-16 code units to glyphs and gives unhinted, unkerned advances and the
// line metrics in points.
//
// A name the system does not have is answered with a metric-compatible
// installed font (Times and Times New Roman with Liberation Serif, Helvetica
// and Arial with Liberation Sans, Courier and Courier New with Liberation
// Mono, Calibri with Carlito, Cambria with Caladea), then with fontconfig's
// best match, then with DejaVu Sans, so a document made on another system
// still measures with a real font.
//
// Thread safety: every member of CFontService may be called from any thread
// at once. Faces are immutable once opened, so reading one needs no lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nsPlatform
{

// One opened face: its identity and everything measurement reads from it,
// copied out of the font file when it was opened. Immutable.
class CFontFace
{
public:
    // The glyph slot that follows the lead unit of a surrogate pair: the pair
    // is one character, so its second slot adds no advance.
    static constexpr uint32_t kNoGlyph = 0xFFFFFFFFu;

    const std::string& Family() const { return m_family; }     // first family name, UTF-8
    const std::string& FullName() const { return m_fullName; } // full face name, UTF-8
    const std::string& FilePath() const { return m_filePath; }
    int Index() const { return m_index; }
    int Weight() const { return m_weight; } // fontconfig's weight scale
    int Slant() const { return m_slant; }   // fontconfig's slant values
    int Width() const { return m_width; }   // fontconfig's width scale
    bool IsBold() const;
    bool IsItalic() const;

    // Maps count UTF-16 code units to count glyphs. A unit the font has no
    // glyph for maps to glyph 0 (the missing-glyph box), as does an unpaired
    // surrogate; a surrogate pair maps to its character's glyph in the first
    // slot and kNoGlyph in the second.
    void GlyphsForCharacters(const char16_t* units, std::size_t count, uint32_t* glyphs) const;

    // Horizontal advance of a glyph at the size, in points; 0 for kNoGlyph
    // and for a glyph the font does not have.
    double Advance(uint32_t glyph, double size) const;

    // Line metrics at the size, in points, each zero or positive.
    double Ascent(double size) const;
    double Descent(double size) const;
    double Leading(double size) const;

private:
    friend class CFontService;
    CFontFace() = default;
    uint32_t GlyphForCodePoint(uint32_t codePoint) const;

    std::string m_family;
    std::string m_fullName;
    std::string m_filePath;
    int m_index = 0;
    int m_weight = 0;
    int m_slant = 0;
    int m_width = 0;
    double m_unitsPerEm = 1;
    double m_ascender = 0;  // font units, zero or positive
    double m_descender = 0; // font units, zero or positive
    double m_lineGap = 0;   // font units, zero or positive
    // Glyph of every BMP code point; kFarGlyph sends the look-up to m_far.
    std::vector<uint16_t> m_bmp;
    // Code points beyond the BMP, and BMP ones whose glyph does not fit 16 bits,
    // sorted by code point.
    std::vector<std::pair<uint32_t, uint32_t>> m_far;
    std::vector<int32_t> m_advances; // font units, by glyph
};

class CFontService
{
public:
    // The process-wide service; created on first use, destroyed at exit (stop
    // measuring threads before main returns).
    static CFontService& Instance();

    CFontService();
    ~CFontService();
    CFontService(const CFontService&) = delete;
    CFontService& operator=(const CFontService&) = delete;

    // The face for a name with the bold and italic traits added to it, like
    // a style copy of the named font: the named font's own traits stay, so the
    // bold variant of an italic face is the bold-italic face. Null when no
    // font could be opened at all, or when the family of the font the name
    // resolved to has no face with the asked traits. Results, failures
    // included, are cached per (name, traits). The face is owned by the
    // service and lives as long as it does.
    const CFontFace* Open(const std::wstring& name, bool bold, bool italic);

    // The installed family whose name, written without its blanks, is
    // compactName ("DejaVuSerif" for "DejaVu Serif"), as a PDF's font names
    // write families; empty when the system has none. ASCII names only.
    std::wstring InstalledFamily(const std::wstring& compactName);

    // Whether a name written without its blanks ("Calibri", "TimesNewRoman")
    // is one of the names measured with a metric-compatible installed font.
    static bool HasMetricTwin(const std::wstring& compactName);

private:
    struct Candidate;
    struct Key
    {
        std::wstring name;
        unsigned traits;
        bool operator==(const Key& other) const { return traits == other.traits && name == other.name; }
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };

    const CFontFace* OpenLocked(const std::wstring& name, unsigned traits);
    const CFontFace* ResolveName(const std::wstring& name);
    const CFontFace* FindByName(const std::string& name);
    const CFontFace* FindFamily(const std::string& family);
    const CFontFace* FindAlias(const std::wstring& name);
    const CFontFace* BestMatch(const std::string& name);
    const CFontFace* Derive(const CFontFace* base, unsigned traits);
    std::vector<Candidate> List(const char* object, const std::string& value) const;
    const CFontFace* Load(const std::string& file, int index);

    struct State;
    std::unique_ptr<State> m_state; // the fontconfig and FreeType handles
    std::shared_mutex m_mutex;
    std::unordered_map<Key, const CFontFace*, KeyHash> m_byName;
    std::map<std::pair<std::string, int>, std::unique_ptr<CFontFace>> m_byFile; // owns the faces
    // Installed scalable families by their names without blanks; filled on
    // first use.
    std::map<std::wstring, std::wstring> m_families;
    bool m_familiesListed = false;
};

} // namespace nsPlatform
