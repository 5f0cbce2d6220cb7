// The page preview offscreen: the MuPDF page source, the view's layout and
// maps on a fake source, and the window's preview on real files (turned
// pages, the page bar, detection, grid editing with the mouse, the tips,
// the read-only batch and round trips to Word).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "App/Core/PreviewGeometry.h"
#include "App/Core/Texts.h"
#include "App/Window/MainWindow.h"
#include "tests/App/GridTestSupport.h"
#include "tests/App/PreviewPoint.h"
#include "App/Window/ZirvoPDFView.h"
#include "Common/CommonFunction.h"
#include "Platform/PageSource.h"
#include "tests/Support/TempDir.h"

namespace {

// FOLVANE_FIXTURES_DIR has to come from the build as a string; callers pass paths relative to it,
// such as "preview/box36.pdf".
QString Fixture(const char* path) { return QString(FOLVANE_FIXTURES_DIR) + "/" + path; }
std::string FixtureUtf8(const char* path) { return Fixture(path).toStdString(); }

// Pages of given boxes and own rotations, drawn mid grey.
class FakeSource : public nsPlatform::CPageSource {
public:
    // The box is the page before any turn, its lower-left corner at (x0, y0) with y running up, so
    // {0, 36, 612, 792} has its top edge at y = 828. The rotation is the page's own, in degrees
    // clockwise.
    struct Page {
        nsPlatform::CPageBox box;
        int rotation;
    };
    explicit FakeSource(std::vector<Page> pages) : m_pages(std::move(pages)) {}
    int pageCount() const override { return static_cast<int>(m_pages.size()); }
    // Page numbers start at 1 while the vector starts at 0. A number outside 1..pageCount() gets a
    // default box instead of an index outside m_pages.
    nsPlatform::CPageBox box(int page) const override {
        return page >= 1 && page <= pageCount() ? m_pages[page - 1].box : nsPlatform::CPageBox();
    }
    int rotation(int page) const override { return page >= 1 && page <= pageCount() ? m_pages[page - 1].rotation : 0; }
    // A turn of 90 or 270 swaps the sides, and adding 0.5 before the cast rounds to the nearest
    // pixel: 612 x 792 at scale 0.25 gives 153 x 198 upright and 198 x 153 turned. The result is
    // false when either side comes out as zero.
    bool render(int page, double scale, int displayed, nsPlatform::CRgbBitmap& out) override {
        const nsPlatform::CPageBox b = box(page);
        const bool turned = displayed == 90 || displayed == 270;
        out.width = static_cast<int>((turned ? b.h : b.w) * scale + 0.5);
        out.height = static_cast<int>((turned ? b.w : b.h) * scale + 0.5);
        // Three bytes per pixel with no padding between rows. The cast comes first so that the
        // whole product is computed as size_t.
        out.pixels.assign(static_cast<size_t>(out.width) * out.height * 3, 128);
        return out.width > 0 && out.height > 0;
    }

private:
    std::vector<Page> m_pages;
};

// All three channels have to be under 80, so a strongly coloured pixel, such as a blue outline,
// does not count as dark.
bool Dark(const QColor& c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }

// The bitmap's pixel at (x, y).
bool DarkAt(const nsPlatform::CRgbBitmap& b, int x, int y) {
    // Rows run from the top without padding, three bytes a pixel: in a picture 153 wide, (2, 2)
    // starts at byte (2 * 153 + 2) * 3 = 924. Nothing checks the range, so callers keep x below
    // the width and y below the height.
    const unsigned char* p = &b.pixels[(static_cast<size_t>(y) * b.width + x) * 3];
    return p[0] < 80 && p[1] < 80 && p[2] < 80;
}

}  // namespace

TEST(CMuPageSourceTest, ReadsUnrotatedBoxesAndOwnRotations) {
    // The turned fixture is expected to report 612 x 792 like the upright one: box() describes the
    // page before its own rotation, which only rotation() tells. The first case has a box that
    // does not start at zero, so a dropped origin would show.
    const struct {
        const char* fixture;
        nsPlatform::CPageBox box;
        int rotation;
    } cases[] = {
        {"preview/box36.pdf", {0, 36, 612, 792}, 0},
        {"preview/rotate90.pdf", {0, 0, 612, 792}, 90},
        {"preview/borderless.pdf", {0, 0, 612, 792}, 0},
    };
    for (const auto& c : cases) {
        nsPlatform::CMuPageSource source(FixtureUtf8(c.fixture), "");
        ASSERT_EQ(source.pageCount(), 1) << c.fixture;
        const nsPlatform::CPageBox b = source.box(1);
        EXPECT_DOUBLE_EQ(b.x0, c.box.x0) << c.fixture;
        EXPECT_DOUBLE_EQ(b.y0, c.box.y0) << c.fixture;
        EXPECT_DOUBLE_EQ(b.w, c.box.w) << c.fixture;
        EXPECT_DOUBLE_EQ(b.h, c.box.h) << c.fixture;
        EXPECT_EQ(source.rotation(1), c.rotation) << c.fixture;
        // No such page: zero.
        EXPECT_DOUBLE_EQ(source.box(2).w, 0) << c.fixture;
    }
    // A file that cannot be opened has no pages; a locked one opened with
    // the wrong password neither.
    EXPECT_EQ(nsPlatform::CMuPageSource("/nonexistent.pdf", "").pageCount(), 0);
    EXPECT_EQ(nsPlatform::CMuPageSource(FixtureUtf8("engine/rc4.pdf"), "wrong").pageCount(), 0);
}

