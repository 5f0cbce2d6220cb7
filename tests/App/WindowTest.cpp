// The window driven offscreen: launches, drops, locks and passwords, the
// page-range alert, option sheets, and batches through the real driver.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include "tests/Support/TempDir.h"
#include "App/Core/DestinationName.h"
#include "App/Core/OutputTypes.h"
#include "App/Core/Texts.h"
#include "App/Window/AppDelegate.h"
#include "App/Window/MainWindow.h"
#include "Common/CommonFunction.h"

namespace {

// The folder is fixed when the test is compiled, so the fixtures are found whatever the working
// directory.
QString Fixture(const char* path) { return QString(FOLVANE_FIXTURES_DIR) + "/" + path; }

// Keeps each address even when it answers that nothing could open it, so a test can count the
// failed tries along with the good ones.
class RecordingOpener : public Opener {
public:
    bool openUrl(const QUrl& url) override {
        opened << url;
        return !failing;
    }
    bool failing = false;  // no program opens anything
    QList<QUrl> opened;
};

// Answers the file and folder panels from its fields, so no real dialog blocks a test. An empty
// folder plays a cancelled panel.
class RecordingPicker : public FilePicker {
public:
    QStringList pickFiles(QWidget*, const QString&) override { return files; }
    QString pickFolder(QWidget*, const QString&) override {
        ++folderPanels;
        return folder;
    }
    QStringList files;
    QString folder;
    int folderPanels = 0;
};

// Tests the condition first, then lets the event loop run for 10 ms and tries again. The window
// learns of a batch's progress through that loop, so the wait must not block it. Returns false
// once ms milliseconds have passed without success.
bool WaitUntil(const std::function<bool()>& pred, int ms = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

QList<AlertDialog*> OpenAlerts(QWidget* window) {
    QList<AlertDialog*> open;
    for (AlertDialog* alert : window->findChildren<AlertDialog*>())
        if (alert->isVisible()) open << alert;
    return open;
}

// Ends each open alert with 1, the answer of its OK button, and then runs the event loop once so
// that whatever follows the answer has happened on return.
void CloseAlerts(QWidget* window) {
    for (AlertDialog* alert : OpenAlerts(window)) alert->done(1);
    QTest::qWait(1);
}

std::string Utf8(const QString& s) { return s.toStdString(); }

// QFile::copy refuses to overwrite, so an older file is removed first. Tests use this to swap a
// good PDF for a broken one under the same name.
bool Copy(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

// A stand-in job that writes its destination at once and then, for the
// second file, waits for the cancel flag before removing what it wrote.
ConvertModule::EConvertRetType HeldJob(ConvertModule::TargetObj& job, ConvertModule* module) {
    // Written before the wait, so that a cancelled job has a partial file to clean up.
    textfileFromString(job.destFilePathName, L"partial\n");
    // Jobs count from 1, so this is the second file. The loop holds the worker at a known point
    // until the test cancels the batch.
    if (job.index == 2) {
        while (!module->isCancelRequested()) QThread::msleep(5);
        // Without emptying the queue the files still waiting could run after this one. The partial
        // output is removed before the job reports itself cancelled.
        module->clearQueue();
        ConvertModule::removeJobOutput(job);
        return ConvertModule::crtCancelled;
    }
    return ConvertModule::crtConverted;
}

// A stand-in job that converts at once and finds no text in the file.
ConvertModule::EConvertRetType ScannedJob(ConvertModule::TargetObj& job, ConvertModule* module) {
    textfileFromString(job.destFilePathName, L"scan\n");
    // A file named here makes the window say after the run that it looks scanned; the tests expect
    // and close that alert.
    module->m_vecScannedFiles.push_back(job.filePathName);
    return ConvertModule::crtConverted;
}

// Gives the record a table grid of the user's on its first page.
void AddTableGrid(PDFFileInfo& record) {
    nsPDFData::CGrid* grid = PDFFileInfo::allocGrid();
    grid->m_gridType = 1;
    // Pages count from 1 here; clearGrid(1) takes this grid away again.
    grid->m_pageNum = 1;
    grid->m_layout = {{50, 50}, {200, 100}};
    record.addGrid(grid);
}

// The texts a dialog shows: its title, labels, buttons and group titles.
QStringList ShownTexts(QWidget* dialog) {
    // The title comes first, even when empty. The rest is taken if it would show together with the
    // dialog, so hidden labels and buttons do not count.
    QStringList texts = {dialog->windowTitle()};
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog)) texts << label->text();
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dialog)) texts << button->text();
    for (QGroupBox* box : dialog->findChildren<QGroupBox*>())
        if (box->isVisibleTo(dialog)) texts << box->title();
    return texts;
}

// A string-table key shown as it is: one word in camel case ("csNotice",
// "DonotShowAgain", "tipInvalidPath").
bool IsBareKey(const QString& text) {
    // Matches text made of letters alone in which a small letter is followed by a capital:
    // "csNotice" matches at "sN", while "Cancel" has no inner capital and "Page range" has a
    // space. Being static, the pattern is compiled once.
    static const QRegularExpression key("^[A-Za-z]*[a-z][A-Z][A-Za-z]*$");
    return key.match(text.trimmed()).hasMatch();
}

// Looks at the top-level widgets of the whole application, so sheets, alerts over sheets and the
// About window are all found, whoever their parent is.
QList<QDialog*> OpenDialogs() {
    QList<QDialog*> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) open << dialog;
    return open;
}

// Base of the window tests: a temporary folder holds the settings, the output folder and the
// copied PDFs. The window is not built here but in Window(), so each test can choose the job its
// batch runs.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() : m_settings(QString::fromStdString(m_dir.path()) + "/settings.ini", QSettings::IniFormat) {
        m_out = QString::fromStdString(m_dir.path()) + "/out";
        QDir().mkpath(m_out);
        // Set before any window exists, so that the window starts with this output folder and
        // results can be looked for under m_out.
        m_settings.setValue("CustomizeOutputDir", m_out);
    }
    MainWindow& Window(ConvertModule::ConvertJobFunc job = nullptr) {
        m_window = std::make_unique<MainWindow>(m_settings, m_opener, m_picker, job);
        m_window->show();
        return *m_window;
    }
    QString Path(const QString& name) { return QString::fromStdString(m_dir.path()) + "/" + name; }
    // For files a test wants to rename, damage or delete without touching the shared fixture. A
    // failed copy is recorded, and the path is returned all the same.
    QString Copied(const char* fixture, const QString& name) {
        EXPECT_TRUE(Copy(Fixture(fixture), Path(name)));
        return Path(name);
    }
    // One number for each row, in list order. In these tests 3 is a skipped locked file, 6
    // converted, 7 failed and 8 cancelled. Needs a window from Window() first.
    std::vector<int> States() {
        std::vector<int> states;
        FileList& list = m_window->fileList();
        for (size_t i = 0; i < list.size(); ++i) states.push_back(list.at(static_cast<int>(i))->stateIndex());
        return states;
    }

    TempDir m_dir;
    QSettings m_settings;
    QString m_out;
    RecordingOpener m_opener;
    RecordingPicker m_picker;
    // Declared last and so destroyed first: the window was handed the settings, opener and picker
    // above and must not outlive them.
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace

