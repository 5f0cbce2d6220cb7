// The window's look, for scripts/app-screenshots.sh: the real main window
// with three dropped files (one locked), then in the middle of a batch, then
// after a batch through the real converter in which a file that was damaged
// after it was added failed (its row's tip and the status line give the
// converter's reason), then the preview of the table file with its detected
// grid selected and a cell selection, the grid-edit notice, that page turned
// by the rotate tool, the same window at 1600 x 1000, and the About window.
// At each picture it prints "shot <name> <W>x<H>+<X>+<Y>" (the window's
// place on the screen) and waits for a line on its input, while the script
// takes the screenshot.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolTip>
#include <atomic>
#include <clocale>
#include <iostream>
#include <string>

#include "App/Window/AppDelegate.h"
#include "tests/App/PreviewPoint.h"
#include "Common/CommonFunction.h"

namespace {

std::atomic<bool> g_real{false};

// Holds every file after the first until the batch is cancelled; once
// g_real is set, runs the real conversion.
ConvertModule::EConvertRetType HeldJob(ConvertModule::TargetObj& job, ConvertModule* module) {
    if (g_real) return ConvertModule::Convert(job, module);
    for (int step = 1; step <= 4; ++step) {
        module->fileConvertedInfo(job.filePathName, ConvertModule::crtProgress, step / 10.0f, job.index);
        QThread::msleep(20);
    }
    while (job.index > 1 && !module->isCancelRequested()) QThread::msleep(10);
    if (module->isCancelRequested()) {
        module->clearQueue();
        ConvertModule::removeJobOutput(job);
        return ConvertModule::crtCancelled;
    }
    textfileFromString(job.destFilePathName, L"look\n");
    return ConvertModule::crtConverted;
}

void Shot(const char* name, const QWidget& window) {
    QTest::qWait(800);
    const QRect r = window.frameGeometry();
    std::cout << "shot " << name << " " << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y()
              << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

bool WaitIdle(MainWindow& window) {
    for (int i = 0; i < 3000 && window.isConverting(); ++i) QTest::qWait(20);
    return !window.isConverting();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 5) {
        std::cerr << "usage: folvane-look PLAIN.pdf LOCKED.pdf TABLE.pdf DAMAGED.pdf\n";
        return 2;
    }
    QSettings settings("Folvane", "folvane");
    Opener opener;
    FilePicker picker;
    FolvaneAppDelegate delegate(settings, opener, picker, &HeldJob);
    delegate.applicationDidFinishLaunching();
    MainWindow* window = delegate.window();
    window->move(0, 0);
    QTemporaryDir work;
    const QString broken = work.path() + "/report.pdf";
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), broken)) return 1;
    const QStringList files = {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               QString::fromLocal8Bit(argv[3])};
    if (!window->acceptDrop(files, -1)) return 1;
    window->selectRow(1);  // the locked one: its overlay shows
    Shot("main-window", *window);
    window->selectRow(0);
    window->clickConvert();
    QTest::qWait(300);
    Shot("converting", *window);
    window->clickConvert();  // cancel: the held file says so
    if (!WaitIdle(*window)) return 1;

    // A file that was readable when it was added and is damaged by the time
    // the converter opens it.
    if (!window->acceptDrop({broken}, -1)) return 1;
    QFile::remove(broken);
    if (!QFile::copy(QString::fromLocal8Bit(argv[4]), broken)) return 1;
    g_real = true;
    window->clickConvert();
    if (!WaitIdle(*window)) return 1;
    window->selectRow(3);
    const QRect cell = window->m_tableview->visualRect(window->m_model->index(3, 3));
    QTest::qWait(100);
    QToolTip::showText(window->m_tableview->viewport()->mapToGlobal(cell.center()),
                       window->m_model->data(window->m_model->index(3, 3), Qt::ToolTipRole).toString(),
                       window->m_tableview);
    Shot("failed-row", *window);
    QToolTip::hideText();

    window->selectRow(2);
    QTest::qWait(100);
    ZirvoPDFView& view = *window->m_pdfview;
    view.setScaleFactor(0.75);
    window->m_preview->clickDetectTable();
    if (window->m_preview->grids().size() != 1) return 1;
    // The table's top-left cell to the middle of its second row: the grid
    // gets selected and shows its handles.
    QWidget* viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, ViewAt(*window, 150, 112, 1));
    QTest::mouseMove(viewport, ViewAt(*window, 250, 125, 1));
    QTest::mouseMove(viewport, ViewAt(*window, 300, 136, 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, ViewAt(*window, 300, 136, 1));
    if (!window->m_preview->editor().selectedGrid()) return 1;
    Shot("preview-grid", *window);
    // The notice after a line of the grid was moved, added or removed.
    window->m_preview->showModifyTips(false);
    Shot("grid-notice", *window);
    for (AlertDialog* alert : window->findChildren<AlertDialog*>()) alert->done(1);
    window->m_preview->clickRotateRight();
    Shot("preview-rotated", *window);
    window->m_preview->clickRotateLeft();

    window->resize(1600, 1000);
    Shot("main-window-large", *window);
    window->resize(window->minimumSizeHint());
    QTest::qWait(100);
    delegate.showAbout();
    Shot("about", *window);
    window->close();
    return 0;
}
