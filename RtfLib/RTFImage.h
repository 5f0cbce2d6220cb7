#pragma once
// One picture as an RTF picture group carrying its JPEG bytes as hex text,
// sized to its box on the page. The page writer places it in a frame.

#include <string>

#include "Common/BaseData.h"

class RTFImage {
public:
    std::wstring GetImageObject(const nsPDFData::CImage* image);
    std::wstring GetImagePicpropElementStr(int unused = 0);
    std::wstring GetImageInfoStr(float width, float height);
    static void TranslatePictureData(const unsigned char* bytes, unsigned long count, std::wstring& out);
    std::wstring CreateImageElementStr(const std::wstring& name, int value);
};