TEST(CTextBridgeTest, PathsSurviveTheRoundTripAndBadUnitsGiveEmptyText) {
    const QString texts[] = {"", "/tmp/Zürich é.pdf", QString::fromUtf8("/docs/\u4e2d\u6587.pdf"),
                             QString::fromUcs4(U"/x/\U0001F600.pdf")};
    for (const QString& text : texts) EXPECT_EQ(fromEngineString(toEngineString(text)), text) << Utf8(text);
    // Three characters and the emoji make 4. A QString holds the same text in 5 units, because the
    // emoji takes a surrogate pair there.
    EXPECT_EQ(toEngineString(QString::fromUcs4(U"/x/\U0001F600")).size(), 4u);  // one unit per code point
    // A lone surrogate and a number past U+10FFFF are no characters. The good "a" before them is
    // dropped too, so a path is either whole or empty, not silently shortened.
    EXPECT_TRUE(fromEngineString(std::wstring(L"a") + static_cast<wchar_t>(0xD800)).isEmpty());
    EXPECT_TRUE(fromEngineString(std::wstring(L"a") + static_cast<wchar_t>(0x110000)).isEmpty());
    // The engine's strings stop at the first NUL, so "cd" is lost in both conversions.
    const QString withNul = QString("ab") + QChar(0) + "cd";
    EXPECT_EQ(toEngineString(withNul), L"ab");
    EXPECT_EQ(toUtf8Bytes(withNul), "ab");
    EXPECT_EQ(toUtf8Bytes(QString::fromUtf8("pässwörd")), "p\xc3\xa4ssw\xc3\xb6rd");
}

TEST(CImageButtonTest, DerivesFadedStatesAndActsOnReleaseInside) {
    QPixmap red(10, 10);
    red.fill(Qt::red);
    ImageButton button;
    button.resize(10, 10);
    button.setImage(red);
    // Reads the middle pixel of the image now shown. The picture is fully opaque, so its alpha is
    // 255 times the opacity: 102 at 0.4 and about 178 at 0.7, with 2 allowed for rounding.
    auto alpha = [&] { return button.shownImage().toImage().pixelColor(5, 5).alpha(); };
    EXPECT_EQ(alpha(), 255);
    button.setEnabled(false);
    EXPECT_NEAR(alpha(), 102, 2);  // opacity 0.4
    button.setEnabled(true);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NEAR(alpha(), 178, 2);  // pressed: opacity 0.7
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // The button is 10 by 10, so (50, 50) is well outside: the press began on it, but the release
    // does not count as a click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks, 1);  // released outside
    // Without images: nothing shown, still a button; a missing image gives size 0.
    ImageButton bare;
    bare.setImage(QPixmap());
    EXPECT_TRUE(bare.shownImage().isNull());
    bare.skin("no-such-image");
    EXPECT_EQ(bare.size(), QSize(0, 0));
}

