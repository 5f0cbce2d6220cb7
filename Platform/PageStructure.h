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
// stays hidden on every road. An expression nested too deep to evaluate,
// or one the library cannot even load, hides its content, and each page
// that held one says so.
//
// Forms nested deeper than the library's error stack goes (a hundred), or
// so deep that the library's recursion into them overflows the thread's
// stack as it loads the page (a hundred thousand), are cut at
// kMaxFormNesting when the document is opened, and so are patterns (a
// pattern that paints with itself, a glyph that draws a form that fills
// with a pattern that shows the glyph); an image the library cannot
// load or decode (no width, too many rows, bad data, bits per component it
// cannot unpack) is left out when its page is loaded, rather than failing
// the whole page. Each stands in as an XObject of a subtype the library
// skips with a warning; the cut forms and patterns are said, through the context's
// warnings, for each page they belong to, so the page's message scope says
// once for the page what was left out.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace nsPlatform {

// Forms drawn inside forms, at most: real documents nest a few levels, and
// the library's error stack holds some eighty with room for the glyphs,
// patterns and groups inside them.
constexpr int kMaxFormNesting = 32;

// The most content one reading of a page decodes, in bytes: its content
// streams and those of the forms, patterns, glyphs and appearances it draws,
// each once. The reading budget passes on some 450,000 drawings and words,
// some fifteen megabytes of content; a stream compressed twice over can
// decode to gigabytes from a few kilobytes. The page is read up to the
// bound, what lies past it is left out and said to be, and the decoding
// answers the job's cancel.
constexpr long long kMaxPageContentBytes = 32LL << 20;

// Opens the PDF at path as pdf_open_document does, and throws as it does. A
// copy cut short inside one of its last objects (a dictionary the cut left
// open), which the library's repair cannot parse, is opened once more
// without what follows the last whole object, so that its whole pages can
// be read and the pages it lost named. Caller owns the result.
pdf_document* OpenPdfDocument(fz_context* ctx, const char* path);

// The start of the message OpenPdfDocument throws for a file locked with an
// encryption the library cannot read (a handler or a revision it does not
// know); what the library said of it follows.
constexpr char kLockedUnreadable[] = "locked with an encryption the PDF library cannot open: ";

// Unlocks doc as readers do, once (trying a password replaces the key that
// the right one gave): a document that needs no password, or the empty one,
// opens without; so does one whose crypt filters leave its pages and
// strings in the clear (only its attachments are encrypted). Else password
// is tried, when there is one; an AES-256 password is tried as the format
// prepares it (SASLprep: spaces other than the ASCII one become it, the
// characters that mean nothing are dropped, the rest is normalised by
// compatibility) and as typed. Returns whether
// the document can be read. Call inside the library's error scope; throws
// as the library does. The password is never printed.
bool UnlockPdfDocument(fz_context* ctx, pdf_document* doc, const char* password);

// Once per document, after it is opened and unlocked. Throws nothing; a part
// it cannot settle stays as it was.
void SettleDocument(fz_context* ctx, fz_document* doc);

// Every time a page is loaded (LoadPdfPage). Throws nothing.
void SettlePage(fz_context* ctx, fz_page* page);

}  // namespace nsPlatform