TEST(CMuPageSourceTest, LockedFilesAndFilledFormsShowWhatTheConverterReads) {
    // Every revision of the standard security handler, opened with the user
    // or the owner password, shows the plain file's pictures.
    nsPlatform::CMuPageSource plain(FixtureUtf8("engine/plain.pdf"), "");
    nsPlatform::CRgbBitmap expected;
    // Page 2 of the plain file is the reference. Each locked copy is drawn with the same page,
    // scale and turn, so the pixel buffers can be compared byte for byte.
    ASSERT_TRUE(plain.render(2, 0.5, 0, expected));
    for (const char* fixture : {"rc4-40", "rc4", "aes128", "aes256-r5", "aes256"}) {
        for (const char* password : {"u", "o"}) {
            nsPlatform::CMuPageSource source(FixtureUtf8("engine/") + fixture + ".pdf", password);
            ASSERT_EQ(source.pageCount(), 2) << fixture << " " << password;
            nsPlatform::CRgbBitmap bitmap;
            ASSERT_TRUE(source.render(2, 0.5, 0, bitmap)) << fixture << " " << password;
            EXPECT_TRUE(bitmap.pixels == expected.pixels) << fixture << " " << password;
        }
    }
    // A form's values that a viewer draws: ink inside each of the three
    // fields (x 100..280, 22-point bands from 38, 88 and 138 points down).
    nsPlatform::CMuPageSource form(FixtureUtf8("engine/form.pdf"), "");
    nsPlatform::CRgbBitmap bitmap;
    ASSERT_TRUE(form.render(1, 2.0, 0, bitmap));
    for (int top : {38, 88, 138}) {
        int ink = 0;
        // At scale 2 a point is two pixels, so the field 38 points down covers rows 76 to 119, and
        // x 100..280 covers columns 200 to 559. DarkAt adds 1 for each dark pixel.
        for (int y = 2 * top; y < 2 * (top + 22); ++y)
            for (int x = 200; x < 560; ++x) ink += DarkAt(bitmap, x, y);
        EXPECT_GT(ink, 5) << "field at " << top;
    }
}

TEST(CMuPageSourceTest, TurnedPicturesPutTheContentCornerWhereTheTurnTakesIt) {
    // rotate90.pdf has a black block at the top-left of its unrotated box
    // (200 x 100 points); the picture is turned clockwise by R from there.
    nsPlatform::CMuPageSource source(FixtureUtf8("preview/rotate90.pdf"), "");
    const double s = 0.25;
    // A clockwise turn carries the top-left corner to the top-right at 90, the bottom-right at 180
    // and the bottom-left at 270. The two flags say which side of the picture the black block must
    // be on.
    const struct {
        int R;
        bool right;
        bool bottom;
    } cases[] = {{0, false, false}, {90, true, false}, {180, true, true}, {270, false, true}};
    for (const auto& c : cases) {
        nsPlatform::CRgbBitmap bitmap;
        ASSERT_TRUE(source.render(1, s, c.R, bitmap)) << c.R;
        const bool turned = c.R == 90 || c.R == 270;
        EXPECT_EQ(bitmap.width, static_cast<int>((turned ? 792 : 612) * s + 0.5)) << c.R;
        EXPECT_EQ(bitmap.height, static_cast<int>((turned ? 612 : 792) * s + 0.5)) << c.R;
        // The probes lie two pixels in from the corner, well inside a block that is 50 x 25 pixels
        // at this scale, and two pixels in from the corner diagonally opposite. For R = 90 the
        // picture is 198 x 153, so (195, 2) must be dark and (2, 150) must not.
        const int x = c.right ? bitmap.width - 3 : 2, y = c.bottom ? bitmap.height - 3 : 2;
        const int ox = c.right ? 2 : bitmap.width - 3, oy = c.bottom ? 2 : bitmap.height - 3;
        EXPECT_TRUE(DarkAt(bitmap, x, y)) << c.R;
        EXPECT_FALSE(DarkAt(bitmap, ox, oy)) << c.R;
    }
}

TEST(ZirvoPDFViewTest, MapsPageSpaceToTheTurnedPageAndBack) {
    ZirvoPDFView view;
    view.resize(500, 400);
    view.show();
    // The box's unrotated top-left corner (x0, y0 + h) is shown at the
    // displayed page's top-left, top-right, bottom-right, bottom-left.
    const struct {
        int e;
        bool right;
        bool bottom;
    } cases[] = {{0, false, false}, {90, true, false}, {180, true, true}, {270, false, true}};
    for (const auto& c : cases) {
        // The fake page's own rotation stays 0 and the callback supplies the angle, so the turn
        // that the view reports and draws can come from the callback alone.
        view.setDocument(std::make_unique<FakeSource>(std::vector<FakeSource::Page>{{{0, 36, 612, 792}, 0}}),
                         [&](int) { return c.e; });
        ASSERT_EQ(view.pageRotation(1), c.e);
        const QRectF place = view.pageRectInView(1);
        const bool turned = c.e == 90 || c.e == 270;
        EXPECT_NEAR(place.width() / place.height(), turned ? 792.0 / 612 : 612.0 / 792, 1e-6) << c.e;
        // Page space has y running up, so the top-left corner of the box is at y0 + h = 36 + 792 =
        // 828, not at y0.
        const QPointF corner = view.pageToView({0, 36 + 792}, 1);
        EXPECT_NEAR(corner.x(), c.right ? place.right() : place.left(), 1e-6) << c.e;
        EXPECT_NEAR(corner.y(), c.bottom ? place.bottom() : place.top(), 1e-6) << c.e;
        // The way there and back must agree to 1e-9, which holds only while both maps work in
        // floating point. Rounding to whole pixels in either one would break it.
        for (const preview::PagePoint p : {preview::PagePoint{0, 36}, preview::PagePoint{100.5, 700.25}}) {
            const preview::PagePoint back = view.viewToPage(view.pageToView(p, 1), 1);
            EXPECT_NEAR(back.x, p.x, 1e-9) << c.e;
            EXPECT_NEAR(back.y, p.y, 1e-9) << c.e;
        }
    }
}

