#pragma once
// The few text operations every spreadsheet part is assembled from: the
// declaration, elements with or without attributes, insertion of content
// before an element's end tag, and hexadecimal colour texts. Nothing here
// escapes: callers escape page text before it gets here.

#include <string>

class CXmlHelper {
public:
    std::wstring GetXmlHeadInfoWStr() const;
    // "<name></name>"
    std::wstring CreateNodeWStr(const std::wstring& name) const;
    // "<name/>"
    std::wstring CreateSubNodeWStr(const std::wstring& name) const;
    // " name=\"value\""
    std::wstring CreateAttriWStr(const std::wstring& name, const std::wstring& value) const;
    std::wstring GetNode(bool selfClosing, const std::wstring& name, const std::wstring& attributes) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& attr,
                                      const std::wstring& value) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& attr1,
                                      const std::wstring& value1, const std::wstring& attr2,
                                      const std::wstring& value2, const std::wstring& attr3,
                                      const std::wstring& value3) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, int count, const std::wstring& name,
                                      const std::wstring* attrs, const std::wstring* values) const;
    std::wstring GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const;
    // Inserts text before the first marker in target; no marker, no change.
    void CombineWStr(std::wstring& target, const std::wstring& text, const std::wstring& marker) const;

    // Upper-case hexadecimal, as printf's "%X".
    void GetHexadecimal(int value, std::wstring& out) const;
    // Two upper-case hex digits of a 0..255 component, rounded as every
    // writer rounds colours (a half grey of 127.5 is 80); outside values are
    // clamped, so a colour always stays six digits.
    std::wstring GetHexColorWstring(float component) const;
    std::wstring ConvertRGBColorToWstring(float r, float g, float b) const;
};
