/*
 * Turns a PDF page's link annotations into hyperlinks on the words and images of the parsed page.
 * SetLinks drives it: GetLinks reads the annotations through ReadLinkAnnot and ClassifyUri into
 * heap records, which are filtered and renumbered by the page selection and then matched by
 * rectangle against flows, table cells and text boxes. LinkCoversWord decides for each word. A
 * record's m_bUsed carries the outcome from the text pass to the image pass, so the text must be
 * finished first. SetLinks owns the records and deletes them at the end.
 */
#include "PdfLib/Images/LinkFilter.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>

extern "C" {
#include <mupdf/pdf.h>
}

#include "Common/CommonFunction.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CImage;
using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

namespace {

// The values 1 and 3 agree with ZirvoLink::m_linkType. Type 2 has no value here, because an e-mail
// address also arrives as a URI and is told apart later by ClassifyUri.
enum ELinkRead { kSkip = 0, kUri = 1, kPage = 3 };

// Reads link annotation number index of the page: its rectangle in page
// space and either the URI's bytes (caller frees with fz_free) or the 0-based
// page it jumps to. Plain values only in this error scope.
int ReadLinkAnnot(fz_context* ctx, pdf_page* page, int index, fz_rect* rect, char** uri, int* pageIndex) {
    // MuPDF raises errors with longjmp, so locals that change inside fz_try and are read after it
    // must be volatile; otherwise the cleanup could work with stale values.
    int volatile kind = kSkip;
    char* volatile text = nullptr;
    char* volatile dest = nullptr;
    fz_var(text);
    fz_var(dest);
    fz_try(ctx) {
        pdf_document* doc = page->doc;
        pdf_obj* annot = pdf_array_get(ctx, pdf_dict_get(ctx, page->obj, PDF_NAME(Annots)), index);
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Link))) {
            fz_matrix ctm;
            pdf_page_transform(ctx, page, nullptr, &ctm);
            *rect = fz_transform_rect(pdf_to_rect(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Rect))), ctm);
            pdf_obj* action = pdf_dict_get(ctx, annot, PDF_NAME(A));
            pdf_obj* target = nullptr;
            // An action takes precedence: Dest is looked at only when the annotation has no A
            // entry, and an action of another type leaves kind at kSkip.
            if (action) {
                pdf_obj* type = pdf_dict_get(ctx, action, PDF_NAME(S));
                if (pdf_name_eq(ctx, type, PDF_NAME(URI))) {
                    pdf_obj* value = pdf_dict_get(ctx, action, PDF_NAME(URI));
                    if (pdf_is_string(ctx, value)) {
                        text = fz_strdup(ctx, pdf_to_str_buf(ctx, value));
                        kind = kUri;
                    }
                } else if (pdf_name_eq(ctx, type, PDF_NAME(GoTo))) {
                    target = pdf_dict_get(ctx, action, PDF_NAME(D));
                }
            } else {
                target = pdf_dict_get(ctx, annot, PDF_NAME(Dest));
            }
            if (target) {
                dest = pdf_parse_link_dest(ctx, doc, target);
                // Only a destination starting with '#' lies inside this document. A negative page
                // number means that it could not be resolved, and the link is skipped.
                if (dest && dest[0] == '#') {
                    fz_location loc = fz_resolve_link(ctx, &doc->super, dest, nullptr, nullptr);
                    int number = fz_page_number_from_location(ctx, &doc->super, loc);
                    if (number >= 0) {
                        *pageIndex = number;
                        kind = kPage;
                    }
                }
            }
        }
    }
    fz_always(ctx) {
        fz_free(ctx, dest);
    }
    // After an error the caller sees the same as for an annotation that is no link, null text and
    // kSkip, so it has nothing to free.
    fz_catch(ctx) {
        fz_free(ctx, text);
        text = nullptr;
        kind = kSkip;
    }
    *uri = text;
    return kind;
}

// Gives 0 on a library error as well as for a page without annotations, so the loop in GetLinks
// simply does not run.
int AnnotCount(fz_context* ctx, pdf_page* page) {
    int volatile count = 0;
    fz_try(ctx) {
        count = pdf_array_len(ctx, pdf_dict_get(ctx, page->obj, PDF_NAME(Annots)));
    }
    fz_catch(ctx) {
        count = 0;
    }
    return count;
}