TEST(ZirvoPDFViewTest, PagesStackWithGapsThatBelongToNoPage) {
    ZirvoPDFView view;
    view.resize(500, 400);
    view.show();
    // A spy records only what is emitted after it is connected, so both have to exist before
    // setDocument is called.
    QSignalSpy pages(&view, &ZirvoPDFView::pageChanged), scales(&view, &ZirvoPDFView::scaleChanged);
    view.setDocument(std::make_unique<FakeSource>(std::vector<FakeSource::Page>{{{0, 0, 400, 300}, 0},
                                                                                {{0, 0, 400, 300}, 90}}),
                     nullptr);
    // Both signals come with a new document, which the page bar relies on.
    EXPECT_FALSE(pages.isEmpty());
    EXPECT_FALSE(scales.isEmpty());
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_FALSE(view.canGoToPreviousPage());
    EXPECT_TRUE(view.canGoToNextPage());
    const QRectF first = view.pageRectInView(1), second = view.pageRectInView(2);
    // Halfway between the bottom of page 1 and the top of page 2, at the horizontal middle of page
    // 1, so only the vertical gap can make this point miss both pages.
    const QPoint gap(static_cast<int>(first.center().x()), static_cast<int>((first.bottom() + second.top()) / 2));
    EXPECT_EQ(view.pageAt(gap), -1);
    EXPECT_EQ(view.pageAt(QPoint(2, static_cast<int>(first.center().y()))), -1);  // beside the page
    EXPECT_EQ(view.pageAt(first.center().toPoint()), 1);
    view.goToPage(2);
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_EQ(view.pageAt(view.pageRectInView(2).center().toPoint()), 2);
    EXPECT_TRUE(view.canGoToPreviousPage());
    EXPECT_FALSE(view.canGoToNextPage());
    // Zoom stops at its limits.
    for (int i = 0; i < 40 && view.canZoomIn(); ++i) view.zoomIn();
    // The loop ends when canZoomIn() turns false or after 40 steps, so a limit that is never
    // reached fails this check instead of hanging the test. The loop for zooming out works the
    // same way.
    EXPECT_DOUBLE_EQ(view.scaleFactor(), ZirvoPDFView::kMaxScale);
    // Zooming by hand must switch off the automatic fitting to the window.
    EXPECT_FALSE(view.autoScales());
    for (int i = 0; i < 40 && view.canZoomOut(); ++i) view.zoomOut();
    EXPECT_DOUBLE_EQ(view.scaleFactor(), ZirvoPDFView::kMinScale);
    // A view without a document has to answer its queries too: the current page is 0, zooming is
    // off and no point belongs to a page.
    view.setDocument(nullptr, nullptr);
    EXPECT_EQ(view.currentPage(), 0);
    EXPECT_FALSE(view.canZoomIn());
    EXPECT_EQ(view.pageAt(QPoint(250, 200)), -1);
}

namespace {

// Reports success without opening anything, so a window under test cannot start a browser.
class NullOpener : public Opener {
public:
    bool openUrl(const QUrl&) override { return true; }
};

// Gives each test its own temporary folder, settings file, output folder and shown window, so that
// nothing saved by one test reaches the next. Tests add files through Open(), act on the window's
// own widgets and editor, and use Grab() to force a repaint and read the picture.
class PreviewWindowTest : public ::testing::Test {
protected:
    PreviewWindowTest() : m_settings(Settings(), QSettings::IniFormat) {
        m_out = QString::fromStdString(m_dir.path()) + "/out";
        QDir().mkpath(m_out);
        // The output folder has to be in the settings before the window is built from them; the
        // conversion tests look for their results there.
        m_settings.setValue("CustomizeOutputDir", m_out);
        m_window = std::make_unique<MainWindow>(m_settings, m_opener, m_picker);
        m_window->show();
    }
    QString Settings() const { return QString::fromStdString(m_dir.path()) + "/settings.ini"; }
    QString Path(const QString& name) const { return QString::fromStdString(m_dir.path()) + "/" + name; }
    // Adds a copy of the fixture, which becomes the shown file.
    void Open(const char* fixture, const QString& name) {
        // QFile::copy refuses to overwrite, so a file left by an earlier case under the same name
        // has to go first.
        QFile::remove(Path(name));
        // A failed assertion here only leaves this helper, not the calling test, so callers that
        // depend on the file check the page count or the grids themselves.
        ASSERT_TRUE(QFile::copy(Fixture(fixture), Path(name)));
        m_window->addFiles({Path(name)}, -1);
        QTest::qWait(1);
    }
    ZirvoPDFView& View() { return *m_window->m_pdfview; }
    QImage Grab() {
        // repaint() paints at once instead of waiting for the event loop, so anything wrong in the
        // paint code shows here even when the caller ignores the image.
        View().viewport()->repaint();
        return View().viewport()->grab().toImage();
    }

