#pragma once
// Names the iWork '09 formats fix: the namespaces of the document root and
// the format version every writer stamps on it.

namespace nsIWork {

constexpr const wchar_t* kNamespaceSf = L"http://developer.apple.com/namespaces/sf";
constexpr const wchar_t* kNamespaceSfa = L"http://developer.apple.com/namespaces/sfa";
constexpr const wchar_t* kNamespaceSl = L"http://developer.apple.com/namespaces/sl";
constexpr const wchar_t* kNamespaceLs = L"http://developer.apple.com/namespaces/ls";
constexpr const wchar_t* kNamespaceXsi = L"http://www.w3.org/2001/XMLSchema-instance";
constexpr const wchar_t* kDocumentVersion = L"92008102400";

}  // namespace nsIWork
