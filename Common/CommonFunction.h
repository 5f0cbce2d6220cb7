#pragma once
// Helpers every writer shares: text encodings, file writing, number and
// colour formatting, XML escaping, folder and package operations, units and
// matrix geometry.
//
// Text inside the engine is std::wstring (one code point per unit). Every
// path reaches the file system as UTF-8; the "multibyte" conversions are
// UTF-8 too, because on this platform paths and file names are UTF-8 and the
// process never switches locale during a conversion.

#include <functional>
#include <string>

#include "Common/BaseData.h"

class CZipWriter;

// --- Text encodings -------------------------------------------------------

// out = the UTF-8 text decoded; out is left unchanged when in is not valid
// UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
void utf8string_to_wstring(const std::string& in, std::wstring& out);
// out = the UTF-8 encoding of in; out is left unchanged when in holds a value
// that is no Unicode scalar value.
void wstring_to_utf8string(std::wstring in, std::string& out);
void WCStrToCharStr(const std::wstring& in, std::string& out);
// Convenience forms for callers that want the result by value; invalid input
// gives an empty result.
std::wstring Utf8ToWide(const std::string& in);
std::string WideToUtf8(const std::wstring& in);
// Appends the UTF-8 encoding of length characters of text to out, leaving out
// the characters that have no UTF-8 form (surrogates, values past U+10FFFF).
void AppendAsUtf8(const wchar_t* text, size_t length, std::string& out);

// out = src decoded up to the first byte that cannot be decoded; empty for a
// null src. max does not limit anything.
void MultiBytesToWideChar(const char* src, std::wstring& out, int max);
// Encodes src into dst when dstLen is larger than the encoded length n and
// returns 0; otherwise writes nothing and returns n + 1 (the size needed);
// -1 for a null src or one that cannot be encoded.
int WideCharToMultiBytes(const wchar_t* src, char* dst, int dstLen);
// Decodes in; bytes that cannot be decoded end the text at that point.
void MultiBytesStringToWideString(const std::string& in, std::wstring& out);
// Encodes in; the first character that has no encoded form ends the text.
void WideStringToMultiBytesString(const std::wstring& in, std::string& out);

// Makes room in a page's part buffer before its first page: a buffer grown
// by doubling copies itself at every step and touches fresh memory each time,
// and the page faults of that memory were a large share of a short job. Room
// the page does not fill is never touched and costs nothing; a larger page
// still grows as before.
void ReservePageRoom(std::wstring& text, std::string& bytes);

// --- File writing -------------------------------------------------------------

// Writes text as UTF-8 without a byte-order mark, replacing any file. An
// empty text writes nothing and returns false.
bool fileFromString(const std::wstring& path, const std::wstring& text);
// The same, encoding into bytes (cleared first), whose room is reused.
bool fileFromString(const std::wstring& path, const std::wstring& text, std::string& bytes);
// Writes length bytes, replacing any file; length 0 leaves an empty file.
bool fileFromString(const std::wstring& path, const char* data, unsigned long length);
inline bool fileFromString(const std::wstring& path, const unsigned char* data, unsigned long length) {
    return fileFromString(path, reinterpret_cast<const char*>(data), length);
}
// CSV text: UTF-8 without a byte-order mark, line feeds unchanged; a character
// with no UTF-8 form is left out. An empty path returns false; an empty text
// gives an empty file.
bool csvfileFromString(const std::wstring& path, const std::wstring& text);
// Appends a UTF-8 byte-order mark and the text, creating the file if needed.
bool textfileFromString(const std::wstring& path, const std::wstring& text);
// Writes all length bytes to the open file descriptor, retrying short writes;
// false with errno set (a full disk ...) when one fails.
bool writeAllBytes(int fd, const char* data, size_t length);

// --- Formatting ---------------------------------------------------------------

