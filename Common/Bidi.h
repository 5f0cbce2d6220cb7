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

// Text reads right to left when its right-to-left letters are at least as
// many as its left-to-right ones (and there are some): placed text cannot
// tell which letter is read first, the letters that make most of it can.
bool ReadsRightToLeft(const std::wstring& text);

// The order in which the characters of a line, given as they are placed
// from left to right, are read: order[k] is the place of the k-th character
// read. The line reads right to left (rightToLeft) as ReadsRightToLeft
// says; its digit and Latin runs then keep their own order inside it. A combining mark stays
// after the character it was placed on. levels, when given, gets each
// placed character's level: odd where the character reads right to left.
std::vector<size_t> ReadingOrder(const std::wstring& placed, bool* rightToLeft,
                                 std::vector<unsigned char>* levels = nullptr);

// The letters an Arabic presentation form (U+FB50..FDFF, U+FE70..FEFF: the
// joined shape a font draws, as a ToUnicode map may name it) stands for, in
// reading order, so that the reader's own shaping joins them; other
// characters stand for themselves.
std::wstring BaseLetters(wchar_t c);

}  // namespace nsBidi
