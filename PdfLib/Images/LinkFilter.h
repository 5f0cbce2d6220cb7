#pragma once
// Links of a PDF page (web addresses, e-mail addresses, jumps to pages of the
// document) copied onto the words they cover, or else onto the images they
// cover, so that the writers can write them as hyperlinks. Shapes never take
// links.

#include <list>
#include <string>
#include <vector>

#include "Common/BaseData.h"

extern "C" {
#include <mupdf/fitz.h>
}

// One link of the page while links are assigned.
struct ZirvoLink {
    nsPDFData::CLayout m_layout;  // page points, origin top-left, y down
    int m_linkType = 0;           // 1 web address, 2 e-mail address, 3 page jump
    std::wstring m_target;        // the address, or the 1-based page number
    bool m_bUsed = false;         // some word took the link
};

// Appends one record per web, e-mail or in-document link of pdfPage, in the
// order of the page's annotations; launches, named actions and jumps into
// other files are skipped. Caller owns the records. The page argument is
// not read. The library context is needed to read the page.
void GetLinks(fz_context* ctx, nsPDFData::CTextPage* page, fz_page* pdfPage, std::list<ZirvoLink*>& links);

// Gives each link to the words of the page's flows and text boxes that lie
// within it; a link no word took goes to every image wholly inside it.
//
// selection, when given, lists the converted PDF pages (1-based) in the
// order of the output. The writers name each page's bookmark after its
// position in the output, so a jump to a selected page then targets that
// position, and a jump to a page left out is dropped: its words stay plain
// text instead of pointing at a bookmark that does not exist.
void SetLinks(fz_context* ctx, fz_page* pdfPage, nsPDFData::CTextPage* page,
              const std::vector<int>* selection = nullptr);

// Whether a link takes a word: the word lies within the link (its horizontal
// extent inside the link's and at least 90 % of its height covered), or the
// link covers at least half of the word's area and the word's centre lies
// strictly inside the link. A link drawn tightly around the text covers the
// glyphs but not the word's captured box, which runs from the descender to
// the ascender; a link over one half of a word still takes nothing.
bool LinkCoversWord(const nsPDFData::CLayout& link, const nsPDFData::CLayout& word);

// The target and type of a URI link: "mailto:" addresses become e-mail links
// without the prefix; a web address without a scheme gets "http://".
void ClassifyUri(const std::wstring& uri, int& linkType, std::wstring& target);
