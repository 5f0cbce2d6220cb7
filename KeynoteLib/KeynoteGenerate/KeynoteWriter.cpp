/*
 * Writes a presentation slide by slide into spool files and puts the package together at the end.
 * InitKeynoteConvert has to run first, then WritePage for each page, then WriteKeynoteFile; Close
 * drops whatever is left. Within a slide, pictures, shapes, text and tables become drawables,
 * while the styles they refer to are collected in separate strings that overflow into spools of
 * their own. WritePage joins these pieces in the slide's fixed order. Picture, shape, table and
 * object numbers run through the whole job, so names do not repeat between slides.
 */
#include "KeynoteLib/KeynoteGenerate/KeynoteWriter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "Common/WordGap.h"
#include "IWorkLib/IWorkGenerate/IWorkNames.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteDrawableHelpers.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteHelper.h"

using namespace nsPDFData;

namespace nsKeynoteWriter {

namespace {

std::wstring N(int v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }

// The left and right padding of the theme's text boxes, in points
// ("textboxLayoutStyleID").
const float kTextBoxPadding = 4;

// Keeps the children's order and drops null entries and nodes that are not CTextLine, since the
// cast gives null for both.
std::vector<CTextLine*> Children(CTextLine* node) {
    std::vector<CTextLine*> children;
    for (CTextBase* child : node->m_lstChildren)
        if (CTextLine* line = dynamic_cast<CTextLine*>(child)) children.push_back(line);
    return children;
}

// Link types 3 and -1 count as plain text even when they carry a target, and so does a link with
// an empty target.
bool Linked(const CTextWord& w) { return !w.m_hyperLink.m_target.empty() && w.m_hyperLink.m_linkType != 3 && w.m_hyperLink.m_linkType != -1; }

}  // namespace

CKeynoteWriter::~CKeynoteWriter() { Close(); }

// Can be called at any time and more than once: the destructor and the start of a new job both use
// it. A spool number of -1 means that no spool is open.
void CKeynoteWriter::Close() {
    m_pSlideHelper.reset();
    m_pTextHelper.reset();
    m_pInfoHelper.reset();
    m_pStyleSheetHelper.reset();
    m_package.Discard();
    m_nSlideSpool = m_nEmptyLineSpool = m_nStyleSpool = m_nDrawableSpool = -1;
    m_nSlidesWritten = 0;
    // Swapping with an empty string gives the buffer's memory back, which clear() need not do.
    std::wstring().swap(m_strSlide);
}

// With all set, the limit is one character, so each piece that holds text is written; otherwise a
// piece waits until it has reached kStyleSlice. Text added later goes behind what the spool
// already has, so the order within a piece is kept. Character styles are missing here because
// SetPdfWordsStyle sends them straight to the slide's spool.
void CKeynoteWriter::SliceSlidePieces(bool all) {
    const size_t slice = all ? 1 : kStyleSlice;
    const std::pair<std::wstring*, int> pieces[] = {
        {&m_strEmptyLineStyles, m_nEmptyLineSpool}, {&m_strStyles, m_nStyleSpool}, {&m_strDrawables, m_nDrawableSpool}};
    for (const auto& piece : pieces) {
        if (piece.first->size() < slice) continue;
        m_package.AppendSpool(piece.second, *piece.first);
        piece.first->clear();
    }
}

// Holds for the slide being written: WritePage raises the number once the slide is finished.
std::wstring CKeynoteWriter::StyleSheetRef() const { return L"SFSStylesheet-" + N(m_nStyleSheetId); }

void CKeynoteWriter::InitKeynoteConvert(int, const std::wstring& outPath, const std::wstring&,
                                        const std::wstring& tempPath, GetStringWidthFunc measure) {
    Close();  // a job stopped early left its helpers and folder
    m_pSlideHelper = std::make_unique<CKeynotSlideHelper>();
    m_pGetStringWidth = measure;
    // These numbers are reset for each job and not for each slide. WritePage depends on that to
    // keep ids and picture file names distinct across the presentation.
    m_nPictureNo = m_nShapeNo = m_nTableNo = m_nSpaceStyleNo = 0;
    m_nObjectId = 21;
    m_nParaStyleCount = 1;
    m_nStyleSheetId = 15;
    m_nStrokeNo = 225;
    m_nPatternNo = 225;
    m_fMaxPageWidth = m_fMaxPageHeight = 0;
    m_bTableStylesWritten = m_bPictureStyleWritten = false;
    m_strDrawables.clear();
    m_strPictureStyles.clear();
    m_strCharStyles.clear();
    m_strStyles.clear();
    m_strEmptyLineStyles.clear();
    m_strOutputPath = outPath;
    // If the package cannot start, the spool numbers stay at the -1 that Close set.
    if (m_package.Start(tempPath)) {
        m_nSlideSpool = m_package.OpenPackedSpool(L"slides.xml");
        m_nEmptyLineSpool = m_package.OpenSpool(L"slide-empty-lines.xml");
        m_nStyleSpool = m_package.OpenSpool(L"slide-styles.xml");
        m_nDrawableSpool = m_package.OpenSpool(L"slide-drawables.xml");
    }
}

// n counts from 1, while the names in the markup use k, which counts from 0: page 1 gives names
// ending in "-page-0". Without a preceding InitKeynoteConvert the call does nothing.
void CKeynoteWriter::WritePage(const CTextPage& page, int n) {
    if (!m_pSlideHelper) return;
    const int k = n - 1;
    m_nSlideNo = n;
    // The style builder keeps references to the two job counters, so its strokes and patterns go
    // on counting from the previous slide, while its record of styles already written starts
    // empty.
    m_pStyleSheetHelper = std::make_unique<CKeynoteStyleSheetHelepr>(m_nStrokeNo, m_nPatternNo);
    m_pInfoHelper = std::make_unique<CKeynoteInfoHelper>();
    m_pTextHelper = std::make_unique<CKeynoteTextHelper>(m_pGetStringWidth);
    m_strDrawables.clear();
    m_strPictureStyles.clear();
    m_strCharStyles.clear();
    m_strStyles.clear();
    // A slide stopped short left its pieces; this slide starts without them.
    for (int spool : {m_nEmptyLineSpool, m_nStyleSpool, m_nDrawableSpool}) m_package.EmptySpool(spool);
    // GetEmptyParagraphElements refers to this 10 point style by name without defining it, so it
    // has to be in place before any text is written.
    m_strEmptyLineStyles =
        m_pStyleSheetHelper->GetEmptyLineStyleStr(10, L"paragraph-style-emptyspace-page-" + N(k), k);
    m_bTableStylesWritten = m_bPictureStyleWritten = false;
    // The largest width and height are taken separately, so pages of 600 by 800 and 900 by 500
    // give a presentation of 900 by 800.
    m_fMaxPageWidth = std::max(m_fMaxPageWidth, page.m_layout.siz.sx);
    m_fMaxPageHeight = std::max(m_fMaxPageHeight, page.m_layout.siz.sy);
    // The slide's head and the start of its style sheet go first, so that
    // its character styles can follow as they are made.
    m_strSlide.clear();
    m_pSlideHelper->AppendSlideStart(m_strSlide, k);
    m_pStyleSheetHelper->AppendSlideStyleSheetHead(m_strSlide, m_nStyleSheetId, k);
    m_package.AppendSpool(m_nSlideSpool, m_strSlide);

    // Pictures and shapes are gathered together first, because m_seqNum orders them against each
    // other and not within their own kind.
    std::vector<ZorderInfo> ordered;
    const CKeynoteImageHelper images;
    for (const CImage* image : page.m_lstImages) {
        if (!image) continue;
        std::wstring source;
        utf8string_to_wstring(image->m_filePath, source);
        // A picture without JPEG data is left out and takes no number.
        if (source.empty() || !HasJpeg(*image)) continue;
        // The picture style is shared by the slide's pictures and written with the first one that
        // is kept, so a slide without pictures has none.
        if (!m_bPictureStyleWritten) {
            m_strPictureStyles += m_pStyleSheetHelper->GetImageStyle(k);
            m_bPictureStyleWritten = true;
        }
        const std::wstring name = L"picture-" + N(m_nPictureNo) + L".jpeg";
        m_package.CopyPicture(source, name);
        ordered.push_back({image->m_seqNum, images.GetImageElement(image->m_layout.pos.x, image->m_layout.pos.y,
                                                                  image->m_width, image->m_height,
                                                                  image->m_layout.siz.sx, image->m_layout.siz.sy,
                                                                  L"SFDGraphicStyle-" + N(k) + L"-image", name,
                                                                  m_nPictureNo, m_nObjectId)});
        ++m_nObjectId;
        ++m_nPictureNo;
    }

    const CKeynoteGraphicsHelper shapes;
    for (const CGraphicsLine* shape : page.m_vecGraphics) {
        if (!shape || !shapes.IsShouldCreateGraphicObj(*shape)) continue;
        const std::wstring path = shapes.GetGraphicsPath(*shape);
        // The stroke's width, colour and dash come from the last entry of m_vecLines, the fill
        // from the shape itself. back() needs at least one entry.
        const CLineObject& s = *shape->m_vecLines.back();
        std::wstring styleName;
        // This call also sets styleName, which the shape below refers to, so it has to come first.
        // Both use the same m_nShapeNo, which may go up only after them.
        m_strStyles += m_pStyleSheetHelper->GetGraphicsStyle(
            s.m_width, static_cast<float>(s.m_color.r), static_cast<float>(s.m_color.g), static_cast<float>(s.m_color.b),
            static_cast<float>(shape->m_fillColor.r), static_cast<float>(shape->m_fillColor.g),
            static_cast<float>(shape->m_fillColor.b), s.m_dashType, styleName, m_nShapeNo, shape->m_bFilled,
            s.m_bStroked);
        const CLayout& box = shape->m_layout;
        ordered.push_back({shape->m_seqNum,
                           m_pTextHelper->GetTextBoxElements(box.pos.x, box.pos.y, box.siz.sx, box.siz.sy, box.siz.sx,
                                                             box.siz.sy, L"", true, path, styleName, m_nShapeNo, -1,
                                                             m_nObjectId, k)});
        ++m_nObjectId;
        ++m_nShapeNo;
    }
    // Stable, so equal paint orders keep the page's order: repeatable output.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ZorderInfo& a, const ZorderInfo& b) { return a.m_nOrder < b.m_nOrder; });
    // From here on the order of the drawables is fixed: pictures and shapes, then the text boxes
    // that stand behind the text, the flowing text, and last the remaining text boxes.
    for (const ZorderInfo& z : ordered) m_strDrawables += z.m_strXml;

    if (!page.m_vecTextBoxes.empty()) m_strDrawables += GetPdfTextBox(page, true);
    for (CTextBase* node : page.m_lstTexts) {
        if (CTextLine* flow = dynamic_cast<CTextLine*>(node)) GetPdfBlocks(flow);
        // Called after each flow, so a page with much text does not hold all its styles and
        // drawables in memory.
        SliceSlidePieces(false);
    }
    if (!page.m_vecTextBoxes.empty()) m_strDrawables += GetPdfTextBox(page, false);

    // The rest of the slide: each of its large pieces (styles, drawables)
    // joins the slide from its spool, never copied into one text.
    const bool hasDrawables = !m_strDrawables.empty() || m_package.SpoolHasData(m_nDrawableSpool);
    SliceSlidePieces(true);
    // The remaining character styles must go first: earlier slices of them are already in the
    // slide's spool, right behind the head of the style sheet. Empty line styles, the other styles
    // and the picture style follow, and then the tail closes the sheet.
    m_package.AppendSpool(m_nSlideSpool, m_strCharStyles);
    m_package.MoveSpool(m_nEmptyLineSpool, m_nSlideSpool);
    m_package.MoveSpool(m_nStyleSpool, m_nSlideSpool);
    m_package.AppendSpool(m_nSlideSpool, m_strPictureStyles);
    m_strSlide.clear();
    m_pStyleSheetHelper->AppendSlideStyleSheetTail(m_strSlide, k);
    m_pSlideHelper->AppendSlideEndHead(m_strSlide, k, m_nStyleSheetId, hasDrawables);
    m_package.AppendSpool(m_nSlideSpool, m_strSlide);
    m_package.MoveSpool(m_nDrawableSpool, m_nSlideSpool);
    m_strSlide.clear();
    // The first slide written is marked by the count of slides written, not by its page number.
    m_pSlideHelper->AppendSlideEndTail(m_strSlide, k, m_nStyleSheetId, m_nSlidesWritten == 0, hasDrawables);
    m_package.AppendSpool(m_nSlideSpool, m_strSlide);
    m_strSlide.clear();
    ++m_nSlidesWritten;
    // Raised only now, as the slide's head, its text storages and its end all have to name the
    // same style sheet.
    ++m_nStyleSheetId;
    m_pStyleSheetHelper.reset();
    m_pInfoHelper.reset();
    m_pTextHelper.reset();
}

// The argument is not used; the path given to InitKeynoteConvert is. When the job was never
// started or the package reports a failure, the package is discarded and false returned.
bool CKeynoteWriter::WriteKeynoteFile(const std::wstring&) {
    if (!m_pSlideHelper || !m_package.Ok()) {
        m_package.Discard();
        return false;
    }
    m_package.OpenMain(L"index.apxl", m_strOutputPath);
    const std::wstring head =
        L"<?xml version=\"1.0\"?><key:presentation key:kiosk-build-delay=\"2\" key:kiosk-slide-delay=\"5\" "
        L"key:mode=\"once\" key:play-mode=\"interactive\" key:version=\"" +
        std::wstring(nsIWork::kDocumentVersion) + L"\" sfa:ID=\"BGShow-0\" xmlns:key=\"http://developer.apple.com/namespaces/keynote2\" "
        L"xmlns:sf=\"" + nsIWork::kNamespaceSf + L"\" xmlns:sfa=\"" + nsIWork::kNamespaceSfa + L"\" xmlns:xsi=\"" +
        nsIWork::kNamespaceXsi + L"\" xmlns:sl=\"" + nsIWork::kNamespaceSl + L"\">";
    // The page size and the theme need the largest page, known only after the last slide. That is
    // why the slides wait in a spool and join the main file behind this head.
    m_package.WriteMain(head + m_pSlideHelper->GetKeynotePageSize(m_fMaxPageWidth, m_fMaxPageHeight));
    const CKeynoeteHelper theme;
    m_package.WriteMain(theme.GetThemeHeadStr(m_fMaxPageWidth, m_fMaxPageHeight));
    m_package.WriteMain(theme.GetThemeToSlides());
    m_package.AppendSpoolToMain(m_nSlideSpool);
    m_package.WriteMain("</key:slide-list>");
    m_package.WriteMain(m_pSlideHelper->GetKeynoteUIState());
    m_package.WriteMain("</key:presentation>");
    m_package.CloseMain();
    const bool ok = m_package.Pack();
    // The slides are now in the main file, so the spool number is given up and the count starts
    // again.
    m_nSlideSpool = -1;
    m_nSlidesWritten = 0;
    return ok;
}

// --- Text ------------------------------------------------------------------

void CKeynoteWriter::GetPdfBlocks(CTextLine* flow) {
    // Each block becomes a text box of its own. Tables inside a block go straight to
    // m_strDrawables while the text boxes are held back in text, so a flow's tables come before
    // its text boxes.
    std::wstring text;
    for (CTextLine* block : Children(flow)) text += GetPdfLines(block, block->m_layout.pos.y, block->m_layout.pos.x);
    m_strDrawables += text;
}

// Fills vertical space with paragraphs that hold only a line break. A gap that is still 25 after
// the cap gives two paragraphs of the slide's 10 point style and one of a 5 point style. Zero,
// negative gaps and values that are not a number give nothing.
std::wstring CKeynoteWriter::GetEmptyParagraphElements(float gap, int k) {
    gap = CappedBlankGap(gap, 10);
    if (!(gap > 0)) return std::wstring();
    const std::wstring br = m_pTextHelper->GetBrElements();
    std::wstring text;
    float rest = gap;
    if (gap >= 10) {
        const int n = static_cast<int>(gap / 10);
        for (int i = 0; i < n; ++i)
            text += m_pTextHelper->GetParagraphElement(L"paragraph-style-emptyspace-page-" + N(k), br);
        rest = gap - static_cast<float>(n) * 10;
    }
    if (rest > 0) {
        std::wstring xml;
        const std::wstring name = m_pStyleSheetHelper->GetEmptyLineStyleNameStr(rest, xml, k);
        // Kept apart from m_strStyles, since WritePage writes the empty line styles ahead of the
        // others.
        m_strEmptyLineStyles += xml;
        text += m_pTextHelper->GetParagraphElement(name, br);
    }
    return text;
}

// Builds one text box from a block's lines. top is where the first gap is measured from, and left
// is the zero point for indents and tabs.
std::wstring CKeynoteWriter::GetPdfLines(CTextLine* block, float top, float left) {
    const int k = m_nSlideNo - 1;
    float previousBottom = top, height = 0, maxWidth = block->m_layout.siz.sx;
    const std::vector<CTextLine*> children = Children(block);
    std::wstring text;
    for (size_t i = 0; i < children.size(); ++i) {
        CTextLine* line = children[i];
        if (line->m_type == CTextBase::emTable) {
            // The table is written as a drawable of its own and previousBottom stays where it was.
            // The gap before the next line therefore covers the table's height and is filled with
            // empty paragraphs, up to the cap.
            GetLogicTable(dynamic_cast<CLogicTable*>(line));
            continue;
        }
        const float gap = line->m_layout.pos.y - previousBottom;
        const std::wstring empty = GetEmptyParagraphElements(gap, k);
        // GetPdfWords lowers minHeight from the line box's height to that of the lowest measured
        // word, and fills tabs. Both go into the line style, so the style can only be made after
        // the words.
        float minHeight = line->m_layout.siz.sy, lineWidth = 0, lastHeight = 0;
        std::vector<float> tabs;
        std::wstring spans = GetPdfWords(line, minHeight, lineWidth, left, tabs, lastHeight);
        // Lines set tighter than their boxes are tall stand the PDF's
        // distance apart, whatever share of the overlap each box kept.
        if (i > 0 && children[i - 1]->m_type != CTextBase::emTable) {
            const float pitch = TightLinePitch(*children[i - 1], *line);
            if (pitch > 0) minHeight = pitch;
        }
        if (i + 1 != children.size()) spans += m_pTextHelper->GetBrElements();
        // Adds the gap as it is on the page, before any cap, and the height of the line's last
        // word. The result only matters when it exceeds the block's own height.
        height += gap + lastHeight;
        std::wstring xml;
        const std::wstring style =
            m_pStyleSheetHelper->GetCurLineStyleNameStr(minHeight, xml, tabs, m_nParaStyleCount, true, k,
                                                        line->m_bRightToLeft);
        m_strStyles += xml;
        text += empty;
        nsIWork::AppendWrapped(text, spans,
                               [&](const std::wstring& body) { return m_pTextHelper->GetParagraphElement(style, body); });
        maxWidth = std::max(maxWidth, lineWidth);
        // The line ends where its style's height ends, not at the bottom of its box: a line at 100
        // with a height of 12 ends at 112, and a next line at 120 leaves a gap of 8.
        previousBottom = line->m_layout.pos.y + minHeight;
    }
    // A block that holds only tables, or nothing, makes no box and uses up no shape or object
    // number.
    if (text.empty()) return std::wstring();
    // The theme's text boxes hold their text a padding in from the left and
    // right edges, which readers apply (and LibreOffice reads the width in
    // whole points, cut down): the box reaches that far out on both sides,
    // or its widest line no longer fits and wraps.
    const float w = std::ceil(std::max(block->m_layout.siz.sx, maxWidth)) + 2 * kTextBoxPadding,
                h = std::max(block->m_layout.siz.sy, height);
    // The three frames are built around the paragraphs once, not copied
    // with them at each level.
    std::wstring box;
    nsIWork::AppendWrapped(box, text, [&](const std::wstring& body) {
        const std::wstring storage = m_pTextHelper->GetTextStorageElement(body, true, m_nObjectId, StyleSheetRef());
        const std::wstring layout =
            m_pTextHelper->GetTextBoxLayoutElements(storage, L"SFWPLayoutStyle-" + N(k) + L"-258", m_nObjectId);
        // Moved left by the padding, so the text itself stays in place. A block at 50 with a
        // widest line of 100.3 gives a box at 46 that is 101 + 8 = 109 wide, and its text starts
        // at 50 again.
        return m_pTextHelper->GetTextBoxElements(block->m_layout.pos.x - kTextBoxPadding, block->m_layout.pos.y, w, h,
                                                 w, h, layout, false, L"", L"", m_nShapeNo, -1, m_nObjectId, k);
    });
    ++m_nShapeNo;
    ++m_nObjectId;
    return box;
}

// Returns the line's runs and reports through its parameters: minHeight can only go down, width
// grows by each blank and word, and lastHeight is that of the last word handled. A line without
// words leaves them all unchanged.
std::wstring CKeynoteWriter::GetPdfWords(CTextLine* line, float& minHeight, float& width, float startX,
                                         std::vector<float>& tabs, float& lastHeight) {
    std::vector<const CTextWord*> words;
    for (CTextBase* node : line->m_lstTextWords)
        if (const CTextWord* w = dynamic_cast<const CTextWord*>(node)) words.push_back(w);
    if (words.empty()) return std::wstring();
    const CTextWord& first = *words.front();
    const CTextWord* previous = &first;
    std::wstring text, run;
    const CTextWord* runWord = nullptr;  // the link of the open run
    // Does nothing when no link is open, so it can be called before any plain word and again at
    // the end.
    auto endRun = [&]() {
        if (runWord) text += m_pTextHelper->GetHyperLineElements(runWord->m_hyperLink.m_linkType,
                                                                 runWord->m_hyperLink.m_target, run);
        run.clear();
        runWord = nullptr;
    };
    for (const CTextWord* word : words) {
        // The words done so far are kept, and the endRun after the loop still closes an open link,
        // so the markup stays complete.
        if (StopRequested()) break;  // the job was cancelled
        std::wstring charStyle, spaceStyle;
        SetPdfWordsStyle(*word, *previous, first, charStyle, spaceStyle);
        float w = 0, h = 0;
        m_pTextHelper->GetWordWidAndHei(*word, w, h, false);
        lastHeight = h;
        minHeight = std::min(minHeight, h);
        // A right-to-left line holds its words in reading order.
        float gap = word == &first ? word->m_layout.pos.x - startX
                    : line->m_bRightToLeft
                        ? GapAcross(previous->m_layout, word->m_layout)
                        : word->m_layout.pos.x - (previous->m_layout.pos.x + previous->m_layout.siz.sx);
        // Rewrites gap to the width of the blanks chosen, and the sum below depends on that: a gap
        // of 5 with a space 3 wide adds 3 to the line width, while a tab adds its full gap.
        const std::wstring spans =
            m_pTextHelper->GetTextWordsStr(*word, *previous, charStyle, spaceStyle, gap, tabs, true, startX);
        width += gap + w;
        if (Linked(*word)) {
            // Neighbouring words with the same target and type share one link element; a change in
            // either closes the link and opens the next.
            if (runWord && (runWord->m_hyperLink.m_target != word->m_hyperLink.m_target ||
                            runWord->m_hyperLink.m_linkType != word->m_hyperLink.m_linkType))
                endRun();
            if (!runWord) runWord = word;
            run += spans;
        } else {
            endRun();
            text += spans;
        }
        previous = word;
    }
    endRun();
    return text;
}

// Gives the word its own style and a second one for a tab in front of it. The line's first word
// has no predecessor, so its space style is made from the word itself in plain form. Otherwise it
// comes from the previous word, with flags for highlight, underline and strike where the two words
// differ, so that a decoration need not run on across the gap.
void CKeynoteWriter::SetPdfWordsStyle(const CTextWord& word, const CTextWord& previous, const CTextWord& first,
                                      std::wstring& charStyle, std::wstring& spaceStyle) {
    const int k = m_nSlideNo - 1;
    // The styles go straight into the slide's styles: a space style for
    // every word.
    charStyle = m_pStyleSheetHelper->AppendCurWordCharacterStyle(m_strCharStyles, word, k);
    if (&word == &first) {
        spaceStyle = L"character-style-for-space-" + N(m_nSpaceStyleNo) + L"-page-" + N(k);
        m_pStyleSheetHelper->AppendCharacterStyleStr(m_strCharStyles, word, spaceStyle, true, false, false, false);
    } else {
        spaceStyle = L"character-style-for-space" + N(m_nSpaceStyleNo) + L"-page-" + N(k);
        m_pStyleSheetHelper->AppendCharacterStyleStr(
            m_strCharStyles, previous, spaceStyle, false, previous.m_bHighlight != word.m_bHighlight,
            previous.m_font.m_bUnderline != word.m_font.m_bUnderline, previous.m_font.m_bStrike != word.m_font.m_bStrike);
    }
    // Goes up with each word of the whole job, whether or not a tab ends up using the style, so
    // each name is made once.
    ++m_nSpaceStyleNo;
    // A dense slide has megabytes of these: handed on in slices, they are
    // written from a buffer that stays small and in the cache.
    if (m_strCharStyles.size() >= kStyleSlice) {
        // Possible because the slide's spool ends inside its open style sheet until WritePage adds
        // the other styles.
        m_package.AppendSpool(m_nSlideSpool, m_strCharStyles);
        m_strCharStyles.clear();
    }
}

// Called twice for a page, before and after the flowing text; each call takes the boxes whose
// StandsBehindText matches the flag. Text boxes are returned to the caller, while tables go
// straight to m_strDrawables.
std::wstring CKeynoteWriter::GetPdfTextBox(const CTextPage& page, bool behindText) {
    const int k = m_nSlideNo - 1;
    std::wstring text;
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (!box || !box->m_pText || StandsBehindText(*box, page) != behindText) continue;
        float angle = 0;
        getMatrixRotateValue(box->m_matrix, angle);
        // The angle is in radians and becomes the opposite turn in whole degrees, cut down: 0.8 is
        // 45.8 degrees, cut to 45, and gives 315. An upright box keeps 0, for which no angle is
        // written.
        float rotation = angle > 0 ? static_cast<float>(360 - static_cast<int>(angle / 6.2831855f * 360.0f)) : 0.0f;
        // Aslant text takes its turn rounded: a cut would set text at 30
        // degrees, whose matrix comes out a hair under, at 31.
        if (IsSlantedMatrix(box->m_matrix)) rotation = static_cast<float>(360 - ClockwiseTurnDegrees(box->m_matrix));
        CTextLine* node = dynamic_cast<CTextLine*>(box->m_pText);
        if (!node) continue;
        if (node->m_type == CTextBase::emBlock) {
            // A block makes its own box from its lines, so the rotation found above applies only
            // to the single line case below.
            text += GetPdfLines(node, node->m_layout.pos.y, node->m_layout.pos.x);
        } else if (node->m_type == CTextBase::emTable) {
            GetLogicTable(dynamic_cast<CLogicTable*>(node));
        } else if (node->m_type == CTextBase::emLine) {
            float minHeight = box->m_layout.siz.sy, lineWidth = 0, lastHeight = 0;
            std::vector<float> tabs;
            const std::wstring spans = GetPdfWords(node, minHeight, lineWidth, node->m_layout.pos.x, tabs, lastHeight);
            std::wstring xml;
            const std::wstring style =
                m_pStyleSheetHelper->GetCurLineStyleNameStr(minHeight, xml, tabs, m_nParaStyleCount, true, k,
                                                        node->m_bRightToLeft);
            m_strStyles += xml;
            const std::wstring storage = m_pTextHelper->GetTextStorageElement(
                m_pTextHelper->GetParagraphElement(style, spans), true, m_nObjectId, StyleSheetRef());
            const std::wstring layout =
                m_pTextHelper->GetTextBoxLayoutElements(storage, L"SFWPLayoutStyle-" + N(k) + L"-258", m_nObjectId);
            // The words may come out wider than the page's box, since blanks and tabs stand in for
            // the real gaps; the box takes the larger width.
            const float w = std::max(box->m_layout.siz.sx, lineWidth);
            // A turned box turns about its centre: aslant text keeps the
            // centre of its upright frame, where the page has its text.
            CLayout at = box->m_layout;
            if (IsSlantedMatrix(box->m_matrix)) at = CentredOn(box->m_layout, w, lastHeight);
            text += m_pTextHelper->GetTextBoxElements(at.pos.x, at.pos.y, w, lastHeight, w, lastHeight, layout, false,
                                                      L"", L"", m_nShapeNo, rotation, m_nObjectId, k);
            ++m_nObjectId;
            ++m_nShapeNo;
        }
    }
    return text;
}

