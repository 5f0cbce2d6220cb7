/*
 * Opens a fixture with its own MuPDF context and flattens captured pages into span lists and
 * strings that tests can compare. A failed open leaves a null document, which ok() reports, so
 * tests check it before capturing.
 */
#include "CaptureTestSupport.h"

namespace nsCaptureTest {

std::string FixturePath(const std::string& name) { return std::string(FOLVANE_CAPTURE_FIXTURES) + "/" + name; }

namespace {
fz_document* Open(fz_context* ctx, const char* path)
{
    fz_document* doc = nullptr;
    // MuPDF's try works by long jumps; without this mark the value of doc could be lost when an
    // error jumps to the catch.
    fz_var(doc);
    fz_try(ctx)
        doc = fz_open_document(ctx, path);
    fz_catch(ctx)
        doc = nullptr;
    return doc;
}
}  // namespace

CFixtureDoc::CFixtureDoc(const std::string& name)
{
    m_ctx = fz_new_context(nullptr, nullptr, 256u << 20);
    if (!m_ctx)
        return;
    fz_register_document_handlers(m_ctx);
    // Keep the test output readable; MuPDF's warnings are not under test.
    fz_set_warning_callback(m_ctx, [](void*, const char*) {}, nullptr);
    m_doc = Open(m_ctx, FixturePath(name).c_str());
}

CFixtureDoc::~CFixtureDoc()
{
    if (m_ctx) {
        // The document goes first because dropping it needs the live context; a null document is
        // accepted.
        fz_drop_document(m_ctx, m_doc);
        fz_drop_context(m_ctx);
    }
}

std::vector<const nsCapture::fz_text_span_s*> AllSpans(const nsCapture::fz_text_page_s& page)
{
    // The pointers lead into the page's own records and hold only while the page lives unchanged.
    std::vector<const nsCapture::fz_text_span_s*> out;
    for (const auto& block : page.blocks)
        for (const auto& line : block.lines)
            for (const auto& span : line.spans)
                out.push_back(&span);
    return out;
}

std::u32string SpanText(const nsCapture::fz_text_span_s& span)
{
    std::u32string s;
    for (const auto& c : span.text)
        s += static_cast<char32_t>(c.ucs);
    return s;
}

std::string Words(const nsCapture::fz_text_page_s& page)
{
    std::string out;
    for (const auto* span : AllSpans(page)) {
        if (span->seq_num < 0)
            continue;
        if (!out.empty())
            out += '|';
        // One character gives one byte, with ? for those outside ASCII, so word lengths stay
        // comparable.
        for (const auto& c : span->text)
            out += c.ucs < 0x80 ? static_cast<char>(c.ucs) : '?';
    }
    return out;
}

}  // namespace nsCaptureTest
