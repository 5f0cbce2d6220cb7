#include "Common/ZipWriter.h"

#include "Common/JobStop.h"

#include <minizip/zip.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Unix, format version 3.0: readers then take the file modes below.
const uLong kVersionMadeBy = (3u << 8) | 30u;
// The names are UTF-8 (general purpose flag bit 11).
const uLong kUtf8Names = 1u << 11;

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

zip_fileinfo EntryInfo(std::time_t modified, unsigned long mode) {
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    std::tm local;
    if (!::localtime_r(&modified, &local) || local.tm_year < 80) {
        // The format's clock starts in 1980.
        std::memset(&local, 0, sizeof local);
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    info.external_fa = mode << 16;
    if (S_ISDIR(mode)) info.external_fa |= 0x10;  // the MS-DOS folder attribute
    return info;
}

}  // namespace

bool IsCompressedImage(const void* data, size_t size) {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return true;
    return size >= sizeof kPng && std::memcmp(b, kPng, sizeof kPng) == 0;
}

bool CZipWriter::NeedsLarge(unsigned long long size) {
    // Deflate's stored blocks add 5 bytes to every 64 KiB at worst; the
    // margin covers that with room to spare.
    const unsigned long long worst = size + size / 1024 + 65536;
    return worst >= 0xFFFFFFFFull;
}

CZipWriter::CZipWriter(size_t pieceBytes) : m_pieceBytes(pieceBytes ? pieceBytes : 1) {}
CZipWriter::~CZipWriter() { Abandon(); }

