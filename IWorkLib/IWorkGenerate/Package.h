#pragma once
// The working folder of one iWork job and the package made from it. The job
// works in a private folder of its own under the temporary folder:
// <private>/TempCreateDir holds the picture copies (what the archive holds
// beside the main part), <private>/TempCreateDir/tempStyle the per-page
// fragments. Every step reports; the first failure sticks, so the job can
// go on cheaply and learn at the end that it failed. The folder is removed
// on every way out: packing, Discard, or the destructor.
//
// The main part is the package's bulk (every page's text, copied from the
// fragments), so it is never a file of its own: it streams into the archive
// as it is written, between the folder's entries that sort before it and
// those after it.

#include <cstdio>
#include <string>
#include <vector>

#include "Common/ZipWriter.h"

namespace nsIWork {

class CPackage {
public:
    CPackage() = default;
    ~CPackage();
    CPackage(const CPackage&) = delete;
    CPackage& operator=(const CPackage&) = delete;

    // Removes what an earlier job left and makes a new private folder under
    // tempFolder. False (and Ok() false) when a folder could not be made.
    bool Start(const std::wstring& tempFolder);
    bool Ok() const { return m_ok; }
    // <private>/TempCreateDir; empty before Start.
    const std::wstring& WorkDir() const { return m_workDir; }
    std::wstring FragmentDir() const { return m_workDir + L"/tempStyle"; }

    // Writes text (UTF-8) as the fragment file name; the path written, empty
    // when it failed or the text is empty.
    std::string WriteFragment(const std::wstring& name, const std::wstring& text);
    // The same for the text head + body + tail, without joining them first.
    std::string WriteFragment(const std::wstring& name, const std::wstring& head, const std::wstring& body,
                              const std::wstring& tail);
    // The same with the spool's bytes as the body, the spool emptied after.
    std::string WriteFragment(const std::wstring& name, const std::wstring& head, int spool, const std::wstring& tail);
    // Copies a picture into the package under name.
    bool CopyPicture(const std::wstring& source, const std::wstring& name);
    // Writes a picture's bytes (one held in memory) into the package as name.
    bool WritePicture(const std::wstring& name, const unsigned char* data, size_t size);

    // A fragment that grows over the job (the body text, page after page),
    // kept in one file so that a long document's parts never sit in memory
    // whole. OpenSpool gives its number, -1 when the file cannot be made.
    int OpenSpool(const std::wstring& name);
    // The same for a spool that only grows and then goes to the main part
    // (AppendSpool, MoveSpool into it, EmptySpool, AppendSpoolToMain): its
    // text is deflated as it comes, a piece at a time, and the pieces join
    // the main part as they are. The bulk of a package (character styles,
    // slides) then never passes through a file in full; the file holds a
    // fiftieth of it. Taking it, moving it away or writing it as a
    // fragment fails the package.
    int OpenPackedSpool(const std::wstring& name);
    // The bytes a plain spool keeps in memory before it goes on in its file:
    // a page's piece that is moved or taken when the page ends (most are)
    // never reaches the disk.
    static const size_t kSpoolMemoryBytes = size_t(1) << 20;
    // Appends text (UTF-8) to the spool; nothing for an empty text.
    void AppendSpool(int spool, const std::wstring& text);
    // Whether anything was appended to the spool.
    bool SpoolHasData(int spool) const;
    // Copies the spool's bytes into the main part.
    void AppendSpoolToMain(int spool);
    // Moves the bytes of spool from to the end of spool to and empties from,
    // for a piece of a page that is written beside another and joins it
    // when the page ends.
    void MoveSpool(int from, int to);
    // Empties the spool.
    void EmptySpool(int spool);
    // Appends the spool's text to text and empties the spool.
    void TakeSpool(int spool, std::wstring& text);

    // The main part ("index.xml", "index.apxl"), written piece by piece
    // straight into the package at destination: opening it starts the
    // archive with the folder's entries that sort before name. Nothing
    // reaches destination before Pack.
    bool OpenMain(const std::wstring& name, const std::wstring& destination);
    void WriteMain(const std::wstring& text);
    void WriteMain(const char* text);
    // A fixed text, joined to the part from its prepared deflate piece.
    void WriteMain(const CPreparedPiece& piece);
    // Copies a fragment's bytes into the main part; a fragment that cannot be
    // read fails the package.
    void AppendFragment(const std::string& path);
    bool CloseMain();

    // Removes the fragments, adds the rest of the working folder after the
    // main part and renames the archive into place (the destination given
    // to OpenMain); then removes the private folder. True only when every
    // step of the job succeeded.
    bool Pack();
    // Removes the private folder and everything in it.
    void Discard();

private:
    // A deflated piece of a packed spool, whose bytes follow the pieces
    // before it in the spool's file.
    struct Piece {
        size_t size;          // the text's bytes
        size_t deflatedSize;  // the piece's bytes in the file
        unsigned long crc;    // the text's CRC-32
    };
    struct Spool {
        std::FILE* file = nullptr;
        bool written = false;
        bool packed = false;
        // The text after what the file holds: a plain spool's last bytes
        // (all of them while it is small), a packed spool's past its last
        // whole piece.
        std::string gathered;
        unsigned long long fileBytes = 0;  // a plain spool's bytes in its file
        std::vector<Piece> pieces;
        unsigned long long piecesBytes = 0;  // the text in pieces
    };
    int AddSpool(const std::string& path, bool packed);
    void CloseSpools();
    // Appends UTF-8 bytes to the spool.
    void AppendBytes(Spool& spool, const char* bytes, size_t size);
    // Moves what the spool has gathered to its file when it is due there:
    // a packed spool's whole pieces, deflated; a plain spool's bytes once
    // they reach kSpoolMemoryBytes.
    void SettleGathered(Spool& spool);
    // Hands the spool's bytes to sink (false: they could not be written)
    // and empties the spool.
    template <typename Sink>
    void DrainSpool(Spool& spool, Sink sink);
    // Copies the rest of in into the main part.
    void CopyToMain(std::FILE* in);
    void WriteToMain(const char* bytes, size_t size);
    // The bytes of the fragments written so far, packed spools' text included.
    unsigned long long FragmentBytes() const;

    bool m_ok = false;
    std::wstring m_root;     // the private folder
    std::wstring m_workDir;  // m_root + "/TempCreateDir"
    CZipWriter m_zip;
    std::string m_mainName;                 // UTF-8, set by OpenMain
    std::vector<std::string> m_packedFirst;  // the entries before the main part
    bool m_mainOpen = false;
    std::vector<Spool> m_spools;
    CPieceDeflater m_deflater;  // the packed spools' pieces
    std::string m_utf8;  // reused for every conversion to UTF-8
};

}  // namespace nsIWork
