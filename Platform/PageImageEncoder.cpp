#include "Platform/PageImageEncoder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <leptonica/allheaders.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/CommonFunction.h"

namespace {

// Leptonica prints a line for every error it returns; the caller reports
// failures itself, so keep standard error for our own messages.
void QuietLeptonica() {
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

// Writes pix in the chosen format to the open stream; 0 on success.
int WritePix(FILE* stream, PIX* pix, int imageFormat, int quality) {
    switch (imageFormat) {
        case 1: return pixWriteStreamPng(stream, pix, 0.0f);
        case 2: {
            if (quality < 1) quality = 1;  // the encoder's lowest quality
            if (quality > 100) quality = 100;
            // JPEG holds 8-bit grey or 24-bit colour only.
            const int depth = pixGetDepth(pix);
            if ((depth == 8 && !pixGetColormap(pix)) || depth == 32)
                return pixWriteStreamJpeg(stream, pix, quality, 0);
            PIX* converted = pixConvertTo32(pix);
            if (!converted) return 1;
            int result = pixWriteStreamJpeg(stream, converted, quality, 0);
            pixDestroy(&converted);
            return result;
        }
        case 3: return pixWriteStreamGif(stream, pix);
        case 4: return pixWriteStreamBmp(stream, pix);
        case 5: return pixWriteStreamTiff(stream, pix, IFF_TIFF);
        default: return 1;
    }
}

}  // namespace

bool EncodePageImage(const std::wstring& source, int imageFormat, int quality, const std::wstring& destination) {
    if (imageFormat < 1 || imageFormat > 5) return false;
    QuietLeptonica();
    const std::string sourcePath = WideToUtf8(source);
    const std::string destPath = WideToUtf8(destination);
    if (sourcePath.empty() || destPath.empty()) return false;

    PIX* pix = pixRead(sourcePath.c_str());
    if (!pix) return false;

    std::string temp = destPath + ".part-XXXXXX";
    int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        const int why = errno;
        pixDestroy(&pix);
        errno = why;
        return false;
    }
    // mkstemp makes the file private; the page image is an ordinary output.
    // (Reading the umask would change it for every thread for a moment.)
    ::fchmod(fd, 0644);
    bool ok = false;
    int why = 0;
    if (imageFormat == 5) {
        // The TIFF writer needs the file's descriptor: it writes the file itself.
        FILE* stream = ::fdopen(fd, "w+b");
        if (!stream) {
            why = errno;
            ::close(fd);
        } else {
            errno = 0;
            ok = WritePix(stream, pix, imageFormat, quality) == 0;
            why = errno;
            if (std::fflush(stream) != 0) {
                if (ok || !why) why = errno;
                ok = false;
            }
            if (std::fclose(stream) != 0) {
                if (ok || !why) why = errno;
                ok = false;
            }
        }
    } else {
        // The other encoders write into memory, and the file gets the bytes
        // with every write checked: a write that fails inside the PNG encoder
        // (a full disk) leaks its row buffer and leaves the reason to chance.
        char* data = nullptr;
        size_t size = 0;
        FILE* memory = ::open_memstream(&data, &size);
        ok = memory && WritePix(memory, pix, imageFormat, quality) == 0;
        if (memory && std::fclose(memory) != 0) ok = false;
        if (ok && !writeAllBytes(fd, data, size)) {
            why = errno;
            ok = false;
        }
        std::free(data);
        if (::close(fd) != 0 && ok) {
            why = errno;
            ok = false;
        }
    }
    pixDestroy(&pix);
    if (ok && std::rename(temp.c_str(), destPath.c_str()) != 0) {
        why = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = why;  // the write's reason, not the clean-up's
    }
    return ok;
}
