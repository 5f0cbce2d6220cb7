#include "RtfLib/RTFCreate.h"

#include "Common/CommonFunction.h"
#include "RtfLib/RTFNumber.h"
#include "RtfLib/RTFTextHelper.h"

namespace {

std::wstring Twips(float points) { return RtfNumber(POUNDS_TO_T(points)); }
std::wstring Num(long value) { return RtfNumber(value); }

// The nested groups of a run, outermost first.
enum { kLink, kUnderline, kStrike, kHighlight, kOutline, kGroups };

// A group is written only when it opens something, so that its closing
// brace always has an opening one.
bool HasGroup(const TextAttri& a, int g) {
    switch (g) {
        case kLink: return a.link;
        case kUnderline: return a.underline && a.underlineType >= 1 && a.underlineType <= 3;
        case kStrike: return a.strike && (a.strikeType == 1 || a.strikeType == 2);
        case kOutline: return a.outline;
        default: return a.highlight;
    }
}

bool SameGroup(const TextAttri& a, const TextAttri& b, int g) {
    if (!HasGroup(a, g) || !HasGroup(b, g)) return false;
    switch (g) {
        case kLink: return a.linkTarget == b.linkTarget && a.linkType == b.linkType;
        case kUnderline: return a.underlineType == b.underlineType && a.underlineColorNo == b.underlineColorNo;
        case kStrike: return a.strikeType == b.strikeType;
        case kOutline: return true;
        default: return a.highlightColorNo == b.highlightColorNo;
    }
}

const wchar_t* GroupEnd(int g) { return g == kLink ? L"}}" : L"}"; }

TextAttri AttributesOf(const RTFRunInput& run) {
    TextAttri a;
    a.fontNo = run.fontNo;
    a.linkTarget = run.linkTarget;
    a.linkType = run.linkType;
    a.fontSize = run.fontSize;
    a.colorNo = run.colorPos;
    a.bold = run.bold;
    a.italic = run.italic;
    a.smallCaps = run.smallCaps;
    a.strike = run.strike;
    a.link = run.link;
    a.underline = run.underline;
    a.strikeType = run.strikeType;
    a.underlineType = run.underlineType;
    a.underlineColorNo = run.underlineColorNo;
    a.highlight = run.highlight;
    a.highlightColorNo = run.highlightColorNo;
    a.outline = run.outline;
    a.rightToLeft = run.rightToLeft;
    return a;
}

}  // namespace

std::wstring RTFCreate::CreateSectStr(bool, int pageNo, float width, float height) {
    if (pageNo < 2) return L"\\sectd\\sbknone";
    return L"\\sect\\sectd\\sbkpage\\paperw" + Twips(width) + L"\\paperh" + Twips(height);
}

std::wstring RTFCreate::CreateMarkParagraphStr(float height) {
    return L"\\pard\\sl-" + Twips(height) + L"\\slmult0";
}

// Integers, as in the section breaks: a float form would print a huge page
// as "2.14748e+09", which readers take as a number followed by text.
std::wstring RTFCreate::CreatePaperInfoStr(float width, float height) {
    return L"\\margl0\\margr0\\margt0\\margb0\\paperw" + Twips(width) + L"\\paperh" + Twips(height);
}

std::wstring RTFCreate::CreateFontTableStr(int fontNo, const std::wstring& name) {
    return L"{\\f" + Num(fontNo) + L"\\fnil\\fcharset0 " + RTFTextHelper::TranslateFontName(name) + L";}";
}

std::wstring RTFCreate::CreateColorTableStr(double r, double g, double b, bool scale) {
    if (scale) {
        r *= 255;
        g *= 255;
        b *= 255;
    }
    return L"\\red" + Num(RoundColorComponent(r)) + L"\\green" + Num(RoundColorComponent(g)) + L"\\blue" +
           Num(RoundColorComponent(b)) + L";";
}

std::wstring RTFCreate::CreateColumnsStr(int column, float width, bool withGap, float gap) {
    std::wstring s;
    if (column != 1 && withGap) s += L"\\colsr" + Twips(gap);
    return s + L"\\colno" + Num(column) + L"\\colw" + Twips(width);
}

std::wstring RTFCreate::GetLineModeNameStr(int lineMode, float lineSpacing) {
    switch (lineMode) {
        case 1: return std::wstring();
        case 2: return L"\\sl-" + Twips(lineSpacing) + L"\\slmult0";
        case 3: return L"\\sl" + Twips(lineSpacing) + L"\\slmult1";
        default: return L"\\sl-" + Twips(lineSpacing) + L"\\slmult1";
    }
}

