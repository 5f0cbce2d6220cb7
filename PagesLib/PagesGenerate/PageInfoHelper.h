#pragma once
// The opening of a Pages document's index.xml: the declaration with the
// sl:document start tag, the publication and print information. It keeps
// the largest page width and height of the job, each on its own.

#include <string>

#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsPagesWriter {

using CXmlHelper = nsIWork::CXmlHelper;

class CPageInfoHelper {
public:
    void SetMaxPageInfo(float width, float height);
    float GetMaxPageWidth() const { return m_fMaxPageWidth; }
    float GetMaxPageHeight() const { return m_fMaxPageHeight; }
    // No end tag: the writer closes the document.
    std::wstring GetDocumentStrLeakEndFlag() const;
    std::wstring GetPublicationInfoStr() const;
    // The page size of the whole document, with no margins.
    std::wstring GetMaxPageInfoXmlStr() const;

private:
    CXmlHelper m_xml;
    float m_fMaxPageWidth = 0;
    float m_fMaxPageHeight = 0;
};

}  // namespace nsPagesWriter
