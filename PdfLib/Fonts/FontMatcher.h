#pragma once
// Maps the font names a PDF uses (PostScript-style, often behind a subset
// prefix such as "ABCDEF+") to a family, PostScript name and face name that a
// word processor has, adjusting the bold and italic flags to the faces that
// family really has. The standard PDF fonts and their metric clones (Liberation,
// Nimbus, Arimo, Tinos, Cousine, ...) are aliases of Arial, Times New Roman,
// Courier New and Symbol. Names neither knows fall back to Arial Unicode MS for
// text with CJK characters, to a family installed under the name itself, to
// Courier New for a fixed-pitch font, to the face a TeX name states, to the one
// of Times New Roman, Arial and Courier New whose widths are nearest the PDF
// font's own, to Arial for a sans-serif one and to Times New Roman for the rest.
// EFaceStep is that order, in one list that matching and width sampling share.

#include "Common/BaseData.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CFontMatcher
{
public:
    // One row of the font table; an empty face means the family has none.
    struct CFontTableItem
    {
        std::wstring m_key1;   // searched for in the PDF font name
        std::wstring m_key2;   // searched for when key 1 is not found
        std::wstring m_psName;
        std::wstring m_familyName;
        std::wstring m_regularFace;
        std::wstring m_boldFace;
        std::wstring m_italicFace;
        std::wstring m_boldItalicFace;
    };

    static constexpr int kFontTableRows = 103;
    // Rows in matching order; columns as in CFontTableItem.
    static const wchar_t* const FontTable[kFontTableRows][8];
    // The standard PDF fonts and their clones, matched like the table's rows
    // but only after every row of the table failed, so no name that a row
    // knows changes its match.
    static constexpr int kAliasRows = 13;
    static const wchar_t* const AliasTable[kAliasRows][8];

    // The Flags of a font descriptor, or kNoDescriptorFlags when the font has
    // no descriptor or its descriptor no Flags.
    static constexpr int kNoDescriptorFlags = -1;

    CFontMatcher();

    // The name without a subset prefix: when it is longer than 7 characters
    // and the seventh is '+', everything after it; otherwise the name as is.
    static std::wstring GetRealFontName(const std::wstring& name);

    // Sets face, family and psName for the PDF font name and the word's text,
    // and clears bold or italic when the family has no such face. True when a
    // row of the table or of the aliases matched, false when a fallback font
    // was given. pdfName and face may be the same string. fixedPitch says the
    // PDF font is fixed pitch, descriptorFlags gives its descriptor's Flags
    // and fontClass what its font program says it is; they only choose the
    // fallback, and the program's class comes before the widths and flags.
    // A symbol font's text (Symbol's aside, which keeps its row) that keeps
    // its codes (private use) stays in the font, which word processors have;
    // its text of Unicode characters sets in the face that has them.
    bool GetMatchedFont(const std::wstring& pdfName, std::wstring& face, std::wstring& family, std::wstring& psName,
                        bool& bold, bool& italic, const std::wstring& text, bool fixedPitch = false,
                        int descriptorFlags = kNoDescriptorFlags, EFontClass fontClass = EFontClass::Unknown) const;

    // Answers of GetMatchedFont remembered for one caller. The words of a
    // page ask the same few questions over and over, and every answer costs
    // a scan of both tables with two substring searches a row.
    class CMatchMemo
    {
    private:
        friend class CFontMatcher;
        struct CEntry
        {
            std::wstring pdfName;
            bool boldIn, italicIn, cjk, emoji, privateUse, fixedPitch;
            int descriptorFlags;
            EFontClass fontClass;
            std::wstring face, family, psName;
            bool bold, italic, matched;
        };
        std::vector<CEntry> m_entries;
    };

    // GetMatchedFont, answered from memo when it was asked before with the
    // same name, flags and kind of text, else answered and remembered.
    bool GetMatchedFont(CMatchMemo& memo, const std::wstring& pdfName, std::wstring& face, std::wstring& family,
                        std::wstring& psName, bool& bold, bool& italic, const std::wstring& text, bool fixedPitch,
                        int descriptorFlags, EFontClass fontClass = EFontClass::Unknown) const;

    // The kind of face a TeX font's name states (Computer Modern, Latin
    // Modern and their companions), Unknown for any other name.
    enum class ETexFamily
    {
        Unknown,
        Serif,
        Sans,
        Mono
    };
    static ETexFamily TexFamilyOf(const std::wstring& name);

    // Whether a font without a row is sans-serif: by the family a TeX name
    // states, else by its descriptor's Serif flag when the descriptor has
    // flags, else by its name.
    static bool IsSansSerif(const std::wstring& name, int descriptorFlags);

    const std::vector<CFontTableItem>& getFontTable() const { return m_fontTable; }

    // The advances a PDF font family gives the characters a document sets in
    // it, in em, summed by style and character, so that each character
    // weighs as often as it is used.
    class CWidthSample
    {
    public:
        // Characters without a place in the Latin substitutes (spaces,
        // controls, CJK) are not counted.
        void Add(wchar_t ch, float advanceEm, bool bold, bool italic);
        // How many characters were counted.
        int Count() const { return m_count; }

    private:
        friend class CFontMatcher;
        struct CUse
        {
            double sum = 0;
            int count = 0;
        };
        // By style: regular, bold, italic, bold italic.
        std::unordered_map<wchar_t, CUse> m_uses[4];
        int m_count = 0;
    };

    // The sample a reader adds a font's advances to before it matches the
    // words of a page, or null when the font's name, its fixed pitch or an
    // earlier decision already settles its face, so that widths would not be
    // asked. The faces of one family (the name up to its first '-' or ',')
    // share one sample and one decision, so that a family's italic and
    // roman are never set in different substitutes. The sample is the
    // matcher's and lasts as long as it does.
    CWidthSample* WidthSampleFor(const std::wstring& pdfName, bool fixedPitch,
                                 EFontClass fontClass = EFontClass::Unknown);

    // How many characters a sample needs before its widths decide a face:
    // fewer (a title page's few words) say more about the words than about
    // the font.
    static constexpr int kMinSampleChars = 100;

    // The row of Times New Roman, Arial and Courier New whose widths are
    // nearest the sample's, each style measured against the substitute's
    // face of that style; null when the sample is too small or no face is
    // clearly nearest.
    const CFontTableItem* NearestByWidths(const CWidthSample& sample) const;

private:
    // GetMatchedFont with the text reduced to whether it holds CJK and
    // private-use characters, and whether its CJK-face characters are all
    // emoji.
    bool Match(const std::wstring& pdfName, std::wstring& face, std::wstring& family, std::wstring& psName, bool& bold,
               bool& italic, bool cjk, bool emoji, bool privateUse, bool fixedPitch, int descriptorFlags,
               EFontClass fontClass) const;
    // The order in which a PDF font's face is chosen, the one list that
    // Match and WidthSampleFor both follow: the first step that applies
    // settles it, and a font's widths are sampled only where the steps before
    // Widths leave its face open.
    enum class EFaceStep
    {
        // A symbol font other than Symbol: its own family, or the face of
        // the characters it stands for.
        Symbol,
        // The font table or the alias table names the font.
        TableRow,
        // CJK text sets in the CJK substitute. The one step WidthSampleFor
        // does not take: it is asked of a word's text, not of the font, and a
        // font that sets Latin and CJK words keeps one sample over its Latin
        // ones (CJK characters are not counted).
        Cjk,
        // The system has the family under the PDF's own name.
        InstalledFamily,
        // A fixed pitch, or a TeX typewriter face.
        Monospace,
        // The font program says whether it is serif or sans serif.
        ProgramClass,
        // The substitute nearest the font's widths, once they are clear.
        Widths,
        // TeX's serif and sans faces, the families with metric twins and a
        // name without a family part: the flags and the name decide.
        Flags,
    };
    // The step that settles the face of name (a real name, without its
    // subset tag), with its table row or installed family.
    EFaceStep FirstStep(const std::wstring& name, bool cjk, bool fixedPitch, EFontClass fontClass,
                        const CFontTableItem*& row, std::wstring& installed) const;
    // The face of the family installed under the name's own family part, for
    // the asked style.
    static void UseInstalledFamily(const std::wstring& name, const std::wstring& installed, std::wstring& face,
                                   std::wstring& family, std::wstring& psName, bool bold, bool italic);
    const CFontTableItem* FindRow(const std::vector<CFontTableItem>& rows, const std::wstring& name) const;
    const CFontTableItem* RowOfPsName(const std::wstring& psName) const;

    std::vector<CFontTableItem> m_fontTable;
    std::vector<CFontTableItem> m_aliasTable;
    // Latin text without a match.
    std::wstring m_defaultFamily;
    std::wstring m_defaultPsName;
    std::wstring m_defaultRegular;
    std::wstring m_defaultBold;
    std::wstring m_defaultItalic;
    std::wstring m_defaultBoldItalic;
    // CJK text without a match.
    std::wstring m_cjkFamily;
    std::wstring m_cjkPsName;
    std::wstring m_cjkFace;
    // Fixed-pitch and sans-serif text without a match: these rows of the table.
    std::wstring m_monoPsName;
    std::wstring m_sansPsName;
    std::wstring m_serifPsName;

    // What the widths decided for one family, by its family part: the sample grows until it is large enough to decide, then the
    // decision stands for the rest of the document, so that a font keeps one
    // face throughout.
    struct CWidthChoice
    {
        CWidthSample sample;
        bool decided = false;
        const CFontTableItem* row = nullptr; // null: widths did not settle it
    };
    // The face widths give a font without a row, or null when they do not
    // settle it; the first answer from a large enough sample is kept.
    const CFontTableItem* ChoiceByWidths(const std::wstring& name) const;
    // Mutable: the decisions are remembered answers of the const matching,
    // so one matcher serves one reader at a time, as the engine's does.
    mutable std::unordered_map<std::wstring, CWidthChoice> m_widthChoices;
};