    // The order of the members matters. The folder comes first because the settings path is made
    // from it, and the window comes last so that it is destroyed before the settings, opener and
    // picker it was built with.
    TempDir m_dir;
    QSettings m_settings;
    QString m_out;
    NullOpener m_opener;
    FilePicker m_picker;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace

TEST_F(PreviewWindowTest, TurnedPageShowsTurnedAndNotBlank) {
    Open("preview/rotate90.pdf", "turned.pdf");
    ASSERT_EQ(View().pageCount(), 1);
    EXPECT_EQ(View().pageRotation(1), 90);
    const QRectF place = View().pageRectInView(1);
    EXPECT_GT(place.width(), place.height());
    const QImage shot = Grab();
    // The block at the content's top-left shows at the displayed page's top-right.
    EXPECT_TRUE(Dark(shot.pixelColor(static_cast<int>(place.right()) - 4, static_cast<int>(place.top()) + 4)));
    EXPECT_FALSE(Dark(shot.pixelColor(static_cast<int>(place.left()) + 4, static_cast<int>(place.top()) + 4)));
    // The quarter turn makes the block 100 points wide at the right end of a page now 792 points
    // wide, so the middle of the top edge lies well clear of it. A page painted dark all over
    // would fail here.
    EXPECT_FALSE(Dark(shot.pixelColor(static_cast<int>(place.center().x()), static_cast<int>(place.top()) + 4)));
}

TEST_F(PreviewWindowTest, PageFieldRevertsWhatNamesNoPageAndTheBarCentres) {
    Open("preview/two-pages.pdf", "two.pdf");
    MainWindow& w = *m_window;
    ASSERT_EQ(View().pageCount(), 2);
    EXPECT_EQ(w.m_tfCurrentPage->text(), "1");
    // Zero, a negative number, something that is no number, a number far past the end, and 3, the
    // first one past the last page. Each has to leave both the field and the view on page 1.
    for (const char* typed : {"0", "-3", "x", "99", "3"}) {
        w.m_tfCurrentPage->setText(typed);
        w.gotoPage();
        EXPECT_EQ(w.m_tfCurrentPage->text(), "1") << typed;
        EXPECT_EQ(View().currentPage(), 1) << typed;
    }
    w.m_tfCurrentPage->setText("2");
    w.gotoPage();
    EXPECT_EQ(View().currentPage(), 2);
    EXPECT_EQ(w.m_tfCurrentPage->text(), "2");
    EXPECT_TRUE(w.m_btnPrevPage->isEnabled());
    EXPECT_FALSE(w.m_btnNextPage->isEnabled());
    w.gotoPrevPage();
    EXPECT_EQ(w.m_tfCurrentPage->text(), "1");
    EXPECT_FALSE(w.m_btnPrevPage->isEnabled());

    // The bar follows the preview's size: preview at x 200, 400 wide; label
    // at x 300; total label at x 380, 40 wide.
    w.m_tfLabelPage->move(300, w.m_tfLabelPage->y());
    w.m_tfTotalPage->setGeometry(380, w.m_tfTotalPage->y(), 40, w.m_tfTotalPage->height());
    View().setGeometry(200, View().y(), 400, View().height());
    QTest::qWait(1);
    // The preview's centre is at 200 + 400 / 2 = 400. Label and total together span 300 to 420, so
    // 120 wide; centred they start at 400 - 60 = 340, and the total keeps its offset of 80 and
    // lands at 420.
    EXPECT_EQ(w.m_tfLabelPage->x(), 340);
    EXPECT_EQ(w.m_tfTotalPage->x(), 420);
    // The buttons sit at fixed distances from that centred span, 340 to 460: the next button 42 to
    // its left and the previous one 44 further, zoom in at its right end and zoom out 44 beyond.
    EXPECT_EQ(w.m_btnPrevPage->x(), 254);
    EXPECT_EQ(w.m_btnNextPage->x(), 298);
    EXPECT_EQ(w.m_btnZoomIn->x(), 460);
    EXPECT_EQ(w.m_btnZoomOut->x(), 504);
}

namespace {

// Blue has to stand out from the other channels as well as be bright, so white paper (255, 255,
// 255) and grey or black ink do not pass.
bool Blue(const QColor& c) { return c.blue() > 150 && c.blue() > c.red() + 60 && c.blue() > c.green() + 40; }

// Blue at p or a pixel beside it: at half scale the outline is one pixel wide.
bool BlueNear(const QImage& shot, const QPoint& p) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (Blue(shot.pixelColor(p + QPoint(dx, dy)))) return true;
    return false;
}

}  // namespace

TEST_F(PreviewWindowTest, GridOutlinesAreBlueWhereTheMapsPutThem) {
    // Upright, a detected table, shown as it is and turned by the rotate
    // tool; on a page of own rotation 90 a grid drawn with the mouse
    // (ruling-line detection finds no table on turned pages).
    const struct {
        const char* fixture;
        int r;
        bool detect;
        bool turnRight;
    } cases[] = {{"tables/ruled-3x3.pdf", 0, true, false},
                 {"tables/ruled-3x3.pdf", 0, true, true},
                 {"preview/ruled-rotate90.pdf", 90, false, false}};
    for (const auto& c : cases) {
        // Gives table0.pdf, table0t.pdf and table90.pdf, so no case reuses the file of another.
        Open(c.fixture, QString("table%1%2.pdf").arg(c.r).arg(c.turnRight ? "t" : ""));
        MainWindow& w = *m_window;
        ASSERT_EQ(w.m_preview->ownRotation(1), c.r) << c.fixture;
        View().setScaleFactor(0.5);
        if (c.detect) {
            QTest::mouseClick(w.m_preview->tool(preview::Tool::Detect), Qt::LeftButton);
            if (c.turnRight) {
                QTest::mouseClick(w.m_preview->tool(preview::Tool::RotateRight), Qt::LeftButton);
                // pageRotation() is the turn shown and ownRotation() the one the file carries; the
                // tool changes only the first. Engine coordinates follow the own rotation, which
                // is why the maps below still take ownRotation() after the turn.
                ASSERT_EQ(w.m_preview->pageRotation(1), 90) << c.fixture;
                // Set again after the turn so that the picture is taken at half scale in this case
                // too.
                View().setScaleFactor(0.5);
            }
        } else {
            QTest::mousePress(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 100, 100, 1));
            QTest::mouseMove(View().viewport(), ViewAt(w, 200, 200, 1));
            QTest::mouseMove(View().viewport(), ViewAt(w, 300, 250, 1));
            QTest::mouseRelease(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 300, 250, 1));
        }
        const std::list<nsPDFData::CGrid*> grids = w.m_preview->grids();
        ASSERT_EQ(grids.size(), 1u) << c.fixture;
        const nsPDFData::CGrid* g = grids.front();
        ASSERT_EQ(g->m_gridType, 1);
        if (c.detect) {
            ASSERT_NE(g->m_pLogicTable, nullptr);
            // The table's rule in user space is x 72..522, y 620..692.
            const preview::PageRect onPage =
                preview::engineRectToPage(g->m_layout, View().pageBox(1), w.m_preview->ownRotation(1));
            // Engine space has y running down from the top and page space up from the bottom. The
            // rows at engine y 100 to 172 on a page 792 high therefore land at 792 - 172 = 620 to
            // 792 - 100 = 692.
            EXPECT_NEAR(onPage.x, 72, 3) << c.fixture;
            EXPECT_NEAR(onPage.y, 620, 3) << c.fixture;
            EXPECT_NEAR(onPage.x + onPage.w, 522, 3) << c.fixture;
            EXPECT_NEAR(onPage.y + onPage.h, 692, 3) << c.fixture;
        } else {
            // The drag's corners, within a pixel at half scale.
            EXPECT_NEAR(g->m_layout.pos.x, 100, 2.5);
            EXPECT_NEAR(g->m_layout.pos.y, 100, 2.5);
            // A pixel is two points at this scale and ViewAt rounds to a whole pixel, so each end
            // of the drag may be one point off and a side two. The sides aimed at are 300 - 100 =
            // 200 and 250 - 100 = 150.
            EXPECT_NEAR(g->m_layout.siz.sx, 200, 2.5);
            EXPECT_NEAR(g->m_layout.siz.sy, 150, 2.5);
        }
        const QImage shot = Grab();
        // Setting PREVIEW_SHOT in the environment keeps the picture of each case for looking at;
        // no check depends on it.
        if (std::getenv("PREVIEW_SHOT")) shot.save(QString("/tmp/shot%1%2.png").arg(c.r).arg(c.turnRight ? "t" : ""));
        const float x = g->m_layout.pos.x, y = g->m_layout.pos.y, sx = g->m_layout.siz.sx, sy = g->m_layout.siz.sy;
        // Off the handles, which sit at the corners and the edges' middles.
        const QPoint edges[] = {ViewAt(w, x + sx / 3, y, 1), ViewAt(w, x, y + sy / 4, 1),
                                ViewAt(w, x + sx, y + sy / 4, 1), ViewAt(w, x + sx / 3, y + sy, 1)};
        for (const QPoint& p : edges)
            EXPECT_TRUE(BlueNear(shot, p)) << c.fixture << " " << p.x() << "," << p.y();
        // Well outside the grid nothing is blue.
        EXPECT_FALSE(BlueNear(shot, ViewAt(w, x - 30, y - 30, 1))) << c.fixture;
        // Removing the file takes its grids with it, so g must not be used after this.
        w.clickClear();
    }
}

