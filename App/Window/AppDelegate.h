#pragma once
// The application: its start-up order, the menu bar with the rule that
// enables Add, Convert and Cancel, the help and web pages, and the About
// window.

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
    FolvaneAppDelegate(QSettings& settings, Opener& opener, FilePicker& picker,
                       ConvertModule::ConvertJobFunc jobFunc = nullptr);
    // The launch: a first run opens the tutorial page; every launch resets
    // the output-folder keys before the window loads; then the window shows.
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

    QSettings& m_settings;
    Opener& m_opener;
    FilePicker& m_picker;
    ConvertModule::ConvertJobFunc m_jobFunc;
    std::unique_ptr<MainWindow> m_mainWndCtrl;
};
