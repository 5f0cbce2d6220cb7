// The document-information builders: each builder's text, and the random
// part of the workspace ids.

#include "KeynoteLib/KeynoteGenerate/KeynoteInfoHelper.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

using nsKeynoteWriter::CKeynoteInfoHelper;

namespace {

// GetDocumentStr has to write this text unchanged before the content, so a new namespace or
// version must be entered here too.
const std::wstring kDocumentStart =
    L"<?xml version=\"1.0\" ?><ls:document xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\" "
    L"xmlns:sf=\"http://developer.apple.com/namespaces/sf\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    L"xmlns:ls=\"http://developer.apple.com/namespaces/ls\" ls:version=\"92008102400\">";

// The text with its one 32-digit global id replaced by "#"; "bad" when the
// id is missing or not 32 upper-case hex digits.
std::wstring WithoutGlobalId(const std::wstring& text) {
    const std::wstring key = L"sf:global-id-string=\"";
    const size_t at = text.find(key);
    if (at == std::wstring::npos) return L"bad";
    const size_t from = at + key.size(), to = text.find(L'"', from);
    // A missing closing quote is caught here as well, since the end is then npos and the
    // difference is not 32.
    if (to - from != 32) return L"bad";
    // iswxdigit accepts both cases, so lower-case letters are turned away separately: 7 and A
    // pass, a does not.
    for (size_t i = from; i < to; ++i)
        if (!std::iswxdigit(text[i]) || std::iswlower(text[i])) return L"bad";
    // The text around the digits is kept, so the attributes before and after the id are still
    // compared exactly.
    return text.substr(0, from) + L"#" + text.substr(to);
}

}  // namespace

// Random ids are masked so that whole texts can be compared; that two of them differ is asked
// separately at the end.
TEST(CKeynoteInfoHelperTest, BuildersWriteTheirElements) {
    const CKeynoteInfoHelper h;
    // Height goes before width, in the text as in the arguments: 1 and 2 become h and w of the
    // natural size, 3 and 4 those of the size, 5 and 6 the x and y of the position. The overloads
    // taking numbers and strings must both give this text.
    const std::wstring sizes =
        L"<sf:naturalSize sfa:h=\"1\" sfa:w=\"2\"/><sf:size sfa:h=\"3\" sfa:w=\"4\"/><sf:position sfa:x=\"5\" sfa:y=\"6\"/>";
    const struct {
        std::wstring got, expected;
    } cases[] = {
        {h.GetDocumentStr(L""), kDocumentStart + L"</ls:document>"},
        {h.GetDocumentStr(L"<a/>"), kDocumentStart + L"<a/></ls:document>"},
        {h.GetGeomtryStr(L"g-1", L"<a/>"), L"<sf:geometry sfa:ID=\"g-1\"><a/></sf:geometry>"},
        {h.GetGeomtryStr(L"g-2", 1, 2, 3, 4, 5, 6), L"<sf:geometry sfa:ID=\"g-2\">" + sizes + L"</sf:geometry>"},
        {h.GetGeomtryStr(L"g-3", L"1", L"2", L"3", L"4", L"5", L"6"),
         L"<sf:geometry sfa:ID=\"g-3\">" + sizes + L"</sf:geometry>"},
        {h.GetNaturalSizeStr(12.5f, 0.1f), L"<sf:naturalSize sfa:h=\"12.5\" sfa:w=\"0.1\"/>"},
        {h.GetNaturalSizeStr(L"h", L"w"), L"<sf:naturalSize sfa:h=\"h\" sfa:w=\"w\"/>"},
        {h.GetSizeStr(595.2756f, 842), L"<sf:size sfa:h=\"595.276\" sfa:w=\"842\"/>"},
        {h.GetSizeStr(L"h", L"w"), L"<sf:size sfa:h=\"h\" sfa:w=\"w\"/>"},
        {h.GetPositionStr(-2.5f, 0), L"<sf:position sfa:x=\"-2.5\" sfa:y=\"0\"/>"},
        {h.GetPositionStr(L"x", L"y"), L"<sf:position sfa:x=\"x\" sfa:y=\"y\"/>"},
        {h.GetPageInfo(L"p-0", L"<a/>", L"<b/>"), L"<ls:page-info sfa:ID=\"p-0\"><a/><b/></ls:page-info>"},
        {h.GetWorkSpaceStyleRefStr(L"s-1"), L"<ls:workspace-style-ref sfa:IDREF=\"s-1\"/>"},
        {h.GetZOrderStr(L"z-0", L"<a/>"), L"<ls:z-order sfa:ID=\"z-0\"><a/></ls:z-order>"},
        {h.GetWorkSpaceArryStr(L"<a/>"), L"<ls:workspace-array sfa:ID=\"ls:workspace-array-0\"><a/></ls:workspace-array>"},
        {WithoutGlobalId(h.GetWorkSpaceIDWStr()),
         L"<ls:workspace-id sf:global-id-string=\"#\" sfa:ID=\"ls:workspace-id-0\"/>"},
        {WithoutGlobalId(h.GetWorkSpaceIdStr(L"w-7")), L"<ls:workspace-id sf:global-id-string=\"#\" sfa:ID=\"w-7\"/>"},
    };
    // Numbers come out with six significant digits, so 595.2756 becomes 595.276, while the string
    // overloads pass their text through, as the plain h and w show.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    // Each workspace id draws an identifier of its own.
    EXPECT_NE(h.GetWorkSpaceIDWStr(), h.GetWorkSpaceIDWStr());
}
