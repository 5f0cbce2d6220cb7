#pragma once
// Right-to-left text (Hebrew, Arabic, Syriac, Thaana, N'Ko): the PDF places
// its glyphs in visual order, left to right on the page, while a document
// stores text in logical order, the order it is read. These turn a line's
// characters as placed into the order they are read by the bidirectional
// algorithm's rules (strong types, weak numbers, neutrals, levels), without
// its explicit embeddings, which placed text does not carry.

#include <string>
#include <vector>

namespace nsBidi {

// The bidirectional types the reordering tells apart.
enum class EBidiType : unsigned char {
    L,    // left to right letters, and any character not named below
    R,    // Hebrew and the other right-to-left letters
    AL,   // Arabic letters (and Syriac, Thaana)
    EN,   // European digits
    ES,   // plus and minus
    ET,   // number terminators: currency, percent, degree
    AN,   // Arabic-Indic digits and Arabic number signs
    CS,   // number separators: comma, full stop, slash, colon
    NSM,  // combining marks, which take the type of their base
    BN,   // format characters without type
    B,    // paragraph separators
    S,    // tabs
    WS,   // spaces
    ON,   // other neutrals: punctuation, symbols
};

EBidiType TypeOf(wchar_t c);

// A letter that reads right to left (R or AL).
bool IsRightToLeft(wchar_t c);

// Whether text holds a right-to-left letter.
bool HasRightToLeft(const std::wstring& text);

// Whether text holds a letter of either direction (digits, signs and
// blanks are none).
bool HasStrongLetter(const std::wstring& text);

// Which edge of its column a line is set against, where its layout knows:
// the side its reading starts from when the letters leave both open.
enum class ESetAgainst : unsigned char { Neither, Left, Right };

// Which way a line, given as its characters are placed from left to right,
// reads. Its direction is that of the first strong letter read (a line read
// left to right is read from its leftmost strong letter, one read right to
// left from its rightmost): Latin on both ends reads left to right, Hebrew
// or Arabic on both ends right to left. Latin on the left and Hebrew on the
// right fits both readings (a Hebrew line ending in a Latin phrase, a Latin
// one ending in a Hebrew word), Hebrew on the left and Latin on the right
// neither: the edge the line is set against decides, else it is Either. A
// line with no right-to-left letter reads left to right.
enum class EReading : unsigned char { LeftToRight, RightToLeft, Either };
EReading LineReading(const std::wstring& placed, ESetAgainst side = ESetAgainst::Neither);

// Whether a line reads right to left: as LineReading says, and where it
// says Either, as the letters that make most of it.
bool ReadsRightToLeft(const std::wstring& placed, ESetAgainst side = ESetAgainst::Neither);

// The order in which the characters of a line, given as they are placed
// from left to right, are read: order[k] is the place of the k-th character
// read. The line reads right to left (rightToLeft) as ReadsRightToLeft
// says; its digit and Latin runs then keep their own order inside it. A combining mark stays
// after the character it was placed on. levels, when given, gets each
// placed character's level: odd where the character reads right to left.
std::vector<size_t> ReadingOrder(const std::wstring& placed, bool* rightToLeft,
                                 std::vector<unsigned char>* levels = nullptr);

// The same in a line whose direction is known (the paragraph's).
std::vector<size_t> ReadingOrderIn(const std::wstring& placed, bool rightToLeft,
                                   std::vector<unsigned char>* levels = nullptr);

// Brackets read right to left as a font draws them: a producer that names
// each glyph by its shape gives ")" for the bracket that opens a phrase of
// a right-to-left line. Where the brackets at odd levels, in the order
// order reads them, pair up only when each is mirrored, they are mirrored
// in placed; brackets that pair up as they are (a producer naming what each
// glyph means) and a lone bracket ("1)") stay.
void MirrorShapedBrackets(std::wstring& placed, const std::vector<size_t>& order,
                          const std::vector<unsigned char>& levels);

// The letters an Arabic presentation form (U+FB50..FDFF, U+FE70..FEFF: the
// joined shape a font draws, as a ToUnicode map may name it) stands for, in
// reading order, so that the reader's own shaping joins them; other
// characters stand for themselves.
std::wstring BaseLetters(wchar_t c);

}  // namespace nsBidi