bool CZipWriter::Open(const std::string& archive) {
    Abandon();
    if (archive.empty()) return false;
    m_target = archive;
    if (m_target[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        m_target = std::string(cwd) + "/" + m_target;
    }
    // A private folder beside the destination: the rename stays on one file
    // system, and the scratch name can never be someone else's file.
    std::string scratch = ParentFolder(m_target) + "/.folvane-zip-XXXXXX";
    if (!::mkdtemp(&scratch[0])) return false;
    m_scratchDir = scratch;
    m_temporary = scratch + "/package.zip";
    m_zip = zipOpen64(m_temporary.c_str(), APPEND_STATUS_CREATE);
    m_ok = m_zip != nullptr;
    if (!m_ok) Abandon();
    return m_ok;
}

bool CZipWriter::AddFolder(const std::string& name, std::time_t modified) {
    if (!BeginPart(name, false, modified)) return false;
    return EndPart();
}

bool CZipWriter::BeginPart(const std::string& name, bool compress, std::time_t modified, bool large) {
    if (!m_ok || m_inPart || name.empty()) return m_ok = false;
    m_partName = name;
    m_partCompress = compress && name.back() != '/';
    m_partModified = modified;
    m_partLarge = large;
    m_partBytes = 0;
    m_partCrc = 0;
    m_inPart = true;
    m_gathered.clear();
    // A deflated part's entry is begun with its first compressed piece.
    // Nothing else can come between, so the entries keep their order.
    m_entryOpen = !m_partCompress && OpenEntry();
    if (!m_partCompress && !m_entryOpen) m_inPart = false;
    return m_ok = m_inPart;
}

bool CZipWriter::OpenEntry() {
    const bool folder = m_partName.back() == '/';
    const zip_fileinfo info = EntryInfo(m_partModified, folder ? (S_IFDIR | 0755) : (S_IFREG | 0644));
    const int method = m_partCompress ? Z_DEFLATED : 0;
    // A deflated part is handed over compressed (raw): minizip only frames it.
    return zipOpenNewFileInZip4_64(m_zip, m_partName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                   Z_DEFAULT_COMPRESSION, m_partCompress ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                   Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy,
                                   IsAscii(m_partName) ? 0 : kUtf8Names, m_partLarge ? 1 : 0) == ZIP_OK;
}

bool CZipWriter::WriteEntry(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // The library takes at most an unsigned int at a time.
    while (size > 0) {
        const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        if (zipWriteInFileInZip(m_zip, bytes, chunk) != ZIP_OK) return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}

bool CZipWriter::Write(const void* data, size_t size) {
    if (!m_ok || !m_inPart) return m_ok = false;
    m_partBytes += size;
    if (!m_partLarge && NeedsLarge(m_partBytes)) return m_ok = false;
    if (!m_partCompress) return m_ok = WriteEntry(data, size);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A full piece is compressed only when more bytes follow: the last
        // piece is the one that ends the part's deflate stream.
        if (m_gathered.size() == m_pieceBytes && !CompressGathered(false)) return m_ok = false;
        const size_t take = std::min(size, m_pieceBytes - m_gathered.size());
        // One buffer of a piece for the whole archive, taken as the parts
        // reach into it: on a machine where fresh memory costs about as
        // much as deflating it, growing by copies would cost more than
        // libdeflate saves.
        if (m_gathered.capacity() < m_pieceBytes) m_gathered.reserve(m_pieceBytes);
        m_gathered.append(bytes, take);
        bytes += take;
        size -= take;
    }
    return true;
}

bool CZipWriter::WritePrepared(const CPreparedPiece& piece) {
    if (!m_ok || !m_inPart) return m_ok = false;
    if (!m_partCompress) return Write(piece.text, piece.size);
    return WriteDeflated(piece.deflated, piece.deflatedSize, piece.size, piece.crc);
}

bool CZipWriter::WriteDeflated(const unsigned char* deflated, size_t deflatedSize, unsigned long long size,
                               unsigned long crc) {
    if (!m_ok || !m_inPart || !m_partCompress) return m_ok = false;
    if (size == 0) return true;
    // The text counts as written bytes do. A piece joined so adds a cut to
    // the part, some ten bytes, which NeedsLarge's margin covers for
    // thousands of pieces.
    m_partBytes += size;
    if (!m_partLarge && NeedsLarge(m_partBytes)) return m_ok = false;
    if (!m_gathered.empty() && !CompressGathered(false)) return m_ok = false;
    if (!m_entryOpen) m_entryOpen = OpenEntry();
    if (!m_entryOpen || !WriteEntry(deflated, deflatedSize)) return m_ok = false;
    m_partCrc = crc32_combine(m_partCrc, crc, static_cast<z_off_t>(size));
    return true;
}

bool CZipWriter::CompressGathered(bool last) {
    // A package of hundreds of megabytes takes seconds to deflate: a cancel
    // of the job ends it between pieces, and the job removes what it wrote.
    if (StopRequested()) return false;
    if (!m_compressor) m_compressor.reset(new CPieceDeflater);
    size_t packed = 0;
    const unsigned char* out = m_compressor->Deflate(m_gathered.data(), m_gathered.size(), last, &packed);
    if (!out) return false;
    m_partCrc = PieceCrc32(m_partCrc, m_gathered.data(), m_gathered.size());
    m_gathered.clear();
    if (!m_entryOpen) m_entryOpen = OpenEntry();
    return m_entryOpen && WriteEntry(out, packed);
}

bool CZipWriter::EndPart() {
    if (!m_ok || !m_inPart) return m_ok = false;
    m_inPart = false;
    if (!m_partCompress) return m_ok = zipCloseFileInZip(m_zip) == ZIP_OK;
    return m_ok = CompressGathered(true) && zipCloseFileInZipRaw64(m_zip, m_partBytes, m_partCrc) == ZIP_OK;
}

bool CZipWriter::CloseArchive() {
    std::string().swap(m_gathered);
    if (!m_zip) return false;
    // zipClose finishes an open part, writes the central directory, closes
    // the file (a full disk shows there at the latest) and frees the handle.
    const bool closed = zipClose(m_zip, nullptr) == ZIP_OK;
    m_zip = nullptr;
    m_inPart = false;
    return closed;
}

bool CZipWriter::Commit() {
    bool ok = m_ok && !m_inPart;
    ok = CloseArchive() && ok;
    if (ok) ok = ::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    Abandon();
    return ok;
}

void CZipWriter::Abandon() {
    CloseArchive();
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    if (!m_scratchDir.empty()) ::rmdir(m_scratchDir.c_str());
    m_temporary.clear();
    m_scratchDir.clear();
    m_target.clear();
    m_compressor.reset();
    m_ok = false;
}