std::wstring RTFCreate::CreateParagraphInfoStrWithoutEndParFlag(float spaceBefore, float spaceAfter, float leftIndent,
                                                                float rightIndent, float firstIndent,
                                                                float lineSpacing, int lineMode, bool inTable,
                                                                float) {
    std::wstring s = L"\\pard";
    if (inTable) s += L"\\intbl";
    if (leftIndent != 0) s += L"\\li" + Twips(leftIndent);
    if (rightIndent != 0) s += L"\\ri" + Twips(rightIndent);
    if (spaceAfter != 0) s += L"\\sa" + Twips(spaceAfter);
    if (spaceBefore != 0) s += L"\\sb" + Twips(spaceBefore);
    if (firstIndent != 0) s += L"\\fi" + Twips(firstIndent);
    return s + GetLineModeNameStr(lineMode, lineSpacing);
}

std::wstring RTFCreate::CreateEmptyLineStr(float spaceBefore, float spaceAfter, float leftIndent, float rightIndent,
                                           float firstIndent, float lineSpacing, int lineMode, bool inTable,
                                           float unused) {
    return CreateParagraphInfoStrWithoutEndParFlag(spaceBefore, spaceAfter, leftIndent, rightIndent, firstIndent,
                                                   lineSpacing, lineMode, inTable, unused) +
           L"\\par";
}

std::wstring RTFCreate::CreateHyperLinkStr(const std::wstring& target, int linkType) {
    // The target is one quoted argument, encoded so that no character of it
    // can end the argument or the field. A page jump goes to the bookmark the
    // page writer sets at the top of that page, as in Word documents.
    std::wstring s = L"{\\field {\\fldinst { HYPERLINK ";
    if (linkType == 3)
        s += L"\\\\l \"" + PageBookmarkName(target);
    else
        s += (linkType == 2 ? L"\"mailto:" : L"\"") + RTFTextHelper::TranslateLinkTarget(target);
    return s + L"\" }}{\\fldrslt ";
}

std::wstring RTFCreate::PageBookmarkName(const std::wstring& page) {
    return L"PageMark" + RTFTextHelper::TranslateLinkTarget(page);
}

std::wstring RTFCreate::CreatePageBookmarkStr(int pageNo) {
    const std::wstring name = PageBookmarkName(Num(pageNo));
    return L"{\\*\\bkmkstart " + name + L"}{\\*\\bkmkend " + name + L"}";
}

std::wstring RTFCreate::CreateUnderLineStr(int type, int colorNo) {
    switch (type) {
        case 1: return L"{\\ul\\ulc" + Num(colorNo);
        case 2: return L"{\\uldb\\ulc" + Num(colorNo);
        case 3: return L"{\\uld\\ulc" + Num(colorNo);
        default: return std::wstring();
    }
}

std::wstring RTFCreate::CreateStrickOutStr(int type) {
    if (type == 1) return L"{\\strike ";
    if (type == 2) return L"{\\striked1 ";
    return std::wstring();
}

std::wstring RTFCreate::CreateHighLightStr(int colorNo) { return L"{\\highlight" + Num(colorNo); }

std::wstring RTFCreate::CreateWordCompressAndTigtenStr(float spacing, int scale) {
    return L"\\charscalex" + Num(scale) + L"\\expnd" + Num(TruncToInt(spacing * 2.0f) * 2) + L"\\expndtw" +
           Twips(spacing) + L" ";
}

// A raised or lowered word stands in a group of its own, so that the
// words after it are back on the baseline whatever the reader keeps.
std::wstring RTFCreate::CreateRaisedTextStr(const RTFRunInput& run) {
    std::wstring open;
    if (run.script == 1 || run.script == 2)
        open = (run.script == 1 ? L"{\\super\\fs" : L"{\\sub\\fs") + Num(TruncToInt(run.scriptSize * 2.0f)) + L" ";
    else if (run.shiftHalfPoints > 0)
        open = L"{\\up" + Num(run.shiftHalfPoints) + L" ";
    else if (run.shiftHalfPoints < 0)
        open = L"{\\dn" + Num(-run.shiftHalfPoints) + L" ";
    if (open.empty()) return run.text;
    return open + run.text + L"}";
}

