// The window's look, for scripts/app-screenshots.sh: the real main window
// with three dropped files (one locked), then in the middle of a batch, then
// the preview of the table file with its detected grid selected and a cell
// selection, then that page turned by the rotate tool. At
// each picture it prints "shot <name>" and waits for a line on its input,
// while the script takes the screenshot.

#include <QApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <clocale>
#include <iostream>
#include <string>

#include "App/Window/AppDelegate.h"
#include "tests/App/PreviewPoint.h"
#include "Common/CommonFunction.h"

namespace {

std::atomic<bool> g_release{false};

// Converts the first file at once and holds the next until the end.
ConvertModule::EConvertRetType HeldJob(ConvertModule::TargetObj& job, ConvertModule* module) {
    for (int step = 1; step <= 4; ++step) {
        module->fileConvertedInfo(job.filePathName, ConvertModule::crtProgress, step / 10.0f, job.index);
        QThread::msleep(20);
    }
    while (job.index > 1 && !g_release && !module->isCancelRequested()) QThread::msleep(10);
    if (module->isCancelRequested()) {
        module->clearQueue();
        ConvertModule::removeJobOutput(job);
        return ConvertModule::crtCancelled;
    }
    textfileFromString(job.destFilePathName, L"look\n");
    return ConvertModule::crtConverted;
}

void Shot(const char* name) {
    QTest::qWait(800);
    std::cout << "shot " << name << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 4) {
        std::cerr << "usage: folvane-look PLAIN.pdf LOCKED.pdf TABLE.pdf\n";
        return 2;
    }
    QSettings settings("Folvane", "folvane");
    Opener opener;
    FilePicker picker;
    FolvaneAppDelegate delegate(settings, opener, picker, &HeldJob);
    delegate.applicationDidFinishLaunching();
    MainWindow* window = delegate.window();
    window->move(0, 0);
    const QStringList files = {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               QString::fromLocal8Bit(argv[3])};
    if (!window->acceptDrop(files, -1)) return 1;
    window->selectRow(1);  // the locked one: its overlay shows
    Shot("main-window");
    window->selectRow(0);
    window->clickConvert();
    QTest::qWait(300);
    Shot("converting");
    g_release = true;
    window->clickConvert();  // cancel
    for (int i = 0; i < 100 && window->isConverting(); ++i) QTest::qWait(20);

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
    Shot("preview-grid");
    window->m_preview->clickRotateRight();
    Shot("preview-rotated");
    window->close();
    return 0;
}
