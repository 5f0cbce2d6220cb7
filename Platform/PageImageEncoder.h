#pragma once
// Re-encoding of a rendered page image (a TIFF file) into the format image
// output asks for.

#include <string>

// Reads the image at source and writes it to destination in imageFormat
// (1 PNG, 2 JPEG at quality 0..100, 3 GIF, 4 BMP, 5 uncompressed TIFF). The
// file is written under a temporary name beside destination and renamed into
// place, so a failure leaves nothing at destination. False when the source
// cannot be read, the format is unknown or the file cannot be written; errno
// then holds the reason of a failed write (a full disk ...).
bool EncodePageImage(const std::wstring& source, int imageFormat, int quality, const std::wstring& destination);