// Base 10 or 16 (lower case, no prefix); "-" in front of a negative value; any
// other base gives an empty text.
std::wstring ConvertLongToWstring(long value, unsigned short base);
// The same text appended to out.
void AppendLongToWstring(long value, unsigned short base, std::wstring& out);
std::wstring ConvertIntToWstring(long value, unsigned short base);
// Exactly three decimals, truncated toward zero in single precision
// (1.05 gives "1.049"). NaN gives "0.000"; values past the int range are
// clamped to it.
std::wstring ConvertFloatToWstring(float value);
// Six lower-case hex digits for 0..255 components; negatives count as 0.
std::wstring ConvertColorToWstring(int r, int g, int b);
// Escapes text for XML element content: & < >. Every other character, the
// bullet U+2022 included, stays itself. Reads up to the first NUL. Characters that XML 1.0
// forbids (C0 controls other than tab, LF and CR; U+FFFE, U+FFFF; surrogates;
// values past U+10FFFF) are dropped, since one of them makes the whole part
// unreadable.
void ConvertSpecialChar(const std::wstring& text, std::wstring& out);
std::wstring ConvertSpecialChar(const std::wstring& text);
// The same for attribute values delimited by double quotes: also escapes '"'.
void ConvertSpecialCharForAttribute(const std::wstring& text, std::wstring& out);
std::wstring ConvertSpecialCharForAttribute(const std::wstring& text);
// The escaped text appended to out (the forms above replace out).
void AppendSpecialChar(const std::wstring& text, std::wstring& out);
void AppendSpecialCharForAttribute(const std::wstring& text, std::wstring& out);
// Font-name tests on captured names (ASCII case-insensitive).
bool FindBoldString(const char* name);
bool FindItalicString(const char* name);
// What a font's name states about its face, read from its words after the
// family's first word ("Times-Roman", "Arial,BoldItalic",
// "MinionPro-SemiboldIt", "HelveticaBd"), a subset tag ("ABCDEF+") left out.
// A stated bold weight (Bold, Demi, Semibold, Heavy, Black, ...) outranks a
// stated regular one (Roman, Regular, Book, Light, Medium, ...), since a
// family name may hold either. Names in no such words (TeX's CMBX10, plain
// Helvetica) state nothing, and the font's flags and program decide.
enum class ENameWeight { Unstated, Bold, Regular };
struct CFontNameStyle {
    ENameWeight weight = ENameWeight::Unstated;
    bool italic = false;  // a slant word: Italic, Oblique, Slanted, Kursiv and their short forms
    bool smallCaps = false;  // a word SC, Caps, SmallCaps or Smcp, or TeX's CMCSC
};
CFontNameStyle FontNameStyle(const char* name);
// The name without its subset tag (six capitals and "+"), or name itself.
const char* WithoutSubsetTag(const char* name);
// Whether a number text that a writer's number grammar accepted, in its
// normal form (an optional sign, digits, optionally "." and digits), becomes
// a number cell without losing a digit the page shows: no leading zero
// (other than the single 0 before the point), at most 15 significant digits
// (what a double holds exactly; trailing zeros of the fraction do not
// count) and not so small that it would underflow. "00123", "007" and
// "9999999999999999999" stay text.
bool NumberKeepsEveryDigit(const std::wstring& number);

// --- Folders, files and packages ---------------------------------------------

// Creates one folder level (the parent must exist). True when the folder
// exists afterwards.
bool CreatePathDir(const std::wstring& path);
// Removes path and everything below it. Symbolic links are removed, never
// followed. A missing path is no error. False when something could not be
// removed.
bool deletePathDir(const std::wstring& path);
// Removes one file (not a folder). A missing file is no error.
bool deleteFile(const std::wstring& path);
// Why path cannot be read as a source document, in the words a refused file
// gets: "there is no such file", "it is a folder", "it is not a regular
// file (a device, a pipe or a socket)", or the system's reason it cannot be
// opened; empty for a regular file that can be opened. A device or a pipe
// would be read without end, so it is refused without being read.
std::string SourceFileProblem(const std::wstring& path);
// Copies a file, replacing the destination; a destination that is a folder
// receives the file under the source's name. False when nothing was copied.
bool copyFile(const std::wstring& source, const std::wstring& destination);
// Packs the entries of folder into archive (a zip package written
// in-process): the top-level names in byte order, those starting with "."
// left out, each folder's entry before its contents, files and folders only.
// JPEG and PNG parts are stored, the others deflated. The archive is built
// under a new name in the destination folder and renamed into place, so an
// existing file is replaced, never updated, and a failure leaves nothing at
// archive and no scratch file beside it. The third argument is not read.
bool writeZipFile(const std::wstring& folder, const std::wstring& archive, const std::wstring& unused = L"");
// Adds the entries of folder to an open archive the way writeZipFile packs
// them, but only the top-level names for which take holds, so that a writer
// can stream a part of its own between the folder's entries. added (when
// given) receives the number of top-level names taken. False when an entry
// could not be read or written.
bool AddFolderEntries(CZipWriter& zip, const std::wstring& folder, const std::function<bool(const std::string&)>& take,
                      size_t* added = nullptr);

