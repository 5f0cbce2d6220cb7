#pragma once
// Shared helpers of the engine tests: fixture paths and walks over a page.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/CommonFunction.h"

inline std::wstring EngineFixture(const char* name) {
    return Utf8ToWide(std::string(FOLVANE_ENGINE_FIXTURES) + "/" + name);
}

// Every word below node, in tree order.
inline void CollectWords(const nsPDFData::CTextBase* node, std::vector<const nsPDFData::CTextWord*>& out) {
    if (node->m_type == nsPDFData::CTextBase::emWord) {
        out.push_back(static_cast<const nsPDFData::CTextWord*>(node));
        return;
    }
    const nsPDFData::CTextLine* line = dynamic_cast<const nsPDFData::CTextLine*>(node);
    if (!line) return;
    for (const nsPDFData::CTextBase* w : line->m_lstTextWords) CollectWords(w, out);
    for (const nsPDFData::CTextBase* c : line->m_lstChildren) CollectWords(c, out);
}

// The words of the page's flows.
inline std::vector<const nsPDFData::CTextWord*> FlowWords(const nsPDFData::CTextPage& page) {
    std::vector<const nsPDFData::CTextWord*> out;
    for (const nsPDFData::CTextBase* flow : page.m_lstTexts) CollectWords(flow, out);
    return out;
}

// The words of the page's text boxes.
inline std::vector<const nsPDFData::CTextWord*> BoxWords(const nsPDFData::CTextPage& page) {
    std::vector<const nsPDFData::CTextWord*> out;
    for (const nsPDFData::CTextBox* box : page.m_vecTextBoxes)
        if (box->m_pText) CollectWords(box->m_pText, out);
    return out;
}

inline std::vector<std::wstring> Texts(const std::vector<const nsPDFData::CTextWord*>& words) {
    std::vector<std::wstring> out;
    for (const nsPDFData::CTextWord* w : words) out.push_back(w->m_text);
    return out;
}
