#include "Common/ZipWriter.h"

#include <libdeflate.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Unix, format version 3.0: readers then take the file modes below.
const uLong kVersionMadeBy = (3u << 8) | 30u;
// The names are UTF-8 (general purpose flag bit 11).
const uLong kUtf8Names = 1u << 11;
// libdeflate's level whose archives are no bigger than zlib's default
// level on the packages the writers make (its level 6 makes slides and
// word-processing packages up to 7 % bigger), for about two thirds of
// zlib's instructions.
const int kWholeLevel = 7;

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

struct CZipWriter::Compressor {
    libdeflate_compressor* handle = nullptr;
    // Left uninitialised: only the pages the output reaches are touched.
    std::unique_ptr<char[]> out;
    size_t capacity = 0;
    ~Compressor() { libdeflate_free_compressor(handle); }
};

CZipWriter::CZipWriter() = default;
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
    m_inPart = true;
    // A deflated part is gathered; its entry is begun when its end or its
    // size decides how it is compressed. Nothing else can come between, so
    // the entries keep their order.
    m_gathering = m_partCompress;
    m_gathered.clear();
    if (!m_gathering && !OpenEntry(false)) m_inPart = false;
    return m_ok = m_inPart;
}

bool CZipWriter::OpenEntry(bool raw) {
    const bool folder = m_partName.back() == '/';
    const zip_fileinfo info = EntryInfo(m_partModified, folder ? (S_IFDIR | 0755) : (S_IFREG | 0644));
    const int method = m_partCompress ? Z_DEFLATED : 0;
    return zipOpenNewFileInZip4_64(m_zip, m_partName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                   Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                   nullptr, 0, kVersionMadeBy, IsAscii(m_partName) ? 0 : kUtf8Names,
                                   m_partLarge ? 1 : 0) == ZIP_OK;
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

bool CZipWriter::StreamGathered() {
    m_gathering = false;
    const bool ok = OpenEntry(false) && WriteEntry(m_gathered.data(), m_gathered.size());
    // The gathered bytes are in zlib's hands now: give their memory back.
    std::string().swap(m_gathered);
    return ok;
}

bool CZipWriter::Write(const void* data, size_t size) {
    if (!m_ok || !m_inPart) return m_ok = false;
    m_partBytes += size;
    if (!m_partLarge && NeedsLarge(m_partBytes)) return m_ok = false;
    if (m_gathering) {
        if (m_partBytes <= kWholePartBytes) {
            m_gathered.append(static_cast<const char*>(data), size);
            return true;
        }
        if (!StreamGathered()) return m_ok = false;
    }
    return m_ok = WriteEntry(data, size);
}

bool CZipWriter::EndGathered() {
    m_gathering = false;
    if (!m_compressor) {
        m_compressor.reset(new Compressor);
        m_compressor->handle = libdeflate_alloc_compressor(kWholeLevel);
    }
    Compressor& c = *m_compressor;
    if (!c.handle) return false;
    const size_t bound = libdeflate_deflate_compress_bound(c.handle, m_gathered.size());
    if (bound > c.capacity) {
        c.out.reset(new char[bound]);
        c.capacity = bound;
    }
    const size_t packed = libdeflate_deflate_compress(c.handle, m_gathered.data(), m_gathered.size(), c.out.get(), bound);
    if (packed == 0) return false;
    const uLong crc = libdeflate_crc32(0, m_gathered.data(), m_gathered.size());
    return OpenEntry(true) && WriteEntry(c.out.get(), packed) &&
           zipCloseFileInZipRaw64(m_zip, m_gathered.size(), crc) == ZIP_OK;
}

bool CZipWriter::EndPart() {
    if (!m_ok || !m_inPart) return m_ok = false;
    m_inPart = false;
    if (m_gathering) return m_ok = EndGathered();
    return m_ok = zipCloseFileInZip(m_zip) == ZIP_OK;
}

bool CZipWriter::CloseArchive() {
    m_gathering = false;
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
