#pragma once
// Encoding of a rendered page into the format image output asks for.

#include <string>

namespace nsPlatform {
struct CRgbBitmap;
}

// Writes the bitmap to destination in imageFormat (1 PNG, 2 JPEG at quality
// 0..100, 3 GIF, 4 BMP, 5 uncompressed TIFF), encoding straight from its
// pixels. The file is written under a temporary name beside destination and
// renamed into place, so a failure leaves nothing at destination. False when
// the bitmap is empty, the format is unknown or the file cannot be written;
// errno then holds the reason of a failed write (a full disk ...).
bool EncodePageImage(const nsPlatform::CRgbBitmap& bitmap, int imageFormat, int quality,
                     const std::wstring& destination);
