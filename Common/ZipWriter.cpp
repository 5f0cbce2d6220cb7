#include "Common/ZipWriter.h"

#include <libdeflate.h>
#include <minizip/zip.h>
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
// libdeflate's level whose packages are as small as zlib's default level
// makes them (its level 6 makes slides and Pages documents up to 7 %
// bigger), for about two thirds of zlib's instructions.
const int kDeflateLevel = 7;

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

// --- Joining deflate streams --------------------------------------------------
// libdeflate compresses whole buffers only, so a long part is compressed in
// pieces and the pieces' streams are joined into the one stream an entry
// holds. Joining needs where a stream's last block starts and where the
// stream ends, which only a walk through its blocks tells.

// A deflate stream's bits, least significant bit of each byte first.
class CDeflateBits {
public:
    CDeflateBits(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    size_t at() const { return m_at; }
    // The next count (at most 16) bits, not taken; zeros past the end.
    uint32_t Peek(int count) const {
        const size_t byte = m_at >> 3;
        uint32_t v = 0;
        for (size_t i = 0; i < 4 && byte + i < m_size; ++i) v |= static_cast<uint32_t>(m_data[byte + i]) << (8 * i);
        return (v >> (m_at & 7)) & ((1u << count) - 1);
    }
    // False when the bits run past the end.
    bool Skip(size_t count) {
        m_at += count;
        return m_at <= m_size * 8;
    }
    uint32_t Take(int count, bool& ok) {
        const uint32_t v = Peek(count);
        ok = Skip(static_cast<size_t>(count)) && ok;
        return v;
    }
    void Align() { m_at = (m_at + 7) & ~static_cast<size_t>(7); }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A canonical Huffman code of a block, decoded one code length at a time.
struct CDeflateCode {
    short count[16];    // codes of each length
    short symbol[288];  // the symbols in code order

    // False for lengths that ask more codes than there are.
    bool Build(const unsigned char* lengths, int n) {
        std::memset(count, 0, sizeof count);
        for (int i = 0; i < n; ++i) ++count[lengths[i]];
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = (left << 1) - count[len];
            if (left < 0) return false;
        }
        short offset[16];
        offset[1] = 0;
        for (int len = 1; len < 15; ++len) offset[len + 1] = static_cast<short>(offset[len] + count[len]);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbol[offset[lengths[i]]++] = static_cast<short>(i);
        return true;
    }
    // The next symbol, or -1.
    int Decode(CDeflateBits& in) const {
        uint32_t bits = in.Peek(15);
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= static_cast<int>(bits & 1);
            bits >>= 1;
            if (code - count[len] < first) return in.Skip(static_cast<size_t>(len)) ? symbol[index + code - first] : -1;
            index += count[len];
            first = (first + count[len]) << 1;
            code <<= 1;
        }
        return -1;
    }
};

// Steps over a Huffman block's symbols up to its end code.
bool SkipDeflateSymbols(CDeflateBits& in, const CDeflateCode& literals, const CDeflateCode& distances) {
    static const unsigned char kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (;;) {
        int symbol = literals.Decode(in);
        if (symbol < 0) return false;
        if (symbol < 256) continue;
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29 || !in.Skip(kLengthExtra[symbol])) return false;
        const int distance = distances.Decode(in);
        if (distance < 0 || distance >= 30 || !in.Skip(distance < 4 ? 0 : static_cast<size_t>(distance / 2 - 1)))
            return false;
    }
}

bool ReadDynamicCodes(CDeflateBits& in, CDeflateCode& literals, CDeflateCode& distances) {
    static const unsigned char kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    bool ok = true;
    const int nLiterals = static_cast<int>(in.Take(5, ok)) + 257;
    const int nDistances = static_cast<int>(in.Take(5, ok)) + 1;
    const int nCodes = static_cast<int>(in.Take(4, ok)) + 4;
    if (!ok || nLiterals > 286 || nDistances > 30) return false;
    unsigned char lengths[316] = {0};
    for (int i = 0; i < nCodes; ++i) lengths[kOrder[i]] = static_cast<unsigned char>(in.Take(3, ok));
    CDeflateCode lengthCode;
    if (!ok || !lengthCode.Build(lengths, 19)) return false;
    std::memset(lengths, 0, sizeof lengths);
    for (int index = 0; index < nLiterals + nDistances;) {
        const int symbol = lengthCode.Decode(in);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[index++] = static_cast<unsigned char>(symbol);
            continue;
        }
        unsigned char repeated = 0;
        int times;
        if (symbol == 16) {
            if (index == 0) return false;
            repeated = lengths[index - 1];
            times = 3 + static_cast<int>(in.Take(2, ok));
        } else if (symbol == 17) {
            times = 3 + static_cast<int>(in.Take(3, ok));
        } else {
            times = 11 + static_cast<int>(in.Take(7, ok));
        }
        if (!ok || index + times > nLiterals + nDistances) return false;
        while (times-- > 0) lengths[index++] = repeated;
    }
    return lengths[256] != 0 && literals.Build(lengths, nLiterals) && distances.Build(lengths + nLiterals, nDistances);
}

