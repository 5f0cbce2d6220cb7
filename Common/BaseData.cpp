/*
 * Builds, copies and frees the nodes of the page model, and answers questions about a page once it
 * is laid out. Destructors follow the owning pointers, so deleting a page takes its texts, shapes,
 * images and text boxes along, while its lists of borrowed lines and grids are merely emptied.
 * CTextLineCopy shares word pointers with its source, so its ownership flag must be settled before
 * it is deleted. The queries read flags and positions set beforehand and build on each other:
 * DropCapBoxes on BelowInitial, TightLinePitch on LineBaseline, PageSectionMargins on
 * FlowColumnMargins.
 */
#include "Common/BaseData.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Common/CommonFunction.h"

namespace nsPDFData {

namespace {

// For containers that own their elements. Null entries do no harm, and the container ends up
// empty, so a second call on it deletes nothing twice.
template <typename Container>
void DeleteAll(Container& items) {
    for (auto* item : items) delete item;
    items.clear();
}

}  // namespace

// The tolerance absorbs rounding in computed components. It is absolute, so it means the same for
// colours in 0..1 and in 0..255.
bool CColor::operator==(const CColor& other) const {
    return std::fabs(r - other.r) < 1e-10 && std::fabs(g - other.g) < 1e-10 && std::fabs(b - other.b) < 1e-10 &&
           std::fabs(a - other.a) < 1e-10;
}

// The typed constructor leaves m_bCompressGaps true even when it is given emLine; just this one
// turns it off.
CTextLine::CTextLine() : CTextBase(emLine) { m_bCompressGaps = false; }

CTextLine::CTextLine(int type) : CTextBase(type) {}

// Copy on write: a sole holder is changed in place, a shared block is cloned first. Use the
// returned reference before copying the font, since a later copy shares the same block and would
// see writes made through it.
CFontExtras& CFont::SetExtras() {
    // Copies share their extras: one changed gets its own first.
    if (!m_pExtras)
        m_pExtras = std::make_shared<CFontExtras>();
    else if (m_pExtras.use_count() > 1)
        m_pExtras = std::make_shared<CFontExtras>(*m_pExtras);
    return *m_pExtras;
}

// One constant object for all fonts without extras, so reading defaults allocates nothing and the
// returned reference stays valid.
const CFontExtras& CFont::NoExtras() {
    static const CFontExtras none;
    return none;
}

// Marks belong to one line and are not shared, so unlike a font's extras they need no cloning
// before a change.
CSectionMarks& CTextLine::SetMarks() {
    if (!m_pMarks) m_pMarks.reset(new CSectionMarks());
    return *m_pMarks;
}

const CSectionMarks& CTextLine::NoMarks() {
    static const CSectionMarks none;
    return none;
}

CTextLine::~CTextLine() {
    DeleteAll(m_lstTextWords);
    DeleteAll(m_lstChildren);
    DeleteAll(m_vecWhiteSpaces);
}

// Fields not assigned here, such as indents, spacing, line mode and marks, keep their defaults in
// the copy.
CTextLineCopy::CTextLineCopy(const CTextLine* source) : CTextLine(source->m_type) {
    m_layout = source->m_layout;
    m_seqNum = source->m_seqNum;
    m_bHasLink = source->m_bHasLink;
    m_bBlank = source->m_bBlank;
    m_bCompressLine = source->m_bCompressLine;
    m_bRightToLeft = source->m_bRightToLeft;
    m_setAgainst = source->m_setAgainst;
    if (source->m_type == emLine) {
        m_lstTextWords = source->m_lstTextWords;
    } else if (source->m_type == emBlock || source->m_type == emFlow) {
        for (const CTextBase* child : source->m_lstChildren) {
            // Only lines and their subclasses form the tree below a block.
            if (auto* line = dynamic_cast<const CTextLine*>(child)) m_lstChildren.push_back(new CTextLineCopy(line));
        }
    }
}

CTextLineCopy::CTextLineCopy(int type) : CTextLine(type) {}

// Runs before the base destructor, which deletes whatever the lists still hold. Clearing the words
// here keeps shared ones alive for their other holder.
CTextLineCopy::~CTextLineCopy() {
    if (!m_bOwnWords) {
        m_lstTextWords.clear();
        return;
    }
    // The base destructor deletes the children after this body, so the flag must reach them now;
    // each then passes it one level further down.
    for (CTextBase* child : m_lstChildren) {
        if (auto* copy = dynamic_cast<CTextLineCopy*>(child)) copy->m_bOwnWords = true;
    }
}

CTextFlow::~CTextFlow() { DeleteAll(m_lstChildren); }

CTextBlock::~CTextBlock() { DeleteAll(m_lstChildren); }

CTextBox::~CTextBox() { delete m_pText; }

namespace {

// A text section: not blank, not a table.
const CTextLine* TextSectionOf(const CTextBase* node) {
    const auto* section = dynamic_cast<const CTextLine*>(node);
    if (!section || section->m_bBlank || section->m_lstChildren.empty() ||
        section->m_lstChildren.front()->m_type == CTextBase::emTable)
        return nullptr;
    return section;
}

}  // namespace

// Only the last node of block and the first of next are looked at, so a blank section or a table
// at the join means no run-on.
bool RunsOnInto(const CTextLine& block, const CTextLine& next) {
    if (block.m_lstChildren.empty() || next.m_lstChildren.empty()) return false;
    const CTextLine* p = TextSectionOf(block.m_lstChildren.back());
    const CTextLine* q = TextSectionOf(next.m_lstChildren.front());
    return p && q && p->m_bRunsOn && q->m_bContinues;
}

int RoomLinesAbove(const CTextLine& head) {
    if (head.m_lstChildren.empty()) return 0;
    const CLayout& first = head.m_lstChildren.front()->m_layout;
    float pitch = first.siz.sy;
    if (head.m_lstChildren.size() >= 2) pitch = (*std::next(head.m_lstChildren.begin()))->m_layout.pos.y - first.pos.y;
    // Written as negated comparisons so that a NaN pitch or position also gives 0.
    if (!(pitch > 0) || !(first.pos.y > 0)) return 0;
    // A page of room is bound by what the page holds.
    return static_cast<int>(std::min(first.pos.y / pitch + 0.5f, 200.0f));
}

// A null child or next is allowed and gives null, so callers can pass the end of a list as
// nothing.
const CTextLine* BelowInitial(const CTextLine* child, const CTextBase* next) {
    const auto* below = dynamic_cast<const CTextLine*>(next);
    if (!child || !below || child->m_bBlank || below->m_bBlank || !child->Marks().m_pInitialBox ||
        !child->Marks().m_pInitialWord || !below->Marks().m_bBelowInitial)
        return nullptr;
    return below;
}

std::vector<const CTextBox*> DropCapBoxes(const CTextPage& page) {
    std::vector<const CTextBox*> out;
    for (const CTextBase* f : page.m_lstTexts) {
        const auto* flow = dynamic_cast<const CTextLine*>(f);
        if (!flow) continue;
        for (const CTextBase* b : flow->m_lstChildren) {
            const auto* block = dynamic_cast<const CTextLine*>(b);
            if (!block) continue;
            // Starts afresh in each block, so an initial and its continuation are paired only
            // inside one block.
            const CTextLine* previous = nullptr;
            for (const CTextBase* s : block->m_lstChildren) {
                const auto* section = dynamic_cast<const CTextLine*>(s);
                if (previous && BelowInitial(previous, s)) out.push_back(previous->Marks().m_pInitialBox);
                // Becomes null after a node that is not a CTextLine, so the two sections must be
                // direct neighbours.
                previous = section;
            }
        }
    }
    return out;
}

bool LineBaseline(const CTextLine& line, float* baseline) {
    // The words of the size most of the line's characters have: an initial
    // or a note mark in the line stands on a baseline of its own.
    std::vector<const CTextWord*> words;
    std::map<float, size_t> characters;
    for (const CTextBase* node : line.m_lstTextWords) {
        if (node == nullptr || node->m_type != CTextBase::emWord) continue;
        const auto* word = static_cast<const CTextWord*>(node);
        if (!std::isfinite(word->m_baseline) || word->m_angle != 0) continue;
        words.push_back(word);
        // A word without text still counts as one character, so its size remains a candidate.
        characters[word->m_font.m_size] += std::max<size_t>(1, word->m_text.size());
    }
    if (words.empty()) return false;
    float size = 0;
    size_t most = 0;
    // The map runs from small to large sizes, so on a tie the larger size wins. With 40 characters
    // at 10 and one at 24, the size is 10.
    for (const auto& entry : characters)
        if (entry.second >= most) {
            size = entry.first;
            most = entry.second;
        }
    std::vector<float> baselines;
    for (const CTextWord* word : words)
        if (word->m_font.m_size == size) baselines.push_back(word->m_baseline);
    // The median resists a single stray baseline. For an even count it is the upper of the two
    // middle values: of four baselines, the third in order.
    std::nth_element(baselines.begin(), baselines.begin() + static_cast<long>(baselines.size() / 2), baselines.end());
    *baseline = baselines[baselines.size() / 2];
    return true;
}

// Baselines at 100 and 120 with a next box 26 tall give 20; with a box 18 tall the lines are not
// tight and the result is 0.
float TightLinePitch(const CTextLine& line, const CTextLine& next) {
    float above = 0, below = 0;
    if (!LineBaseline(line, &above) || !LineBaseline(next, &below)) return 0;
    const float pitch = below - above;
    return pitch > 0 && pitch < next.m_layout.siz.sy ? pitch : 0;
}

// On a page 612 wide, a first column at 72 and a last one at 330 that is 210 wide give {72, 72}.
// Columns reaching past the page edge give 0, not a negative margin.
std::pair<float, float> FlowColumnMargins(const CTextLine& flow, float pageWidth) {
    if (flow.m_lstChildren.size() < 2 || !flow.m_bColumnsAtText) return {0, 0};
    const CLayout& first = flow.m_lstChildren.front()->m_layout;
    const CLayout& last = flow.m_lstChildren.back()->m_layout;
    return {std::max(0.0f, first.pos.x), std::max(0.0f, pageWidth - (last.pos.x + last.siz.sx))};
}

namespace {

// Whether a block holds a table, alone in a section or as a section.
bool BlockHoldsTable(const CTextLine& block) {
    for (const CTextBase* node : block.m_lstChildren) {
        if (node->m_type == CTextBase::emTable) return true;
        const auto* section = dynamic_cast<const CTextLine*>(node);
        if (section && !section->m_lstChildren.empty() && section->m_lstChildren.front()->m_type == CTextBase::emTable)
            return true;
    }
    return false;
}

}  // namespace

std::pair<float, float> PageSectionMargins(const std::vector<const CTextLine*>& flows, float pageWidth) {
    // Margins this close are one pair.
    constexpr float kSameMargin = 1.0f;
    std::pair<float, float> margins(0, 0);
    bool found = false;
    for (const CTextLine* flow : flows) {
        if (flow == nullptr || flow->m_bBlank) continue;
        if (flow->m_bColumnsAtText) {
            const std::pair<float, float> own = FlowColumnMargins(*flow, pageWidth);
            // Each pair is compared with the first one found, not the previous, so small
            // differences cannot add up from flow to flow.
            if (found && (std::fabs(own.first - margins.first) > kSameMargin ||
                          std::fabs(own.second - margins.second) > kSameMargin))
                return {0, 0};
            if (!found) margins = own;
            found = true;
            continue;
        }
        if (flow->m_lstChildren.size() > 1) return {0, 0};
        for (const CTextBase* node : flow->m_lstChildren) {
            const auto* block = dynamic_cast<const CTextLine*>(node);
            if (node->m_type == CTextBase::emTable || (block && BlockHoldsTable(*block))) return {0, 0};
        }
    }
    return found ? margins : std::pair<float, float>(0, 0);
}

void OrderVerticalLines(std::vector<const CTextBox*>& boxes) {
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const CTextBox* a, const CTextBox* b) { return a->m_layout.pos.y < b->m_layout.pos.y; });
    for (size_t first = 0; first < boxes.size();) {
        float bottom = boxes[first]->m_layout.pos.y + boxes[first]->m_layout.siz.sy;
        size_t end = first + 1;
        // The column's bottom grows with each line taken in, so overlap chains: spans 0 to 100, 90
        // to 200 and 150 to 250 form one column. A line starting exactly at the bottom opens the
        // next. This relies on the sort by top above.
        while (end < boxes.size() && boxes[end]->m_layout.pos.y < bottom) {
            bottom = std::max(bottom, boxes[end]->m_layout.pos.y + boxes[end]->m_layout.siz.sy);
            ++end;
        }
        std::stable_sort(boxes.begin() + first, boxes.begin() + end, [](const CTextBox* a, const CTextBox* b) {
            return a->m_layout.pos.x + a->m_layout.siz.sx > b->m_layout.pos.x + b->m_layout.siz.sx;
        });
        first = end;
    }
}