std::wstring RTFCreate::CreateWordTabStr(float tabPos, int kind) {
    if (!(tabPos > 0)) return std::wstring();
    // A right-aligned stop is one of the paragraph's own (CreateTabStopStr):
    // readers take no stop defined after the paragraph's text has begun.
    if (kind != 0) return L"\\tab";
    return L"\\tx" + Twips(tabPos) + L"\\tab";
}

std::wstring RTFCreate::CreateTabStopStr(float tabPos, int kind) {
    if (!(tabPos > 0)) return std::wstring();
    return (kind == 2 ? L"\\tqr\\tldot\\tx" : kind == 1 ? L"\\tqr\\tx" : L"\\tx") + Twips(tabPos);
}

std::wstring RTFCreate::CreateWordSpaceStr(int count, int scale, float spacing) {
    if (count <= 0) return std::wstring();
    return CreateWordCompressAndTigtenStr(spacing, scale) + std::wstring(static_cast<size_t>(count), L' ');
}

std::wstring RTFCreate::CreateTextStr(const RTFRunInput& run) {
    const TextAttri cur = AttributesOf(run);
    const bool first = !m_pTextAttri;
    m_bNewTextAttri = first;
    if (first) m_pTextAttri.reset(new TextAttri(cur));
    const TextAttri& prev = *m_pTextAttri;

    // 1. The closing: the outermost group of the previous run that does not
    // go on, with every group of that run nested inside it.
    std::wstring closing;
    int closedFrom = kGroups;
    if (!first) {
        for (int g = 0; g < kGroups; ++g) {
            if (HasGroup(prev, g) && !SameGroup(prev, cur, g)) {
                closedFrom = g;
                break;
            }
        }
        for (int g = kGroups - 1; g >= closedFrom; --g)
            if (HasGroup(prev, g)) closing += GroupEnd(g);
    }

    // 2. Character properties that changed.
    std::wstring body;
    if (first || cur.fontNo != prev.fontNo) body += L"\\f" + Num(cur.fontNo);
    if (first || cur.fontSize != prev.fontSize) body += L"\\fs" + Num(TruncToInt(cur.fontSize * 2.0f));
    if (first || cur.colorNo != prev.colorNo) body += L"\\cf" + Num(cur.colorNo + 1);
    if (!cur.bold)
        body += L"\\b0";
    else if (first || !prev.bold)
        body += L"\\b1";
    if (!cur.italic)
        body += L"\\i0";
    else if (first || !prev.italic)
        body += L"\\i1";
    // Small capitals are named only where they start and end, so a run
    // without them reads as it always has.
    if (cur.smallCaps && (first || !prev.smallCaps))
        body += L"\\scaps";
    else if (!cur.smallCaps && !first && prev.smallCaps)
        body += L"\\scaps0";
    // The direction too, so that a document without right-to-left text
    // reads as it always has.
    if (cur.rightToLeft && (first || !prev.rightToLeft))
        body += L"\\rtlch";
    else if (!cur.rightToLeft && !first && prev.rightToLeft)
        body += L"\\ltrch";

    // 3. The openings.
    for (int g = 0; g < kGroups; ++g) {
        if (!HasGroup(cur, g)) continue;
        const bool open = first || !HasGroup(prev, g) || !SameGroup(prev, cur, g) || g >= closedFrom;
        if (!open) continue;
        switch (g) {
            case kLink: body += CreateHyperLinkStr(cur.linkTarget, cur.linkType); break;
            case kUnderline: body += CreateUnderLineStr(cur.underlineType, cur.underlineColorNo); break;
            case kStrike: body += CreateStrickOutStr(cur.strikeType); break;
            case kOutline: body += L"{\\outl "; break;
            default: body += CreateHighLightStr(cur.highlightColorNo); break;
        }
    }

    body += CreateWordCompressAndTigtenStr(run.charSpacing, run.scale);
    body += CreateRaisedTextStr(run);
    body += CreateWordTabStr(run.tabPos, run.tabKind);
    body += CreateWordSpaceStr(run.spaceCount, run.spaceScale, run.spaceSpacing);

    // The ending: the line's last word closes what it has open.
    std::wstring ending;
    if (run.wordCount == 1 || m_nWordIndex == run.wordCount) {
        for (int g = kGroups - 1; g >= 0; --g)
            if (HasGroup(cur, g)) ending += GroupEnd(g);
    }

    *m_pTextAttri = cur;
    ++m_nWordIndex;
    return closing + body + ending;
}

void RTFCreate::RealseStructTextAttri() {
    m_pTextAttri.reset();
    m_nWordIndex = 1;
}
