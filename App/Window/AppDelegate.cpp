/*
 * Brings the application up and ties the menus, the About window and the update notice to the main
 * window. The constructor keeps its references and asks for a background update check;
 * applicationDidFinishLaunching then settles the folder settings, creates the window, adds the
 * menus and shows it. Menu actions call into the window, and its menuStateChanged signal comes
 * back to updateMenuItems, which reads the window's state afresh. The settings, opener and picker
 * are held by reference and must outlive this object.
 */
#include "App/Window/AppDelegate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "App/Core/MenuRule.h"
#include "App/Core/Texts.h"

QString productTitle(QString title) { return title.replace("Folvane Free", "Folvane"); }

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(productTitle("About Folvane"));
    auto* layout = new QVBoxLayout(this);
    // As large as its content, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(32, 24, 32, 16);
    layout->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setPixmap(appImage("folvane"));  // absent image: an empty label
    icon->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel("Folvane", this);
    QFont font = name->font();
    font.setPixelSize(18);
    font.setBold(true);
    name->setFont(font);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QString::fromStdString(localizedString("Version")) + " " + FOLVANE_VERSION, this);
    version->setAlignment(Qt::AlignCenter);
    auto* what = new QLabel(QString::fromStdString(localizedString("tipAbout")), this);
    what->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(this);
    // The reject role makes a click raise rejected, which the connection below turns into
    // QDialog::reject.
    QPushButton* close = buttons->addButton(QString::fromStdString(localizedString("Close")), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->setCenterButtons(true);
    layout->addWidget(icon);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(what);
    layout->addSpacing(8);
    layout->addWidget(buttons);
}

FolvaneAppDelegate::FolvaneAppDelegate(QSettings& settings, Opener& opener, FilePicker& picker,
                                       ConvertModule::ConvertJobFunc jobFunc, SoftwareUpdater* updater)
    : m_settings(settings), m_opener(opener), m_picker(picker), m_jobFunc(jobFunc), m_updater(updater) {
    // showUpdateNotice uses m_updater without a test, because the connection below is its one
    // caller and is made with an updater present.
    if (!m_updater) return;
    connect(m_updater, &SoftwareUpdater::updateFound, this, &FolvaneAppDelegate::showUpdateNotice);
    // Asked before the first run switches automatic checks on, so the very
    // first start makes no request.
    m_updater->checkForUpdatesInBackground();
}

void FolvaneAppDelegate::applicationDidFinishLaunching() {
    // The desktop shows this name in window lists and in the titles of
    // windows that have none of their own.
    QGuiApplication::setApplicationDisplayName("Folvane");
    // The missing key marks the first run. The lines below write it, so this test has to come
    // before them.
    if (!m_settings.contains("CustomizeOutputDir")) {
        m_opener.openUrl(QUrl(FOLVANE_TUTORIAL_PAGE));
        if (m_updater) m_updater->setAutomaticallyChecksForUpdates(true);
    }
    // Both keys are reset before MainWindow is made: its constructor reads CustomizeOutputDir, and
    // the empty text sends it to the default folder.
    m_settings.setValue("IsCustomizeOutputDir", false);
    m_settings.setValue("CustomizeOutputDir", QString(""));
    m_settings.sync();
    m_mainWndCtrl = std::make_unique<MainWindow>(m_settings, m_opener, m_picker, m_jobFunc);
    buildMenus();
    connect(m_mainWndCtrl.get(), &MainWindow::menuStateChanged, this, &FolvaneAppDelegate::updateMenuItems);
    // The window's constructor emitted its signals before the connection above existed, so the
    // items need this first update. It comes after buildMenus because the update returns at once
    // while m_menuItemAdd is null.
    updateMenuItems();
    m_mainWndCtrl->show();
    m_mainWndCtrl->raise();
    m_mainWndCtrl->activateWindow();
    // Done after show, as the frame around the window has no size before that. On an area 1920
    // wide a frame 1060 wide starts near x 430.
    if (QScreen* screen = m_mainWndCtrl->screen()) {
        QRect frame = m_mainWndCtrl->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_mainWndCtrl->move(frame.topLeft());
    }
    m_mainWndCtrl->setWindowTitle("Folvane");
}

void FolvaneAppDelegate::buildMenus() {
    // The actions below capture this pointer and use the window as context, so their connections
    // end with it.
    MainWindow* window = m_mainWndCtrl.get();
    QMenuBar* bar = window->menuBar();
    QMenu* file = bar->addMenu("&File");
    m_menuItemAdd = file->addAction("&Add Files...", window, [window] { window->clickAdd(); });
    m_menuItemAdd->setShortcut(QKeySequence::Open);
    m_menuItemConvert = file->addAction("&Convert", window, [window] { window->clickConvert(); });
    m_menuItemConvert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Cancel calls the same function as Convert, which cancels when a run is on.
    m_menuItemCancel = file->addAction("C&ancel", window, [window] { window->clickConvert(); });
    m_menuItemCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    file->addSeparator();
    // Closes the window instead of ending the program, so that closeEvent can first cancel a
    // running job.
    m_menuItemQuit = file->addAction(productTitle("&Quit Folvane Free"), window, [window] { window->close(); });
    m_menuItemQuit->setShortcut(QKeySequence::Quit);
    QMenu* help = bar->addMenu("&Help");
    help->addAction("Folvane &Help", window, [this] {
        m_opener.openPath(appResourceFolder() + "/Brantis Help.pdf");
    });
    help->addAction("&Tutorial", window, [this] { m_opener.openUrl(QUrl(FOLVANE_TUTORIAL_PAGE)); });
    help->addAction("&Product Page", window, [this] { m_opener.openUrl(QUrl(FOLVANE_PRODUCT_PAGE)); });
    m_menuItemAbout = help->addAction(productTitle("&About Folvane Free"), window, [this] { showAbout(); });
}

void FolvaneAppDelegate::showUpdateNotice(const QString& version, const QUrl& page) {
    // A notice that comes too early is dropped before noticeShown, so the updater is not told that
    // it was seen.
    if (!m_mainWndCtrl) return;
    auto text = [](const char* key) { return QString::fromStdString(localizedString(key)); };
    // arg with two texts fills both places in one pass, so a percent sign in the version is not
    // read as a place.
    auto* alert = new AlertDialog(m_mainWndCtrl.get(), text("tipUpdateAvailable"),
                                  text("tipUpdateVersions").arg(version, FOLVANE_VERSION), text("Download Page"),
                                  text("Later"));
    // page is captured by value, since the answer may come after this function has returned.
    m_mainWndCtrl->sheets().begin(alert, [this, page](int result) {
        if (result == 1) m_opener.openUrl(page);
    });
    m_updater->noticeShown(version);
}

AboutWindow* FolvaneAppDelegate::showAbout() {
    auto* about = new AboutWindow(m_mainWndCtrl.get());
    // The window deletes itself on closing, so the returned pointer must not be kept beyond that.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
    return about;
}

void FolvaneAppDelegate::updateMenuItems() {
    if (!m_menuItemAdd || !m_mainWndCtrl) return;
    const MenuItemsState state = menuItemsState(m_mainWndCtrl->isConverting(), m_mainWndCtrl->isFileListEmpty(),
                                                m_mainWndCtrl->sheets().isOpen());
    m_menuItemAdd->setEnabled(state.add);
    m_menuItemConvert->setEnabled(state.convert);
    m_menuItemCancel->setEnabled(state.cancel);
}