// True when text starts with a URI scheme followed by "://".
bool HasSchemeAndSlashes(const std::wstring& text) {
    if (text.empty() || !std::iswalpha(text[0])) return false;
    for (size_t i = 1; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L':') return text.compare(i, 3, L"://") == 0;
        if (!(std::iswalnum(c) || c == L'+' || c == L'-' || c == L'.')) return false;
    }
    return false;
}

// Only the node's own words are tested, not those of its children. A word covered by two links
// keeps the later one in annotation order, because each write replaces the one before.
void LinkWords(CTextLine* node, const ZirvoLink* link) {
    for (CTextBase* child : node->m_lstTextWords) {
        CTextWord* word = dynamic_cast<CTextWord*>(child);
        if (word && LinkCoversWord(link->m_layout, word->m_layout)) {
            word->m_hyperLink.m_linkType = link->m_linkType;
            word->m_hyperLink.m_target = link->m_target;
        }
    }
}

// Every word under node that lies within the link, at any depth.
void LinkWordsBelow(CTextBase* node, const ZirvoLink* link) {
    CTextLine* line = dynamic_cast<CTextLine*>(node);
    if (!line) return;
    LinkWords(line, link);
    for (CTextBase* child : line->m_lstChildren) LinkWordsBelow(child, link);
}

// Gives the link to the words of every line under node that it meets, as to
// the lines of the flows.
void LinkLinesBelow(CTextBase* node, ZirvoLink* link) {
    CTextLine* line = dynamic_cast<CTextLine*>(node);
    if (!line) return;
    // A node without words of its own is only passed through. Meeting the line is enough to set
    // m_bUsed, even if LinkWords accepts no word, and that keeps the link off the images.
    if (!line->m_lstTextWords.empty() && HasCommonRect(line->m_layout, link->m_layout)) {
        LinkWords(line, link);
        line->m_bHasLink = true;
        link->m_bUsed = true;
    }
    for (CTextBase* child : line->m_lstChildren) LinkLinesBelow(child, link);
}

}  // namespace

bool LinkCoversWord(const CLayout& link, const CLayout& word) {
    if (ContainRectOffset(link, word)) return true;
    const double area = static_cast<double>(word.siz.sx) * word.siz.sy;
    // Written as a negation so that a NaN size is refused along with an empty box.
    if (!(area > 0)) return false;
    const CLayout common = CommonRect(link, word);
    if (!(common.siz.sx > 0 && common.siz.sy > 0)) return false;
    // Take a word 40 wide and 10 high at (0, 0). A link over its full width from y 3 to 10 shares
    // 280 of 400 and holds the centre (20, 5), so it passes. A link over x 0 to 20 at full height
    // shares exactly 200 and passes here, but fails below because 20 < 20 is false.
    if (static_cast<double>(common.siz.sx) * common.siz.sy < area / 2) return false;
    const float cx = word.pos.x + word.siz.sx / 2;
    const float cy = word.pos.y + word.siz.sy / 2;
    return link.pos.x < cx && cx < link.pos.x + link.siz.sx && link.pos.y < cy && cy < link.pos.y + link.siz.sy;
}

void ClassifyUri(const std::wstring& uri, int& linkType, std::wstring& target) {
    const size_t mail = uri.find(L"mailto:");
    if (mail != std::wstring::npos) {
        linkType = 2;
        target = uri.substr(mail + 7);
        return;
    }
    linkType = 1;
    const size_t http = uri.find(L"http://");
    if (http == 0) {
        target = uri;
    } else if (http != std::wstring::npos) {
        target = uri.substr(http);
    } else if (HasSchemeAndSlashes(uri)) {
        target = uri;
    } else {
        target = L"http://" + uri;
    }
}