TEST_F(PreviewWindowTest, BackspaceDeletesTheSelectedGridAndNothingDrawsItAgain) {
    Open("tables/ruled-3x3.pdf", "ruled.pdf");
    MainWindow& w = *m_window;
    View().setScaleFactor(0.5);
    w.m_preview->clickDetectTable();
    ASSERT_EQ(w.m_preview->grids().size(), 1u);
    // A press inside the grid selects it and starts a cell selection there.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 150, 112, 1));
    // The click at (150, 112) falls in the first cell, between the columns at 72 and 222 and the
    // rows at 100 and 124, away from the lines.
    ASSERT_NE(w.m_preview->editor().selectedGrid(), nullptr);
    EXPECT_TRUE(w.m_preview->tool(preview::Tool::Delete)->isEnabled());
    QTest::keyClick(&View(), Qt::Key_Backspace);
    EXPECT_TRUE(w.m_preview->grids().empty());
    EXPECT_EQ(w.m_preview->editor().selectedGrid(), nullptr);
    // The editor holds the hovered grid and the cell selection apart from the selected grid. Each
    // of them has to be dropped with the deleted grid, or a later paint or mouse move would use a
    // pointer to it.
    EXPECT_EQ(w.m_preview->editor().hoveredGrid(), nullptr);
    EXPECT_EQ(w.m_preview->editor().selection().m_pGrid, nullptr);
    Grab();  // the sanitizers catch a freed grid drawn
    // The Delete key, from wherever the click put the keyboard's focus.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The focus starts on the file table, so the Delete key below is sent to whatever widget holds
    // it after the click. Qt reports a focus widget only while the window is active, hence the
    // wait above.
    w.m_tableview->setFocus();
    w.m_preview->clickDetectTable();
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 150, 112, 1));
    ASSERT_NE(w.m_preview->editor().selectedGrid(), nullptr);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(w.m_preview->grids().empty());
}

TEST_F(PreviewWindowTest, EveryEditIsRefusedDuringABatch) {
    // Static so that the lambda below can use it without a capture, and atomic because the test
    // sets it while the conversion polls it. The assignment that follows resets it when the test
    // is repeated in one process.
    static std::atomic<bool> release{false};
    release = false;
    // Replaces the window from the fixture with one whose conversion step waits for the flag,
    // which keeps the batch running for as long as the checks need. Files must be opened after
    // this, since the first window is destroyed here.
    m_window = std::make_unique<MainWindow>(
        m_settings, m_opener, m_picker, [](ConvertModule::TargetObj&, ConvertModule*) {
            while (!release) QThread::msleep(5);
            return ConvertModule::crtConverted;
        });
    m_window->show();
    Open("tables/ruled-3x3.pdf", "held.pdf");
    MainWindow& w = *m_window;
    View().setScaleFactor(0.5);
    w.m_preview->clickDetectTable();
    ASSERT_EQ(w.m_preview->grids().size(), 1u);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 150, 112, 1));
    ASSERT_NE(w.m_preview->editor().selectedGrid(), nullptr);
    // Taken after the selection is made and before the batch starts, so any change of a grid while
    // converting shows up in the comparison.
    const std::string before = GridSnapshot(w.m_preview->grids());
    QTest::mouseClick(w.m_btnConvert, Qt::LeftButton);
    ASSERT_TRUE(w.isConverting());
    for (preview::Tool t : {preview::Tool::Detect, preview::Tool::DrawTable, preview::Tool::Delete,
                            preview::Tool::DeleteLine, preview::Tool::Merge, preview::Tool::Split})
        EXPECT_FALSE(w.m_preview->tool(t)->isEnabled()) << static_cast<int>(t);
    EXPECT_EQ(w.m_preview->editor().selectedGrid(), nullptr);
    // Tools called directly, a new grid dragged, a line press in mode 5,
    // Backspace: nothing changes.
    w.m_preview->clickDetectTable();
    w.m_preview->clickClearGrid();
    w.m_preview->clickRotateLeft();
    w.m_preview->clickDrawMode(5);
    // (222, 136) lies on the column line at x 222, halfway between two rows. Had mode 5 been
    // accepted, this click would delete that line.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 222, 136, 1));
    // The drag covers 180 x 200 points on an empty part of the page, far over the ten-point
    // minimum, so only the running batch can be what stops a new grid.
    QTest::mousePress(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 20, 300, 1));
    QTest::mouseMove(View().viewport(), ViewAt(w, 200, 500, 1));
    QTest::mouseRelease(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 200, 500, 1));
    QTest::keyClick(&View(), Qt::Key_Backspace);
    EXPECT_EQ(GridSnapshot(w.m_preview->grids()), before);
    EXPECT_EQ(View().pageRotation(1), 0);
    // The call to clickDrawMode(5) has to be refused as well, leaving the editor in the mode it
    // had before.
    EXPECT_EQ(w.m_preview->editor().mode(), 1);
    // Only this flag ends the held conversion, so it has to be set before waiting. The wait has a
    // deadline, so a batch that never finishes fails the test rather than blocking it.
    release = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (w.isConverting() && std::chrono::steady_clock::now() < until) QTest::qWait(10);
    ASSERT_FALSE(w.isConverting());
    EXPECT_TRUE(w.m_preview->tool(preview::Tool::Detect)->isEnabled());
    // The file goes with its grids.
    w.clickClear();
    Grab();
}

namespace {
// Where the vertical or horizontal lines of a grid lie, in engine space.
std::vector<float> LinePlaces(const std::list<nsPDFData::CLineObject*>& lines, bool vertical) {
    std::vector<float> at;
    for (const nsPDFData::CLineObject* l : lines)
        at.push_back(vertical ? l->m_tableLine.m_layout.pos.x : l->m_tableLine.m_layout.pos.y);
    return at;
}

// Moves to the start before pressing and passes the halfway point before the end, so the editor
// gets hover and drag events as it would from a real mouse, not just a press and a release.
void Drag(QWidget* viewport, QPoint from, QPoint to) {
    QTest::mouseMove(viewport, from);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}
}  // namespace

