/*
 * Connects the page view, the tool bar and the grid editor of the preview. Tool buttons and
 * context menu entries meet in runTool, while mouse and key events arrive from the view, are
 * converted to a page and a point on it, and go to the editor, which holds the mode, the selection
 * and the grid being drawn. The editor's requests for redrawing, cursors, tool states and alerts
 * come back through the methods in the second half. The grids and the extra page rotations come
 * from the relay and are not stored here. The read-only flag is shared by the tools and the mouse
 * handling, and has to be set before tools are switched.
 */
#include "App/Window/PreviewHost.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include "App/Core/Texts.h"

using nsPDFData::CGrid;
using nsPDFData::CLayout;
using preview::Cursor;
using preview::PagePoint;
using preview::PageRect;
using preview::Tool;

namespace {

QString tr_(const char* key) { return QString::fromStdString(localizedString(key)); }

// The tool bar, in the order its buttons sit: image name, tool tip (also
// the context menu's title), mode (0: no mode).
struct ToolLook {
    Tool tool;
    const char* image;
    const char* tip;
    int mode;
};
// A nonzero mode makes the button a Tool kind instead of a Plain one, and must agree with the
// number runTool passes to clickDrawMode for the same tool. Each tool needs its entry:
// buildContextMenu reads all 13 buttons by index.
const ToolLook kToolBar[] = {
    {Tool::Detect, "show-table", "Detect tables", 0},
    {Tool::DrawTable, "draw-table", "Draw a table grid", 1},
    {Tool::DrawImage, "draw-image", "Mark an image area", 2},
    {Tool::AddHoriLine, "add-horiline", "Add a horizontal line", 3},
    {Tool::AddVertLine, "add-vertline", "Add a vertical line", 4},
    {Tool::DeleteLine, "delete-line", "Delete lines", 5},
    {Tool::Split, "split-cells", "Split cells", 0},
    {Tool::Merge, "merge-cells", "Merge cells", 0},
    {Tool::Delete, "remove-frame", "Delete the grid", 0},
    {Tool::Clear, "clear-grids", "Clear the page's grids", 0},
    {Tool::RotateLeft, "rotate-left", "Rotate left", 0},
    {Tool::RotateRight, "rotate-right", "Rotate right", 0},
    {Tool::Help, "help", "Help", 0},
};
// A tool's position plus one is its mode: AddHoriLine stands at index 2 and has mode 3.
// clickDrawMode depends on this order.
const Tool kModeTools[] = {Tool::DrawTable, Tool::DrawImage, Tool::AddHoriLine, Tool::AddVertLine, Tool::DeleteLine};
const int kToolSide = 24;

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(r, g, b, a); }

// The cursor of a line about to go: an arrow with a small cross beside it.
QCursor disappearingCursor() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF arrow({{1, 1}, {1, 15}, {5, 11}, {8, 17}, {10, 16}, {7, 10}, {12, 10}});
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
    p.drawLine(QPointF(21, 14), QPointF(14, 21));
    // Painting has to end before the pixmap is handed to the cursor.
    p.end();
    // The hot spot (1, 1) is the first point of the arrow, its tip.
    return QCursor(pixmap, 1, 1);
}

}  // namespace

PreviewHost::PreviewHost(QWidget* parent, preview::GridRelay& relay, SheetManager& sheets, QSettings& settings)
    : QObject(parent), m_relay(relay), m_sheets(sheets), m_settings(settings), m_view(new ZirvoPDFView(parent)) {
    // The tool bar must exist before the tool calls further down, because tool() looks up the
    // buttons that buildToolBar stores.
    m_view->setHandler(this);
    m_view->setPaintHook([this](QPainter& painter, int page) { drawPage(painter, page); });
    buildToolBar(parent);
    // Tips stay on unless the user asked never to see them again.
    const QVariant tips = m_settings.value("Show Modify Tips");
    m_editor.setShowModifyTips(!tips.isValid() || tips.toBool());
    // Mode 1 is table drawing, so the editor's mode and the selected button set below agree from
    // the start.
    m_editor.setMode(1);
    for (Tool t : {Tool::Delete, Tool::Merge, Tool::Split}) enableTool(t, false);
    tool(Tool::DrawTable)->setSelected(true);
    setUseOCR(false);
}