// The copied table record points to the same sub-lines as the source's, so those must outlive the
// copy's use of them.
CLineObject::CLineObject(const CLineObject* source)
    : m_ptStart(source->m_ptStart),
      m_ptEnd(source->m_ptEnd),
      m_ptCtrl1(source->m_ptCtrl1),
      m_ptCtrl2(source->m_ptCtrl2),
      m_color(source->m_color),
      m_width(source->m_width),
      m_bbox(source->m_bbox),
      m_bCurve(source->m_bCurve),
      m_bStroked(source->m_bStroked),
      m_bFake(source->m_bFake),
      m_bTableBorder(source->m_bTableBorder),
      m_dashType(source->m_dashType),
      m_dashArray(source->m_dashArray),
      m_dashPhase(source->m_dashPhase),
      m_seqNum(source->m_seqNum),
      m_tableLine(source->m_tableLine) {}

CGraphicsLine::~CGraphicsLine() { DeleteAll(m_vecLines); }

CImage::~CImage() { delete[] m_pData; }

CLogicUnitCell::~CLogicUnitCell() { delete m_pContent; }

// The box spans the first to the last position, so both vectors must ascend: rows at 100, 120 and
// 150 give a top of 100 and a height of 50.
CLogicTable::CLogicTable(const std::vector<float>& rowPos, const std::vector<float>& colPos)
    : CTextLine(emTable), m_vecRowPos(rowPos), m_vecColPos(colPos) {
    m_seqNum = 65535;
    if (!colPos.empty()) {
        m_layout.pos.x = colPos.front();
        m_layout.siz.sx = colPos.back() - colPos.front();
    }
    if (!rowPos.empty()) {
        m_layout.pos.y = rowPos.front();
        m_layout.siz.sy = rowPos.back() - rowPos.front();
    }
}

