/*
 * Lays the pages of one document out in a scrollable column, draws them and turns viewport points
 * into page points and back. Scale and rotations feed relayout, which stores each page's place in
 * content pixels and sets the scroll ranges; the place in the viewport is that place less the
 * scroll values. Whatever changes the viewport size, the scale or a rotation has to go through
 * relayout before places or the current page are read again. Painting takes pictures from a
 * per-page cache that checks itself against the current scale and rotation, so a zoom does not
 * have to clear it.
 */
#include "App/Window/ZirvoPDFView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {
// The zoom steps; a zoom goes to the next step beyond the current scale.
const double kZoomSteps[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};

// Pictures larger than this are not drawn: the page shows white instead.
const double kMaxPicturePixels = 40.0e6;
}  // namespace

ZirvoPDFView::ZirvoPDFView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Without tracking, moves arrive only while a button is held, and the handler's mouseMoved
    // would not see plain hovering.
    viewport()->setMouseTracking(true);
    // paintEvent fills the exposed area itself, so a background fill first would be wasted.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
}

ZirvoPDFView::~ZirvoPDFView() = default;

// The rotations must be in place before fitScale, because a quarter turn swaps the width it
// measures. The picture cache is replaced as well, since a picture of the previous document could
// match in scale and rotation. An empty extraRotation counts as 0 for each page.
void ZirvoPDFView::setDocument(std::unique_ptr<nsPlatform::CPageSource> source,
                               const std::function<int(int)>& extraRotation) {
    m_source = std::move(source);
    const int count = pageCount();
    m_rotations.assign(static_cast<size_t>(count), 0);
    m_pictures.assign(static_cast<size_t>(count), Picture());
    for (int page = 1; page <= count; ++page)
        m_rotations[page - 1] = preview::displayedRotation(m_source->rotation(page), extraRotation ? extraRotation(page) : 0);
    // Every document is fitted when shown, turned pages or not.
    m_autoScales = true;
    m_lastPage = 0;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    applyScale(fitScale(), false);
    noteCurrentPage();
    viewport()->update();
    // The window reads the zoom buttons from this, also after an unlock.
    emit scaleChanged();
    // Sent even when noteCurrentPage stayed silent, as it does for an empty view, where the
    // current page 0 equals the reset m_lastPage.
    emit pageChanged();
}

// A negative count from the source becomes 0, since setDocument and relayout cast the result to
// size_t to size their vectors.
int ZirvoPDFView::pageCount() const { return m_source ? std::max(0, m_source->pageCount()) : 0; }

// A quarter turn swaps the sides: a 612 x 792 box at 90 is shown 792 x 612.
QSizeF ZirvoPDFView::displayedSize(int page) const {
    const preview::PageBox b = pageBox(page);
    const int R = pageRotation(page);
    return R == 90 || R == 270 ? QSizeF(b.h, b.w) : QSizeF(b.w, b.h);
}

// Stacks the pages with a gap above, between and below, then centres each in the wider of content
// and viewport. Two 600 x 800 pages at scale 1 in a 1000 x 500 viewport get left 200 and tops 8
// and 816; the content ends at 1624, so the vertical range is 0 to 1124.
void ZirvoPDFView::relayout() {
    const int count = pageCount();
    m_layout.assign(static_cast<size_t>(count), QRectF());
    double widest = 0, y = kPageGap;
    for (int page = 1; page <= count; ++page) {
        const QSizeF size = displayedSize(page) * m_scale;
        m_layout[page - 1] = QRectF(0, y, size.width(), size.height());
        widest = std::max(widest, size.width());
        y += size.height() + kPageGap;
    }
    const double contentWidth = widest + 2 * kPageGap;
    const double width = std::max<double>(contentWidth, viewport()->width());
    for (QRectF& r : m_layout) r.moveLeft((width - r.width()) / 2);
    // The ranges come after the places are final: a shrinking range can move the scroll value at
    // once, and scrollContentsBy then reads m_layout.
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(contentWidth)) - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(y)) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

