#pragma once
// Zip packages written in-process, one part after the other as a writer
// produces them. A deflated part is gathered and compressed by libdeflate
// (as small as zlib's default level, for about two thirds of its work) in
// pieces of at most kPieceBytes, whose streams are joined into the part's
// one stream: memory stays bounded however big the part. A fixed text's
// piece, compressed when the program was built, joins the stream as it is,
// and so do pieces a writer deflated ahead (its spools of growing text).
// minizip frames the entries.
//
// The archive is built under a private name beside its destination and only
// Commit renames it into place, so the destination never holds a
// half-written archive: a failed or abandoned archive leaves nothing, neither
// under the final name nor beside it.

#include <ctime>
#include <memory>
#include <string>

#include "Common/DeflatePiece.h"

class CZipWriter {
public:
    // pieceBytes: the most bytes of a deflated part held in memory.
    explicit CZipWriter(size_t pieceBytes = kPieceBytes);
    // An archive not committed is abandoned.
    ~CZipWriter();
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Starts an archive that Commit puts at archive (a UTF-8 path; a relative
    // one is taken from the working directory now). False when no scratch
    // file can be made beside it.
    bool Open(const std::string& archive);
    // A folder entry; name is relative and ends with '/' ("word/").
    bool AddFolder(const std::string& name, std::time_t modified);
    // Starts a part: name is relative and UTF-8 ("word/document.xml"). A part
    // whose bytes are already compressed (JPEG, PNG) is better stored than
    // deflated again. large: the part may reach 4 GiB (see NeedsLarge).
    bool BeginPart(const std::string& name, bool compress, std::time_t modified, bool large = false);
    // A part begun without large that grows too big for a plain entry fails
    // the archive here: an entry whose sizes do not fit would be a broken
    // package.
    bool Write(const void* data, size_t size);
    // Writes the piece's text, as Write would, from its prepared piece: the
    // bytes gathered before it are compressed as a piece of their own and
    // the prepared one follows them. A stored part takes the text.
    bool WritePrepared(const CPreparedPiece& piece);
    // Joins bytes deflated ahead to a deflated part, as WritePrepared joins
    // a prepared piece: deflated holds a piece that another may follow
    // (DeflatePiece with last false) of size bytes whose CRC-32 is crc.
    bool WriteDeflated(const unsigned char* deflated, size_t deflatedSize, unsigned long long size,
                       unsigned long crc);
    bool EndPart();
    // Finishes the archive and renames it into place, replacing any file
    // there. False (and nothing at the destination) when anything failed.
    bool Commit();
    // Drops the archive and its scratch files.
    void Abandon();

    bool ok() const { return m_ok; }

    // Whether a part of size bytes must be begun as large: a plain entry
    // states its sizes in 32 bits, and deflate may add a little to bytes
    // that do not shrink.
    static bool NeedsLarge(unsigned long long size);

    // Each piece's stream starts without the one before it, which makes a
    // long part up to 1 % bigger than whole (still no bigger than zlib's);
    // smaller pieces would make it bigger, larger ones cost fresh memory.
    static const size_t kPieceBytes = size_t(2) << 20;

private:
    bool OpenEntry();
    bool WriteEntry(const void* data, size_t size);
    // Compresses the gathered bytes into the entry; last: they end the part.
    bool CompressGathered(bool last);
    bool CloseArchive();

    const size_t m_pieceBytes;
    void* m_zip = nullptr;  // the minizip handle; owns the open scratch file
    std::string m_target;
    std::string m_scratchDir;
    std::string m_temporary;
    bool m_ok = false;
    bool m_inPart = false;
    bool m_partLarge = false;
    unsigned long long m_partBytes = 0;  // given to Write for the open part
    // The open part: its entry's name, method and date (a deflated part's
    // entry is begun with its first compressed piece), its CRC-32 so far and
    // the bytes gathered for its next piece.
    std::string m_partName;
    bool m_partCompress = false;
    std::time_t m_partModified = 0;
    bool m_entryOpen = false;
    unsigned long m_partCrc = 0;
    std::string m_gathered;
    // The compressor, made at the first gathered part.
    std::unique_ptr<CPieceDeflater> m_compressor;
};

// Whether the bytes start like a JPEG or PNG file: their data is compressed
// already, so deflating them again only costs time.
bool IsCompressedImage(const void* data, size_t size);
