/*
 * Holds empty text as a null pointer, which is what lets empty() test the pointer alone. Text
 * given as a plain string gets a fresh copy; sharing comes from copying a CSharedString, as Intern
 * does from its table.
 */
#include "Common/SharedString.h"

CSharedString::CSharedString(const std::wstring& text) {
    if (!text.empty()) m_text = std::make_shared<const std::wstring>(text);
}

CSharedString::CSharedString(const wchar_t* text) : CSharedString(std::wstring(text ? text : L"")) {}

CSharedString& CSharedString::operator=(const std::wstring& text) {
    // The text may be this one's own: the new copy is made before the old
    // one is let go.
    CSharedString copy(text);
    m_text = std::move(copy.m_text);
    return *this;
}

CSharedString& CSharedString::operator=(const wchar_t* text) { return *this = std::wstring(text ? text : L""); }

const std::wstring& CSharedString::Empty() {
    static const std::wstring empty;
    return empty;
}

// Holders of one copy are settled by the pointer; equal texts held in separate copies still match
// by content.
bool operator==(const CSharedString& a, const CSharedString& b) { return a.SharesWith(b) || a.str() == b.str(); }
bool operator==(const CSharedString& a, const std::wstring& b) { return a.str() == b; }
bool operator==(const std::wstring& a, const CSharedString& b) { return a == b.str(); }
bool operator==(const CSharedString& a, const wchar_t* b) { return a.str() == (b ? b : L""); }

CSharedString CSharedStrings::Intern(const std::wstring& text) {
    if (text.empty()) return CSharedString();
    auto found = m_table.find(text);
    // The map's key is a further copy of the text, beside the shared one.
    if (found == m_table.end()) found = m_table.emplace(text, CSharedString(text)).first;
    return found->second;
}
