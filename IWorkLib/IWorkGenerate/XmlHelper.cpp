/*
 * Makes XML by joining strings: a start tag is written, attributes are appended, and CloseXmlNode
 * finishes the element. Nothing is escaped or checked here, so names, values and contents must
 * arrive ready for XML. Content can also be put into a finished element with CombineWStr, which
 * goes by the first match of a marker; the functions that write content directly fall back on it
 * for unusual names or values. Numbers are formatted without a locale unless the caller brings a
 * stream. Random identifiers come from one generator shared by the whole process behind a mutex.
 */
#include "IWorkLib/IWorkGenerate/XmlHelper.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

namespace nsIWork {

namespace {

// One generator for the process: identifiers drawn in the same second differ
// because the sequence goes on, never restarts.
struct IdGenerator {
    // The engine and the seeded flag are read and changed only while the mutex is held.
    std::minstd_rand engine;
    bool seeded = false;
    std::mutex mutex;
};

IdGenerator& Generator() {
    // A local static is built at the first call, and the language makes that first call
    // thread-safe.
    static IdGenerator generator;
    return generator;
}

}  // namespace

std::wstring CXmlHelper::GetXmlHeadInfoWStr() const { return L"<?xml version=\"1.0\" ?>"; }

std::wstring CXmlHelper::CreateNodeWStr(const std::wstring& name) const { return GetNode(false, name, std::wstring()); }

std::wstring CXmlHelper::CreateSubNodeWStr(const std::wstring& name) const { return L"<" + name + L"/>"; }

std::wstring CXmlHelper::CreateAttriWStr(const std::wstring& name, const std::wstring& value) const {
    std::wstring attribute;
    AppendAttribute(attribute, name, value);
    return attribute;
}

// The leading blank lets attributes follow a name or each other with no separator: name x and
// value 5 append ' x="5"'. A double quote inside value would end the attribute early.
void CXmlHelper::AppendAttribute(std::wstring& out, const std::wstring& name, const std::wstring& value) {
    out += L' ';
    out += name;
    out += L"=\"";
    out += value;
    out += L'"';
}

// Inserts before the first match: "<a></a>" with "b" and "</" becomes "<a>b</a>". Without a match
// the target stays as it is and the text is dropped silently. Once a child with its own end tag is
// inside, a second insert at "</" lands in that child, so gather all children first and insert
// once.
void CXmlHelper::CombineWStr(std::wstring& target, const std::wstring& insert, const std::wstring& marker) const {
    const size_t at = target.find(marker);
    if (at != std::wstring::npos) target.insert(at, insert);
}

// On failure position is npos and must not be used as an index.
bool CXmlHelper::CanCombineWStr(const std::wstring& text, const std::wstring& marker, size_t& position) const {
    position = text.find(marker);
    return position != std::wstring::npos;
}

namespace {

// The rest of an element whose start tag out already holds up to its
// attributes: "/>", or ">" + content + "</name>".
void CloseXmlNode(std::wstring& out, bool selfClosing, const std::wstring& name,
                  const std::wstring& content = std::wstring()) {
    // A self-closed element has no room for content, so any that was passed is ignored.
    if (selfClosing) {
        out += L"/>";
        return;
    }
    out += L'>';
    out += content;
    out += L"</";
    out += name;
    out += L'>';
}

}  // namespace

// The attributes string must bring its own leading blank, as CreateAttriWStr writes it, or it runs
// into the name.
std::wstring CXmlHelper::GetNode(bool selfClosing, const std::wstring& name, const std::wstring& attributes) const {
    std::wstring node;
    // The 5 counts the characters "<", ">", "</" and ">" around the two names; the self-closed
    // form is shorter and fits too.
    node.reserve(2 * name.size() + attributes.size() + 5);
    node += L'<';
    node += name;
    node += attributes;
    CloseXmlNode(node, selfClosing, name);
    return node;
}

// Elements are built in one string: every word of a document asks for
// several, and each temporary was another copy.
std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& a1,
                                              const std::wstring& v1) const {
    std::wstring node;
    // Each attribute adds 4 characters, a blank, an equals sign and two quotes, to the 5 of the
    // bare element: 9 here, 13 for two and 17 for three.
    node.reserve(2 * name.size() + a1.size() + v1.size() + 9);
    node += L'<';
    node += name;
    AppendAttribute(node, a1, v1);
    CloseXmlNode(node, selfClosing, name);
    return node;
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& a1,
                                              const std::wstring& v1, const std::wstring& a2,
                                              const std::wstring& v2) const {
    std::wstring node;
    node.reserve(2 * name.size() + a1.size() + v1.size() + a2.size() + v2.size() + 13);
    node += L'<';
    node += name;
    AppendAttribute(node, a1, v1);
    AppendAttribute(node, a2, v2);
    CloseXmlNode(node, selfClosing, name);
    return node;
}

std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, const std::wstring& name, const std::wstring& a1,
                                              const std::wstring& v1, const std::wstring& a2, const std::wstring& v2,
                                              const std::wstring& a3, const std::wstring& v3) const {
    std::wstring node;
    node.reserve(2 * name.size() + a1.size() + v1.size() + a2.size() + v2.size() + a3.size() + v3.size() + 17);
    node += L'<';
    node += name;
    AppendAttribute(node, a1, v1);
    AppendAttribute(node, a2, v2);
    AppendAttribute(node, a3, v3);
    CloseXmlNode(node, selfClosing, name);
    return node;
}

