#ifndef FOLVANE_TESTS_SUPPORT_PREPAREDPIECECHECK_H
#define FOLVANE_TESTS_SUPPORT_PREPAREDPIECECHECK_H

// Checks a fixed text's deflate piece, made when the program was built,
// against its text with zlib (not the code that made it).

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "Common/DeflatePiece.h"

namespace testsupport {

// The piece inflates to exactly its text and leaves the stream open at a
// byte boundary (another piece may follow); its CRC is the text's.
inline void ExpectPieceInflatesToItsText(const CPreparedPiece& piece) {
    ASSERT_GT(piece.size, 0u);
    ASSERT_GT(piece.deflatedSize, 4u);
    // Generously more than most texts shrink to, so that a piece made of
    // old bytes shows.
    EXPECT_LT(piece.deflatedSize, piece.size / 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(piece.deflated) + piece.deflatedSize - 4, 4),
              std::string("\x00\x00\xFF\xFF", 4));
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    std::string out(piece.size + 1, '\0');
    z.next_in = const_cast<Bytef*>(piece.deflated);
    z.avail_in = static_cast<uInt>(piece.deflatedSize);
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_SYNC_FLUSH);
    const size_t produced = out.size() - z.avail_out;
    const uInt left = z.avail_in;
    inflateEnd(&z);
    EXPECT_EQ(status, Z_OK);  // not Z_STREAM_END: the stream goes on
    EXPECT_EQ(left, 0u);
    out.resize(produced);
    EXPECT_TRUE(out == std::string(piece.text, piece.size)) << produced << " bytes of " << piece.size;
    EXPECT_EQ(piece.crc, crc32(0, reinterpret_cast<const Bytef*>(piece.text), static_cast<uInt>(piece.size)));
}

}  // namespace testsupport

#endif