// The view is a child of the parent widget, not of this object, and can outlive it; it must not
// keep a handler that is gone.
PreviewHost::~PreviewHost() { m_view->setHandler(nullptr); }

void PreviewHost::buildToolBar(QWidget* parent) {
    for (const ToolLook& look : kToolBar) {
        auto* button = new ImageButton(parent, look.mode ? ButtonKind::Tool : ButtonKind::Plain);
        button->skin(look.image);
        // Without its pictures a tool still keeps its place.
        if (button->shownImage().isNull()) button->setFixedSize(kToolSide, kToolSide);
        button->setToolTip(look.tip);
        // Stored by the tool's enum value, not by its place in the bar, so the bar can be
        // reordered without affecting lookups.
        m_tools[static_cast<int>(look.tool)] = button;
        const Tool t = look.tool;
        connect(button, &QAbstractButton::clicked, this, [this, t] { runTool(t); });
    }
}

// A step is the button's width, at least 24, plus a gap of 4: a button 20 wide moves x on by 28,
// one 30 wide by 34. Hidden buttons are counted too, so the others do not shift when a tool is
// hidden or shown.
void PreviewHost::placeToolBar(int x, int y) {
    for (const ToolLook& look : kToolBar) {
        ImageButton* button = tool(look.tool);
        button->move(x, y);
        x += std::max(kToolSide, button->width()) + 4;
    }
}

// The single entry for bar and menu, so a tool behaves the same from both. Help is a callback set
// from outside and does nothing while unset.
void PreviewHost::runTool(Tool t) {
    switch (t) {
        case Tool::Detect: clickDetectTable(); break;
        case Tool::DrawTable: clickDrawMode(1); break;
        case Tool::DrawImage: clickDrawMode(2); break;
        case Tool::AddHoriLine: clickDrawMode(3); break;
        case Tool::AddVertLine: clickDrawMode(4); break;
        case Tool::DeleteLine: clickDrawMode(5); break;
        case Tool::Split: clickSplitCells(); break;
        case Tool::Merge: clickMergeCells(); break;
        case Tool::Delete: clickDeleteGrid(); break;
        case Tool::Clear: clickClearGrid(); break;
        case Tool::RotateLeft: clickRotateLeft(); break;
        case Tool::RotateRight: clickRotateRight(); break;
        case Tool::Help:
            if (clickHelp) clickHelp();
            break;
    }
}

// --- Opening and switches ---

void PreviewHost::openPDF(const std::string* path, const std::string* password) {
    // References into the last file's grids go before anything else.
    m_editor.resetEditState();
    std::unique_ptr<nsPlatform::CPageSource> source;
    if (path) {
        // A null password becomes an empty string. With a null path no source is made, and the
        // view is given an empty document.
        source = std::make_unique<nsPlatform::CMuPageSource>(*path, password ? *password : std::string());
        // A file the renderer cannot open leaves the preview empty.
        if (source->pageCount() <= 0) source.reset();
    }
    // Rotation is handed over as a function and not as a value, so the view can ask the relay for
    // the current rotation of a page.
    m_view->setDocument(std::move(source), [this](int page) { return m_relay.extraRotation(page); });
}

void PreviewHost::enableTools(bool enable) {
    for (Tool t : {Tool::DrawImage, Tool::DrawTable, Tool::Detect, Tool::RotateLeft, Tool::RotateRight,
                   Tool::AddHoriLine, Tool::AddVertLine, Tool::DeleteLine})
        enableTool(t, enable);
    // Delete, Merge and Split are switched off here but not on, because they depend on a selection
    // that enabling the tools does not create.
    if (!enable)
        for (Tool t : {Tool::Delete, Tool::Merge, Tool::Split}) enableTool(t, false);
}

