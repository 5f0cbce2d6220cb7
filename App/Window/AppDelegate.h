#pragma once
// The application: its start-up order, the menu bar with the rule that
// enables Add, Convert and Cancel, the help and web pages, the About window
// and the notice of a newer version.

#include <QAction>
#include <QDialog>
#include <QObject>
#include <QSettings>
#include <memory>

#include "App/Window/MainWindow.h"

// "Folvane Free" replaced by "Folvane" everywhere in title.
QString productTitle(QString title);

// The program's icon, name and version, with a button that closes it.
class AboutWindow : public QDialog {
public:
    explicit AboutWindow(QWidget* parent);
};

class FolvaneAppDelegate : public QObject {
    Q_OBJECT
public:
    // Asks the shared updater, when there is one, for a background check.
    FolvaneAppDelegate(QSettings& settings, Opener& opener, FilePicker& picker,
                       ConvertModule::ConvertJobFunc jobFunc = nullptr, SoftwareUpdater* updater = nullptr);
    // The launch: a first run opens the tutorial page and switches automatic
    // update checks on; every launch resets the output-folder keys before the
    // window loads; then the window shows.
    void applicationDidFinishLaunching();
    MainWindow* window() const { return m_mainWndCtrl.get(); }
    // Applies the menu rule.
    void updateMenuItems();
    // Opens the About window (it deletes itself when closed).
    AboutWindow* showAbout();

    QAction *m_menuItemAdd = nullptr, *m_menuItemConvert = nullptr, *m_menuItemCancel = nullptr;
    QAction *m_menuItemAbout = nullptr, *m_menuItemQuit = nullptr;

private:
    void buildMenus();
    // A sheet on the window whose default button opens page; shown once per
    // version, and not at all before the window is there.
    void showUpdateNotice(const QString& version, const QUrl& page);

    QSettings& m_settings;
    Opener& m_opener;
    FilePicker& m_picker;
    ConvertModule::ConvertJobFunc m_jobFunc;
    SoftwareUpdater* m_updater;
    std::unique_ptr<MainWindow> m_mainWndCtrl;
};