TEST_F(PreviewWindowTest, DraggedGridsUnderTenPointsASideAreDropped) {
    // At scale 1/0.99 ten pixels are 9.9 points; at scale 1 ten are 10.
    const struct {
        double scale;
        int dx, dy;
        bool kept;
    } cases[] = {
        {1 / 0.99, 10, 202, false},  // 9.9 x 200
        {1 / 0.99, 202, 10, false},  // 200 x 9.9
        {1.0, 10, 10, true},         // 10 x 10
        {1.0, 200, 40, true},
    };
    Open("preview/borderless.pdf", "blank.pdf");
    MainWindow& w = *m_window;
    // With tips on, an edit can open a dialog over the window, as the tip test further down shows.
    // That would get in the way of the next gesture.
    w.m_preview->editor().setShowModifyTips(false);
    for (const auto& c : cases) {
        View().setScaleFactor(c.scale);
        View().goToPage(1);
        // An empty stretch left of the words, near the page's top.
        const QPoint from = ViewAt(w, 20, 20, 1), to = from + QPoint(c.dx, c.dy);
        ASSERT_TRUE(View().viewport()->rect().contains(to)) << c.dx << "x" << c.dy;
        const preview::PagePoint a = View().viewToPage(from, 1), b = View().viewToPage(to, 1);
        // Checks the case itself: the pixels are mapped back to points and the shorter side is
        // compared with ten. The slack of 1e-4 keeps a side of exactly ten from failing through
        // rounding.
        EXPECT_EQ(std::min(std::abs(b.x - a.x), std::abs(b.y - a.y)) >= 10 - 1e-4, c.kept) << c.dx << "x" << c.dy;
        Drag(View().viewport(), from, to);
        const std::list<nsPDFData::CGrid*> grids = w.m_preview->grids();
        ASSERT_EQ(grids.size(), c.kept ? 1u : 0u) << c.dx << "x" << c.dy;
        if (c.kept) {
            EXPECT_NEAR(grids.front()->m_layout.siz.sx, c.dx / c.scale, 1e-3);
            EXPECT_NEAR(grids.front()->m_layout.siz.sy, c.dy / c.scale, 1e-3);
            // The next case counts grids from zero, so a grid that was kept has to go first.
            w.m_preview->clickClearGrid();
        }
        Grab();
    }
}

TEST_F(PreviewWindowTest, InteriorLineReleasedOverTheNextPageStaysInItsGrid) {
    // Each page's table: columns at x 100, 200, 300, 400; rows 100..220 on
    // page 1, 300..420 on page 2. The line at 200 is dragged onto page 2;
    // past a border it stops on that border of its own grid.
    enum Place { Free, LeftBorder, RightBorder };
    const struct {
        // The line starts at 200 between neighbours at 100 and 300. A release at 250 stays between
        // them and is taken as it is, while 500 and 20 lie outside the grid's 100..400 and stop at
        // 400 and 100.
        float releaseX;
        Place place;
    } cases[] = {{250, Free}, {500, RightBorder}, {20, LeftBorder}};
    for (const auto& c : cases) {
        Open("preview/two-pages.pdf", "two.pdf");
        MainWindow& w = *m_window;
        w.m_preview->editor().setShowModifyTips(false);
        View().setScaleFactor(0.3);
        w.m_preview->clickDetectTable();
        ASSERT_EQ(w.m_preview->grids().size(), 1u);
        const nsPDFData::CGrid* g = w.m_preview->grids().front();
        ASSERT_EQ(g->m_pageNum, 1);
        const std::vector<float> before = LinePlaces(g->m_lstVertLines, true);
        ASSERT_EQ(before.size(), 4u);
        ASSERT_NEAR(before[1], 200, 1.5);
        // A point above the table of page 2, so the release is over another page but not over
        // another grid.
        const QPoint over2 = ViewAt(w, c.releaseX, 50, 2);
        ASSERT_EQ(View().pageAt(over2), 2);
        Drag(View().viewport(), ViewAt(w, 200, 160, 1), over2);
        ASSERT_EQ(w.m_preview->grids().size(), 1u) << c.releaseX;
        const std::vector<float> xs = LinePlaces(g->m_lstVertLines, true);
        ASSERT_FALSE(xs.empty());
        EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << c.releaseX;
        EXPECT_EQ(xs.front(), before.front()) << c.releaseX;
        EXPECT_EQ(xs.back(), before.back()) << c.releaseX;
        // At scale 0.3 a pixel is 3.3 points; a clamped line lies exactly on its border.
        const float target = c.place == LeftBorder ? before.front() : c.place == RightBorder ? before.back() : c.releaseX;
        const float tolerance = c.place == Free ? 3.4f : 0.0f;
        bool moved = false, stayed = false;
        // Only the interior lines are searched for one still at the old place, the first and last
        // being the borders. The search for the target below includes the borders, because a
        // clamped line ends up exactly on one.
        for (size_t i = 1; i + 1 < xs.size(); ++i) stayed = stayed || std::abs(xs[i] - before[1]) < 1;
        for (float x : xs) moved = moved || std::abs(x - target) <= tolerance;
        EXPECT_TRUE(moved) << c.releaseX;
        EXPECT_FALSE(stayed) << c.releaseX;
        Grab();
        w.clickClear();
    }
}