// The font name a writer gives a run that carries bold and italic as run
// properties: the word's matched family, which every reader can find (a face
// name such as "Arial Bold" is no family, and a PostScript name such as
// "ArialMT" only some readers resolve), or its face name when no family was
// matched.
const std::wstring& RunFontName(const nsPDFData::CFont& font);

// --- Units and geometry -------------------------------------------------------

// Points to twips: moved 0.0001 away from zero, times 20, truncated.
int POUNDS_TO_T(float points);
bool IsFloatEqual(float a, float b);
// Truncates toward zero like a cast, but gives 0 for NaN and clamps values
// past the int range, which a cast would leave undefined.
int TruncToInt(double value);
// Most empty paragraphs of one unit a writer puts in for one vertical gap. A
// real page needs far fewer; a crafted page of 10^8 points would otherwise ask
// for millions of them, one allocation each, until memory runs out.
constexpr int kMostBlankParagraphs = 1000;
// The part of a vertical gap that is written as empty paragraphs of unit
// points: the gap itself while it holds at most kMostBlankParagraphs whole
// units (so the writer's own arithmetic gives the same paragraphs), else that
// many units and the gap's remainder under one unit (none for an infinite
// gap). Negative gaps and NaN pass unchanged: the writers skip them.
float CappedBlankGap(float gap, float unit);
// A 0..255 colour component from a value already scaled to that range,
// truncated; out-of-range input is clamped so a colour stays two hex digits.
int ClampColorComponent(double value);
// The same, rounded half up: a 0..1 component of 0.5 times 255 gives 128 and
// one of 1 gives 255, where truncating a value that arrived a hair low would
// turn pure red into fe and half grey into 7f. NaN gives 0.
int RoundColorComponent(double value);
// Whether the image holds JPEG data (it starts with the start-of-image marker);
// the writers embed nothing else.
bool HasJpeg(const nsPDFData::CImage& image);
// The rotation angle of a text matrix in radians, in [0, 2π). A degenerate
// matrix (no horizontal extent) gives 0, never NaN.
void getMatrixRotateValue(const nsPDFData::CMatrix& matrix, float& angle);
// Whether a turn of whole degrees stands 10 degrees or more from every right
// angle: text set aslant, such as a watermark across the page.
bool IsSlantedTurn(int degrees);
// Whether text under a text matrix is aslant: its turn in whole degrees
// (counter-clockwise, truncated, as the capture gives it to words) is.
bool IsSlantedMatrix(const nsPDFData::CMatrix& matrix);
// Whether the text of a text box was painted before every word of the page's
// flows: it then stands behind them. False when either holds no word.
bool PaintedBeforeFlows(const nsPDFData::CTextBox& box, const nsPDFData::CTextPage& page);
// Whether a text box holds aslant text painted before the page's flows (a
// watermark): it then stands behind them.
bool StandsBehindText(const nsPDFData::CTextBox& box, const nsPDFData::CTextPage& page);
// The turn of a text matrix in whole degrees clockwise on the page, rounded,
// in [0, 360): how far a writer turns an upright box about its centre to set
// the text as it stands (text rising at 45 degrees gives 315).
int ClockwiseTurnDegrees(const nsPDFData::CMatrix& matrix);
// A rectangle of width by height with the same centre as frame: where a
// turned box stands, since every writer turns a box about its centre.
nsPDFData::CLayout CentredOn(const nsPDFData::CLayout& frame, float width, float height);
// Whether a table cell lies inside a grid of rows x columns unit cells and
// its last row and column index the position lists (rows + 1 and columns + 1
// values): cell ranges index the writers' slots and positions, so a cell
// outside is skipped rather than written past the end.
bool LogicCellInsideGrid(const nsPDFData::CLogicUnitCell& cell, int rows, int columns,
                         const std::vector<float>& rowPos, const std::vector<float>& colPos);
