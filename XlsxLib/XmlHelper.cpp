/*
 * Builds XML as plain text by joining strings. The attribute overloads format their pairs with
 * CreateAttriWStr, keep them in argument order and pass the joined text to GetNode, which picks
 * the self-closing or the start-and-end form. Content is added to a finished element through
 * CombineWStr, which searches for a marker and inserts in front of it. Colours go component by
 * component through rounding and hex conversion. The methods are const and touch no members, so
 * calls do not depend on one another.
 */
#include "XlsxLib/XmlHelper.h"

#include <cwchar>

#include "Common/CommonFunction.h"

std::wstring CXmlHelper::GetXmlHeadInfoWStr() const {
    return L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
}

std::wstring CXmlHelper::CreateNodeWStr(const std::wstring& name) const {
    return L"<" + name + L"></" + name + L">";
}

std::wstring CXmlHelper::CreateSubNodeWStr(const std::wstring& name) const { return L"<" + name + L"/>"; }

std::wstring CXmlHelper::CreateAttriWStr(const std::wstring& name, const std::wstring& value) const {
    return L" " + name + L"=\"" + value + L"\"";
}

// Nothing is put between name and attributes, so the attribute text must bring its own leading
// space, as CreateAttriWStr's result does; without it the two would run together into a different
// element name.
std::wstring CXmlHelper::GetNode(bool selfClosing, const std::wstring& name, const std::wstring& attributes) const {
    if (selfClosing) return L"<" + name + attributes + L"/>";
    return L"<" + name + attributes + L"></" + name + L">";
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& attr,
                                              const std::wstring& value) const {
    return GetNode(selfClosing, name, CreateAttriWStr(attr, value));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2) const {
    return GetNode(selfClosing, name, CreateAttriWStr(attr1, value1) + CreateAttriWStr(attr2, value2));
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& attr1,
                                              const std::wstring& value1, const std::wstring& attr2,
                                              const std::wstring& value2, const std::wstring& attr3,
                                              const std::wstring& value3) const {
    return GetNode(selfClosing, name,
                   CreateAttriWStr(attr1, value1) + CreateAttriWStr(attr2, value2) + CreateAttriWStr(attr3, value3));
}

// Both arrays must hold at least count entries. A count of zero gives an element without
// attributes.
std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, int count, const std::wstring& name,
                                              const std::wstring* attrs, const std::wstring* values) const {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += CreateAttriWStr(attrs[i], values[i]);
    return GetNode(selfClosing, name, text);
}

// The node is still empty when the marker is searched, so the first match is its own end tag. End
// tags inside content do no harm, because content arrives only after the search.
std::wstring CXmlHelper::GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const {
    std::wstring node = CreateNodeWStr(name);
    CombineWStr(node, content, L"</");
    return node;
}

// Only the first match counts. If target already has child elements with end tags, a bare end-tag
// opening matches the first child's and the text lands inside that child; a marker with the full
// element name avoids this.
void CXmlHelper::CombineWStr(std::wstring& target, const std::wstring& text, const std::wstring& marker) const {
    const size_t at = target.find(marker);
    if (at != std::wstring::npos) target.insert(at, text);
}

// The cast gives %X the unsigned type it expects, so -1 prints as FFFFFFFF. Eight digits and the
// terminator fit the buffer easily.
void CXmlHelper::GetHexadecimal(int value, std::wstring& out) const {
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"%X", static_cast<unsigned int>(value));
    out = buffer;
}

// Hex conversion does not pad, so one-digit values get a leading zero here: 10 becomes A, then 0A.
std::wstring CXmlHelper::GetHexColorWstring(float component) const {
    const int value = RoundColorComponent(component);
    if (value == 0) return L"00";
    std::wstring hex;
    GetHexadecimal(value, hex);
    return hex.size() == 1 ? L"0" + hex : hex;
}

std::wstring CXmlHelper::ConvertRGBColorToWstring(float r, float g, float b) const {
    return GetHexColorWstring(r) + GetHexColorWstring(g) + GetHexColorWstring(b);
}