TEST(CDesktopApplicationTest, CountsOnlyInstalledApplicationsRegisteredForTheType) {
    TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    // Writes a file below the temporary root and makes its folders first, which builds a small
    // desktop set-up without reading the machine's own.
    auto write = [&](const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(root + path).absolutePath());
        QFile file(root + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    // The user's own list takes precedence over the cache: the removal of text/rtf holds although
    // the cache still names the editor. gone.desktop is named as a default, but no such file is
    // written below.
    write("/config/mimeapps.list", "[Removed Associations]\ntext/rtf=editor.desktop;\n"
                                   "[Default Applications]\napplication/x-gone=gone.desktop;\n");
    // The id kde4-viewer.desktop has no file of that name; its dash stands for a folder, so
    // kde4/viewer.desktop has to be found.
    write("/data/applications/mimeinfo.cache", "[MIME Cache]\ntext/rtf=editor.desktop;\n"
                                               "text/plain=editor.desktop;\ntext/x-nested=kde4-viewer.desktop;\n");
    write("/data/applications/editor.desktop", "[Desktop Entry]\n");
    write("/data/applications/kde4/viewer.desktop", "[Desktop Entry]\n");
    const QStringList config = {root + "/config"}, data = {root + "/data"};
    const struct {
        const char* type;
        bool found;
    } cases[] = {{"text/plain", true},           // the cache lists an installed one
                 {"text/rtf", false},            // which the user removed for this type
                 {"text/x-nested", true},        // its id names a file in a subfolder
                 {"application/x-gone", false},  // listed, but not installed
                 {"application/pdf", false}};    // listed nowhere
    for (const auto& c : cases) EXPECT_EQ(hasDesktopApplication({c.type}, config, data), c.found) << c.type;
    // Any bytes or any zip archive says nothing about what opens a file.
    EXPECT_FALSE(openingMimeTypes(root + "/data/applications/editor.desktop").contains("application/octet-stream"));
}

TEST(CLaunchTest, FirstRunOpensTheTutorialOnceAndEveryLaunchResetsTheFolder) {
    // Opened by organisation and name as the application would, not through a file of the test's
    // own. main moves the home folder and turns on test mode, so clearing it does not reach a
    // user's settings.
    QSettings settings("Folvane", "folvane");
    settings.clear();
    RecordingOpener opener;
    RecordingPicker picker;
    const QString home = QDir::homePath();
    const QString folder = home + "/Documents/Folvane";
    // Removed first, so that the folder found after the launch was made by the launch.
    QDir(folder).removeRecursively();
    {
        FolvaneAppDelegate first(settings, opener, picker);
        first.applicationDidFinishLaunching();
        EXPECT_EQ(opener.opened.size(), 1);
        EXPECT_EQ(first.window()->m_tfOutputFolder->text(), folder);
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(settings.value("CustomizeOutputDir").toString(), folder);
        EXPECT_TRUE(settings.value("IsCustomizeOutputDir").toBool());
        // Empty list: only Add.
        EXPECT_TRUE(first.m_menuItemAdd->isEnabled());
        EXPECT_FALSE(first.m_menuItemConvert->isEnabled());
        EXPECT_FALSE(first.m_menuItemCancel->isEnabled());
        first.window()->addFiles({Fixture("engine/plain.pdf")}, -1);
        EXPECT_TRUE(first.m_menuItemConvert->isEnabled());
        // A sheet turns all three off until it ends.
        first.window()->clickedLock(0);  // not locked: selects only
        first.window()->showBadFiles({"/a.pdf"});
        // The alert is opened and the menu items switched off through the event loop, so it has to
        // run before they are checked.
        QTest::qWait(1);
        EXPECT_FALSE(first.m_menuItemAdd->isEnabled());
        CloseAlerts(first.window());
        EXPECT_TRUE(first.m_menuItemAdd->isEnabled());
    }
    // A folder chosen in the last run lasts for that run only.
    settings.setValue("CustomizeOutputDir", QString::fromStdString("/nonexistent/chosen"));
    // A regular file where the default folder goes takes the fallback.
    QDir(folder).removeRecursively();
    // With a plain file in its place the default folder cannot be made, so the second start has to
    // fall back to the Documents folder above it, as the check near the end expects.
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FolvaneAppDelegate second(settings, opener, picker);
    second.applicationDidFinishLaunching();
    EXPECT_EQ(opener.opened.size(), 1);  // no tutorial the second time
    EXPECT_EQ(second.m_menuItemQuit->text(), "&Quit Folvane");
    // The menu shows the usual keys of Add, Convert and Cancel.
    EXPECT_EQ(second.m_menuItemAdd->shortcut(), QKeySequence(QKeySequence::Open));
    for (QAction* item : {second.m_menuItemAdd, second.m_menuItemConvert, second.m_menuItemCancel})
        EXPECT_FALSE(item->shortcut().toString(QKeySequence::NativeText).isEmpty()) << Utf8(item->text());
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Folvane");
    // About: as large as what it shows, with the version and a close button.
    AboutWindow* about = second.showAbout();
    QTest::qWait(1);
    // A window or label smaller than its size hint would cut off its text.
    EXPECT_GE(about->width(), about->sizeHint().width());
    EXPECT_GE(about->height(), about->sizeHint().height());
    for (QLabel* label : about->findChildren<QLabel*>()) EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_TRUE(ShownTexts(about).contains("Version " FOLVANE_VERSION));
    QPushButton* close = nullptr;
    for (QPushButton* button : about->findChildren<QPushButton*>())
        if (button->text() == "Close") close = button;
    ASSERT_NE(close, nullptr);
    // A QPointer turns null when its object is destroyed, so waiting for that proves that Close
    // deletes the window and does not merely hide it.
    QPointer<AboutWindow> gone(about);
    close->click();
    EXPECT_TRUE(WaitUntil([&] { return gone.isNull(); }, 5000));
    // Both occurrences are shortened, not just the first, and a title without the longer name
    // comes back unchanged.
    EXPECT_EQ(productTitle("Folvane Free and Folvane Free"), "Folvane and Folvane");
    EXPECT_EQ(productTitle("About"), "About");
    EXPECT_EQ(second.window()->m_tfOutputFolder->text(), home + "/Documents");
    QFile::remove(folder);
}

TEST_F(WindowTest, DropsGoAboveTheRowAndRefuseWhatIsNoPdf) {
    MainWindow& w = Window();
    const QString plain = Fixture("engine/plain.pdf");
    ASSERT_TRUE(w.acceptDrop({Copied("engine/plain.pdf", "one.pdf"), Copied("engine/plain.pdf", "two.pdf")}, -1));
    const QString capital = Copied("engine/plain.pdf", "Upper.PDF");
    // Dropped at row 1, the three go in above "two.pdf" and keep their own order: one, x, Upper,
    // z, two. The capital extension counts as a PDF as well.
    ASSERT_TRUE(w.acceptDrop({Copied("engine/plain.pdf", "x.pdf"), capital, Copied("engine/plain.pdf", "z.pdf")}, 1));
    const char* order[] = {"one.pdf", "x.pdf", "Upper.PDF", "z.pdf", "two.pdf"};
    FileList& list = w.fileList();
    ASSERT_EQ(list.size(), 5u);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(fromEngineString(list.at(row)->fileName()), order[row]);
        // The number is the row counted from 1, so files pushed down by a drop have to be numbered
        // again.
        EXPECT_EQ(list.at(row)->index(), static_cast<unsigned>(row + 1));
    }
    // The last added file is the selected and shown one.
    EXPECT_EQ(w.selectedRow(), 3);
    EXPECT_EQ(w.m_previewPath, Path("z.pdf"));

    QFile text(Path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    // A folder whose name ends in .pdf: the extension alone must not get it into the list.
    QDir().mkpath(Path("folder.pdf"));
    const QStringList refused[] = {{Path("folder.pdf")}, {Path("notes.txt")}, {Path("missing.pdf")}, {}};
    for (const QStringList& drop : refused) EXPECT_FALSE(w.acceptDrop(drop, 0)) << drop.join(",").toStdString();
    EXPECT_EQ(list.size(), 5u);
    // An alert would open through the event loop; running it shows that refused drops stay silent.
    QTest::qWait(1);
    EXPECT_TRUE(OpenAlerts(&w).isEmpty());
}

TEST_F(WindowTest, DamagedFileIsReportedOnceWithItsNameAsItIs) {
    MainWindow& w = Window();
    // Percent sign with digit, quotes and dollar would be changed by a text template that fills
    // the name in and then reads the result again.
    const QString damaged = Copied("engine/truncated.pdf", "100%2 \"q\" $x.pdf");
    // A name that is no UTF-8: nothing the batch could not open is listed.
    const std::string rawName = m_dir.path() + "/bad-\xff\xfe.pdf";
    {
        std::ifstream in(Utf8(Fixture("engine/plain.pdf")), std::ios::binary);
        std::ofstream out(rawName, std::ios::binary);
        out << in.rdbuf();
    }
    // The damaged file stands between two good ones. It is reported but not listed, so rc4.pdf
    // moves up to row 1.
    w.addFiles({Fixture("engine/plain.pdf"), damaged, Fixture("engine/rc4.pdf")}, -1);
    // Qt cannot name it again (its bytes become U+FFFD), so the drop finds
    // no such file and is refused instead of listing a file no job opens.
    EXPECT_FALSE(w.acceptDrop({QFile::decodeName(QByteArray::fromStdString(rawName))}, -1));
    QTest::qWait(5);
    const QList<AlertDialog*> alerts = OpenAlerts(&w);
    // One alert for the whole call, with the path indented by four spaces on a line of its own.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->informativeText(), "    " + damaged);
    for (size_t i = 0; i < w.fileList().size(); ++i)
        EXPECT_TRUE(pathExists(w.fileList().at(static_cast<int>(i))->filePathName()));
    EXPECT_EQ(fromEngineString(w.fileList().at(1)->fileName()), "rc4.pdf");
    CloseAlerts(&w);
    // The single-file text keeps percent signs and quotes too.
    w.showSingleBadFile(damaged);
    QTest::qWait(1);
    ASSERT_EQ(OpenAlerts(&w).size(), 1);
    EXPECT_EQ(OpenAlerts(&w)[0]->informativeText(), "File \" " + damaged + "\" is damaged!\r\n");
    CloseAlerts(&w);
}

TEST_F(WindowTest, LockedFileUnlocksInTheSheetAndInTheOverlay) {
    MainWindow& w = Window();
    w.addFiles({Fixture("engine/rc4.pdf")}, -1);
    PDFFileInfo* first = w.fileList().at(0);
    EXPECT_TRUE(first->isLocked());
    // The first column shows a lock as long as the file is locked; the same cell is empty again
    // after the password is accepted.
    EXPECT_FALSE(w.m_model->data(w.m_model->index(0, 0), Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_TRUE(w.m_inputPasswordView->isVisible());
    EXPECT_FALSE(w.m_pdfview->isVisible());
    // A locked file counts as one page until it is opened; the real count of 2 appears after the
    // right password.
    EXPECT_EQ(w.m_tfTotalPage->text(), "/ 1");
    EXPECT_FALSE(w.m_btnZoomIn->isEnabled());
    EXPECT_FALSE(w.m_btnZoomOut->isEnabled());

    // The sheet: empty and wrong keep it open, the user password opens.
    w.clickedLock(0);
    PasswordSheet* sheet = w.m_wndInputPassword;
    ASSERT_TRUE(sheet->isVisible());
    // OK on an empty field counts as a wrong password: the sheet stays and shows its note.
    w.clickInputPasswordOK();
    EXPECT_TRUE(sheet->m_tfInvalid->isVisible());
    sheet->m_tfInput->setText("wrong");
    w.clickInputPasswordOK();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(first->isLocked());
    // rc4.pdf opens with "u" as the user password and "o" as the owner password; each way is tried
    // on an entry of its own.
    sheet->m_tfInput->setText("u");
    w.clickInputPasswordOK();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(first->userPassword(), "u");
    EXPECT_EQ(first->pageCount(), 2);
    EXPECT_EQ(w.m_tfTotalPage->text(), "/ 2");
    EXPECT_TRUE(w.m_model->data(w.m_model->index(0, 0), Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_FALSE(w.m_inputPasswordView->isVisible());
    EXPECT_TRUE(w.m_previewUnlocked);
    EXPECT_EQ(w.m_pdfview->pageCount(), 2);  // the preview shows the unlocked pages

    // The overlay: a wrong password shows the warning, the owner's opens.
    w.addFiles({Fixture("engine/rc4.pdf")}, -1);
    PDFFileInfo* second = w.fileList().at(1);
    ASSERT_TRUE(w.m_inputPasswordView->isVisible());
    EndEditField* field = w.m_inputPasswordView->field();
    field->setText("nope");
    // The signal is sent directly in place of leaving the field, so the result does not depend on
    // where the focus is offscreen.
    emit field->endEditing();
    EXPECT_TRUE(w.m_inputPasswordView->warning()->isVisible());
    // Leaving the field empty is not a wrong try in the overlay: the warning goes away and no new
    // one appears, unlike in the sheet.
    field->setText("");
    emit field->endEditing();
    EXPECT_FALSE(w.m_inputPasswordView->warning()->isVisible());
    field->setText("o");
    emit field->endEditing();
    EXPECT_FALSE(w.m_inputPasswordView->isVisible());
    EXPECT_FALSE(second->isLocked());
    EXPECT_EQ(second->pageCount(), 2);
    EXPECT_EQ(w.m_pdfview->pageCount(), 2);
    // The library takes the owner password in the user try already.
    EXPECT_EQ(second->userPassword(), "o");
    // The sheet never opens for a file that is not locked.
    w.clickedLock(1);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(WindowTest, InvalidRangeMarksAndAlertsOnceOnLeaving) {
    MainWindow& w = Window();
    w.addFiles({Fixture("engine/plain.pdf"), Fixture("engine/plain.pdf")}, -1);
    w.selectRow(0);
    // A range that runs backwards is marked while it is typed, and the record keeps the text as it
    // stands; the alert comes later, on leaving the field.
    QTest::keyClicks(w.m_tfConvertPages, "5-3");
    EXPECT_TRUE(w.m_tfPageRangeValid->isVisible());
    EXPECT_EQ(w.fileList().at(0)->convertRealPages(), "5-3");
    // Leaving, Return and leaving again are three reasons to complain about the same text, yet a
    // single alert may come of them.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w.m_tfConvertPages, &out);
    QTest::keyClick(w.m_tfConvertPages, Qt::Key_Return);
    QApplication::sendEvent(w.m_tfConvertPages, &out);
    QTest::qWait(5);
    ASSERT_EQ(OpenAlerts(&w).size(), 1);
    // While the mark shows, the selection stays and Convert does not start.
    OpenAlerts(&w)[0]->done(0);  // Cancel: back to the field, no new alert
    QTest::qWait(5);
    EXPECT_TRUE(OpenAlerts(&w).isEmpty());
    // Convert meets the range that Cancel left in place. It asks again and starts nothing, so the
    // invalid range does not reach a job.
    w.clickConvert();
    EXPECT_FALSE(w.isConverting());
    ASSERT_EQ(OpenAlerts(&w).size(), 1);
    // OK gives up the typed range: the record goes back to "All", the field is emptied and the
    // mark disappears.
    OpenAlerts(&w)[0]->done(1);  // OK: all pages
    QTest::qWait(1);
    EXPECT_EQ(w.fileList().at(0)->convertRealPages(), "All");
    EXPECT_FALSE(w.m_tfPageRangeValid->isVisible());
    EXPECT_TRUE(w.m_tfConvertPages->text().isEmpty());
}

TEST_F(WindowTest, OptionSheetsStoreOnOkOnly) {
    MainWindow& w = Window();
    w.addFiles({Fixture("engine/plain.pdf")}, -1);
    PDFFileInfo* record = w.fileList().at(0);
    w.m_btnDestType->setCurrentText("Image");
    w.clickBtnDestType();
    EXPECT_EQ(record->destType(), 8);
    EXPECT_FALSE(w.m_btnOption->isEnabled());
    w.clickBtnOutputOption();
    ImageOptionView* image = w.m_imageOptionView;
    ASSERT_TRUE(image->isVisible());
    // The rows test either side of the limits: 35 is too small, 36 is taken, 3601 is too large.
    // "36abc" passes because the number at its start is read, and the record then holds 36.
    const struct {
        const char* dpi;
        bool accepted;
    } cases[] = {{"35", false}, {"3601", false}, {"abc", false}, {"36abc", true}};
    for (const auto& c : cases) {
        // A refused value leaves the sheet open under its alert, so it is opened again only after
        // an accepted one.
        if (!image->isVisible()) w.clickBtnOutputOption();
        image->dpiField()->setText(c.dpi);
        image->formatBox()->setCurrentIndex(0);  // PNG hides the quality
        EXPECT_FALSE(image->qualitySlider()->isVisible());
        image->okButton()->click();
        QTest::qWait(1);
        EXPECT_EQ(image->isVisible(), !c.accepted) << c.dpi;
        // The alert belongs to the sheet and not to the main window, so it is looked for below the
        // sheet.
        EXPECT_EQ(OpenAlerts(image).size(), c.accepted ? 0 : 1) << c.dpi;
        CloseAlerts(image);
    }
    EXPECT_EQ(record->imageDPI(), 36);
    EXPECT_EQ(record->imageFormat(), 1);
    w.clickBtnOutputOption();
    // 600 lies within the limits, so it is Cancel alone that keeps the 36 in the record.
    image->dpiField()->setText("600");
    image->cancelButton()->click();
    EXPECT_EQ(record->imageDPI(), 36);

    w.m_btnDestType->setCurrentText("Excel Workbook (.xlsx)");
    w.clickBtnDestType();
    w.clickBtnOutputOption();
    ASSERT_TRUE(w.m_excelOptionView->isVisible());
    // Button 0 stands for detect method 1, while the record starts with 2. After Cancel neither
    // the record nor the settings may show the change; after OK both have to.
    w.m_excelOptionView->detectMethodGroup()->button(0)->setChecked(true);
    w.m_excelOptionView->cancelButton()->click();
    EXPECT_EQ(record->excelOption().m_detectMethod, 2);
    EXPECT_FALSE(m_settings.contains("Detect Method"));
    w.clickBtnOutputOption();
    w.m_excelOptionView->detectMethodGroup()->button(0)->setChecked(true);
    w.m_excelOptionView->okButton()->click();
    EXPECT_EQ(record->excelOption().m_detectMethod, 1);
    EXPECT_EQ(m_settings.value("Detect Method").toInt(), 1);
    // Switching away and back keeps the Excel options.
    w.m_btnDestType->setCurrentText("Word Document (.docx)");
    w.clickBtnDestType();
    EXPECT_FALSE(w.m_btnOutputOption->isVisible());
    EXPECT_EQ(record->excelOption().m_detectMethod, 1);
}

TEST_F(WindowTest, EveryDialogShowsTextsNotKeysAndATitleOfItsOwn) {
    // ScannedJob converts nothing real but reports its file as scanned, which brings up the "looks
    // scanned" alert near the end.
    MainWindow& w = Window(&ScannedJob);
    w.addFiles({Copied("engine/plain.pdf", "plain.pdf"), Fixture("engine/rc4.pdf")}, -1);
    PDFFileInfo* plain = w.fileList().at(0);
    QStringList seen;
    // Checks and closes what the step opened, the alerts over sheets first.
    auto check = [&](const std::string& step) {
        QTest::qWait(1);
        const QList<QDialog*> open = OpenDialogs();
        EXPECT_FALSE(open.isEmpty()) << step;
        for (QDialog* dialog : open) {
            EXPECT_FALSE(dialog->windowTitle().isEmpty()) << step;
            // A dialog titled with the bare application name would say nothing about what it is
            // for.
            EXPECT_NE(dialog->windowTitle(), QCoreApplication::applicationName()) << step;
            for (const QString& text : ShownTexts(dialog)) EXPECT_FALSE(IsBareKey(text)) << step << ": " << Utf8(text);
            seen << dialog->windowTitle() + "/" + ShownTexts(dialog).join("|");
        }
        for (QDialog* dialog : open)
            if (qobject_cast<AlertDialog*>(dialog)) dialog->done(0);
        // The list is read again, because closing an alert may already have closed other dialogs.
        // The result 0 is Cancel, so no step changes what the next one starts from.
        for (QDialog* dialog : OpenDialogs()) dialog->done(0);
        QTest::qWait(1);
        EXPECT_TRUE(OpenDialogs().isEmpty()) << step;
    };
    w.clickedLock(1);
    check("password");
    w.clickHelp();
    check("help");
    w.selectRow(0);
    w.clickBtnOption();
    check("OCR options");
    // The output types that have an option sheet. For images a DPI of 1 is entered as well, so
    // both the sheet and the alert over it are checked in one step.
    for (int type : {3, 4, 5, 8, 11, 12}) {
        w.m_btnDestType->setCurrentText(QString::fromStdString(outputTypeTitle(type)));
        w.clickBtnDestType();
        w.clickBtnOutputOption();
        if (type == 8) {
            w.m_imageOptionView->dpiField()->setText("1");
            w.m_imageOptionView->okButton()->click();
        }
        check("options of type " + std::to_string(type));
    }
    w.showInvalidPageRange();
    check("page range");
    // Kept aside and put back after the step, since the later conversions need a real output
    // folder.
    const std::wstring folder = w.batch().m_outputFolderPath;
    w.batch().m_outputFolderPath = L"/nonexistent/folder";
    w.clickOpen();
    check("missing folder");
    w.batch().m_outputFolderPath = folder;
    m_picker.folder = Path("missing");
    w.clickBrowse();
    QTest::qWait(1);
    // The picker answers the first panel with a folder that does not exist. Left like that, it
    // would bring the same warning again after each panel.
    m_picker.folder.clear();  // the warning opens the panel again; now it is cancelled
    check("unwritable chosen folder");
    w.m_tfOutputFolder->setText(Path("missing"));
    w.clickConvert();
    check("unwritable output folder");
    w.m_tfOutputFolder->setText(m_out);
    w.showBadFiles({"/a.pdf"});
    check("damaged files");
    w.showSingleBadFile("/a.pdf");
    check("damaged file");
    w.m_preview->showModifyTips(false);
    check("grid tips");
    w.m_preview->showCannotModifyTableGrid();
    check("grid warning");
    // Excel from text positions with a grid of the user's: asked first.
    w.m_btnDestType->setCurrentText(QString::fromStdString(outputTypeTitle(3)));
    // The Excel sheet was closed with Cancel above, so the detect method is still the one that
    // ignores grids, and adding a grid has to raise the question.
    w.clickBtnDestType();
    AddTableGrid(*plain);
    w.clickConvert();
    check("ignored grids");
    EXPECT_FALSE(w.isConverting());
    // With the grid gone there is nothing to ask, and the same click starts the run.
    plain->clearGrid(1);
    w.clickConvert();
    ASSERT_TRUE(WaitUntil([&] { return !w.isConverting(); }));
    check("looks scanned");
    m_opener.failing = true;
    w.clickedDest(0);
    check("result that nothing opens");
    (new AboutWindow(&w))->show();
    check("about");
    // Password, help and OCR make 3, the six option sheets with the image alert 7, and the twelve
    // steps from the page range to About one each: 22. A step that opens a dialog more or less
    // changes the sum.
    EXPECT_EQ(seen.size(), 22) << Utf8(seen.join("\n"));
}

TEST_F(WindowTest, TabWalksEveryControlAndThePreviewTakesTheRoomOfALargerWindow) {
    MainWindow& w = Window();
    w.addFiles({Fixture("engine/plain.pdf")}, -1);
    w.m_btnDestType->setCurrentText(QString::fromStdString(outputTypeTitle(3)));  // both option buttons
    w.clickBtnDestType();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.m_tableview->setFocus();
    const int row = w.selectedRow();
    QList<QWidget*> reached;
    // More presses than there are controls in the list below, so that the focus can go all the way
    // round. Each key goes to whatever holds the focus by then, as it would for a user.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    EXPECT_EQ(w.selectedRow(), row);  // the list hands the focus on
    const QWidget* controls[] = {w.m_tableview,       w.m_btnDestType,   w.m_btnOption,
                                 w.m_btnOutputOption, w.m_btnApplyToAll, w.m_mtxConvertPages->checkedButton(),
                                 w.m_tfConvertPages,  w.m_btnOutputFolder, w.m_tfOutputFolder,
                                 w.m_btnBrowse,       w.m_btnOpen,       w.m_btnConvert};
    for (const QWidget* control : controls)
        EXPECT_TRUE(reached.contains(control)) << control->metaObject()->className() << " " << control->x() << ","
                                               << control->y();
    // A button the keyboard reached presses with Space.
    w.m_btnOption->setFocus();
    QTest::keyClick(w.m_btnOption, Qt::Key_Space);
    EXPECT_TRUE(w.m_ocrOptionView->isVisible());
    w.m_ocrOptionView->cancelButton()->click();

    // The positions before the window grows; everything below is measured against them.
    const QRect list = w.m_tableview->geometry(), preview = w.m_pdfview->geometry();
    const QPoint convert = w.m_btnConvert->pos(), folder = w.m_tfOutputFolder->pos();
    // Two different amounts, so that a width used in place of a height would show.
    const QSize grow(540, 399);
    w.resize(w.size() + grow);
    // The layout follows in a later turn of the event loop, so the preview's size is waited for
    // before the other positions are compared.
    ASSERT_TRUE(WaitUntil([&] { return w.m_pdfview->size() == preview.size() + grow; }, 5000));
    EXPECT_EQ(w.m_pdfview->pos(), preview.topLeft());
    // The preview takes the whole growth. The list gets taller but not wider, Convert moves right
    // with the edge, and the output folder's field moves down with the bottom.
    EXPECT_EQ(w.m_tableview->size(), list.size() + QSize(0, grow.height()));
    EXPECT_EQ(w.m_btnConvert->pos(), convert + QPoint(grow.width(), 0));
    EXPECT_EQ(w.m_tfOutputFolder->pos(), folder + QPoint(0, grow.height()));
    // The middle between the left end of the page label and the right end of the total: the page
    // bar has to stay centred under the preview.
    const int bar = (w.m_tfLabelPage->x() + w.m_tfTotalPage->geometry().right()) / 2;
    EXPECT_NEAR(bar, w.m_pdfview->geometry().center().x(), 2);
    EXPECT_GT(w.m_tfLabelPage->y(), w.m_pdfview->geometry().bottom());
    // Never smaller than the design.
    w.resize(800, 400);
    QTest::qWait(10);
    // The window was asked for 800 by 400, less than this either way, so its minimum size has to
    // hold.
    EXPECT_GE(w.centralWidget()->width(), 1060);
    EXPECT_GE(w.centralWidget()->height(), 582);
}

// A file deleted after it was added fails with the reason the command line
// gives, not as damaged.
TEST_F(WindowTest, AFileRemovedAfterItWasAddedSaysThereIsNoSuchFile) {
    MainWindow& w = Window();
    const QString gone = Copied("engine/plain.pdf", "gone.pdf");
    w.addFiles({gone}, -1);
    // Deleted after the window has read and listed it, so it is the job that finds it missing.
    ASSERT_TRUE(QFile::remove(gone));
    // The converter prints its reason to stderr. The capture has to begin before the run and be
    // taken after it ends, or part of the text would be missed.
    testing::internal::CaptureStderr();
    w.clickConvert();
    ASSERT_TRUE(WaitUntil([&] { return !w.isConverting(); }));
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(States(), (std::vector<int>{7}));
    const QString tip = w.m_model->data(w.m_model->index(0, 3), Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, "Failed: there is no such file");
    EXPECT_NE(printed.find(": there is no such file\n"), std::string::npos) << printed;
    w.selectRow(0);
    // The status line repeats the tip of the selected row, so the reason can be read without
    // hovering.
    EXPECT_EQ(w.m_tfStatus->text(), tip);
}

TEST_F(WindowTest, FailedAndSkippedRowsSayWhyInTheirTipAndTheStatusLine) {
    MainWindow& w = Window();
    const QString broken = Copied("engine/plain.pdf", "broken.pdf");
    w.addFiles({broken, Fixture("engine/rc4.pdf")}, -1);
    // The good copy was accepted into the list; the cut-off file then takes its name, so the
    // damage is met by the job and not by the check on adding.
    ASSERT_TRUE(Copy(Fixture("engine/truncated.pdf"), broken));  // damaged after it was added
    testing::internal::CaptureStderr();
    w.clickConvert();
    ASSERT_TRUE(WaitUntil([&] { return !w.isConverting(); }));
    const std::string printed = testing::internal::GetCapturedStderr();
    // The two outcomes differ: the damaged file ran and failed, while the locked one was passed
    // over and does not count as failed.
    ASSERT_EQ(States(), (std::vector<int>{7, 3}));
    // The converter's own words, as it printed them, and as the command line
    // names a file it refuses before the job.
    const QString tip = w.m_model->data(w.m_model->index(0, 3), Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, "Failed: it is damaged and cannot be read as a PDF");
    EXPECT_NE(printed.find("it is damaged and cannot be read as a PDF"), std::string::npos) << printed;
    // The name column gives the same reason as the state column.
    EXPECT_EQ(w.m_model->data(w.m_model->index(0, 1), Qt::ToolTipRole).toString(), tip);
    w.selectRow(0);
    EXPECT_EQ(w.m_tfStatus->text(), tip);
    w.selectRow(1);
    EXPECT_TRUE(w.m_tfStatus->text().startsWith("Skipped: ")) << Utf8(w.m_tfStatus->text());
}

// A file whose page tree or trailer broke after it was added fails in the
// same words as a cut-off one, and as the command line refuses it.
TEST_F(WindowTest, BrokenTreesAndTrailersFailAsDamagedFiles) {
    MainWindow& w = Window();
    const char* const broken[] = {"no-page-tree.pdf", "broken-trailer.pdf", "negative-count.pdf"};
    QStringList files;
    // Good copies under the names of the broken fixtures: the window accepts them now, and each is
    // replaced below by the broken file of the same name.
    for (const char* name : broken) files << Copied("engine/plain.pdf", name);
    w.addFiles(files, -1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Copy(Fixture("hostile/") + broken[i], files[i]));
    testing::internal::CaptureStderr();
    w.clickConvert();
    ASSERT_TRUE(WaitUntil([&] { return !w.isConverting(); }));
    // Just ends the capture and drops the text; gtest allows one stderr capture at a time, so it
    // must not be left open for a later test.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(States(), (std::vector<int>{7, 7, 7}));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(w.m_model->data(w.m_model->index(row, 3), Qt::ToolTipRole).toString(),
                  "Failed: it is damaged and cannot be read as a PDF")
            << broken[row];
        w.selectRow(row);
        EXPECT_EQ(w.m_tfStatus->text(), "Failed: it is damaged and cannot be read as a PDF") << broken[row];
    }
}

TEST_F(WindowTest, GridsASpreadsheetWouldIgnoreAreAskedAboutBeforeTheRun) {
    MainWindow& w = Window(&ScannedJob);
    w.addFiles({Copied("engine/plain.pdf", "grid.pdf")}, -1);
    PDFFileInfo* record = w.fileList().at(0);
    w.m_btnDestType->setCurrentText(QString::fromStdString(outputTypeTitle(3)));
    w.clickBtnDestType();
    // The question depends on this starting value: method 2 goes by text positions and would pass
    // over the grid added next.
    ASSERT_EQ(record->excelOption().m_detectMethod, 2);
    AddTableGrid(*record);
    // Cancel: nothing starts, nothing changes.
    w.clickConvert();
    QTest::qWait(1);
    ASSERT_EQ(OpenAlerts(&w).size(), 1);
    // The alert names the file concerned, by its name without the folder, on an indented line of
    // its own.
    EXPECT_TRUE(OpenAlerts(&w)[0]->informativeText().endsWith("\r\n    grid.pdf"));
    OpenAlerts(&w)[0]->done(0);
    QTest::qWait(1);
    EXPECT_FALSE(w.isConverting());
    EXPECT_EQ(record->excelOption().m_detectMethod, 2);
    // OK: the file follows its grids, and the run starts.
    w.clickConvert();
    QTest::qWait(1);
    ASSERT_EQ(OpenAlerts(&w).size(), 1);
    OpenAlerts(&w)[0]->done(1);
    ASSERT_TRUE(WaitUntil([&] { return States() == std::vector<int>{6}; }));
    // OK changes the file's method from 2 to 1 and stores it as the new default too, so the grid
    // is used in this run.
    EXPECT_EQ(record->excelOption().m_detectMethod, 1);
    EXPECT_EQ(m_settings.value("Detect Method").toInt(), 1);
    CloseAlerts(&w);  // the "looks scanned" sheet
}

TEST_F(WindowTest, FullBatchConvertsIntoTheChosenFolderAndLinksTheResults) {
    MainWindow& w = Window();
    w.addFiles({Fixture("docx/cells.pdf"), Fixture("tables/ruled-3x3.pdf"), Fixture("engine/plain.pdf")}, -1);
    const int types[] = {1, 8, 9};  // Word, page images, RTF
    for (int row = 0; row < 3; ++row) {
        w.selectRow(row);
        w.m_btnDestType->setCurrentText(QString::fromStdString(outputTypeTitle(types[row])));
        w.clickBtnDestType();
    }
    // Format 1 is PNG, hence the .png names looked for below.
    w.fileList().at(1)->setImageFormat(1);
    // The rating prompt may ask again; still no batch shows it.
    m_settings.setValue("Ran Times", 1);
    // The second run finds the results of the first in the folder. It must not overwrite them, so
    // its own get a "(1)": cells.docx, then cells(1).docx.
    for (int run = 0; run < 2; ++run) {
        QTest::mouseClick(w.m_btnConvert, Qt::LeftButton);
        // Right after the click, before the event loop runs again: the window counts as converting
        // at once, and Cancel has taken Convert's place.
        EXPECT_TRUE(w.isConverting());
        EXPECT_TRUE(w.m_btnCancel->isVisible());
        EXPECT_FALSE(w.m_btnConvert->isVisible());
        ASSERT_TRUE(WaitUntil([&] { return !w.isConverting(); }));
        EXPECT_EQ(States(), (std::vector<int>{6, 6, 6}));
        QTest::qWait(1);
        EXPECT_TRUE(OpenDialogs().isEmpty());
    }
    EXPECT_EQ(m_settings.value("Ran Times").toInt(), 1);
    EXPECT_TRUE(QFileInfo(m_out + "/cells.docx").isFile());
    EXPECT_TRUE(QFileInfo(m_out + "/cells(1).docx").isFile());
    // Page images go into a folder for each PDF, so it is the folder that gets the "(1)", while
    // the files inside are still named by page.
    EXPECT_TRUE(QFileInfo(m_out + "/ruled-3x3(1)/1.png").isFile());
    EXPECT_TRUE(QFileInfo(m_out + "/ruled-3x3/1.png").isFile());
    EXPECT_TRUE(QFileInfo(m_out + "/plain.rtf").isFile());
    EXPECT_TRUE(QFileInfo(m_out + "/plain(1).rtf").isFile());
    EXPECT_TRUE(w.m_btnConvert->isVisible());

    // Converted state cells are links: blue, underlined, with the hand.
    EXPECT_EQ(w.m_model->data(w.m_model->index(0, 3), Qt::DisplayRole).toString(), "cells(1).docx");
    EXPECT_TRUE(w.m_model->data(w.m_model->index(0, 3), Qt::FontRole).value<QFont>().underline());
    // Column 3 holds the link and gets the hand; column 1 of the same row must give the arrow
    // back.
    w.mouseOnItem(0, 3);
    EXPECT_EQ(w.m_tableview->viewport()->cursor().shape(), Qt::PointingHandCursor);
    w.mouseOnItem(0, 1);
    EXPECT_EQ(w.m_tableview->viewport()->cursor().shape(), Qt::ArrowCursor);
    w.clickedDest(0);
    w.clickedDest(1);
    w.clickedDest(2);
    ASSERT_EQ(m_opener.opened.size(), 3);
    EXPECT_EQ(m_opener.opened[0].toLocalFile(), m_out + "/cells(1).docx");
    // For page images the link opens the folder and not one of the pictures.
    EXPECT_EQ(m_opener.opened[1].toLocalFile(), m_out + "/ruled-3x3(1)");
    EXPECT_EQ(m_opener.opened[2].toLocalFile(), m_out + "/plain(1).rtf");
    // A result that no program opens says so and offers its folder.
    m_opener.failing = true;
    w.clickedDest(2);
    QTest::qWait(1);
    ASSERT_EQ(OpenAlerts(&w).size(), 1);
    EXPECT_EQ(OpenAlerts(&w)[0]->message(), "plain(1).rtf");
    OpenAlerts(&w)[0]->done(1);
    // Three results opened before, then the failed try on the RTF file, then its folder: the
    // opener records all five, though it refused the last two.
    ASSERT_EQ(m_opener.opened.size(), 5);
    EXPECT_EQ(m_opener.opened[4].toLocalFile(), m_out);
}

// The OCR sheet is offered for a PowerPoint file, and its choice takes the
// job through recognition: the slide holds the scanned words.
TEST_F(WindowTest, OcrChosenForAPowerPointFileConvertsTheScan) {
    MainWindow& w = Window();
    w.addFiles({Fixture("ocr/scans.pdf")}, -1);
    w.selectRow(0);
    w.m_btnDestType->setCurrentText("PowerPoint Presentation (.pptx)");
    w.clickBtnDestType();
    ASSERT_TRUE(w.m_btnOption->isEnabled());
    w.clickBtnOption();
    ASSERT_TRUE(w.m_ocrOptionView->isVisible());
    // Switching recognition on in the sheet is not enough; the record takes it over with OK.
    w.m_ocrOptionView->checkBox()->setChecked(true);
    w.m_ocrOptionView->languageBox()->setCurrentIndex(1);  // English
    w.m_ocrOptionView->okButton()->click();
    PDFFileInfo* record = w.fileList().at(0);
    ASSERT_TRUE(record->useOCR());
    record->setConvertPages("5");  // the ruled table: few words, one page to recognise
    QTest::mouseClick(w.m_btnConvert, Qt::LeftButton);
    // Recognition is slow, so this wait gets four minutes where the others have one.
    ASSERT_TRUE(WaitUntil([&] { return !w.isConverting(); }, 240000));
    EXPECT_EQ(States(), (std::vector<int>{6}));
    const QString pptx = m_out + "/scans.pptx";
    ASSERT_TRUE(QFileInfo(pptx).isFile());
    std::string slide;
    // A .pptx is a zip archive; unzip -p writes the one slide to its output without unpacking
    // files to disk. The test therefore needs the unzip program.
    FILE* unzip = ::popen(("unzip -p '" + Utf8(pptx) + "' ppt/slides/slide1.xml").c_str(), "r");
    ASSERT_NE(unzip, nullptr);
    char buffer[4096];
    // Reads until the pipe gives no more bytes; a single read may return just part of the slide.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, unzip)) > 0;) slide.append(buffer, n);
    ::pclose(unzip);
    // These words exist in the scan as pictures of text, so finding them in the slide shows that
    // recognition ran.
    for (const char* word : {"Name", "Apple", "Twelve"}) EXPECT_NE(slide.find(word), std::string::npos) << word;
}

TEST_F(WindowTest, CancelDuringTheSecondOfThreeKeepsTheFirstAndLeavesNothingOfTheSecond) {
    MainWindow& w = Window(&HeldJob);
    w.addFiles({Copied("engine/plain.pdf", "a.pdf"), Fixture("engine/rc4.pdf"), Copied("engine/plain.pdf", "c.pdf")},
               -1);
    w.fileList().at(1)->setUserPassword("u");  // unlocked, so that it runs
    QTest::mouseClick(w.m_btnConvert, Qt::LeftButton);
    // The index reaches 2 when the first file is finished and HeldJob is holding the second, so
    // the batch stays in this state until Cancel.
    ASSERT_TRUE(WaitUntil([&] { return w.batch().convertIndex() == 2; }));
    // Nothing the worker reads changes now.
    EXPECT_FALSE(w.acceptDrop({Fixture("engine/plain.pdf")}, 0));
    // Changing the selection is still allowed; Remove, Clear and sorting are tried right after it
    // and must leave the list's length and first file as they were.
    w.selectRow(0);
    w.clickRemove();
    w.clickClear();
    w.m_model->sort(1, Qt::DescendingOrder);
    EXPECT_EQ(w.fileList().size(), 3u);
    EXPECT_EQ(fromEngineString(w.fileList().at(0)->fileName()), "a.pdf");
    // "u" is the right password, yet it is refused: the record belongs to the running job for now.
    EXPECT_FALSE(w.tryPassword("u", w.fileList().at(1)));
    QTest::mouseClick(w.m_btnCancel, Qt::LeftButton);
    // The running row answers the click at once, before its job stops.
    EXPECT_EQ(w.m_model->data(w.m_model->index(1, 3), Qt::DisplayRole).toString(),
              QString::fromStdString(localizedString("Cancelling")));
    QTest::mouseClick(w.m_btnCancel, Qt::LeftButton);  // the second click does nothing
    ASSERT_TRUE(WaitUntil([&] { return !w.isConverting(); }));
    // The first file was finished before the click and stays converted. The second stops in its
    // job and the third is dropped from the queue; both count as cancelled.
    EXPECT_EQ(States(), (std::vector<int>{6, 8, 8}));  // the running and the waiting file
    EXPECT_EQ(w.m_model->data(w.m_model->index(2, 3), Qt::DisplayRole).toString(), "Cancelled");
    EXPECT_TRUE(QFileInfo(m_out + "/a.docx").isFile());
    // HeldJob had written a partial file here and removed it on the way out. c.docx was not begun
    // at all.
    EXPECT_FALSE(QFileInfo::exists(m_out + "/rc4.docx"));
    EXPECT_FALSE(QFileInfo::exists(m_out + "/c.docx"));
}

// Remove shows the file that takes the first removed row's place; the
// last Remove leaves an empty preview with no page numbered and its tools
// off, nothing of a removed file.
TEST_F(WindowTest, RemoveShowsTheNextFileOrAnEmptyPreviewWithItsToolsOff) {
    MainWindow& w = Window();
    // Three different fixtures; a has 2 pages and c has 4, so the total shown tells whether the
    // preview really changed to the next file.
    const QString a = Copied("engine/plain.pdf", "a.pdf"), b = Copied("engine/rotated.pdf", "b.pdf"),
                  c = Copied("engine/text.pdf", "c.pdf");
    w.addFiles({a, b, c}, -1);
    // Removing row 1 of a, b, c leaves c in that row. Removing row 1 of a, c takes the last row
    // away, so the selection goes up to a in row 0. Removing a leaves no row to select.
    const struct {
        int select;       // the row removed
        int shown;        // the row selected afterwards; -1: the list is empty
        QString path;     // the file the preview shows
        const char* total;
    } steps[] = {{1, 1, c, "/ 4"}, {1, 0, a, "/ 2"}, {0, -1, QString(), "/"}};
    for (const auto& step : steps) {
        w.selectRow(step.select);
        ASSERT_EQ(w.selectedRow(), step.select);
        w.clickRemove();
        EXPECT_EQ(w.selectedRow(), step.shown) << step.select;
        EXPECT_EQ(w.m_previewPath, step.path) << step.select;
        EXPECT_EQ(w.m_tfTotalPage->text(), step.total) << step.select;
        EXPECT_EQ(w.m_tfCurrentPage->text(), step.shown < 0 ? "" : "1") << step.select;
        const bool shown = step.shown >= 0;
        // The preview must hold no pages once the list is empty, or the last file removed would
        // stay on view.
        EXPECT_EQ(w.m_pdfview->pageCount() > 0, shown) << step.select;
        for (preview::Tool tool : {preview::Tool::Detect, preview::Tool::DrawTable, preview::Tool::DrawImage,
                                   preview::Tool::AddHoriLine, preview::Tool::DeleteLine})
            EXPECT_EQ(w.m_preview->tool(tool)->isEnabled(), shown) << step.select;
        for (ImageButton* button : {w.m_btnZoomIn, w.m_btnZoomOut, w.m_btnRemove, w.m_btnConvert})
            EXPECT_EQ(button->isEnabled(), shown) << step.select;
    }
    EXPECT_TRUE(w.isFileListEmpty());
}

// The two help links stand in the tools' strip right of the preview's
// tools, at any window size, and open their pages through the opener.
TEST_F(WindowTest, HelpLinksStandBesideTheToolsAndOpenTheirPages) {
    MainWindow& w = Window();
    for (const QSize size : {QSize(1060, 601), QSize(1600, 1000)}) {
        w.resize(size);
        QTest::qWait(1);
        // The right edge of the tool furthest to the right; both links have to begin beyond it.
        int toolsRight = 0;
        // Goes through the tools by number up to Help, so Help has to stay last in the enum; a
        // tool added after it would not be looked at here.
        for (int t = 0; t <= static_cast<int>(preview::Tool::Help); ++t)
            toolsRight = std::max(toolsRight, w.m_preview->tool(static_cast<preview::Tool>(t))->geometry().right());
        const QRect table = w.m_urlLabelTable->geometry(), image = w.m_urlLabelImage->geometry();
        for (const QRect& link : {table, image}) {
            EXPECT_GT(link.left(), toolsRight) << size.width();
            // Inside the window with 10 pixels to spare on the right, below the top 58 pixels and
            // above the preview, at the small size and at the large one.
            EXPECT_LE(link.right(), w.centralWidget()->width() - 10) << size.width();
            EXPECT_GE(link.top(), 58) << size.width();
            EXPECT_LE(link.bottom(), w.m_pdfview->geometry().top()) << size.width();
        }
        EXPECT_FALSE(table.intersects(image));
        EXPECT_TRUE(w.m_urlLabelTable->isVisible() && w.m_urlLabelImage->isVisible());
    }
    QTest::mouseClick(w.m_urlLabelTable, Qt::LeftButton);
    QTest::mouseClick(w.m_urlLabelImage, Qt::LeftButton);
    // The order counts: the table link was clicked first, so a mix-up of the two pages fails.
    EXPECT_EQ(m_opener.opened, (QList<QUrl>{QUrl(FOLVANE_TABLE_HELP_PAGE), QUrl(FOLVANE_IMAGE_HELP_PAGE)}));
}

TEST_F(WindowTest, QuittingMidBatchCancelsWaitsAndThenCloses) {
    MainWindow& w = Window(&HeldJob);
    w.addFiles({Copied("engine/plain.pdf", "a.pdf"), Copied("engine/plain.pdf", "b.pdf")}, -1);
    QTest::mouseClick(w.m_btnConvert, Qt::LeftButton);
    // The second job is now held with its partial file written, and it will not end without being
    // cancelled.
    ASSERT_TRUE(WaitUntil([&] { return w.batch().convertIndex() == 2; }));
    // Closing turns into a cancel: the window refuses to go while the worker still runs, and
    // closes by itself once the job has reported back.
    w.close();
    EXPECT_TRUE(w.isVisible());  // waits for the job's report first
    ASSERT_TRUE(WaitUntil([&] { return !w.isVisible(); }));
    EXPECT_FALSE(w.isConverting());
    // The partial file of the held job is gone, so quitting leaves no half-written result behind.
    EXPECT_FALSE(QFileInfo::exists(m_out + "/b.docx"));
}

int main(int argc, char** argv) {
    // A home of its own, so that the launch test's folders and settings stay
    // inside the test; the settings' test mode does the same for QSettings.
    TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
    // Read when QApplication is built and so set before it. The caller's own choice of platform is
    // left alone.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    // Built after the home folder and so destroyed before it, which keeps the folder in place for
    // as long as the application exists.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