void FixedDeflateCodes(CDeflateCode& literals, CDeflateCode& distances) {
    unsigned char lengths[288];
    for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    literals.Build(lengths, 288);
    std::memset(lengths, 5, 30);
    distances.Build(lengths, 30);
}

// Where the last block of the stream starts and where the stream ends, in
// bits; false when the bytes are not one whole stream.
bool WalkDeflate(const unsigned char* data, size_t size, size_t* lastBlock, size_t* end) {
    CDeflateBits in(data, size);
    CDeflateCode literals, distances;
    for (;;) {
        const size_t block = in.at();
        bool ok = true;
        const uint32_t last = in.Take(1, ok);
        const uint32_t type = in.Take(2, ok);
        if (!ok) return false;
        if (type == 0) {
            in.Align();
            const uint32_t length = in.Take(16, ok);
            const uint32_t check = in.Take(16, ok);
            if (!ok || length != (~check & 0xFFFFu) || !in.Skip(8 * static_cast<size_t>(length))) return false;
        } else if (type == 1) {
            FixedDeflateCodes(literals, distances);
            if (!SkipDeflateSymbols(in, literals, distances)) return false;
        } else if (type == 2) {
            if (!ReadDynamicCodes(in, literals, distances) || !SkipDeflateSymbols(in, literals, distances)) return false;
        } else {
            return false;
        }
        if (last) {
            *lastBlock = block;
            *end = in.at();
            return true;
        }
    }
}

// Makes a whole stream a piece that another may follow: its last block
// loses the final mark, and an empty stored block brings the end to a byte
// boundary, as zlib's sync flush does. data has room for 5 more bytes.
bool JoinDeflate(unsigned char* data, size_t* size) {
    size_t lastBlock = 0, end = 0;
    if (!WalkDeflate(data, *size, &lastBlock, &end) || (end + 7) / 8 != *size) return false;
    data[lastBlock >> 3] = static_cast<unsigned char>(data[lastBlock >> 3] & ~(1u << (lastBlock & 7)));
    size_t n = *size;
    const unsigned used = static_cast<unsigned>(end & 7);  // bits taken in the last byte; 0: all
    if (used) data[n - 1] = static_cast<unsigned char>(data[n - 1] & ((1u << used) - 1));
    // The stored block's three header bits, all zero, fit in the rest of
    // the last byte or begin a new one.
    if (used == 0 || used > 5) data[n++] = 0;
    const unsigned char emptyStored[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(data + n, emptyStored, sizeof emptyStored);
    *size = n + sizeof emptyStored;
    return true;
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
    std::unique_ptr<unsigned char[]> out;
    size_t capacity = 0;
    ~Compressor() { libdeflate_free_compressor(handle); }
};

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

bool CZipWriter::CompressGathered(bool last) {
    if (!m_compressor) {
        m_compressor.reset(new Compressor);
        m_compressor->handle = libdeflate_alloc_compressor(kDeflateLevel);
    }
    Compressor& c = *m_compressor;
    if (!c.handle) return false;
    const size_t bound = libdeflate_deflate_compress_bound(c.handle, m_gathered.size());
    // And room for the join of a piece that is not the last (see JoinDeflate).
    if (bound + 5 > c.capacity) {
        c.out.reset(new unsigned char[bound + 5]);
        c.capacity = bound + 5;
    }
    size_t packed = libdeflate_deflate_compress(c.handle, m_gathered.data(), m_gathered.size(), c.out.get(), bound);
    if (packed == 0) return false;
    if (!last && !JoinDeflate(c.out.get(), &packed)) return false;
    m_partCrc = libdeflate_crc32(static_cast<uint32_t>(m_partCrc), m_gathered.data(), m_gathered.size());
    m_gathered.clear();
    if (!m_entryOpen) m_entryOpen = OpenEntry();
    return m_entryOpen && WriteEntry(c.out.get(), packed);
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
