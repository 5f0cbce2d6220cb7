#pragma once
// The small pieces every iWork part is built from: elements with their
// attributes, a container filled in front of its first "</", numbers as text
// and the 32-digit identifiers of table models. Nothing here escapes: callers
// hand in text that is valid XML already.

#include <sstream>
#include <string>

namespace nsIWork {

// The element wrap(body) builds around a body, as the text before the body
// and the text after it: the frame is built around a stand-in, so that a
// long body is not copied into it. wrap must put its content in verbatim,
// once. False (head and tail empty) when the frame does not hold the
// stand-in once.
template <typename Wrap>
bool SplitWrapped(Wrap wrap, std::wstring& head, std::wstring& tail) {
    // A private-use character no part writes.
    static const std::wstring kStandIn(1, L'\uE000');
    const std::wstring frame = wrap(kStandIn);
    const size_t at = frame.find(kStandIn);
    head.clear();
    tail.clear();
    if (at == std::wstring::npos || frame.find(kStandIn, at + 1) != std::wstring::npos) return false;
    head.assign(frame, 0, at);
    tail.assign(frame, at + 1, std::wstring::npos);
    return true;
}

// Appends wrap(body) to out without the copy of body that wrap would make.
// An empty body is wrapped as it is, since a frame may treat it apart.
template <typename Wrap>
void AppendWrapped(std::wstring& out, const std::wstring& body, Wrap wrap) {
    std::wstring head, tail;
    if (body.empty() || !SplitWrapped(wrap, head, tail)) {
        out += wrap(body);
        return;
    }
    out += head;
    out += body;
    out += tail;
}

class CXmlHelper {
public:
    // <?xml version="1.0" ?>
    std::wstring GetXmlHeadInfoWStr() const;
    // "<name></name>"
    std::wstring CreateNodeWStr(const std::wstring& name) const;
    // "<name/>"
    std::wstring CreateSubNodeWStr(const std::wstring& name) const;
    // ' name="value"'
    std::wstring CreateAttriWStr(const std::wstring& name, const std::wstring& value) const;
    // The same, appended to out.
    static void AppendAttribute(std::wstring& out, const std::wstring& name, const std::wstring& value);
    // Inserts insert in front of the first marker of target; no marker, no change.
    void CombineWStr(std::wstring& target, const std::wstring& insert, const std::wstring& marker) const;
    // Whether text holds marker; position is set to its first place, or to
    // npos when it has none.
    bool CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const;
    // "<name" + attributes + "/>" when selfClosing, else "></name>".
    std::wstring GetNode(bool selfClosing, const std::wstring& name, const std::wstring& attributes) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& a1,
                                      const std::wstring& v1) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& a1,
                                      const std::wstring& v1, const std::wstring& a2, const std::wstring& v2) const;
    std::wstring GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& a1,
                                      const std::wstring& v1, const std::wstring& a2, const std::wstring& v2,
                                      const std::wstring& a3, const std::wstring& v3) const;
    // The first count pairs of the two arrays; count <= 0 gives no attribute.
    std::wstring GetNodeWithAttriWStr(bool selfClosing, int count, const std::wstring& name,
                                      const std::wstring* names, const std::wstring* values) const;
    // "<name>" + content + "</name>"
    std::wstring GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const;
    // GetNodeWithAttriWStr(false, name, a1, v1) with content put in front of
    // its first "</", built in one string.
    std::wstring GetNodeWithAttriAndContentWStr(const std::wstring& name, const std::wstring& a1,
                                                const std::wstring& v1, const std::wstring& content) const;

    // printf "%X" of value (a negative value as its 32-bit two's complement).
    void GetHexadecimal(int value, std::wstring& out) const;
    // Two or more upper-case hex digits of a component cut toward zero.
    static std::wstring GetHexColorWstring(float component);
    // The three components' digits joined, "FF8000" for (255, 128, 0).
    static std::wstring ConvertRGBColorToWstring(float red, float green, float blue);

    // "%g" on a classic-locale stream: six significant digits, no trailing
    // zeros. A value that is not finite is written 0, since "nan" or "inf"
    // is no number to any reader of the format.
    static std::wstring ConvertValueToWStrByWStream(float value);
    static std::wstring ConvertValueToWStrByWStream(int value);
    // The value written into the caller's stream with its own settings;
    // the result is all the stream holds, what it held before included.
    static std::wstring ConvertValueToWStrByWStream(float value, std::wstringstream& stream);
    static std::wstring ConvertValueToWStrByWStream(int value, std::wstringstream& stream);
    // The same text appended to out, without a string of its own.
    static void AppendValue(std::wstring& out, float value);

    // 32 random upper-case hex digits from the one process-wide generator,
    // seeded from the clock at the first call.
    static std::wstring GetRandNumWString();
    // For tests: restarts the generator from seed (it then counts as seeded).
    static void SeedRandomForTest(unsigned seed);
};

}  // namespace nsIWork
