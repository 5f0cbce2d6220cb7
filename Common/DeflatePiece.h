#pragma once
// One piece of a deflated zip part. libdeflate compresses whole buffers
// only, so a long part is compressed in pieces whose raw deflate streams are
// joined into the one stream its entry holds; the fixed texts that every
// package carries are compressed the same way when the program is built, and
// their pieces are joined into the part at run time as they are.

#include <cstddef>
#include <memory>

struct libdeflate_compressor;

// libdeflate's level whose packages are as small as zlib's default level
// makes them (its level 6 makes slides and Pages documents up to 7 %
// bigger), for about two thirds of zlib's instructions.
const int kDeflateLevel = 7;

// The room DeflatePiece needs for size bytes.
size_t DeflatePieceBound(libdeflate_compressor* compressor, size_t size);
// Compresses size bytes at data into out (DeflatePieceBound bytes). last:
// the piece ends its stream; otherwise it is left open for another piece to
// follow, as zlib's sync flush leaves a stream. The bytes written, 0 when
// the compressor failed.
size_t DeflatePiece(libdeflate_compressor* compressor, const void* data, size_t size, bool last, unsigned char* out);

// A fixed text and its piece (not the last), made when the program was built
// (IWorkLib/EmbedTexts.cpp), for CZipWriter::WritePrepared.
struct CPreparedPiece {
    const char* text;  // UTF-8
    size_t size;
    const unsigned char* deflated;
    size_t deflatedSize;
    unsigned long crc;  // the text's CRC-32
};

// One compressor at kDeflateLevel and the room its pieces go to, made at the
// first piece and kept for the next: the archive's parts and the packages'
// spools deflate their pieces with it.
class CPieceDeflater {
public:
    CPieceDeflater() = default;
    ~CPieceDeflater();
    CPieceDeflater(const CPieceDeflater&) = delete;
    CPieceDeflater& operator=(const CPieceDeflater&) = delete;

    // Deflates size bytes as DeflatePiece does into *packed bytes, valid
    // until the next call; null when the compressor failed.
    const unsigned char* Deflate(const void* data, size_t size, bool last, size_t* packed);

private:
    libdeflate_compressor* m_handle = nullptr;
    // Left uninitialised: only the pages the output reaches are touched.
    std::unique_ptr<unsigned char[]> m_out;
    size_t m_capacity = 0;
};

// The CRC-32 of size bytes that follow bytes whose CRC-32 is crc (0 for none).
unsigned long PieceCrc32(unsigned long crc, const void* data, size_t size);