// Both arrays must hold at least count entries; a count of 0 or less writes no attributes.
std::wstring CXmlHelper::GetNodeWithAttriWStr(bool selfClosing, int count, const std::wstring& name,
                                              const std::wstring* names, const std::wstring* values) const {
    std::wstring node;
    node += L'<';
    node += name;
    for (int i = 0; i < count; ++i) AppendAttribute(node, names[i], values[i]);
    CloseXmlNode(node, selfClosing, name);
    return node;
}

std::wstring CXmlHelper::GetNodeWithContentWStr(const std::wstring& name, const std::wstring& content) const {
    // The content goes in front of the first "</": right after the start
    // tag, unless the name itself holds a '<'.
    if (name.find(L'<') != std::wstring::npos) {
        std::wstring node = CreateNodeWStr(name);
        CombineWStr(node, content, L"</");
        return node;
    }
    std::wstring node;
    node.reserve(2 * name.size() + content.size() + 5);
    node += L'<';
    node += name;
    CloseXmlNode(node, false, name, content);
    return node;
}

std::wstring CXmlHelper::GetNodeWithAttriAndContentWStr(const std::wstring& name, const std::wstring& a1,
                                                        const std::wstring& v1, const std::wstring& content) const {
    // A "</" can only stand earlier inside the name or the attribute.
    if (name.find(L"</") != std::wstring::npos || a1.find(L"</") != std::wstring::npos ||
        v1.find(L"</") != std::wstring::npos) {
        // Inserting into the finished node keeps the rule of the first "</", even where that puts
        // the content inside the attribute.
        std::wstring node = GetNodeWithAttriWStr(false, name, a1, v1);
        CombineWStr(node, content, L"</");
        return node;
    }
    std::wstring node;
    node.reserve(2 * name.size() + a1.size() + v1.size() + content.size() + 9);
    node += L'<';
    node += name;
    AppendAttribute(node, a1, v1);
    CloseXmlNode(node, false, name, content);
    return node;
}

// Writes upper-case digits without padding, so 5 gives "5" and 255 gives "FF". Going through
// unsigned, a negative value takes eight digits, which the buffer still holds.
void CXmlHelper::GetHexadecimal(int value, std::wstring& out) const {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    out.assign(text, text + std::char_traits<char>::length(text));
}

// Expects 0 to 255 and cuts the fraction: 127.9 gives "7F" and 0.5 gives "00". The range is the
// caller's to keep, since 256 would come out as three digits and break the fixed width of a
// colour.
std::wstring CXmlHelper::GetHexColorWstring(float component) {
    if (component == 0) return L"00";
    std::wstring text;
    CXmlHelper().GetHexadecimal(static_cast<int>(std::trunc(std::isfinite(component) ? component : 0.0f)), text);
    if (text.size() == 1) text.insert(text.begin(), L'0');
    return text;
}

// For example 255, 128, 0 gives "FF8000".
std::wstring CXmlHelper::ConvertRGBColorToWstring(float red, float green, float blue) {
    return GetHexColorWstring(red) + GetHexColorWstring(green) + GetHexColorWstring(blue);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value) {
    std::wstring text;
    AppendValue(text, value);
    return text;
}

void CXmlHelper::AppendValue(std::wstring& out, float value) {
    // Infinity and NaN would be written as words, which are no numbers to a reader, so they become
    // 0.
    if (!std::isfinite(value)) {
        out += L'0';
        return;
    }
    // What a classic-locale stream writes for a double (six significant
    // digits, "%g"), without a stream and its locale for every number: the
    // iWork writers format millions of them.
    char text[32];
    // Six significant digits, not six decimals: 123456.7 gives "123457" and 1234567 gives
    // "1.23457e+06". They also hide the noise of widening, so the float 0.1 stays "0.1".
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6);
    // to_chars writes no terminator, so the end pointer it returns is the only mark of the text's
    // length.
    out.append(text, r.ptr);
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value) {
    // std::to_wstring goes through vswprintf: a style sheet of a page
    // formats tens of thousands of these.
    char text[16];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::wstring(text, r.ptr);
}

// Returns all the stream holds, not just this value: after an earlier 1, writing 2 returns "12".
// Pass an empty stream for a single number; its own locale and precision apply.
std::wstring CXmlHelper::ConvertValueToWStrByWStream(float value, std::wstringstream& stream) {
    stream << value;
    return stream.str();
}

std::wstring CXmlHelper::ConvertValueToWStrByWStream(int value, std::wstringstream& stream) {
    stream << value;
    return stream.str();
}

// Draws 32 digits under one lock, so concurrent callers take separate stretches of the sequence.
std::wstring CXmlHelper::GetRandNumWString() {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    IdGenerator& generator = Generator();
    std::lock_guard<std::mutex> lock(generator.mutex);
    // Seeding happens once; doing it at each call would give equal identifiers within the same
    // second.
    if (!generator.seeded) {
        generator.engine.seed(static_cast<unsigned>(std::time(nullptr)));
        generator.seeded = true;
    }
    // Both bounds are included, which matches the 16 entries of kDigits.
    std::uniform_int_distribution<int> digit(0, 15);
    std::wstring id;
    for (int i = 0; i < 32; ++i) id += kDigits[digit(generator.engine)];
    return id;
}

// Restarts the shared sequence, so the same seed gives the same identifiers again, for all users
// of the generator.
void CXmlHelper::SeedRandomForTest(unsigned seed) {
    IdGenerator& generator = Generator();
    std::lock_guard<std::mutex> lock(generator.mutex);
    generator.engine.seed(seed);
    // Without this the next identifier would seed again from the clock and discard the test's
    // seed.
    generator.seeded = true;
}

}  // namespace nsIWork