void GetLinks(fz_context* ctx, CTextPage* page, fz_page* pdfPage, std::list<ZirvoLink*>& links) {
    // MuPDF gives null for a page that does not come from a PDF document, and then no record is
    // added.
    pdf_page* pdf = ctx && pdfPage ? pdf_page_from_fz_page(ctx, pdfPage) : nullptr;
    if (!pdf) return;
    const int count = AnnotCount(ctx, pdf);
    for (int i = 0; i < count; ++i) {
        fz_rect rect = fz_empty_rect;
        char* uri = nullptr;
        int pageIndex = -1;
        const int kind = ReadLinkAnnot(ctx, pdf, i, &rect, &uri, &pageIndex);
        if (kind == kSkip) continue;
        ZirvoLink* link = new ZirvoLink;
        // The rectangle is already in page space with y running down, so (x0, y0) is the top-left
        // corner.
        link->m_layout.pos.x = rect.x0;
        link->m_layout.pos.y = rect.y0;
        link->m_layout.siz.sx = rect.x1 - rect.x0;
        link->m_layout.siz.sy = rect.y1 - rect.y0;
        if (kind == kUri) {
            std::wstring text;
            MultiBytesToWideChar(uri, text, 0);
            fz_free(ctx, uri);
            ClassifyUri(text, link->m_linkType, link->m_target);
        } else {
            link->m_linkType = 3;
            char number[16];
            std::snprintf(number, sizeof(number), "%d", pageIndex + 1);
            link->m_target = Utf8ToWide(number);
        }
        links.push_back(link);
    }
}

void SetLinks(fz_context* ctx, fz_page* pdfPage, CTextPage* page, const std::vector<int>* selection) {
    if (!page) return;
    std::list<ZirvoLink*> links;
    GetLinks(ctx, nullptr, pdfPage, links);
    // With selection {5, 9} a jump to page 9 is found at offset 1 and becomes "2", while a jump to
    // page 7 is deleted. A page listed twice resolves to its first position.
    if (selection) {
        for (auto it = links.begin(); it != links.end();) {
            ZirvoLink* link = *it;
            if (link->m_linkType == 3) {
                const int target = std::wcstol(link->m_target.c_str(), nullptr, 10);
                auto found = std::find(selection->begin(), selection->end(), target);
                if (found == selection->end()) {
                    delete link;
                    it = links.erase(it);
                    continue;
                }
                link->m_target = std::to_wstring(found - selection->begin() + 1);
            }
            ++it;
        }
    }
    for (ZirvoLink* link : links) {
        // Words of the flows are looked for at one fixed depth: flow, block, line. Table cells and
        // text boxes can nest deeper, hence the recursive helpers below.
        for (CTextBase* flowNode : page->m_lstTexts) {
            CTextLine* flow = dynamic_cast<CTextLine*>(flowNode);
            if (!flow) continue;
            for (CTextBase* blockNode : flow->m_lstChildren) {
                CTextLine* block = dynamic_cast<CTextLine*>(blockNode);
                if (!block) continue;
                for (CTextBase* lineNode : block->m_lstChildren) {
                    CTextLine* line = dynamic_cast<CTextLine*>(lineNode);
                    if (!line || !HasCommonRect(line->m_layout, link->m_layout)) continue;
                    LinkWords(line, link);
                    line->m_bHasLink = true;
                    link->m_bUsed = true;
                }
            }
        }
        // The detected tables hold their cells' words apart from the flows
        // until the layout wraps them into the text.
        for (nsPDFData::CGrid* grid : page->m_vecTableGrids) {
            if (!grid || !grid->m_pLogicTable) continue;
            for (nsPDFData::CLogicUnitCell* cell : grid->m_pLogicTable->m_vecCells) {
                if (cell && cell->m_pContent) LinkLinesBelow(cell->m_pContent, link);
            }
        }
        for (nsPDFData::CTextBox* box : page->m_vecTextBoxes) {
            if (!box->m_pText || !HasCommonRect(box->m_pText->m_layout, link->m_layout)) continue;
            LinkWordsBelow(box->m_pText, link);
            link->m_bUsed = true;
        }
    }
    // An image inside several unused links ends up with the last of them.
    for (ZirvoLink* link : links) {
        if (link->m_bUsed) continue;
        for (CImage* image : page->m_lstImages) {
            if (ContainRect(link->m_layout, image->m_layout)) image->m_hyperLink = {link->m_linkType, link->m_target};
        }
    }
    for (ZirvoLink* link : links) delete link;
}
