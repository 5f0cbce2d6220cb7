// measure-text "FONT" SIZE "TEXT" [--bold] [--italic]
// Prints the width and line height, in points, that the text-measurement
// service gives the text in the named font at the size, and the installed face
// it measured with. Exit status 0 when measured, 1 when nothing could be
// measured, 2 for bad arguments.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Convert/PDFCreator.h"
#include "Platform/FontService.h"

namespace
{

// Strict UTF-8 to wide text; false for bytes that are not UTF-8.
bool Utf8ToWide(const char* in, std::wstring& out)
{
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    while (*s)
    {
        uint32_t c = *s;
        int extra = 0;
        uint32_t min = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0)
            extra = 1, c &= 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, c &= 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, c &= 0x07, min = 0x10000;
        else
            return false;
        ++s;
        for (int i = 0; i < extra; ++i, ++s)
        {
            if ((*s & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (*s & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out += static_cast<wchar_t>(c);
    }
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: measure-text \"FONT\" SIZE \"TEXT\" [--bold] [--italic]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    bool bold = false;
    bool italic = false;
    for (int i = 4; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--bold") == 0)
            bold = true;
        else if (std::strcmp(argv[i], "--italic") == 0)
            italic = true;
        else
            return Usage();
    }
    std::wstring font;
    std::wstring text;
    if (!Utf8ToWide(argv[1], font) || !Utf8ToWide(argv[3], text))
    {
        std::fprintf(stderr, "measure-text: the font name and the text must be UTF-8\n");
        return 2;
    }
    float size = 0;
    const char* sizeEnd = argv[2] + std::strlen(argv[2]);
    const auto parsed = std::from_chars(argv[2], sizeEnd, size);
    if (parsed.ec != std::errc() || parsed.ptr != sizeEnd)
    {
        std::fprintf(stderr, "measure-text: SIZE must be a number of points, such as 12 or 10.5\n");
        return 2;
    }

    const PDFCreator::TextSize measured = PDFCreator::getInstance()->getTextSize(font, size, bold, italic, text);
    std::printf("width %.4f\nheight %.4f\n", measured.width, measured.height);
    if (const nsPlatform::CFontFace* face = nsPlatform::CFontService::Instance().Open(font, bold, italic))
        std::printf("face %s (%s)\n", face->FullName().c_str(), face->FilePath().c_str());
    else
        std::printf("face none\n");
    return (measured.width > 0 || measured.height > 0) ? 0 : 1;
}
