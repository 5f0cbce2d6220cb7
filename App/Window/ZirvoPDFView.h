#pragma once
// The page preview's view: the pages of one document laid out one below the
// other in a scroll area, each shown at its displayed rotation R and drawn
// by a page source. Over each page a paint hook draws in that page's own
// space (unrotated, y up); the view maps points and rectangles between page
// space and its viewport, finds the page under a point, zooms in steps and
// fits the pages' width. Mouse, key and context-menu events go to a handler
// first; what it does not take, the scroll area handles.

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "App/Core/PreviewGeometry.h"
#include "Platform/PageSource.h"

class QContextMenuEvent;
class QKeyEvent;
class QPainter;

class ZirvoPDFView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Takes the events the view delivers, with positions in the viewport.
    // Each returns true when it took the event.
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual bool mouseMoved(const QPoint& at) = 0;
        virtual bool mousePressed(const QPoint& at) = 0;
        virtual bool mouseDragged(const QPoint& at) = 0;
        virtual bool mouseReleased(const QPoint& at) = 0;
        virtual bool keyPressed(QKeyEvent* event) = 0;
        virtual void contextMenu(QContextMenuEvent* event) = 0;
    };

    // The zoom's limits and the pixels between pages.
    static constexpr double kMinScale = 0.1;
    static constexpr double kMaxScale = 8.0;
    static constexpr int kPageGap = 8;

    explicit ZirvoPDFView(QWidget* parent = nullptr);
    ~ZirvoPDFView() override;

    // Shows the source (none: an empty view) and fits its pages' width.
    // Every page is shown at its own rotation plus extraRotation(page); when
    // one of those is not 0 the pages are fitted again. The page becomes 1,
    // and the page-changed and scale-changed signals follow.
    void setDocument(std::unique_ptr<nsPlatform::CPageSource> source, const std::function<int(int)>& extraRotation);
    nsPlatform::CPageSource* document() const { return m_source.get(); }
    int pageCount() const;

    // Pages are 1-based; the current page is 0 without a document.
    int currentPage() const;
    void goToPage(int page);
    void goToNextPage();
    void goToPreviousPage();
    bool canGoToNextPage() const;
    bool canGoToPreviousPage() const;

    double scaleFactor() const { return m_scale; }
    void setScaleFactor(double scale);
    void zoomIn();
    void zoomOut();
    bool canZoomIn() const;
    bool canZoomOut() const;
    // Fitting follows every resize while it is on; a zoom turns it off.
    void setAutoScales(bool on);
    bool autoScales() const { return m_autoScales; }

    // The page's displayed rotation R, and its box and own rotation as the
    // source gives them (zero for no such page).
    int pageRotation(int page) const;
    void setPageRotation(int page, int degrees);
    preview::PageBox pageBox(int page) const;
    int ownPageRotation(int page) const;

    // The page under a viewport point, or -1 (the gaps belong to no page).
    int pageAt(const QPoint& at) const;
    // Page space of page n and the viewport, both ways.
    QPointF pageToView(const preview::PagePoint& point, int page) const;
    preview::PagePoint viewToPage(const QPointF& at, int page) const;
    QRectF pageRectToView(const preview::PageRect& rect, int page) const;
    // The page's place in the viewport (empty for no such page).
    QRectF pageRectInView(int page) const;
    // Page space to the viewport for page n.
    QTransform pageTransform(int page) const;

    // Called after each page's picture, with the painter in that page's
    // space; the painter's state is restored afterwards.
    void setPaintHook(std::function<void(QPainter&, int page)> hook) { m_paintHook = std::move(hook); }
    void setHandler(Handler* handler) { m_handler = handler; }

    // Marks a viewport rectangle, or everything, for redraw.
    void invalidateRect(const QRectF& rect);
    void invalidateAll();

signals:
    void pageChanged();
    void scaleChanged();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The displayed size of a page in points.
    QSizeF displayedSize(int page) const;
    void relayout();
    double fitScale() const;
    void applyScale(double scale, bool announce);
    void noteCurrentPage();
    const QImage& pageImage(int page);

    std::unique_ptr<nsPlatform::CPageSource> m_source;
    std::vector<int> m_rotations;  // R per page
    std::vector<QRectF> m_layout;  // each page's place in content pixels
    // The rendered pictures, at m_scale and the page's R; null until drawn.
    struct Picture {
        QImage image;
        double scale = 0;
        int rotation = -1;
    };
    std::vector<Picture> m_pictures;
    double m_scale = 1.0;
    bool m_autoScales = true;
    int m_lastPage = 0;
    bool m_buttonDown = false;
    std::function<void(QPainter&, int)> m_paintHook;
    Handler* m_handler = nullptr;
};
