/*
 * Builds small document-level elements as strings, from the inside out: a caller makes the inner
 * pieces first and passes their text as the content of an outer one. Elements with content start
 * as an empty start and end tag pair that CombineWStr then fills, while leaf elements are written
 * self-closing. The float overloads only turn numbers into text and pass it to their string
 * counterparts, so the markup is spelled in one place. No state is kept between calls apart from
 * the random generator behind the workspace ids.
 */
#include "KeynoteLib/KeynoteGenerate/KeynoteInfoHelper.h"

#include "IWorkLib/IWorkGenerate/IWorkNames.h"

namespace nsKeynoteWriter {

namespace {

// Six significant digits at most: 1234.567 becomes 1234.57, and a value that is not finite becomes
// 0.
std::wstring F(float v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }

}  // namespace

// The helper is made here and not replaced later, so the methods use it without a null test.
CKeynoteInfoHelper::CKeynoteInfoHelper() : m_pXmlHelper(std::make_unique<nsIWork::CXmlHelper>()) {}

CKeynoteInfoHelper::~CKeynoteInfoHelper() = default;

std::wstring CKeynoteInfoHelper::Container(const std::wstring& name, const std::wstring& attribute,
                                           const std::wstring& value, const std::wstring& content) const {
    std::wstring element = m_pXmlHelper->GetNodeWithAttriWStr(false, name, attribute, value);
    // The search runs while the element is still empty, so end tags inside content cannot be
    // mistaken for the element's own. The attribute value must not hold "</", or content would
    // land inside it.
    m_pXmlHelper->CombineWStr(element, content, L"</");
    return element;
}

std::wstring CKeynoteInfoHelper::GetDocumentStr(const std::wstring& content) const {
    // Names and values are paired by index, so both arrays must keep the same order.
    const std::wstring names[] = {L"xmlns:sfa", L"xmlns:sf", L"xmlns:xsi", L"xmlns:ls", L"ls:version"};
    const std::wstring values[] = {nsIWork::kNamespaceSfa, nsIWork::kNamespaceSf, nsIWork::kNamespaceXsi,
                                   nsIWork::kNamespaceLs, nsIWork::kDocumentVersion};
    // The 5 must equal the length of both arrays: a smaller count drops namespaces, a larger one
    // reads past their ends.
    std::wstring element = m_pXmlHelper->GetNodeWithAttriWStr(false, 5, L"ls:document", names, values);
    m_pXmlHelper->CombineWStr(element, content, L"</");
    // XML allows the declaration only at the very start of a document, so this result cannot be
    // nested in another element.
    return m_pXmlHelper->GetXmlHeadInfoWStr() + element;
}

std::wstring CKeynoteInfoHelper::GetGeomtryStr(const std::wstring& id, const std::wstring& content) const {
    return Container(L"sf:geometry", L"sfa:ID", id, content);
}

std::wstring CKeynoteInfoHelper::GetGeomtryStr(const std::wstring& id, float naturalHeight, float naturalWidth,
                                               float height, float width, float x, float y) const {
    // Sizes go height first but positions go x first; all six have one type, so the compiler will
    // not notice a swap.
    return GetGeomtryStr(id, F(naturalHeight), F(naturalWidth), F(height), F(width), F(x), F(y));
}

std::wstring CKeynoteInfoHelper::GetGeomtryStr(const std::wstring& id, const std::wstring& naturalHeight,
                                               const std::wstring& naturalWidth, const std::wstring& height,
                                               const std::wstring& width, const std::wstring& x,
                                               const std::wstring& y) const {
    // The three children are joined in a fixed order, natural size, size, position, and become the
    // content of the overload above.
    return GetGeomtryStr(id, GetNaturalSizeStr(naturalHeight, naturalWidth) + GetSizeStr(height, width) +
                                 GetPositionStr(x, y));
}

std::wstring CKeynoteInfoHelper::GetNaturalSizeStr(float height, float width) const {
    return GetNaturalSizeStr(F(height), F(width));
}

std::wstring CKeynoteInfoHelper::GetNaturalSizeStr(const std::wstring& height, const std::wstring& width) const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:h", height, L"sfa:w", width);
}

std::wstring CKeynoteInfoHelper::GetSizeStr(float height, float width) const { return GetSizeStr(F(height), F(width)); }

std::wstring CKeynoteInfoHelper::GetSizeStr(const std::wstring& height, const std::wstring& width) const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"sf:size", L"sfa:h", height, L"sfa:w", width);
}

std::wstring CKeynoteInfoHelper::GetPositionStr(float x, float y) const { return GetPositionStr(F(x), F(y)); }

std::wstring CKeynoteInfoHelper::GetPositionStr(const std::wstring& x, const std::wstring& y) const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", x, L"sfa:y", y);
}

std::wstring CKeynoteInfoHelper::GetPageInfo(const std::wstring& id, const std::wstring& first,
                                             const std::wstring& second) const {
    return Container(L"ls:page-info", L"sfa:ID", id, first + second);
}

// The id is fixed, so a document with more than one workspace needs GetWorkSpaceIdStr with
// distinct ids.
std::wstring CKeynoteInfoHelper::GetWorkSpaceIDWStr() const { return GetWorkSpaceIdStr(L"ls:workspace-id-0"); }

std::wstring CKeynoteInfoHelper::GetWorkSpaceIdStr(const std::wstring& id) const {
    // The random part is new at each call, even for the same id, and each call moves the
    // process-wide generator on.
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"ls:workspace-id", L"sf:global-id-string",
                                              nsIWork::CXmlHelper::GetRandNumWString(), L"sfa:ID", id);
}

std::wstring CKeynoteInfoHelper::GetWorkSpaceStyleRefStr(const std::wstring& reference) const {
    return m_pXmlHelper->GetNodeWithAttriWStr(true, L"ls:workspace-style-ref", L"sfa:IDREF", reference);
}

std::wstring CKeynoteInfoHelper::GetZOrderStr(const std::wstring& id, const std::wstring& content) const {
    return Container(L"ls:z-order", L"sfa:ID", id, content);
}

std::wstring CKeynoteInfoHelper::GetWorkSpaceArryStr(const std::wstring& content) const {
    // The array's id is a constant, so a second array in the same document would repeat it.
    return Container(L"ls:workspace-array", L"sfa:ID", L"ls:workspace-array-0", content);
}

}  // namespace nsKeynoteWriter
