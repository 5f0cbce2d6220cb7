#pragma once
// A text that many records hold alike (a font's name on every word set in
// it): one immutable copy shared by every holder instead of a string each.
// A page of a hundred thousand words names a few fonts, three names a word.

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

class CSharedString {
public:
    CSharedString() = default;
    // Not explicit, nor the conversion below: it stands where a string
    // stood, and is made and read as one.
    CSharedString(const std::wstring& text);
    CSharedString(const wchar_t* text);
    CSharedString& operator=(const std::wstring& text);
    CSharedString& operator=(const wchar_t* text);

    const std::wstring& str() const { return m_text ? *m_text : Empty(); }
    operator const std::wstring&() const { return str(); }
    bool empty() const { return !m_text; }
    std::size_t size() const { return str().size(); }
    const wchar_t* c_str() const { return str().c_str(); }
    void clear() { m_text.reset(); }
    // Whether both hold the very same copy (and so the same text).
    bool SharesWith(const CSharedString& other) const { return m_text == other.m_text; }

private:
    friend class CSharedStrings;
    static const std::wstring& Empty();
    std::shared_ptr<const std::wstring> m_text;  // null when empty
};

bool operator==(const CSharedString& a, const CSharedString& b);
bool operator==(const CSharedString& a, const std::wstring& b);
bool operator==(const std::wstring& a, const CSharedString& b);
bool operator==(const CSharedString& a, const wchar_t* b);
inline bool operator!=(const CSharedString& a, const CSharedString& b) { return !(a == b); }
inline bool operator!=(const CSharedString& a, const std::wstring& b) { return !(a == b); }
inline bool operator!=(const std::wstring& a, const CSharedString& b) { return !(a == b); }
inline bool operator!=(const CSharedString& a, const wchar_t* b) { return !(a == b); }

// The table that hands out one shared copy for each distinct text, for the
// records of one page as they are made. Texts stay in it as long as it lives.
class CSharedStrings {
public:
    // The copy of text that every earlier and later call with the same text
    // gets too; empty for an empty text.
    CSharedString Intern(const std::wstring& text);

private:
    std::unordered_map<std::wstring, CSharedString> m_table;
};