CLogicTable::~CLogicTable() { DeleteAll(m_vecCells); }

namespace {

// A grid line copy keeps only what table building reads of it.
CLineObject* CopyGridLine(const CLineObject* source) {
    auto* line = new CLineObject();
    line->m_tableLine = source->m_tableLine;
    line->m_color = source->m_color;
    line->m_width = source->m_width;
    line->m_bStroked = source->m_bStroked;
    line->m_bFake = source->m_bFake;
    return line;
}

// Edge pointers are translated to the duplicates so that the copy never points into the source's
// lines. The tests are independent, since one line may serve as several edges.
void CopyGridLines(const std::list<CLineObject*>& from, std::list<CLineObject*>& to, const CGrid* source,
                   CGrid* copy) {
    for (const CLineObject* line : from) {
        CLineObject* dup = CopyGridLine(line);
        to.push_back(dup);
        if (line == source->m_pLeftLine) copy->m_pLeftLine = dup;
        if (line == source->m_pTopLine) copy->m_pTopLine = dup;
        if (line == source->m_pRightLine) copy->m_pRightLine = dup;
        if (line == source->m_pBottomLine) copy->m_pBottomLine = dup;
    }
}

}  // namespace

CGrid::CGrid(const CGrid* source)
    : m_layout(source->m_layout), m_pageNum(source->m_pageNum), m_gridType(source->m_gridType) {
    // Both lists must be passed through before the edge pointers are complete; an edge found in
    // neither list stays null in the copy.
    CopyGridLines(source->m_lstHoriLines, m_lstHoriLines, source, this);
    CopyGridLines(source->m_lstVertLines, m_lstVertLines, source, this);
}

