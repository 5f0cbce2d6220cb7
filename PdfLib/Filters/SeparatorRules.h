#pragma once

#include "Common/BaseData.h"

// A horizontal rule that separates two text blocks (a footnote separator, a
// rule between an article's parts) belongs to the text after it: once the
// paragraphs are formed, it becomes the top border of the paragraph below it
// and leaves the page's drawings, so that it moves with that paragraph where
// the text flows differently from the source. A rule through text, or far
// from any paragraph, stays a drawing.
void SeparatorRulesToBorders(nsPDFData::CTextPage* page);

// A small filled square at the end of a line (the end-of-article mark of a
// newspaper column) is a character of that line: it becomes a word "\u25A0" of
// the line's last word's font, after it, and leaves the page's drawings.
// Runs after the words are grouped into lines and before paragraphs form.
void EndMarksToCharacters(nsPDFData::CTextPage* page);