// With a widest page of 612, a viewport of 800 and a scroll bar of 16, the room is 800 - 16 - 16 =
// 768 and the scale about 1.25. A viewport too narrow for the margins gives a negative room, which
// the clamp turns into kMinScale.
double ZirvoPDFView::fitScale() const {
    double widest = 0;
    for (int page = 1; page <= pageCount(); ++page) widest = std::max(widest, displayedSize(page).width());
    if (widest <= 0) return 1.0;
    // Room for the vertical scroll bar, so that fitting does not flip it on and off.
    const double room = viewport()->width() - 2 * kPageGap - verticalScrollBar()->sizeHint().width();
    return std::clamp(room / widest, kMinScale, kMaxScale);
}

void ZirvoPDFView::applyScale(double scale, bool announce) {
    scale = std::clamp(scale, kMinScale, kMaxScale);
    // Read before relayout, while m_layout still belongs to the old scale and scroll position. The
    // page found here is brought back to its top after a change of scale.
    const int keep = currentPage();
    const bool changed = scale != m_scale;
    m_scale = scale;
    // Runs for an unchanged scale too, because the viewport or the document may have changed.
    relayout();
    if (changed && keep > 0) goToPage(keep);
    viewport()->update();
    if (changed && announce) emit scaleChanged();
}

void ZirvoPDFView::setScaleFactor(double scale) {
    m_autoScales = false;
    applyScale(scale, true);
}

void ZirvoPDFView::zoomIn() {
    for (double step : kZoomSteps)
        if (step > m_scale + 1e-9) {
            setScaleFactor(step);
            return;
        }
}

void ZirvoPDFView::zoomOut() {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_scale - 1e-9) {
            setScaleFactor(*it);
            return;
        }
}

bool ZirvoPDFView::canZoomIn() const { return pageCount() > 0 && m_scale < kMaxScale - 1e-9; }
bool ZirvoPDFView::canZoomOut() const { return pageCount() > 0 && m_scale > kMinScale + 1e-9; }

// Turning fitting off keeps the present scale.
void ZirvoPDFView::setAutoScales(bool on) {
    m_autoScales = on;
    if (on) applyScale(fitScale(), true);
}

int ZirvoPDFView::pageRotation(int page) const {
    if (page < 1 || page > static_cast<int>(m_rotations.size())) return 0;
    return m_rotations[page - 1];
}

// The scale stays as it is, even when the turned page is wider than the viewport. The page's
// cached picture no longer matches the new rotation and is rendered again at the next paint.
void ZirvoPDFView::setPageRotation(int page, int degrees) {
    if (page < 1 || page > static_cast<int>(m_rotations.size())) return;
    m_rotations[page - 1] = preview::normalizeRotation(degrees);
    relayout();
    viewport()->update();
}

preview::PageBox ZirvoPDFView::pageBox(int page) const {
    if (!m_source || page < 1 || page > pageCount()) return {};
    const nsPlatform::CPageBox b = m_source->box(page);
    return {b.x0, b.y0, b.w, b.h};
}

int ZirvoPDFView::ownPageRotation(int page) const {
    if (!m_source || page < 1 || page > pageCount()) return 0;
    return m_source->rotation(page);
}