TEST_F(PreviewWindowTest, ModeFiveClickDeletesTheLineUnderIt) {
    // ruled-3x3: columns at x 72, 222, 372, 522; rows at y 100, 124, 148, 172.
    const struct {
        // Each point lies on one line and about midway between the two nearest lines of the other
        // direction, so only one line is in reach: (222, 136) is on the column at 222, between the
        // rows at 124 and 148.
        float x, y;
        bool vertical;
        float gone;
    } cases[] = {{222, 136, true, 222}, {300, 124, false, 124}, {150, 148, false, 148}};
    Open("tables/ruled-3x3.pdf", "ruled.pdf");
    MainWindow& w = *m_window;
    w.m_preview->editor().setShowModifyTips(false);
    View().setScaleFactor(0.5);
    for (const auto& c : cases) {
        w.m_preview->clickClearGrid();
        w.m_preview->clickDetectTable();
        ASSERT_EQ(w.m_preview->grids().size(), 1u);
        const nsPDFData::CGrid* g = w.m_preview->grids().front();
        // Remembers the lines running the other way, horizontal ones when a vertical line is
        // deleted. The flag is negated along with the choice of list so that the matching
        // coordinate is read.
        const std::vector<float> across = LinePlaces(c.vertical ? g->m_lstHoriLines : g->m_lstVertLines, !c.vertical);
        w.m_preview->clickDrawMode(5);
        QTest::mouseMove(View().viewport(), ViewAt(w, c.x, c.y, 1));
        QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, c.x, c.y, 1));
        for (float at : LinePlaces(c.vertical ? g->m_lstVertLines : g->m_lstHoriLines, c.vertical))
            EXPECT_GT(std::abs(at - c.gone), 3) << c.gone;
        // The other direction's lines stay.
        EXPECT_EQ(LinePlaces(c.vertical ? g->m_lstHoriLines : g->m_lstVertLines, !c.vertical), across) << c.gone;
        // Back to mode 1, so the next case clears and detects in the normal mode and not in the
        // deleting one.
        w.m_preview->clickDrawMode(1);
        Grab();
    }
}

TEST_F(PreviewWindowTest, MergeAndSplitFollowTheCellSelection) {
    Open("tables/ruled-3x3.pdf", "cells.pdf");
    MainWindow& w = *m_window;
    w.m_preview->editor().setShowModifyTips(false);
    View().setScaleFactor(0.5);
    w.m_preview->clickDetectTable();
    ASSERT_EQ(w.m_preview->grids().size(), 1u);
    ImageButton* merge = w.m_preview->tool(preview::Tool::Merge);
    ImageButton* split = w.m_preview->tool(preview::Tool::Split);
    EXPECT_FALSE(merge->isEnabled());
    EXPECT_FALSE(split->isEnabled());
    // The cases run in order on one grid and build on each other: the third merges the cells that
    // the second only selected, and the last two need that merged cell to exist.
    const struct {
        // x 150, 300 and 450 fall in the first, second and third column, and y 112, 136 and 160 in
        // the first, second and third row. The drag to (450, 160) therefore covers all nine cells.
        float x0, y0, x1, y1;  // drag in engine space; a click when equal
        bool mergeFirst;       // merge the selection before checking
        bool canMerge, canSplit;
    } cases[] = {
        {150, 112, 150, 112, false, false, false},  // one plain cell
        {150, 112, 300, 136, false, true, false},   // 2 x 2 cells
        {150, 112, 300, 136, true, false, true},    // merged: the merged cell stays selected
        {150, 112, 150, 112, false, false, true},   // the merged cell
        {150, 112, 450, 160, false, true, true},    // the merged cell and more
    };
    for (const auto& c : cases) {
        const QPoint from = ViewAt(w, c.x0, c.y0, 1), to = ViewAt(w, c.x1, c.y1, 1);
        if (from == to)
            QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, from);
        else
            Drag(View().viewport(), from, to);
        // The merge goes through the real button, which does nothing while disabled, so this also
        // needs the selection just made to have enabled it.
        if (c.mergeFirst) QTest::mouseClick(merge, Qt::LeftButton);
        EXPECT_EQ(merge->isEnabled(), c.canMerge) << c.x1 << "," << c.y1 << " " << c.mergeFirst;
        EXPECT_EQ(split->isEnabled(), c.canSplit) << c.x1 << "," << c.y1 << " " << c.mergeFirst;
    }
    // The selection still covers the merged cell from the last case. Splitting it leaves no merged
    // cell to split, so the button has to go off.
    QTest::mouseClick(split, Qt::LeftButton);
    EXPECT_FALSE(split->isEnabled());
    Grab();
}

namespace {
// Runs the event loop briefly so that an alert about to open can appear, then returns the first
// visible one or null. Closed alerts may still be children of the window, hence the check for
// visibility.
AlertDialog* OpenAlert(QWidget* window) {
    QTest::qWait(1);
    for (AlertDialog* alert : window->findChildren<AlertDialog*>())
        if (alert->isVisible()) return alert;
    return nullptr;
}
}  // namespace

TEST_F(PreviewWindowTest, TipThenWarningSwitchesDetectionAndDonotShowAgainLasts) {
    Open("tables/ruled-3x3.pdf", "tips.pdf");
    MainWindow& w = *m_window;
    View().setScaleFactor(0.5);
    w.m_preview->clickDetectTable();
    ASSERT_EQ(w.m_preview->grids().size(), 1u);
    // Excel from text positions: table-grid edits do not count.
    PDFFileInfo* record = w.selectedRecord();
    record->setDestType(3);
    // This is a copy, so changing it does nothing to the record until setExcelOption() writes it
    // back.
    nsPDFData::ExcelConvertOption option = record->excelOption();
    option.m_detectMethod = 2;
    record->setExcelOption(option);
    w.setItemInfo(record);
    w.m_preview->clickDrawMode(3);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 300, 136, 1));
    AlertDialog* tip = OpenAlert(&w);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->informativeText().toStdString(), localizedString("csModifyTips"));
    // Accepting the tip leads on to the warning, and accepting the warning switches the detection
    // method from 2 to 1, in the record as well as in the saved settings.
    tip->done(1);
    AlertDialog* warning = OpenAlert(&w);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->informativeText().toStdString(), localizedString("csCannotModifyTableGrid"));
    warning->done(1);
    QTest::qWait(1);
    EXPECT_EQ(record->excelOption().m_detectMethod, 1);
    // A new QSettings on the same file stands for what a later start would read, so this checks
    // that the choice was stored and not just kept in the window.
    EXPECT_EQ(QSettings(Settings(), QSettings::IniFormat).value("Detect Method").toInt(), 1);
    // Edits count now: the tip alone, whose other button stops tips for good.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 300, 160, 1));
    tip = OpenAlert(&w);
    ASSERT_NE(tip, nullptr);
    tip->done(0);
    EXPECT_EQ(OpenAlert(&w), nullptr);
    // The default is true, so a missing entry would fail here: the choice has to have been written
    // as false.
    EXPECT_FALSE(QSettings(Settings(), QSettings::IniFormat).value("Show Modify Tips", true).toBool());
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 300, 112, 1));
    EXPECT_EQ(OpenAlert(&w), nullptr);
}

