/*
 * Supplies the presentation's theme as two parts to be written in order: an opening made for each
 * job's size, then a constant prepared piece.
 */
#include "KeynoteLib/KeynoteGenerate/KeynoteHelper.h"

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsKeynoteWriter {

// Without extern, a const at namespace scope would have internal linkage and need its definition
// here.
extern const CPreparedPiece kKeynoteThemeToSlides;

std::wstring CKeynoeteHelper::GetThemeHeadStr(float width, float height) const {
    std::wstring text = L"<key:theme-list sfa:ID=\"NSMutableArray-0\"><key:theme sfa:ID=\"BGTheme-0\" key:name=\"Theme\" "
                        L"key:group-uuid=\"2633E368-B891-452E-BDE3-9B68008B2C68\" key:decimal-tab=\".\"><key:size sfa:w=\"";
    nsIWork::CXmlHelper::AppendValue(text, width);
    text += L"\" sfa:h=\"";
    nsIWork::CXmlHelper::AppendValue(text, height);
    text += L"\"/>";
    return text;
}

const CPreparedPiece& CKeynoeteHelper::GetThemeToSlides() const { return kKeynoteThemeToSlides; }

}  // namespace nsKeynoteWriter