QRectF ZirvoPDFView::pageRectInView(int page) const {
    if (page < 1 || page > static_cast<int>(m_layout.size())) return {};
    return m_layout[page - 1].translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

int ZirvoPDFView::pageAt(const QPoint& at) const {
    for (int page = 1; page <= static_cast<int>(m_layout.size()); ++page) {
        const QRectF r = pageRectInView(page);
        // The right and bottom edges are left out: a page from 8 to 808 contains y 8 but not 808.
        if (at.x() >= r.left() && at.x() < r.right() && at.y() >= r.top() && at.y() < r.bottom()) return page;
    }
    return -1;
}

// Built in two steps: turn the box and move its corner to the origin, then scale, flip y and move
// to the page's place. For a 600 x 800 box at the origin with R 90, page point (0, 0) becomes (0,
// 600) on the 600 high displayed page, which is its top left corner in the viewport.
QTransform ZirvoPDFView::pageTransform(int page) const {
    const QRectF place = pageRectInView(page);
    const preview::PageBox b = pageBox(page);
    const QSizeF shown = displayedSize(page);
    // Page space to the displayed page (y up), as the geometry code maps it.
    QTransform toDisplayed;
    switch (pageRotation(page)) {
        case 90: toDisplayed = QTransform(0, -1, 1, 0, -b.y0, b.w + b.x0); break;
        case 180: toDisplayed = QTransform(-1, 0, 0, -1, b.w + b.x0, b.h + b.y0); break;
        case 270: toDisplayed = QTransform(0, 1, -1, 0, b.h + b.y0, -b.x0); break;
        default: toDisplayed = QTransform(1, 0, 0, 1, -b.x0, -b.y0); break;
    }
    // The displayed page, y up, into the viewport, y down.
    const QTransform toView(m_scale, 0, 0, -m_scale, place.left(), place.top() + shown.height() * m_scale);
    // Qt applies the left factor first, so the order cannot be swapped.
    return toDisplayed * toView;
}

QPointF ZirvoPDFView::pageToView(const preview::PagePoint& point, int page) const {
    return pageTransform(page).map(QPointF(point.x, point.y));
}

// The inverse exists because m_scale stays at kMinScale or above and the turns keep areas.
preview::PagePoint ZirvoPDFView::viewToPage(const QPointF& at, int page) const {
    const QPointF p = pageTransform(page).inverted().map(at);
    return {p.x(), p.y()};
}

QRectF ZirvoPDFView::pageRectToView(const preview::PageRect& rect, int page) const {
    return pageTransform(page).mapRect(QRectF(rect.x, rect.y, rect.w, rect.h));
}

// Rounds outwards, so that partly covered edge pixels are redrawn as well.
void ZirvoPDFView::invalidateRect(const QRectF& rect) { viewport()->update(rect.toAlignedRect()); }
void ZirvoPDFView::invalidateAll() { viewport()->update(); }

int ZirvoPDFView::currentPage() const {
    if (m_layout.empty()) return 0;
    // The page under the viewport's middle, or the last one starting above it.
    const double middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
    int current = 1;
    // With tops at 8 and 816, a scroll value of 600 in a 500 high viewport puts the middle at 850
    // and gives page 2. A middle inside a gap keeps the page above it.
    for (int page = 1; page <= static_cast<int>(m_layout.size()); ++page)
        if (m_layout[page - 1].top() <= middle) current = page;
    // Scrolled to the top, the first page is the current one.
    if (verticalScrollBar()->value() == 0) {
        for (int page = 1; page <= static_cast<int>(m_layout.size()); ++page)
            if (m_layout[page - 1].bottom() > 0) return page;
    }
    return current;
}

void ZirvoPDFView::goToPage(int page) {
    if (page < 1 || page > static_cast<int>(m_layout.size())) return;
    // The page's top at the viewport's top; a page that starts below the
    // last scroll position still becomes the current one.
    const double top = m_layout[page - 1].top() - kPageGap;
    const int max = verticalScrollBar()->maximum();
    // The range is stretched because setValue would otherwise stop at the old maximum; the next
    // relayout sets the regular range again.
    if (top > max) verticalScrollBar()->setMaximum(static_cast<int>(std::ceil(top)));
    verticalScrollBar()->setValue(static_cast<int>(top));
    noteCurrentPage();
}

void ZirvoPDFView::goToNextPage() {
    if (canGoToNextPage()) goToPage(currentPage() + 1);
}

void ZirvoPDFView::goToPreviousPage() {
    if (canGoToPreviousPage()) goToPage(currentPage() - 1);
}

bool ZirvoPDFView::canGoToNextPage() const { return currentPage() >= 1 && currentPage() < pageCount(); }
bool ZirvoPDFView::canGoToPreviousPage() const { return currentPage() > 1; }

// Scrolling, resizing and jumps all end here, and m_lastPage keeps them from announcing the same
// page twice.
void ZirvoPDFView::noteCurrentPage() {
    const int page = currentPage();
    if (page == m_lastPage) return;
    m_lastPage = page;
    emit pageChanged();
}

// The page must be within 1 and the page count; paintEvent ensures this by walking m_layout. A
// fresh Picture has scale 0 and rotation -1, which match nothing, so the first request renders.
const QImage& ZirvoPDFView::pageImage(int page) {
    Picture& picture = m_pictures[page - 1];
    const int R = pageRotation(page);
    if (picture.scale == m_scale && picture.rotation == R) return picture.image;
    picture = Picture();
    // The key is stored before rendering, so a failed or oversized page keeps its null image and
    // is not tried again at each paint until scale or rotation changes. A 1000 x 1000 page is
    // rendered at scale 6 (36 million pixels) but not at 8 (64 million).
    picture.scale = m_scale;
    picture.rotation = R;
    const QSizeF size = displayedSize(page) * m_scale;
    nsPlatform::CRgbBitmap bitmap;
    if (size.width() * size.height() <= kMaxPicturePixels && m_source->render(page, m_scale, R, bitmap) &&
        bitmap.width > 0 && bitmap.height > 0) {
        // This QImage merely refers to the bitmap's pixels, which go away with the local bitmap;
        // the copy owns its own.
        picture.image = QImage(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.width * 3,
                               QImage::Format_RGB888)
                            .copy();
    }
    return picture.image;
}

void ZirvoPDFView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    const QRectF dirty = event->rect();
    for (int page = 1; page <= static_cast<int>(m_layout.size()); ++page) {
        const QRectF place = pageRectInView(page);
        if (!place.intersects(dirty)) continue;
        painter.fillRect(place, Qt::white);
        const QImage& image = pageImage(page);
        if (!image.isNull()) painter.drawImage(place, image);
        if (m_paintHook) {
            painter.save();
            // The clip is set before the transform because place is in viewport pixels.
            painter.setClipRect(place);
            painter.setTransform(pageTransform(page));
            painter.setRenderHint(QPainter::Antialiasing, true);
            m_paintHook(painter, page);
            painter.restore();
        }
    }
}

