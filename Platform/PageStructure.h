#pragma once
// What the PDF library would get wrong about a document's structure, settled
// in memory before anything reads it; nothing is written to the file.
//
// A copy cut short keeps its page tree, written first, while the page
// objects it lists are gone: the library skips such entries and numbers the
// pages after them as earlier ones. A missing entry becomes a stand-in page
// whose content is missing, so every road numbers the pages as the tree
// lists them and the driver names the damaged ones.
//
// Optional content membership dictionaries with a policy or a visibility
// expression are evaluated by the library as "any group on": each is
// rewritten to its value as the PDF defines it, so that text the author hid
// stays hidden on every road.
//
// A page whose forms nest deeper than the library's error stack goes, or
// that deep in a chain of a hundred thousand forms overflows the thread's
// stack, has its forms past kMaxFormNesting left out; an image the library
// cannot load or decode (no width, too high, bad data, bits per component it
// cannot unpack) is left out rather than failing its whole page. Both are
// said through the fz_warn of the context, so the page's message scope says
// so once for the page.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace nsPlatform {

// Forms drawn inside forms, at most: real documents nest a few levels, and
// the library's error stack holds some eighty with room for the glyphs,
// patterns and groups inside them.
constexpr int kMaxFormNesting = 32;

// Once per document, after it is opened and unlocked. Throws nothing; a part
// it cannot settle stays as it was.
void SettleDocument(fz_context* ctx, fz_document* doc);

// Every time a page is loaded (LoadPdfPage). Throws nothing.
void SettlePage(fz_context* ctx, fz_page* page);

}  // namespace nsPlatform
