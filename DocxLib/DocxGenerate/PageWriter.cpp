#include "DocxLib/DocxGenerate/PageWriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "Common/CommonFunction.h"
#include "Common/FixedPitch.h"
#include "Common/Initials.h"
#include "Common/WordGap.h"
#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxLib/DocxGenerate/GraphWriter.h"
#include "DocxLib/DocxGenerate/ImageWriter.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxLib/DocxGenerate/TextboxWriter.h"

using namespace nsPDFData;

namespace nsDocxWriter {

namespace {

std::vector<const CTextLine*> Flows(const CTextPage& page) {
    std::vector<const CTextLine*> flows;
    for (const CTextBase* node : page.m_lstTexts) {
        if (const auto* flow = dynamic_cast<const CTextLine*>(node)) flows.push_back(flow);
    }
    return flows;
}

// The rectangles of the lines, sections and tables inside every block.
std::vector<CLayout> TextRects(const std::vector<const CTextLine*>& flows) {
    std::vector<CLayout> rects;
    for (const CTextLine* flow : flows) {
        for (const CTextBase* block : flow->m_lstChildren) {
            const auto* line = dynamic_cast<const CTextLine*>(block);
            if (!line) continue;
            for (const CTextBase* child : line->m_lstChildren) rects.push_back(child->m_layout);
        }
    }
    return rects;
}

// The page's bookmark (when asked) and its floating content's runs, inside
// the paragraph that anchors them.
void AppendPageMarkAndFloating(const std::vector<std::wstring>& floating, bool bookmark, int pageNumber,
                               std::wstring& out) {
    if (bookmark) {
        out += L"\n\t\t<w:bookmarkStart w:id=\"";
        AppendLongToWstring(pageNumber - 1, 10, out);
        out += L"\" w:name=\"PageMark";
        AppendLongToWstring(pageNumber, 10, out);
        out += L"\"/>\n\t\t<w:bookmarkEnd w:id=\"";
        AppendLongToWstring(pageNumber - 1, 10, out);
        out += L"\"/>";
    }
    for (const std::wstring& fragment : floating) {
        out += L"\n\t\t<w:r>";
        out += fragment;
        out += L"\n\t\t</w:r>";
    }
}

// Shapes, images and text boxes float on the page, but as run content they
// cannot stand in the body directly: a word processor drops them there. They
// go into the runs of one paragraph of 1 pt at the start of the page, which
// also carries the page's bookmark when the page's sections do not.
void AppendAnchorParagraph(const std::vector<std::wstring>& floating, bool bookmark, int pageNumber,
                           std::wstring& out) {
    if (floating.empty() && !bookmark) return;
    out += L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
           L"w:lineRule=\"exact\"/>\n\t\t</w:pPr>";
    AppendPageMarkAndFloating(floating, bookmark, pageNumber, out);
    out += L"\n\t</w:p>";
}

// The section flagged so in the sole block of flow, else null.
const CTextLine* FlaggedSection(const CTextLine* flow, bool CTextLine::*flag) {
    if (flow == nullptr || flow->m_bBlank || flow->m_lstChildren.size() != 1) return nullptr;
    const auto* block = dynamic_cast<const CTextLine*>(flow->m_lstChildren.front());
    if (block == nullptr) return nullptr;
    for (const CTextBase* node : block->m_lstChildren) {
        const auto* section = dynamic_cast<const CTextLine*>(node);
        if (section != nullptr && section->*flag) return section;
    }
    return nullptr;
}

// The page's body flows: the first and the last that are not blank room.
const CTextLine* FirstTextFlow(const std::vector<const CTextLine*>& flows) {
    for (const CTextLine* flow : flows)
        if (!flow->m_bBlank) return flow;
    return nullptr;
}
const CTextLine* LastTextFlow(const std::vector<const CTextLine*>& flows) {
    for (auto it = flows.rbegin(); it != flows.rend(); ++it)
        if (!(*it)->m_bBlank) return *it;
    return nullptr;
}

// The text sections of the sole block of flow before the section at (or
// after it): the page's furniture beside a paragraph that runs across pages.
std::vector<const CTextLine*> FurnitureBeside(const CTextLine& flow, const CTextLine* at, bool after) {
    std::vector<const CTextLine*> furniture;
    const auto* block = dynamic_cast<const CTextLine*>(flow.m_lstChildren.front());
    bool past = false;
    for (const CTextBase* node : block->m_lstChildren) {
        const auto* section = dynamic_cast<const CTextLine*>(node);
        if (section == at) {
            if (!after) break;
            past = true;
            continue;
        }
        if (section != nullptr && !section->m_bBlank && !section->m_lstChildren.empty() && past == after)
            furniture.push_back(section);
    }
    return furniture;
}

const wchar_t kPageBreakRun[] = L"\n\t\t<w:r><w:br w:type=\"page\"/></w:r>";

// The page's start inside the paragraph it carries on: its page break, its
// bookmark, its floating content, its furniture above head in a box, and
// the room above head's first line.
void AppendCarriedOnStart(const std::vector<std::wstring>& floating, const CTextLine& flow, const CTextLine& head,
                          float pageWidth, int pageNumber, RelationVector& relations, std::wstring& out) {
    out += kPageBreakRun;
    AppendPageMarkAndFloating(floating, true, pageNumber, out);
    const std::wstring box =
        CTextboxWriter::writeFurnitureTextbox(relations, FurnitureBeside(flow, &head, false), pageWidth, pageNumber);
    if (!box.empty()) {
        out += L"\n\t\t<w:r>";
        out += box;
        out += L"\n\t\t</w:r>";
    }
    // The lines carried on start at the page's top, below empty lines for
    // the room the page has above them.
    const int room = RoomLinesAbove(head);
    if (room > 0) {
        out += L"\n\t\t<w:r>";
        for (int k = 0; k < room; ++k) out += L"<w:br/>";
        out += L"</w:r>";
    }
}

// What the foot of the page leaves for the paragraph it may run on with:
// its furniture below the foot, as run content, and its section.
void HoldFoot(const CTextLine& flow, const CTextLine& foot, bool continuous, CSize pageSize, int pageNumber,
              const RelationVector& relations, CPageRunOn& runOn) {
    runOn.continuous = continuous;
    runOn.section = CSectionWriter::writeSection(pageSize, flow, continuous, true);
    const std::vector<const CTextLine*> furniture = FurnitureBeside(flow, &foot, true);
    if (furniture.empty()) return;
    // Its relationships are numbered as if they came next; they are added
    // only if the paragraph runs on.
    RelationVector scratch = relations;
    runOn.join = L"\n\t\t<w:r>" + CTextboxWriter::writeFurnitureTextbox(scratch, furniture, pageSize.sx, pageNumber) +
                 L"\n\t\t</w:r>";
    runOn.joinRelations.assign(scratch.begin() + static_cast<long>(relations.size()), scratch.end());
}

// The line's words, a blank between two of them only where the page leaves
// a word gap: a letter set apart in size (a raised initial) or punctuation
// hung into the margin belongs to its word.
void AppendWords(const CTextLine& line, std::wstring& text) {
    // A fixed-pitch line's gaps are its runs of blanks, a character's
    // advance each.
    const bool fixedPitch = nsFixedPitch::IsFixedPitchLine(line);
    const CTextWord* previous = nullptr;
    for (const CTextBase* node : line.m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(node);
        if (!word) continue;
        if (previous && IsWordGap(*previous, *word))
            text.append(fixedPitch ? static_cast<size_t>(nsFixedPitch::Blanks(
                                         word->m_layout.pos.x - Right(previous->m_layout), nsFixedPitch::Advance(*word)))
                                   : 1,
                        L' ');
        text += word->m_text;
        previous = word;
    }
}

// The lines of a block's listings, each with the left edge of the run of
// listing lines it stands in: its indent there is blanks.
std::map<const CTextBase*, float> ListingLefts(const CTextLine& block) {
    std::vector<const CTextLine*> lines;
    for (const CTextBase* node : block.m_lstChildren)
        if (const auto* line = dynamic_cast<const CTextLine*>(node)) lines.push_back(line);
    const std::vector<bool> listing = nsFixedPitch::ListingLines(lines);
    std::map<const CTextBase*, float> lefts;
    for (size_t first = 0; first < lines.size();) {
        size_t end = first;
        float left = 0;
        for (; end < lines.size() && listing[end]; ++end)
            left = end == first ? lines[end]->m_layout.pos.x : std::min(left, lines[end]->m_layout.pos.x);
        for (size_t k = first; k < end; ++k) lefts[lines[k]] = left;
        first = end > first ? end : first + 1;
    }
    return lefts;
}

// The advance of a line's first word.
float FirstAdvance(const CTextLine& line) {
    for (const CTextBase* node : line.m_lstTextWords)
        if (const auto* word = dynamic_cast<const CTextWord*>(node)) return nsFixedPitch::Advance(*word);
    return 0;
}

// Two lines of one block whose text sizes differ by more than this factor
// are a heading and what it heads (a slide's title over its subtitle), not
// the lines of one paragraph.
constexpr float kHeadingSizes = 1.5f;

// The size most of a line's characters are set in (a raised initial or a
// note mark does not make a line a heading).
float TextSize(const CTextBase* node) {
    std::map<float, size_t> characters;
    if (const auto* line = dynamic_cast<const CTextLine*>(node))
        for (const CTextBase* w : line->m_lstTextWords)
            if (const auto* word = dynamic_cast<const CTextWord*>(w)) characters[word->m_font.m_size] += word->m_text.size();
    float size = 0;
    size_t most = 0;
    for (const auto& entry : characters)
        if (entry.second > most) size = entry.first, most = entry.second;
    return size;
}

bool HeadsNext(const CTextBase* line, const CTextBase* next) {
    const float a = TextSize(line), b = TextSize(next);
    return a > 0 && b > 0 && std::max(a, b) > kHeadingSizes * std::min(a, b);
}

// The initials of the page that start a line of its flows (the first line
// beside each), by line; the others are written where text boxes are.
std::map<const CTextLine*, const CTextBox*> InitialsByLine(const CTextPage& page) {
    std::map<const CTextLine*, const CTextBox*> out;
    for (const CTextBox* box : page.m_vecTextBoxes) {
        if (!box || !InitialOf(*box)) continue;
        const CTextLine* beside = nullptr;
        for (const CTextLine* flow : Flows(page))
            for (const CTextBase* blockNode : flow->m_lstChildren)
                if (const auto* block = dynamic_cast<const CTextLine*>(blockNode))
                    for (const CTextBase* node : block->m_lstChildren) {
                        const auto* line = dynamic_cast<const CTextLine*>(node);
                        if (!line || line->m_type != CTextBase::emLine || line->m_lstTextWords.empty()) continue;
                        if (!StandsBesideInitial(line->m_layout, box->m_pText->m_layout)) continue;
                        if (!beside || line->m_layout.pos.y < beside->m_layout.pos.y) beside = line;
                    }
        if (beside && !out.count(beside)) out[beside] = box;
    }
    return out;
}

// The painting order of a drawable, -1 when unknown.
int PaintOrderOf(const GraphicsImageObject& object) {
    if (object.m_bGraphic) return object.m_pGraphic ? object.m_pGraphic->m_paintOrder : -1;
    return object.m_pImage ? object.m_pImage->m_paintOrder : -1;
}

// The first painting order of the words in a node, -1 when none is known.
int FirstPaintOrder(const CTextBase* node) {
    int first = -1;
    if (node == nullptr) return first;
    if (const auto* word = dynamic_cast<const CTextWord*>(node)) return word->m_paintOrder;
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (line == nullptr) return first;
    for (const CTextBase* child : line->m_lstTextWords) {
        const int order = FirstPaintOrder(child);
        if (order >= 0 && (first < 0 || order < first)) first = order;
    }
    for (const CTextBase* child : line->m_lstChildren) {
        const int order = FirstPaintOrder(child);
        if (order >= 0 && (first < 0 || order < first)) first = order;
    }
    return first;
}

// Covered text stands among the shapes behind the text where it was
// painted: below every shape or picture painted after it, above those
// painted before. The drawables behind the text step back to make room;
// the result holds the boxes' own values, in the order given.
std::vector<int> StackCoveredText(const std::vector<GraphicsImageObject>& drawables, std::vector<int>& stacking,
                                  const std::vector<const CTextBox*>& covered) {
    std::vector<int> orders;
    for (const CTextBox* box : covered) orders.push_back(FirstPaintOrder(box->m_pText));
    std::vector<int> values(covered.size(), -10);
    for (size_t b = 0; b < covered.size(); ++b) {
        int above = 0;
        for (size_t k = 0; k < drawables.size(); ++k)
            if (stacking[k] < 0 && PaintOrderOf(drawables[k]) > orders[b]) ++above;
        for (size_t c = 0; c < covered.size(); ++c)
            if (orders[c] > orders[b] || (orders[c] == orders[b] && c > b)) ++above;
        values[b] = -10 - above;
    }
    for (size_t k = 0; k < drawables.size(); ++k) {
        if (stacking[k] >= 0) continue;
        for (size_t b = 0; b < covered.size(); ++b)
            if (orders[b] > PaintOrderOf(drawables[k])) --stacking[k];
    }
    return values;
}

}  // namespace

bool isCross(const CLayout& a, const CLayout& b) {
    const float width = std::min(a.pos.x + a.siz.sx, b.pos.x + b.siz.sx) - std::max(a.pos.x, b.pos.x);
    if (!(width > 0)) return false;
    const float height = std::min(a.pos.y + a.siz.sy, b.pos.y + b.siz.sy) - std::max(a.pos.y, b.pos.y);
    return height > 0;
}

bool isCrossText(const CLayout& r, const std::vector<CLayout>& list) {
    for (const CLayout& e : list) {
        if (isCross(r, e)) return true;
    }
    return false;
}

std::vector<GraphicsImageObject> CPageWriter::getDrawables(const CTextPage& page) {
    std::vector<GraphicsImageObject> objects;
    for (CGraphicsLine* shape : page.m_vecGraphics) {
        GraphicsImageObject object;
        object.m_bGraphic = true;
        object.m_pGraphic = shape;
        object.m_bWhiteFill = shape->m_bFilled && !shape->m_vecLines.empty() &&
                              !shape->m_vecLines.front()->m_bStroked && TruncToInt(shape->m_fillColor.r) == 255 &&
                              TruncToInt(shape->m_fillColor.g) == 255 && TruncToInt(shape->m_fillColor.b) == 255;
        object.m_order = shape->m_seqNum;
        objects.push_back(object);
    }
    for (CImage* image : page.m_lstImages) {
        GraphicsImageObject object;
        object.m_pImage = image;
        object.m_order = image->m_seqNum;
        objects.push_back(object);
    }
    std::stable_sort(objects.begin(), objects.end(),
                     [](const GraphicsImageObject& a, const GraphicsImageObject& b) { return a.m_order < b.m_order; });
    return objects;
}

bool CPageWriter::isBehindText(const GraphicsImageObject& object, EWordOption option,
                               const std::vector<CLayout>& textRects) {
    if (object.m_bGraphic) {
        if (option == woTextBox && object.m_bWhiteFill) return true;
        return isCrossText(object.m_pGraphic->m_layout, textRects);
    }
    if (option == woTextBox) return true;
    return isCrossText(object.m_pImage->m_layout, textRects);
}

std::vector<int> CPageWriter::getStackingValues(const std::vector<GraphicsImageObject>& drawables, EWordOption option,
                                             const std::vector<CLayout>& textRects) {
    // Behind the text, what is painted later stands above: the last one
    // painted gets -10 and each earlier one a step further back, so a
    // page-size background never covers the picture painted on it.
    std::vector<int> values(drawables.size(), 0);
    std::vector<CLayout> laterBehind;
    int behind = 0;
    for (size_t k = drawables.size(); k-- > 0;) {
        const GraphicsImageObject& object = drawables[k];
        const CLayout& box = object.m_bGraphic ? object.m_pGraphic->m_layout : object.m_pImage->m_layout;
        if (isBehindText(object, option, textRects) || isCrossText(box, laterBehind)) {
            values[k] = -10 - behind++;
            laterBehind.push_back(box);
        }
    }
    return values;
}

std::wstring CPageWriter::getPageString(const CTextPage& page, RelationVector& relations,
                                        const std::wstring& workingFolder, int& imageNumber, bool lastPage,
                                        int pageNumber, EWordOption option) {
    std::wstring text;
    getPageString(text, page, relations, workingFolder, imageNumber, lastPage, pageNumber, option);
    return text;
}

const CTextLine* CPageWriter::carriedOn(const CTextPage& page, const CPageRunOn& held) {
    const std::vector<const CTextLine*> flows = Flows(page);
    const CTextLine* flow = FirstTextFlow(flows);
    const CTextLine* head = FlaggedSection(flow, &CTextLine::m_bContinuesPage);
    if (head == nullptr || head->m_lstChildren.empty()) return nullptr;
    // One section holds the paragraph on both pages: set alike on both.
    if (CSectionWriter::writeSection(page.m_layout.siz, *flow, held.continuous, true) != held.section) return nullptr;
    return head;
}

void CPageWriter::getPageString(std::wstring& out, const CTextPage& page, RelationVector& relations,
                                const std::wstring& workingFolder, int& imageNumber, bool lastPage, int pageNumber,
                                EWordOption option) {
    WritePage(out, page, relations, workingFolder, imageNumber, lastPage, pageNumber, option, nullptr);
}

void CPageWriter::getPageString(std::wstring& out, const CTextPage& page, RelationVector& relations,
                                const std::wstring& workingFolder, int& imageNumber, bool lastPage, int pageNumber,
                                EWordOption option, CPageRunOn& runOn) {
    WritePage(out, page, relations, workingFolder, imageNumber, lastPage, pageNumber, option, &runOn);
}

void CPageWriter::WritePage(std::wstring& out, const CTextPage& page, RelationVector& relations,
                            const std::wstring& workingFolder, int& imageNumber, bool lastPage, int pageNumber,
                            EWordOption option, CPageRunOn* runOn) {
    if (option == woBlack) return;

    const CLayout& box = page.m_contentBox;
    const CSize pageSize = page.m_layout.siz;
    CSectionWriter::setPageTextMargin(box.pos.x, box.pos.y, pageSize.sx - (box.siz.sx + box.pos.x),
                                      pageSize.sy - (box.siz.sy + box.pos.y));

    const std::vector<const CTextLine*> flows = Flows(page);
    const std::vector<CLayout> textRects = TextRects(flows);

    // The floating content is made first: it stands in front of the flows,
    // and its relationships come before theirs.
    std::vector<std::wstring> floating;
    const std::vector<GraphicsImageObject> drawables = getDrawables(page);
    std::vector<int> stacking = getStackingValues(drawables, option, textRects);
    std::vector<const CTextBox*> covered;
    for (const CTextBox* textBox : page.m_vecTextBoxes)
        if (textBox && textBox->m_bCovered) covered.push_back(textBox);
    const std::vector<int> coveredStacking = StackCoveredText(drawables, stacking, covered);
    for (size_t k = 0; k < drawables.size(); ++k) {
        const GraphicsImageObject& object = drawables[k];
        if (object.m_bGraphic) {
            const std::wstring shape = CGraphWriter::writeGraph(*object.m_pGraphic, relations, stacking[k]);
            if (!shape.empty()) floating.push_back(shape);
        } else {
            const int number = imageNumber++;
            const std::wstring picture =
                CImageWriter::writeImage(*object.m_pImage, number, relations, workingFolder, false, stacking[k]);
            if (!picture.empty()) floating.push_back(picture);
        }
    }

    for (size_t b = 0; b < covered.size(); ++b)
        floating.push_back(CTextboxWriter::writeCoveredTextbox(relations, *covered[b], pageNumber, coveredStacking[b]));
    // An initial that its paragraph carries as a drop capital has no box.
    const std::vector<const CTextBox*> dropCaps = DropCapBoxes(page);
    for (const CTextBox* textBox : page.m_vecTextBoxes) {
        if (textBox && !textBox->m_bCovered && std::find(dropCaps.begin(), dropCaps.end(), textBox) == dropCaps.end())
            floating.push_back(CTextboxWriter::writeRotatedTextbox(relations, *textBox, pageNumber,
                                                                   PaintedBeforeFlows(*textBox, page)));
    }

    if (option == woTextBox) {
        for (const CTextLine* flow : flows) {
            for (const CTextBase* node : flow->m_lstChildren) {
                if (const auto* child = dynamic_cast<const CTextLine*>(node)) {
                    floating.push_back(
                        CTextboxWriter::writeTextbox(relations, child->m_layout, pageNumber, *child, false));
                }
            }
        }
    }

    // The closing section of writeGraphSect carries the bookmark itself.
    const bool closingSection = option == woTextBox || (option == woFlow && flows.empty());
    // A page that carries on the paragraph left open before starts inside
    // it; one whose body's last paragraph may run on tells where that ends.
    const bool flowing = option == woFlow && runOn != nullptr;
    const CTextLine* bodyFlow = flowing && runOn->carriesOn ? FirstTextFlow(flows) : nullptr;
    const CTextLine* head = FlaggedSection(bodyFlow, &CTextLine::m_bContinuesPage);
    if (head == nullptr) bodyFlow = nullptr;
    const CTextLine* footFlow = flowing ? LastTextFlow(flows) : nullptr;
    const CTextLine* foot = FlaggedSection(footFlow, &CTextLine::m_bRunsOnPage);
    if (head != nullptr)
        AppendCarriedOnStart(floating, *bodyFlow, *head, pageSize.sx, pageNumber, relations, out);
    else
        AppendAnchorParagraph(floating, !closingSection && option == woFlow, pageNumber, out);

    if (option == woFlow) {
        // Set for this page only, however its writing ends.
        struct PageMarginsScope {
            explicit PageMarginsScope(std::pair<float, float> margins) { CSectionWriter::setPageMargins(margins); }
            ~PageMarginsScope() { CSectionWriter::setPageMargins({0, 0}); }
        } marginsScope(PageSectionMargins(flows, pageSize.sx));
        bool notFirst = false;
        // The blank room above the body is not written: the page goes on in
        // the paragraph it carries on, below empty lines for that room.
        bool before = bodyFlow != nullptr;
        // The page's first paragraph stands above the body: the page's first
        // blank room gives up its height, so that what stands below keeps
        // its place and a line at the page's foot stays on the page.
        float anchorRoom = head == nullptr ? CSectionWriter::kPageAnchorRoom : 0;
        for (size_t k = 0; k < flows.size(); ++k) {
            const CTextLine& flow = *flows[k];
            const bool notLastOfDocument = !lastPage || k + 1 != flows.size();
            if (&flow == bodyFlow) before = false;
            if (before) continue;
            if (flow.m_bBlank) {
                float room = flow.m_lineSpacing;
                if (room > anchorRoom) {
                    room -= anchorRoom;
                    anchorRoom = 0;
                }
                out += CSectionWriter::writeWhiteParagraph(room, flow.m_leftIndent, notFirst, false, pageSize,
                                                           pageNumber);
            } else {
                const bool continuous = &flow == bodyFlow ? runOn->continuous : notFirst;
                size_t footEnd = std::wstring::npos;
                CFlowWriter::writeFlow(out, flow, continuous, notLastOfDocument, pageNumber, pageSize, relations,
                                       &flow == bodyFlow ? head : nullptr,
                                       foot != nullptr && &flow == footFlow ? &footEnd : nullptr);
                if (footEnd != std::wstring::npos && k + 1 == flows.size()) {
                    runOn->footEnd = footEnd;
                    HoldFoot(flow, *foot, continuous, pageSize, pageNumber, relations, *runOn);
                }
            }
            notFirst = true;
        }
    }

    if (closingSection) out += CSectionWriter::writeGraphSect(pageSize, !lastPage, pageNumber);
}

void CPageWriter::getPageImages(const CTextPage& page, const std::wstring& folder, int position) {
    copyFile(page.m_imagePath, folder + L"/" + ConvertIntToWstring(position, 10) + L".jpeg");
    deleteFile(page.m_imagePath);
}

std::wstring CPageWriter::getPageTextString(const CTextPage& page, int position) {
    std::wstring text;
    if (CDocxWriter::writePageNumber()) {
        const std::wstring stars(28, L'*');
        text += stars + L" Page " + ConvertIntToWstring(position, 10) + stars + L"\r\n";
    }
    // An initial set apart starts the first word of the line beside it.
    const std::map<const CTextLine*, const CTextBox*> initials = InitialsByLine(page);
    std::set<const CTextBox*> placed;
    for (const CTextLine* flow : Flows(page)) {
        for (const CTextBase* blockNode : flow->m_lstChildren) {
            const auto* block = dynamic_cast<const CTextLine*>(blockNode);
            if (!block) continue;
            // The lines of a listing keep their breaks and their indents.
            const std::map<const CTextBase*, float> listing = ListingLefts(*block);
            for (auto it = block->m_lstChildren.begin(); it != block->m_lstChildren.end(); ++it) {
                const auto* child = dynamic_cast<const CTextLine*>(*it);
                const auto inListing = listing.find(*it);
                if (child && inListing != listing.end()) {
                    const float indent = child->m_layout.pos.x - inListing->second;
                    if (indent > 0) text.append(static_cast<size_t>(nsFixedPitch::Blanks(indent, FirstAdvance(*child))), L' ');
                }
                if (child) {
                    auto initial = initials.find(child);
                    if (initial != initials.end()) {
                        text += InitialOf(*initial->second)->m_text;
                        placed.insert(initial->second);
                    }
                    AppendWords(*child, text);
                }
                if (std::next(it) == block->m_lstChildren.end()) continue;
                if (inListing != listing.end() || listing.count(*std::next(it)) || HeadsNext(*it, *std::next(it)))
                    text += L"\r\n";
                else
                    text += L' ';
            }
            text += L"\r\n";
        }
        text += L"\r\n";
    }
    for (const CTextBox* textBox : page.m_vecTextBoxes) {
        if (placed.count(textBox)) continue;
        if (const auto* node = textBox ? dynamic_cast<const CTextLine*>(textBox->m_pText) : nullptr) {
            AppendWords(*node, text);
        }
        text += L"\r\n";
    }
    return text;
}

}  // namespace nsDocxWriter