CGrid::~CGrid() {
    DeleteAll(m_lstHoriLines);
    DeleteAll(m_lstVertLines);
    // Real lines are borrowed, so their lists are emptied without deleting the lines.
    m_lstRealHoriLines.clear();
    m_lstRealVertLines.clear();
    delete m_pLogicTable;
}

sGraphics::~sGraphics() { DeleteAll(m_lstChildren); }

sLineObjects::~sLineObjects() { DeleteAll(m_lstChildren); }

// An image file is removed only when a path was set. Grids and ruling lines are dropped from the
// lists but left to their owners.
CTextPage::~CTextPage() {
    if (!m_imagePath.empty()) deleteFile(m_imagePath);
    DeleteAll(m_lstTexts);
    DeleteAll(m_vecGraphics);
    DeleteAll(m_lstImages);
    DeleteAll(m_vecTextBoxes);
    m_vecImageGrids.clear();
    m_vecTableGrids.clear();
    m_lstHoriLines.clear();
    m_lstVertLines.clear();
}

ConvertData* ConvertData::s_pInstance = nullptr;

ConvertData* ConvertData::GetInstance() {
    if (!s_pInstance) s_pInstance = new ConvertData();
    return s_pInstance;
}

// Pointers from GetInstance are invalid after this. The next GetInstance makes a new object with
// default settings, so a job must set its options again.
void ConvertData::Release() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

}  // namespace nsPDFData