// Without fitting, the ranges and the centring still depend on the viewport size. The resized
// signal comes last, when the places are up to date.
void ZirvoPDFView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (m_autoScales)
        applyScale(fitScale(), true);
    else
        relayout();
    noteCurrentPage();
    emit resized();
}

// Repaints everything rather than shifting pixels, and runs for setValue calls as well as for the
// user's scrolling.
void ZirvoPDFView::scrollContentsBy(int, int) {
    viewport()->update();
    noteCurrentPage();
}

void ZirvoPDFView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Set before the handler is asked, so later moves count as drags even when it declines the
        // press.
        m_buttonDown = true;
        if (m_handler && m_handler->mousePressed(event->position().toPoint())) return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ZirvoPDFView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_handler) {
        // A drag needs a press that began here and a button still held; if the release never
        // arrived, the move counts as a plain one.
        const bool taken = m_buttonDown && (event->buttons() & Qt::LeftButton) ? m_handler->mouseDragged(at)
                                                                              : m_handler->mouseMoved(at);
        if (taken) return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ZirvoPDFView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_buttonDown = false;
        if (m_handler && m_handler->mouseReleased(event->position().toPoint())) return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ZirvoPDFView::keyPressEvent(QKeyEvent* event) {
    if (m_handler && m_handler->keyPressed(event)) return;
    QAbstractScrollArea::keyPressEvent(event);
}

void ZirvoPDFView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_handler) m_handler->contextMenu(event);
}
