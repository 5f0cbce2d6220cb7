/*
 * Builds the texts that open a Pages document's index.xml and tracks the page size stated there.
 * SetMaxPageInfo takes the page sizes one after another and GetMaxPageInfoXmlStr writes the
 * result, so it has to run after the last page was reported. The document start tag and the
 * publication information don't depend on those sizes.
 */
#include "PagesLib/PagesGenerate/PageInfoHelper.h"

#include <cmath>

#include "Common/CommonFunction.h"
#include "IWorkLib/IWorkGenerate/IWorkNames.h"

namespace nsPagesWriter {

void CPageInfoHelper::SetMaxPageInfo(float width, float height) {
    // A page of 612 x 792 followed by one of 792 x 612 gives 792 x 792, a size neither page has. A
    // NaN or infinite side is skipped without losing the other side.
    if (std::isfinite(width) && m_fMaxPageWidth <= width) m_fMaxPageWidth = width;
    if (std::isfinite(height) && m_fMaxPageHeight <= height) m_fMaxPageHeight = height;
}

std::wstring CPageInfoHelper::GetDocumentStrLeakEndFlag() const {
    const std::wstring names[] = {L"sl:generator", L"sl:version", L"xmlns:sf", L"xmlns:sfa", L"xmlns:sl", L"xmlns:xsi"};
    const std::wstring values[] = {L"slingshot",          nsIWork::kDocumentVersion, nsIWork::kNamespaceSf,
                                   nsIWork::kNamespaceSfa, nsIWork::kNamespaceSl,     nsIWork::kNamespaceXsi};
    std::wstring start = m_xml.GetNodeWithAttriWStr(false, 6, L"sl:document", names, values);
    // Cuts behind the start tag's own bracket. The search has to succeed: npos + 1 wraps to 0, and
    // the erase would then empty the whole text.
    start.erase(start.find(L"></sl:document>") + 1);
    return m_xml.GetXmlHeadInfoWStr() + start;
}

std::wstring CPageInfoHelper::GetPublicationInfoStr() const {
    const std::wstring zero = m_xml.GetNodeWithAttriWStr(true, L"sl:number", L"sfa:number", L"0", L"sfa:type", L"c");
    return m_xml.GetNodeWithContentWStr(L"sl:publication-info",
                                        m_xml.GetNodeWithContentWStr(L"sl:kSFWPHasHeadersProperty", zero) +
                                            m_xml.GetNodeWithContentWStr(L"sl:kSFWPHasFootersProperty", zero));
}

std::wstring CPageInfoHelper::GetMaxPageInfoXmlStr() const {
    const std::wstring marginNames[] = {L"sf:top", L"sf:left", L"sf:bottom", L"sf:right", L"sf:header", L"sf:footer"};
    const std::wstring marginValues[] = {L"0", L"0", L"0", L"0", L"0", L"0"};
    std::wstring info = m_xml.GetNodeWithAttriWStr(false, L"sl:slprint-info", L"sl:page-width",
                                                   ConvertFloatToWstring(m_fMaxPageWidth), L"sl:page-height",
                                                   ConvertFloatToWstring(m_fMaxPageHeight), L"sl:page-scale", L"1");
    m_xml.CombineWStr(info, m_xml.GetNodeWithAttriWStr(true, 6, L"sf:page-margins", marginNames, marginValues), L"</");
    return info;
}

}  // namespace nsPagesWriter