// --- Tables -----------------------------------------------------------------

// A cell's lines as paragraphs, measured from the cell's inner top-left
// corner: the space above each line becomes empty paragraphs, and every
// line but the last ends with a line break, as in a text box.
std::wstring CKeynoteWriter::GetPdfBlockInTableCell(CTextLine* content, float left, float top) {
    const int k = m_nSlideNo - 1;
    const std::vector<CTextLine*> lines = Children(content);
    // Starts at the inner top edge, so the space above the first line becomes empty paragraphs
    // too.
    float previousBottom = top;
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        CTextLine* line = lines[i];
        const std::wstring empty = GetEmptyParagraphElements(line->m_layout.pos.y - previousBottom, k);
        float minHeight = line->m_layout.siz.sy, lineWidth = 0, lastHeight = 0;
        std::vector<float> tabs;
        std::wstring spans = GetPdfWords(line, minHeight, lineWidth, left, tabs, lastHeight);
        if (lines.size() > 1 && i + 1 != lines.size()) spans += m_pTextHelper->GetBrElements();
        std::wstring xml;
        const std::wstring style =
            m_pStyleSheetHelper->GetCurLineStyleNameStr(minHeight, xml, tabs, m_nParaStyleCount, false, k,
                                                        line->m_bRightToLeft);
        m_strStyles += xml;
        text += empty;
        nsIWork::AppendWrapped(text, spans,
                               [&](const std::wstring& body) { return m_pTextHelper->GetParagraphElement(style, body); });
        // As in GetPdfLines, the next gap starts where this line's style height ends.
        previousBottom = line->m_layout.pos.y + minHeight;
    }
    return text;
}