namespace {
// The converted document's main part.
std::string DocumentXml(const QString& docx) {
    QProcess unzip;
    unzip.start("unzip", {"-p", docx, "word/document.xml"});
    unzip.waitForFinished(60000);
    return unzip.readAllStandardOutput().toStdString();
}

// The texts of each cell of each row of the document's tables.
std::vector<std::vector<std::string>> TableCells(const std::string& xml) {
    std::vector<std::vector<std::string>> rows;
    size_t at = 0;
    while ((at = xml.find("<w:tr", at)) != std::string::npos) {
        const size_t end = xml.find("</w:tr>", at);
        const std::string row = xml.substr(at, end - at);
        std::vector<std::string> cells;
        size_t c = 0;
        while ((c = row.find("<w:tc>", c)) != std::string::npos) {
            const size_t cend = row.find("</w:tc>", c);
            std::string text;
            // The search text "<w:t" also finds tags such as "<w:tc>" and "<w:tab", which the
            // comparison below skips. When nothing more is found, npos is larger than cend and
            // ends the loop.
            for (size_t t = row.find("<w:t", c); t < cend; t = row.find("<w:t", t + 1)) {
                const size_t open = row.find('>', t);
                // Accepts only the text element itself, either bare as "<w:t>" or followed by a
                // space and attributes.
                if (row.compare(t, 5, "<w:t>") != 0 && row.compare(t, 5, "<w:t ") != 0) continue;
                text += row.substr(open + 1, row.find("</w:t>", open) - open - 1);
            }
            cells.push_back(text);
            c = cend;
        }
        rows.push_back(cells);
        // Going on from the end of the row also passes over tags inside it that begin with
        // "<w:tr", such as row properties, which would otherwise count as further rows.
        at = end;
    }
    return rows;
}
}  // namespace

TEST_F(PreviewWindowTest, DrawnGridMakesTheConversionATableWithEachWordInItsCell) {
    Open("preview/borderless.pdf", "borderless.pdf");
    MainWindow& w = *m_window;
    auto convert = [&](const QString& name) {
        QTest::mouseClick(w.m_btnConvert, Qt::LeftButton);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (w.isConverting() && std::chrono::steady_clock::now() < until) QTest::qWait(10);
        return DocumentXml(m_out + "/" + name);
    };
    // Converted first without a grid as a baseline: the words are there but no table is, so the
    // table found later must come from the drawn grid.
    const std::string plain = convert("borderless.docx");
    ASSERT_NE(plain.find("Alpha"), std::string::npos);
    EXPECT_EQ(plain.find("<w:tbl>"), std::string::npos);

    View().setScaleFactor(0.5);
    QTest::mousePress(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 90, 90, 1));
    QTest::mouseMove(View().viewport(), ViewAt(w, 200, 150, 1));
    QTest::mouseMove(View().viewport(), ViewAt(w, 400, 200, 1));
    QTest::mouseRelease(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 400, 200, 1));
    ASSERT_EQ(w.m_preview->grids().size(), 1u);
    // The grid's lattice is inferred from the words inside it: three rows,
    // and a column line between the two columns of words already.
    const std::string before = GridSnapshot(w.m_preview->grids());
    // The first result is still in the output folder, so the second conversion of the same file is
    // expected under a numbered name.
    const std::string table = convert("borderless(1).docx");
    // The driver only read the grids.
    EXPECT_EQ(GridSnapshot(w.m_preview->grids()), before);
    const std::vector<std::vector<std::string>> expected = {{"Alpha", "Beta"}, {"Gamma", "Delta"}, {"Epsilon", "Zeta"}};
    EXPECT_EQ(TableCells(table), expected) << table.substr(0, 4000);
    w.clickClear();
}

TEST_F(PreviewWindowTest, DetectedGridWithAColumnLineDeletedConvertsToTwoColumns) {
    Open("tables/ruled-3x3.pdf", "ruled.pdf");
    MainWindow& w = *m_window;
    w.m_preview->editor().setShowModifyTips(false);
    View().setScaleFactor(0.5);
    w.m_preview->clickDetectTable();
    ASSERT_EQ(w.m_preview->grids().size(), 1u);
    // Columns at x 72, 222, 372, 522; rows at y 100, 124, 148, 172.
    w.m_preview->clickDrawMode(5);
    QTest::mouseMove(View().viewport(), ViewAt(w, 222, 136, 1));
    QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, ViewAt(w, 222, 136, 1));
    const nsPDFData::CGrid* g = w.m_preview->grids().front();
    // Detection finds four column lines and the click removes one. The two columns left run from
    // 72 to 372 and from 372 to 522.
    ASSERT_EQ(g->m_lstVertLines.size(), 3u);
    for (const nsPDFData::CLineObject* l : g->m_lstVertLines)
        EXPECT_GT(std::abs(l->m_tableLine.m_layout.pos.x - 222), 5) << l->m_tableLine.m_layout.pos.x;
    QTest::mouseClick(w.m_btnConvert, Qt::LeftButton);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (w.isConverting() && std::chrono::steady_clock::now() < until) QTest::qWait(10);
    const std::string xml = DocumentXml(m_out + "/ruled.docx");
    // The first and last match are the same when there is one table, but also when there is none,
    // since both are then npos. The row count below rules out the second case.
    ASSERT_EQ(xml.find("<w:tbl>"), xml.rfind("<w:tbl>")) << "one table";
    const std::vector<std::vector<std::string>> rows = TableCells(xml);
    ASSERT_EQ(rows.size(), 3u) << xml.substr(0, 4000);
    const char* first[] = {"Item", "Apples", "Pears"};
    const char* second[] = {"Qty", "3", "5"};
    const char* third[] = {"Price", "1.20", "2.40"};
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 2u) << r;
        // The first two columns' words share the widened cell, in order.
        const std::string& left = rows[r][0];
        EXPECT_LT(left.find(first[r]), left.find(second[r])) << left;
        // Needed beside the order check: a missing second word gives npos, which is larger than
        // any position and would pass the comparison above.
        EXPECT_NE(left.find(second[r]), std::string::npos) << left;
        EXPECT_EQ(rows[r][1], third[r]);
    }
    w.clickClear();
}

int main(int argc, char** argv) {
    // Declared before the application object, so the folder that serves as home outlives it.
    // Settings and cached files written by Qt then land there and not in the user's own home.
    TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value already in the environment wins, so the tests can also be run on a real
    // display.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    // Widgets need this object, so it is built before any test runs and lives until they have all
    // finished.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
