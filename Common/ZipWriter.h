#pragma once
// Zip packages written in-process, one part after the other as a writer
// produces them (minizip streams each part through deflate into the archive;
// nothing is held back until the end).
//
// The archive is built under a private name beside its destination and only
// Commit renames it into place, so the destination never holds a
// half-written archive: a failed or abandoned archive leaves nothing, neither
// under the final name nor beside it.

#include <ctime>
#include <string>

class CZipWriter {
public:
    CZipWriter() = default;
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

private:
    bool CloseArchive();

    void* m_zip = nullptr;  // the minizip handle; owns the open scratch file
    std::string m_target;
    std::string m_scratchDir;
    std::string m_temporary;
    bool m_ok = false;
    bool m_inPart = false;
    bool m_partLarge = false;
    unsigned long long m_partBytes = 0;  // given to Write for the open part
};

// Whether the bytes start like a JPEG or PNG file: their data is compressed
// already, so deflating them again only costs time.
bool IsCompressedImage(const void* data, size_t size);
