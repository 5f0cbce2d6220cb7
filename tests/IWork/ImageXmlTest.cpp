/*
 * Pins the exact XML that GetImageElement returns for one picture, so a change in element order,
 * attributes or number format fails here.
 */
#include "IWorkLib/IWorkGenerate/ImageXml.h"

#include <gtest/gtest.h>

// The sizes are picked for number format: 1000000 must come out as 1e+06 and 0.00001f as 1e-05,
// not as plain decimals.
TEST(CImageXmlTest, WritesTheMediaDrawable) {
    nsIWork::CImageXml x;
    EXPECT_EQ(x.GetImageElement(72, 0.00001f, 640, 480, 1000000, 100.5f, L"image-style-1", L"picture-0.jpeg", -1),
              L"<sf:media sl:order=\"-1\"><sf:geometry><sf:naturalSize sfa:w=\"640\" sfa:h=\"480\"/><sf:size "
              L"sfa:w=\"1e+06\" sfa:h=\"100.5\"/><sf:position sfa:x=\"72\" sfa:y=\"1e-05\"/></sf:geometry><sf:style>"
              L"<sf:graphic-style-ref sfa:IDREF=\"image-style-1\"/></sf:style><sf:content><sf:image-media>"
              L"<sf:filtered-image><sf:unfiltered><sf:data sf:path=\"picture-0.jpeg\" sf:displayname=\"\"/>"
              L"</sf:unfiltered></sf:filtered-image></sf:image-media></sf:content></sf:media>");
}
