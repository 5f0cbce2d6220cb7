#include "Common/DeflatePiece.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>

namespace {

// Joining a piece to the next needs where its stream's last block starts and
// where the stream ends, which only a walk through its blocks tells.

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

size_t DeflatePieceBound(libdeflate_compressor* compressor, size_t size) {
    // And room for the join of a piece that is not the last (see JoinDeflate).
    return libdeflate_deflate_compress_bound(compressor, size) + 5;
}

size_t DeflatePiece(libdeflate_compressor* compressor, const void* data, size_t size, bool last, unsigned char* out) {
    size_t packed = libdeflate_deflate_compress(compressor, data, size, out,
                                                libdeflate_deflate_compress_bound(compressor, size));
    if (packed == 0) return 0;
    if (!last && !JoinDeflate(out, &packed)) return 0;
    return packed;
}

CPieceDeflater::~CPieceDeflater() { libdeflate_free_compressor(m_handle); }

const unsigned char* CPieceDeflater::Deflate(const void* data, size_t size, bool last, size_t* packed) {
    *packed = 0;
    if (!m_handle) m_handle = libdeflate_alloc_compressor(kDeflateLevel);
    if (!m_handle) return nullptr;
    const size_t bound = DeflatePieceBound(m_handle, size);
    if (bound > m_capacity) {
        m_out.reset(new unsigned char[bound]);
        m_capacity = bound;
    }
    *packed = DeflatePiece(m_handle, data, size, last, m_out.get());
    return *packed ? m_out.get() : nullptr;
}

unsigned long PieceCrc32(unsigned long crc, const void* data, size_t size) {
    return libdeflate_crc32(static_cast<uint32_t>(crc), data, size);
}
