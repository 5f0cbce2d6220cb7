#include "PptxLib/SectionWriter.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "Common/PartSpill.h"
#include "Common/WordGap.h"
#include "PptxLib/BlockWriter.h"
#include "PptxLib/WordWriter.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

// A gap never needs more blanks than this; a degenerate font size (a blank
// of a thousandth of a point) would otherwise ask for millions.
const int kMostBlanks = 1000;

// A paragraph's head: its first-line indent, its direction where it reads
// right to left, and exact line spacing. The runs are appended after it,
// then AppendParagraphEnd.
void AppendParagraphStart(std::wstring& out, const std::wstring& indent, int spacing, bool rightToLeft = false) {
    out += L"\n\t\t\t\t\t<a:p>" L"\n\t\t\t\t\t\t<a:pPr indent=\"";
    out += indent;
    out += rightToLeft ? L"\" rtl=\"1\">" : L"\">";
    out += L"\n\t\t\t\t\t\t\t<a:lnSpc>" L"\n\t\t\t\t\t\t\t\t<a:spcPts val=\"";
    out += ConvertIntToWstring(spacing, 10);
    out += L"\"/>" L"\n\t\t\t\t\t\t\t</a:lnSpc>" L"\n\t\t\t\t\t\t</a:pPr>";
}

void AppendParagraphEnd(std::wstring& out) { out += L"\n\t\t\t\t</a:p>"; }

// Line spacing in hundredths of a point: DrawingML takes 0 to 158400.
int SpacingHundredths(float points) {
    return std::min(158400, std::max(0, TruncToInt(SlidePoints(points) * 100.0f)));
}

const CTextWord* AsWord(const CTextBase* node) {
    return node && node->m_type == CTextBase::emWord ? static_cast<const CTextWord*>(node) : nullptr;
}

}  // namespace

float CSectionWriter::BlankUnit(const CTextWord& word) {
    GetStringWidthFunc measure = ConvertData::GetInstance()->m_pGetStringWidth;
    float width = 0, height = 0;
    if (measure && measure(L" ", word.m_font.m_faceName, word.m_font.m_size, word.m_font.m_bBold,
                           word.m_font.m_bItalic, width, height) &&
        !IsFloatEqual(width, 0.0f) && std::isfinite(width)) {
        return 0.4f * width;
    }
    return 0.2f * word.m_font.m_size;
}

int CSectionWriter::BlankCount(float gap, float unit) {
    float drift = 0;
    return BlankCount(gap, unit, drift);
}

int CSectionWriter::BlankCount(float gap, float unit, float& drift) {
    // A font of no size has blanks of no width, yet words apart are still
    // words: one blank keeps them apart, as in every other type.
    if (!(unit > 0.0f)) return gap > 0.0f ? 1 : 0;
    if (!(gap >= unit)) return 0;  // words that touch
    // As many of the run's own blanks (unit is 0.4 of one) as come nearest
    // to the gap, less what the blanks before it on the line overshot: more
    // would push the words after it to the right, off a wide line's end, and
    // rounding each gap of a justified line alone would add up.
    const float blank = unit / 0.4f;
    const float blanks = std::min((gap - drift) / blank, static_cast<float>(kMostBlanks));
    const int count = std::max(1, std::min(kMostBlanks, TruncToInt(blanks + 0.5f)));
    drift = std::max(-blank, std::min(blank, drift + static_cast<float>(count) * blank - gap));
    return count;
}

std::wstring CSectionWriter::writeSection(float left, const CTextLine& section, float spacing,
                                          SlideRelations& relations) {
    std::wstring out;
    appendSection(out, left, section, spacing, relations);
    return out;
}