void PreviewHost::setShowGridWithoutModify(bool readOnly) {
    // Repeating the current state changes nothing, so buttons already set according to the
    // selection are left alone.
    if (readOnly == m_readOnly) return;
    // Set before the loops because enableTool consults it: with the old value still true, the
    // calls that switch tools back on would have no effect.
    m_readOnly = readOnly;
    m_editor.setReadOnly(readOnly);
    if (readOnly) {
        for (Tool t : {Tool::Delete, Tool::Detect, Tool::RotateLeft, Tool::RotateRight, Tool::DrawTable,
                       Tool::AddHoriLine, Tool::AddVertLine, Tool::DeleteLine, Tool::DrawImage, Tool::Merge,
                       Tool::Split})
            enableTool(t, false);
    } else {
        // Delete, Merge and Split are left out of this list and stay off until something is
        // selected.
        for (Tool t : {Tool::Detect, Tool::RotateLeft, Tool::RotateRight, Tool::DrawTable, Tool::AddHoriLine,
                       Tool::AddVertLine, Tool::DeleteLine, Tool::DrawImage})
            enableTool(t, true);
    }
    m_view->invalidateAll();
}

void PreviewHost::setUseOCR(bool useOCR) {
    tool(Tool::RotateLeft)->setVisible(useOCR);
    tool(Tool::RotateRight)->setVisible(useOCR);
    // In read-only state these three tools are already off and must stay so; only the visibility
    // of the rotation buttons still follows the OCR setting.
    if (m_readOnly) return;
    enableTool(Tool::Delete, m_editor.selectedGrid() != nullptr);
    enableTool(Tool::Merge, preview::canMergeCells(m_editor.selection()));
    enableTool(Tool::Split, preview::canSplitCells(m_editor.selection()));
}

void PreviewHost::setCanModifyTableGrid(bool can) { m_editor.setCanModifyTableGrid(can); }

// Chooses the tools that fit the mode: 1 shows Detect, 2 shows the two rotation buttons, and 0
// hides all of these along with Delete and Help. The selection is dropped after the mode has
// changed, and the whole view is repainted because the overlay depends on both.
void PreviewHost::setDrawGridType(int mode) {
    enableTool(Tool::Delete, false);
    enableTool(Tool::Clear, false);
    tool(Tool::Detect)->setVisible(mode == 1);
    tool(Tool::RotateLeft)->setVisible(mode == 2);
    tool(Tool::RotateRight)->setVisible(mode == 2);
    tool(Tool::Delete)->setVisible(mode != 0);
    tool(Tool::Help)->setVisible(mode != 0);
    m_editor.setMode(mode);
    m_editor.deselect();
    m_view->invalidateAll();
}

// --- Tools ---

void PreviewHost::clickDetectTable() { m_editor.detectPage(m_view->currentPage()); }
void PreviewHost::clickDeleteGrid() { m_editor.deleteSelectedGrid(); }
void PreviewHost::clickClearGrid() { m_editor.clearPage(m_view->currentPage()); }
// The flag is the direction, true for left. The page is the view's current one, which need not be
// the one under the mouse.
void PreviewHost::clickRotateLeft() { m_editor.rotatePage(m_view->currentPage(), true); }
void PreviewHost::clickRotateRight() { m_editor.rotatePage(m_view->currentPage(), false); }
void PreviewHost::clickMergeCells() { m_editor.mergeCells(); }
void PreviewHost::clickSplitCells() { m_editor.splitCells(); }
void PreviewHost::clickMergeRows() { m_editor.mergeRows(); }

