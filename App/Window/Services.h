#pragma once
// The window's ties to the desktop, each behind a small class that tests
// replace: opening documents, folders and web pages (never through a shell),
// the file and folder panels, window-modal sheets with the one counter the
// menu rule reads, alerts, the text bridge between Qt strings and the
// engine's strings, and the updater that asks the update feed for a newer
// version.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <string>

#include "App/Core/MenuRule.h"

class QLabel;
class QPushButton;
class QSettings;
class QThread;

// Engine strings hold one code point per unit, passwords UTF-8 bytes.
std::wstring toEngineString(const QString& text);
QString fromEngineString(const std::wstring& text);
std::string toUtf8Bytes(const QString& text);

// Opens documents, folders and web addresses with the desktop's default
// application. False when nothing could open it: no program is registered
// for a document's type, or the desktop's opener could not be started.
class Opener {
public:
    virtual ~Opener() = default;
    virtual bool openUrl(const QUrl& url);
    bool openPath(const QString& path) { return openUrl(QUrl::fromLocalFile(path)); }
};

// Whether a desktop application is registered for one of the MIME types,
// by the desktop's association lists: mimeapps.list (its default, added and
// removed associations) under the configuration folders and the data
// folders' "applications", and mimeinfo.cache there; an application counts
// when its desktop file is installed.
bool hasDesktopApplication(const QStringList& mimeTypes, const QStringList& configDirs, const QStringList& dataDirs);
// The MIME types a program for the file could be registered under: its own
// type, its aliases and the types it specialises, except the generic ones
// (any bytes, any zip archive) that say nothing about opening it.
QStringList openingMimeTypes(const QString& path);

// The panels that choose files and folders; an empty result is a cancel.
class FilePicker {
public:
    virtual ~FilePicker() = default;
    // PDF files ("*.pdf *.PDF"), several at once, starting in folder.
    virtual QStringList pickFiles(QWidget* parent, const QString& folder);
    // One folder; its accept button reads "Save".
    virtual QString pickFolder(QWidget* parent, const QString& folder);
};

// Every sheet of the window opens through here, window-modal and without
// blocking, so that the menu rule sees one count of open sheets.
class SheetManager : public QObject {
    Q_OBJECT
public:
    // Opens dialog as a sheet; onEnd gets its result when it closes.
    void begin(QDialog* dialog, std::function<void(int)> onEnd = nullptr);
    bool isOpen() const { return m_rule.isOpen(); }
signals:
    void changed();

private:
    SheetRule m_rule;
};

// A message with an informative text, a default and an optional alternate
// button, and an optional link below; result 1 default, 0 alternate.
class AlertDialog : public QDialog {
    Q_OBJECT
public:
    AlertDialog(QWidget* parent, const QString& message, const QString& informative, const QString& defaultButton,
                const QString& alternateButton = QString(), const QString& linkText = QString(),
                const QUrl& link = QUrl(), Opener* opener = nullptr);
    QString message() const;
    QString informativeText() const;
    QPushButton* defaultButton() const { return m_default; }
    QPushButton* alternateButton() const { return m_alternate; }

private:
    QLabel* m_message;
    QLabel* m_informative;
    QPushButton* m_default;
    QPushButton* m_alternate = nullptr;
};

// The shared updater: a background check of the update feed for a version
// newer than the running one, and the user's switch for automatic checks
// (the user default "AutomaticUpdateChecks", off until switched on). It only
// reads the feed, on a thread of its own so that the window never waits for
// the network; it never downloads or installs anything.
class SoftwareUpdater : public QObject {
    Q_OBJECT
public:
    // feed: the feed's address; an empty one means no check at all.
    SoftwareUpdater(QSettings& settings, const QUrl& feed, const QString& runningVersion);
    ~SoftwareUpdater() override;

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    // Starts one request of the feed and returns at once; false when none
    // was made: no usable feed address, the switch off, or a check running.
    // A feed naming a newer version, whose notice has not been shown yet,
    // and an https page gives updateFound; a failed request, a time-out, a
    // text that is no feed or longer than a feed, or no newer version gives
    // nothing. checkFinished follows every request.
    bool checkForUpdatesInBackground();
    // Remembers that version's notice was shown, so that it shows once.
    void noticeShown(const QString& version);
    // How long a request may take in all (ten seconds unless changed).
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // The feed is read over https only; plain http only from a loopback
    // address given as numbers, which is what a local test server has.
    static bool isAcceptedFeedAddress(const QUrl& feed);

signals:
    void updateFound(const QString& version, const QUrl& page);
    void checkFinished();

private:
    // On the main thread: body is what the feed held, empty when it could
    // not be read.
    void finish(const QByteArray& body);

    QSettings& m_settings;
    const QUrl m_feed;
    const QString m_runningVersion;
    int m_timeoutMs = 10000;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;  // lives on m_thread, and is deleted when it ends
    bool m_checking = false;
};