void CSectionWriter::appendSection(std::wstring& out, float left, const CTextLine& section, float spacing,
                                   SlideRelations& relations) {
    const int value = spacing < 0 ? 200 : SpacingHundredths(spacing);
    AppendParagraphStart(out, POUNDS_TO_UNIT(section.m_layout.pos.x - left), value, section.m_bRightToLeft);
    const CTextWord* previous = nullptr;
    float drift = 0;  // how far the blanks written so far overshoot their gaps
    for (const CTextBase* node : section.m_lstTextWords) {
        if (StopRequested()) break;  // the job was cancelled
        const CTextWord* word = AsWord(node);
        if (!word) continue;
        if (previous) {
            // A right-to-left line holds its words in reading order.
            const float gap = section.m_bRightToLeft
                                  ? GapAcross(previous->m_layout, word->m_layout)
                                  : word->m_layout.pos.x - (previous->m_layout.pos.x + previous->m_layout.siz.sx);
            int blanks = BlankCount(gap, BlankUnit(*previous), drift);
            // A space glyph drawn between the words is a blank, however
            // close they stand (condensed text).
            if (blanks == 0 && IsSpaceDrawnBetween(*previous, *word)) blanks = 1;
            CWordWriter::AppendBlankRun(out, *previous, blanks);
        }
        CWordWriter::AppendWordRun(out, *word, relations);
        previous = word;
        CPartSpill::Offer(out);
    }
    AppendParagraphEnd(out);
}

std::wstring CSectionWriter::writeBlackSection(float height, int count) {
    std::wstring out;
    appendBlackSection(out, height, count);
    return out;
}

void CSectionWriter::appendBlackSection(std::wstring& out, float height, int count) {
    if (count <= 0) return;
    const std::wstring value = ConvertIntToWstring(SpacingHundredths(height), 10);
    for (int k = 0; k < count; ++k) {
        out += L"\n\t\t\t\t\t<a:p>" L"\n\t\t\t\t\t\t<a:pPr>" L"\n\t\t\t\t\t\t\t<a:lnSpc>"
               L"\n\t\t\t\t\t\t\t\t<a:spcPts val=\"";
        out += value;
        out += L"\"/>" L"\n\t\t\t\t\t\t\t</a:lnSpc>" L"\n\t\t\t\t\t\t</a:pPr>"
               L"\n\t\t\t\t\t<a:endParaRPr lang=\"en-US\" dirty=\"0\" smtClean=\"0\"/>" L"\n\t\t\t\t</a:p>";
    }
}

std::wstring CSectionWriter::writeRotateSection(const CTextLine& line, SlideRelations& relations, int angle) {
    std::wstring out;
    appendRotateSection(out, line, relations, angle);
    return out;
}

void CSectionWriter::appendRotateSection(std::wstring& out, const CTextLine& line, SlideRelations& relations,
                                         int angle) {
    const float extent = (angle == 90 || angle == 270) ? line.m_layout.siz.sx : line.m_layout.siz.sy;
    AppendParagraphStart(out, POUNDS_TO_UNIT(0), SpacingHundredths(extent));
    const CTextWord* p = nullptr;
    for (const CTextBase* node : line.m_lstTextWords) {
        if (StopRequested()) break;  // the job was cancelled
        const CTextWord* w = AsWord(node);
        if (!w) continue;
        if (p) {
            // The gap runs along the turned baseline.
            const CLayout& a = p->m_layout;
            const CLayout& b = w->m_layout;
            int count = 1;
            float distance = 0;
            bool measured = true;
            switch (angle) {
                case 0: distance = b.pos.x - (a.pos.x + a.siz.sx); break;
                case 90: distance = a.pos.y - (b.pos.y + b.siz.sy); break;
                case 180: distance = a.pos.x - (b.pos.x + b.siz.sx); break;
                case 270: distance = b.pos.y - (a.pos.y + a.siz.sy); break;
                default: measured = false; break;
            }
            if (measured) {
                count = BlankCount(distance, BlankUnit(*p));
            }
            if (count == 0 && IsSpaceDrawnBetween(*p, *w)) count = 1;
            CWordWriter::AppendBlankRun(out, *p, count);
        }
        CWordWriter::AppendWordRun(out, *w, relations);
        p = w;
        CPartSpill::Offer(out);
    }
    AppendParagraphEnd(out);
}

std::wstring CSectionWriter::writeLogicUnitCell(const CLogicUnitCell* cell, float left, float top, float, float,
                                                SlideRelations& relations) {
    const CTextLine* content =
        cell && cell->m_pContent ? dynamic_cast<const CTextLine*>(cell->m_pContent) : nullptr;
    if (!content) return L"<a:p><a:pPr/></a:p>";
    return CBlockWriter::writeBlock(*content, top, left, relations);
}

}  // namespace PptxWriter