void PreviewHost::clickDrawMode(int mode) {
    if (m_readOnly) return;
    // Exactly one mode button ends up selected for modes 1 to 5: mode 4 matches i = 3,
    // AddVertLine, and clears the other four.
    for (int i = 0; i < 5; ++i) tool(kModeTools[i])->setSelected(i + 1 == mode);
    m_editor.setMode(mode);
    if (mode == 1 || mode == 2) setCursor(Cursor::Arrow);
    // The line preview of the last mode goes.
    if (mode == 5) m_view->invalidateAll();
}

QMenu* PreviewHost::buildContextMenu() {
    preview::ToolState states[13];
    for (int i = 0; i < 13; ++i) {
        states[i].enabled = m_tools[i]->isEnabled();
        states[i].selected = m_tools[i]->seleted();
        // isHidden() asks about the button itself, whereas isVisible() would also be false for a
        // button whose window is not on screen.
        states[i].hidden = m_tools[i]->isHidden();
    }
    // The menu is a child of the view, so a caller that does not delete it leaves it alive as long
    // as the view.
    auto* menu = new QMenu(m_view);
    for (const preview::MenuEntry& entry : preview::contextMenuEntries(states)) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        const Tool t = entry.tool;
        QAction* action = menu->addAction(tool(t)->toolTip());
        action->setEnabled(entry.enabled);
        // Only the mode tools get a check mark; the others act once and have no state to show.
        const bool mode = std::find(std::begin(kModeTools), std::end(kModeTools), t) != std::end(kModeTools);
        action->setCheckable(mode);
        action->setChecked(entry.checked);
        connect(action, &QAction::triggered, this, [this, t] { runTool(t); });
    }
    return menu;
}

