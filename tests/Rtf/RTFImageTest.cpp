/*
 * Compares the whole picture group written for a small image, then checks that an image without
 * data still gives a complete group.
 */
#include "RtfLib/RTFImage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nsPDFData;

TEST(RTFImageTest, WritesThePictureGroupWithHexBytesAndGoalSize) {
    CImage image;
    const unsigned char bytes[] = {0x00, 0xAB, 0xFF};
    image.m_dataSize = 3;
    image.m_pData = new unsigned char[3];
    std::memcpy(image.m_pData, bytes, 3);
    image.m_width = 640;  // pixels: not what the goal size says
    image.m_height = 480;
    // The goal size comes from the layout: 100 by 50 points become 2000 by 1000 twips, whatever
    // the pixel counts are.
    image.m_layout.siz.sx = 100;
    image.m_layout.siz.sy = 50;
    RTFImage writer;
    const std::wstring expected =
        L"{\\*\\shppict{\\pict{\\*\\picprop\n{\\sp{\\sn shapeType}{\\sv 75}}\n{\\sp{\\sn fFlipH}{\\sv 0}}"
        L"\n{\\sp{\\sn fFlipV}{\\sv 0}}\n{\\sp{\\sn pibFlags}{\\sv 2}}\n{\\sp{\\sn fLine}{\\sv 0}}}"
        L"\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picwgoal2000\\pichgoal1000"
        L"\\jpegblip\n00abff}{\\par}\\pard \\ql \\li0\\ri0\\nowidctlpar\\faauto\\rin0\\lin0\\itap0 {\\par}}";
    EXPECT_EQ(writer.GetImageObject(&image), expected);
    // A second call must give the same text, so nothing may carry over from the first.
    EXPECT_EQ(writer.GetImageObject(&image), expected);

    CImage empty;
    // No bytes means that the closing brace directly follows the line break after \\jpegblip.
    EXPECT_NE(writer.GetImageObject(&empty).find(L"\\jpegblip\n}"), std::wstring::npos);
}
