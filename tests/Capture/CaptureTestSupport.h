// Opening capture fixtures and walking their records in tests.
#pragma once

#include "PdfLib/Capture/PageCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace nsCaptureTest {

std::string FixturePath(const std::string& name);

// A context and an open document for one test; frees both.
class CFixtureDoc {
public:
    explicit CFixtureDoc(const std::string& name);
    ~CFixtureDoc();
    bool ok() const { return m_doc != nullptr; }
    fz_context* ctx() const { return m_ctx; }
    fz_document* doc() const { return m_doc; }

private:
    fz_context* m_ctx = nullptr;
    fz_document* m_doc = nullptr;
};

// The spans of a text page in reading order (block, line, span).
std::vector<const nsCapture::fz_text_span_s*> AllSpans(const nsCapture::fz_text_page_s& page);

// The span's characters as UTF-32.
std::u32string SpanText(const nsCapture::fz_text_span_s& span);

// The words (spans with a number) joined by "|".
std::string Words(const nsCapture::fz_text_page_s& page);

}  // namespace nsCaptureTest