void PreviewHost::contextMenu(QContextMenuEvent* event) {
    QMenu* menu = buildContextMenu();
    // popup() returns while the menu is still open, so it cannot be deleted here. Deleting it on
    // close keeps menus from piling up under the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// --- Events ---

preview::PointerAt PreviewHost::locate(const QPoint& at) const {
    // Away from the pages the point keeps its default value and only the page number tells the
    // editor so; the event is still passed on.
    preview::PointerAt located;
    located.page = m_view->pageAt(at);
    if (located.page > 0) located.point = m_view->viewToPage(at, located.page);
    return located;
}

bool PreviewHost::mouseMoved(const QPoint& at) { return m_editor.mouseMoved(locate(at)); }

bool PreviewHost::mousePressed(const QPoint& at) {
    if (m_readOnly) return false;
    // Focus goes to the view so that the Delete and Backspace keys reach keyPressed after a click
    // on a grid.
    m_view->setFocus();
    return m_editor.mousePressed(locate(at));
}

bool PreviewHost::mouseDragged(const QPoint& at) { return m_editor.mouseDragged(locate(at)); }
bool PreviewHost::mouseReleased(const QPoint& at) { return m_editor.mouseReleased(locate(at)); }

// Other keys are passed on too, as false, and the editor decides whether the event counts as
// handled.
bool PreviewHost::keyPressed(QKeyEvent* event) {
    const bool deleteKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    return m_editor.keyPressed(deleteKey);
}

// --- EditorHost, the view half ---

preview::PageBox PreviewHost::pageBox(int page) const { return m_view->pageBox(page); }

// The rotation used when engine areas are converted to page coordinates. Drawing and redrawing
// must both use it, or the repainted area would not match the drawn grid.
int PreviewHost::ownRotation(int page) const {
    return preview::ownRotation(m_view->pageRotation(page), extraRotation(page));
}

int PreviewHost::extraRotation(int page) const { return m_relay.extraRotation(page); }

std::list<CGrid*> PreviewHost::grids() const { return m_relay.grids(); }

void PreviewHost::redrawPageRect(const PageRect& rect, int page) {
    const QRectF v = m_view->pageRectToView(rect, page);
    // The area is enlarged because the overlay reaches past the grid: half of the 2 unit border
    // lies outside its rectangle. Repainting the bare rectangle would leave traces of a moved or
    // deleted grid.
    const PageRect grown =
        preview::rectPlusScale({v.x(), v.y(), v.width(), v.height()}, static_cast<float>(m_view->scaleFactor()));
    m_view->invalidateRect(QRectF(grown.x, grown.y, grown.w, grown.h));
}

void PreviewHost::redrawGrid(const CGrid* grid) {
    if (grid) redrawArea(grid->m_pageNum, grid->m_layout);
}

// Engine coordinates become page coordinates here and view coordinates in redrawPageRect, so
// callers can pass a grid's layout as it is.
void PreviewHost::redrawArea(int page, const CLayout& engineArea) {
    redrawPageRect(preview::engineRectToPage(engineArea, pageBox(page), ownRotation(page)), page);
}

void PreviewHost::redrawAll() { m_view->invalidateAll(); }

void PreviewHost::redrawPage(int page) {
    const preview::PageBox b = pageBox(page);
    redrawPageRect({b.x0, b.y0, b.w, b.h}, page);
}

void PreviewHost::fitPages() {
    m_view->zoomOut();
    m_view->setAutoScales(true);
}

void PreviewHost::setCursor(Cursor cursor) {
    // Remembers the abstract cursor as well, since the Qt cursor alone does not tell which one was
    // asked for. The shape is set on the viewport, where the pages are shown.
    m_cursor = cursor;
    QWidget* target = m_view->viewport();
    switch (cursor) {
        case Cursor::Arrow: target->setCursor(Qt::ArrowCursor); break;
        case Cursor::Crosshair: target->setCursor(Qt::CrossCursor); break;
        case Cursor::PointingHand: target->setCursor(Qt::PointingHandCursor); break;
        case Cursor::ResizeLeftRight: target->setCursor(Qt::SizeHorCursor); break;
        case Cursor::ResizeUpDown: target->setCursor(Qt::SizeVerCursor); break;
        case Cursor::Disappearing: target->setCursor(disappearingCursor()); break;
        case Cursor::NotAllowed: target->setCursor(Qt::ForbiddenCursor); break;
    }
}

void PreviewHost::enableTool(Tool t, bool enabled) {
    // Nothing is switched on while the preview is read-only.
    tool(t)->setEnabled(enabled && !(m_readOnly && t != Tool::Help && t != Tool::Clear));
}

void PreviewHost::showModifyTips(bool warningFollows) {
    auto* alert = new AlertDialog(m_view->window(), tr_("csNotice"), tr_("csModifyTips"), tr_("OK"),
                                  tr_("DonotShowAgain"));
    m_sheets.begin(alert, [this, warningFollows](int result) {
        // Result 0 stands for the second button, which asks not to see the tip again. The editor
        // is told directly so that it counts at once, and the setting is written for the next
        // start.
        if (result == 0) {
            m_editor.setShowModifyTips(false);
            m_settings.setValue("Show Modify Tips", false);
            m_settings.sync();
        }
        // The warning opens once the tip's sheet has gone.
        if (warningFollows) QTimer::singleShot(0, this, [this] { showCannotModifyTableGrid(); });
    });
}

void PreviewHost::showCannotModifyTableGrid() {
    auto* alert =
        new AlertDialog(m_view->window(), tr_("csNotice"), tr_("csCannotModifyTableGrid"), tr_("OK"), tr_("Cancel"));
    m_sheets.begin(alert, [this](int result) {
        // Result 1 is the OK button. The switch to table-based detection is made by a callback and
        // is skipped while none is set.
        if (result == 1 && changeToDetectBaseOnTable) changeToDetectBaseOnTable();
    });
}

// --- The overlay ---

void PreviewHost::drawGrid(QPainter& painter, const CGrid& grid, bool handles) {
    // The grid's area and lines are stored in engine coordinates; box and rotation bring both into
    // the page coordinates in which the painter works here.
    const int page = grid.m_pageNum;
    const preview::PageBox box = pageBox(page);
    const int r = ownRotation(page);
    const PageRect v = preview::engineRectToPage(grid.m_layout, box, r);
    const QRectF rect(v.x, v.y, v.w, v.h);
    // Type 1 is drawn in blue as a table, other types in purple.
    const bool table = grid.m_gridType == 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(table ? rgba(0, 0, 1, 1) : rgba(0.5, 0, 0.5, 1), 2.0));
    painter.drawRect(rect);
    // The fill is mostly transparent, 0.2 or 0.1 opaque, so the page stays readable beneath it.
    painter.fillRect(rect, table ? rgba(0, 0.3, 0.5, 0.2) : rgba(0.5, 0, 0.5, 0.1));
    for (const preview::GridSegment& s : preview::interiorLineSegments(grid)) {
        const PagePoint a = preview::engineToPage(s.a, box, r), b = preview::engineToPage(s.b, box, r);
        painter.setPen(QPen(s.faint ? rgba(0, 0, 0.8, 0.2) : rgba(0, 0, 1, 1), 1.0));
        painter.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
    }
    if (!handles) return;
    painter.setPen(Qt::NoPen);
    // Each handle is a dark disc 8 units across under a light one 5 across, which leaves a dark
    // ring 1.5 units wide.
    for (const PagePoint& p : preview::handlePoints(v)) {
        painter.setBrush(rgba(0.3, 0.3, 0.3, 1));
        painter.drawEllipse(QRectF(p.x - 4, p.y - 4, 8, 8));
        painter.setBrush(rgba(0.925, 0.925, 0.925, 1));
        painter.drawEllipse(QRectF(p.x - 2.5, p.y - 2.5, 5, 5));
    }
    painter.setBrush(Qt::NoBrush);
}