// The positions are grid lines, one more than there are rows or columns: four row positions make
// three rows. A null table, which a failed cast by the callers gives, is ignored.
void CKeynoteWriter::GetLogicTable(CLogicTable* table) {
    if (!table) return;
    const int k = m_nSlideNo - 1;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table->m_vecColPos.size()) - 1;
    if (rows < 1 || cols < 1) return;  // no grid, no table
    // The number is taken only once the grid is known to exist, so a table without one leaves no
    // hole in the count.
    const int t = m_nTableNo++;
    CKeynoteTableHelper helper(rows, cols);
    // Table defaults are written once per slide, ahead of the cell and border styles that follow
    // in the same string.
    if (!m_bTableStylesWritten) {
        m_bTableStylesWritten = true;
        m_strStyles += m_pStyleSheetHelper->GetSlideDefaultAnonStyleForTable(k) +
                       m_pStyleSheetHelper->GetXmlTableStyleStr(k) +
                       m_pStyleSheetHelper->GetSlideDefaultAnonStyleRef(k);
    }
    std::vector<bool> covered(static_cast<size_t>(rows) * cols, false);
    nsIWork::CBorderClaims claims(rows, cols);
    for (size_t c = 0; c < table->m_vecCells.size(); ++c) {
        CLogicUnitCell* cell = table->m_vecCells[c];
        if (!cell || !helper.CellInGrid(*cell)) continue;
        // Slide, table and cell index together make the name unique: cell 5 of table 2 on the
        // first slide ends in "0-2-5". The index counts skipped cells as well.
        const std::wstring suffix = N(k) + L"-" + N(t) + L"-" + N(static_cast<int>(c));
        static const wchar_t* const kPrefix[4] = {L"table-border-ver-left-", L"table-border-ver-right-",
                                                  L"table-border-hor-top-", L"table-border-hor-bottom-"};
        // The sides are 0 left, 1 right, 2 top and 3 bottom, and the prefixes and the cell's
        // border arrays share that order. Sides below 2 are vertical lines.
        for (int side = 0; side < 4; ++side) {
            const std::vector<int> segments = claims.Claim(*cell, side);
            // A side that was granted no segments gets no style, so no style is written without a
            // line to use it.
            if (segments.empty()) continue;
            const std::wstring name = kPrefix[side] + suffix;
            const CColor& color = cell->m_border.m_color[side];
            m_strStyles += m_pStyleSheetHelper->GetTableBorderStyle(
                static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b),
                static_cast<float>(color.a), cell->m_border.m_width[side], cell->m_border.m_style[side], name);
            const int gridline = nsIWork::CBorderClaims::Gridline(*cell, side);
            for (int i : segments) {
                if (side < 2)
                    helper.SetCellBorderVerLineStyleInVec(i, gridline, name);
                else
                    helper.SetCellBorderHorLineStyleInVec(i, gridline, name);
            }
        }
        const std::wstring cellStyle = L"table-cell-style-" + suffix;
        const CColor& fill = cell->m_fill.m_color;
        // A black fill is the table filter's empty one: no fill.
        m_strStyles += m_pStyleSheetHelper->GetTableCellStyle(
            cellStyle, fill.r != 0 || fill.g != 0 || fill.b != 0, static_cast<float>(fill.r),
            static_cast<float>(fill.g), static_cast<float>(fill.b), 255.0f, k);
        // Rows and columns count from 1, the flags from 0, row after row. In a table of four
        // columns, a cell over rows 2 to 3 of column 1 sets flags 4 and 8.
        for (int r = cell->m_firstRow; r <= cell->m_lastRow; ++r)
            for (int col = cell->m_firstCol; col <= cell->m_lastCol; ++col)
                covered[static_cast<size_t>(r - 1) * cols + (col - 1)] = true;
        CTextLine* content = dynamic_cast<CTextLine*>(cell->m_pContent);
        // The inner corner is the cell's grid position plus the width of its left border (index 0)
        // and top border (index 2).
        const std::wstring text =
            content ? GetPdfBlockInTableCell(content, table->m_vecColPos[cell->m_firstCol - 1] + cell->m_border.m_width[0],
                                             table->m_vecRowPos[cell->m_firstRow - 1] + cell->m_border.m_width[2])
                    : std::wstring();
        // A cell whose content gives no text is written like one without content. The row number
        // handed over here counts from 0.
        if (!text.empty()) {
            helper.AddRowCocCount(cell->m_firstRow - 1);
            helper.AnalysizeUnitCell(*cell, cellStyle, true, text, content->m_layout.siz.sx, content->m_layout.siz.sy);
        } else {
            helper.AnalysizeUnitCell(*cell, cellStyle, false, L"", 0, 0);
        }
    }
    // A unit cell no cell covers is written empty, so later cells keep their
    // places in the row-by-row data source.
    bool plainStyle = false;
    const std::wstring emptyStyle = L"table-cell-style-" + N(k) + L"-" + N(t) + L"-empty";
    for (int r = 1; r <= rows; ++r) {
        for (int col = 1; col <= cols; ++col) {
            if (covered[static_cast<size_t>(r - 1) * cols + (col - 1)]) continue;
            // One style serves all the uncovered cells of the table and is written at the first of
            // them, so a fully covered grid has none.
            if (!plainStyle) {
                plainStyle = true;
                m_strStyles += m_pStyleSheetHelper->GetTableCellStyle(emptyStyle, false, 0, 0, 0, 0, k);
            }
            CLogicUnitCell unit;
            unit.m_firstRow = unit.m_lastRow = r;
            unit.m_firstCol = unit.m_lastCol = col;
            helper.AnalysizeUnitCell(unit, emptyStyle, false, L"", 0, 0);
        }
    }
    // Comes last, when borders, filled cells and empty cells are all in the helper. The table
    // takes one object number for itself.
    m_strDrawables += helper.GetTableFlagStr(*table, t, m_nObjectId, 0, k);
    ++m_nObjectId;
}

}  // namespace nsKeynoteWriter
