/*
 * Builds an RTF picture group from an image: picture properties, then the display size, then the
 * bytes in hex. No state is kept, and the bytes are neither checked nor converted, so they must
 * already be JPEG data.
 */
#include "RtfLib/RTFImage.h"

#include "Common/CommonFunction.h"
#include "RtfLib/RTFNumber.h"

using namespace nsPDFData;

std::wstring RTFImage::CreateImageElementStr(const std::wstring& name, int value) {
    return L"\n{\\sp{\\sn " + name + L"}{\\sv " + RtfNumber(value) + L"}}";
}

std::wstring RTFImage::GetImagePicpropElementStr(int) {
    return L"{\\*\\picprop" + CreateImageElementStr(L"shapeType", 75) + CreateImageElementStr(L"fFlipH", 0) +
           CreateImageElementStr(L"fFlipV", 0) + CreateImageElementStr(L"pibFlags", 2) +
           CreateImageElementStr(L"fLine", 0) + L"}";
}

// With scaling at 100 and no cropping, the goal size alone sets how large the picture appears. The
// closing line feed separates the last control word from the hex digits, which would otherwise run
// into it.
std::wstring RTFImage::GetImageInfoStr(float width, float height) {
    return L"\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picwgoal" +
           RtfNumber(POUNDS_TO_T(width)) + L"\\pichgoal" + RtfNumber(POUNDS_TO_T(height)) +
           L"\\jpegblip\n";
}

// Replaces what out held, high half of each byte first: 0xD8 becomes "d8".
void RTFImage::TranslatePictureData(const unsigned char* bytes, unsigned long count, std::wstring& out) {
    static const wchar_t kHex[] = L"0123456789abcdef";
    out.assign(static_cast<size_t>(count) * 2, L'0');
    for (unsigned long i = 0; i < count; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 0xF];
    }
}

std::wstring RTFImage::GetImageObject(const CImage* image) {
    std::wstring hex;
    // Without data the group is still written, only with no hex in it.
    if (image->m_pData && image->m_dataSize > 0)
        TranslatePictureData(image->m_pData, static_cast<unsigned long>(image->m_dataSize), hex);
    return L"{\\*\\shppict{\\pict" + GetImagePicpropElementStr() +
           GetImageInfoStr(image->m_layout.siz.sx, image->m_layout.siz.sy) + hex +
           L"}{\\par}\\pard \\ql \\li0\\ri0\\nowidctlpar\\faauto\\rin0\\lin0\\itap0 {\\par}}";
}