void PreviewHost::drawPage(QPainter& painter, int page) {
    // A copy of the list of pointers: later grids paint over earlier ones.
    for (const CGrid* g : grids())
        if (g && g->m_pageNum == page) drawGrid(painter, *g, g == m_editor.selectedGrid());
    // The grid being dragged out is painted above the listed ones and without handles.
    if (m_editor.drawingGrid() && m_editor.currentGrid().m_pageNum == page)
        drawGrid(painter, m_editor.currentGrid(), false);
    if (const CGrid* h = m_editor.hoveredGrid(); h && h->m_pageNum == page) {
        preview::LinePreviewInput in;
        in.mode = m_editor.mode();
        in.extraRotation = extraRotation(page);
        in.r = ownRotation(page);
        // Everything the preview line depends on is collected here, so linePreview can decide from
        // the values alone whether there is a line and where it runs.
        in.mouseOnLine = m_editor.mouseOnLine();
        in.mouseDragged = m_editor.mouseDraggedSincePress();
        in.moveHorizontal = m_editor.moveHorizontal();
        // In the adding modes, 3 and 4, the line follows the hovering mouse; in the others it
        // follows the drag point.
        const bool adding = in.mode == 3 || in.mode == 4;
        in.mouse = adding ? m_editor.hoverPoint() : m_editor.dragPoint();
        in.box = pageBox(page);
        PagePoint from, to;
        if (preview::linePreview(*h, in, from, to)) {
            painter.setPen(QPen(rgba(0, 0, 0, 1), 1.0));
            painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
        }
    }
    const nsPDFData::CSelectedCellInfo& s = m_editor.selection();
    CLayout area;
    // The grid pointer is tested first because the selection may be empty. The tint is painted
    // last and so lies over the grid lines, and it is skipped when selectionArea yields no area.
    if (s.m_pGrid && s.m_pGrid->m_pageNum == page && preview::selectionArea(s, area)) {
        const PageRect v = preview::engineRectToPage(area, pageBox(page), ownRotation(page));
        painter.fillRect(QRectF(v.x, v.y, v.w, v.h), rgba(0, 0.2, 0.4, 0.4));
    }
}
