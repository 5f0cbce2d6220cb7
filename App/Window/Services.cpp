/*
 * Joins the window to the desktop and to the engine's text types: it converts strings, opens URLs,
 * asks for files and folders, shows window-modal dialogs and looks for a newer version. Opening a
 * local file first reads the desktop's association lists, so that a file with no installed
 * application is refused before Qt is asked. SheetManager keeps its rule in step with a dialog's
 * finished signal. SoftwareUpdater does its network work on a second thread; settings, version
 * comparison and signals stay on its own thread, and the body comes back as a queued call.
 */
#include "App/Window/Services.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostAddress>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QStandardPaths>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "App/Core/Texts.h"
#include "App/Core/UpdateFeed.h"
#include "Common/CommonFunction.h"

std::wstring toEngineString(const QString& text) {
    // The engine's strings end at a first U+0000, as the platform's C form.
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes(utf8.constData());
    std::wstring out;
    utf8string_to_wstring(bytes, out);
    return out;
}

QString fromEngineString(const std::wstring& text) {
    std::string utf8;
    wstring_to_utf8string(text, utf8);  // stays empty for a unit that is no code point
    // The size is passed along, so a zero byte would not end the text here as it does in
    // toEngineString.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toUtf8Bytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData());
}

namespace {

// The desktop-file ids one association line lists ("a.desktop;b.desktop;").
QStringList desktopIds(const QString& value) {
    QStringList ids;
    // SkipEmptyParts drops the piece behind the closing semicolon: "a.desktop;b.desktop;" gives
    // two ids, not three.
    for (const QString& id : value.split(';', Qt::SkipEmptyParts)) ids << id.trimmed();
    return ids;
}

// An id names applications/<id>, or with its dashes as folders.
bool desktopFileInstalled(const QString& id, const QStringList& dataDirs) {
    for (const QString& dir : dataDirs) {
        const QString base = dir + "/applications/";
        if (QFileInfo(base + id).isFile()) return true;
        // replace() changes the string in place, so it works on a copy and id stays whole for the
        // next folder. "kde-viewer.desktop" is also looked for as "kde/viewer.desktop".
        QString nested = id;
        if (QFileInfo(base + nested.replace('-', '/')).isFile()) return true;
    }
    return false;
}

// The ids the file lists for the types in the named sections.
QStringList associatedIds(const QString& file, const QStringList& sections, const QStringList& mimeTypes) {
    QFile in(file);
    QStringList ids;
    // A list that does not exist counts as empty, so callers can name each possible place without
    // testing it first.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return ids;
    bool wanted = false;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.startsWith('[')) {
            // Cuts off the two brackets: "[MIME Cache]" has 12 characters, and mid(1, 10) leaves
            // "MIME Cache". Keys before the first header are ignored, as wanted starts false.
            wanted = sections.contains(line.mid(1, line.size() - 2));
            continue;
        }
        const int eq = line.indexOf('=');
        // For "application/pdf=a.desktop;" eq is 15, so the type is the first 15 characters and
        // the ids start at 16. eq > 0 passes over lines without a key.
        if (wanted && eq > 0 && mimeTypes.contains(line.left(eq).trimmed())) ids << desktopIds(line.mid(eq + 1));
    }
    return ids;
}

}  // namespace

// Collects candidate ids from the lists and stops at the first one whose desktop file is
// installed. The order of the folders does not change the answer, only how soon it is found.
bool hasDesktopApplication(const QStringList& mimeTypes, const QStringList& configDirs, const QStringList& dataDirs) {
    if (mimeTypes.isEmpty()) return false;
    QStringList lists;
    for (const QString& dir : configDirs) lists << dir + "/mimeapps.list";
    for (const QString& dir : dataDirs)
        lists << dir + "/applications/mimeapps.list" << dir + "/applications/defaults.list";
    // A removed association hides what the other lists and the cache say,
    // but not a default the user chose.
    QStringList defaults, others, removed;
    for (const QString& list : lists) {
        defaults << associatedIds(list, {"Default Applications"}, mimeTypes);
        others << associatedIds(list, {"Added Associations"}, mimeTypes);
        removed << associatedIds(list, {"Removed Associations"}, mimeTypes);
    }
    for (const QString& dir : dataDirs)
        others << associatedIds(dir + "/applications/mimeinfo.cache", {"MIME Cache"}, mimeTypes);
    // Runs only after the lists and caches have all been read, because a removal in one file also
    // hides an id that another file adds.
    for (const QString& id : others)
        if (!removed.contains(id)) defaults << id;
    for (const QString& id : defaults)
        if (desktopFileInstalled(id, dataDirs)) return true;
    return false;
}

// A file known only as plain bytes can leave this list empty, and hasDesktopApplication then
// answers false at once.
QStringList openingMimeTypes(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QStringList types = QStringList{type.name()} + type.aliases() + type.allAncestors();
    types.removeAll("application/octet-stream");
    types.removeAll("application/zip");
    return types;
}

// Only local files that are not folders go through the association check; folders and web
// addresses go straight to Qt. The check comes first because Qt's true says that the desktop was
// asked, not that a program opened the file.
bool Opener::openUrl(const QUrl& url) {
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isDir() &&
            !hasDesktopApplication(openingMimeTypes(path),
                                   QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation),
                                   QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)))
            return false;
    }
    return QDesktopServices::openUrl(url);
}

QStringList FilePicker::pickFiles(QWidget* parent, const QString& folder) {
    // Blocks until the panel closes, unlike the sheets that SheetManager opens.
    return QFileDialog::getOpenFileNames(parent, "Add PDF Files", folder, "PDF (*.pdf *.PDF)");
}

QString FilePicker::pickFolder(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, "Choose the Output Folder", folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // A chosen link to a folder comes back under its own path, not that of its target.
    dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(localizedString("Save")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void SheetManager::begin(QDialog* dialog, std::function<void(int)> onEnd) {
    // The rule changes before the signal, so that a slot of changed() which asks isOpen() reads
    // the new state. The same order is kept at the end.
    m_rule.begin();
    emit changed();
    dialog->setWindowModality(Qt::WindowModal);
    // The lambda needs the handle that connect() returns only after the lambda is made, so both
    // share it through a pointer. Disconnecting on the first finished keeps one end() for this
    // begin(), even if the same dialog is opened again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(dialog, &QDialog::finished, this, [this, connection, onEnd](int result) {
        disconnect(*connection);
        m_rule.end();
        emit changed();
        // Called last, when this sheet is already off the count, so that onEnd may begin the next
        // sheet.
        if (onEnd) onEnd(result);
    });
    dialog->open();
}

AlertDialog::AlertDialog(QWidget* parent, const QString& message, const QString& informative,
                         const QString& defaultButton, const QString& alternateButton, const QString& linkText,
                         const QUrl& link, Opener* opener)
    : QDialog(parent) {
    // The dialog deletes itself once closed, so it must be made with new, and callers must not
    // keep the pointer past its end.
    setAttribute(Qt::WA_DeleteOnClose);
    // Alerts are the program's own; the message below says what about.
    setWindowTitle("Folvane");
    auto* layout = new QVBoxLayout(this);
    // Ties the window to the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_message = new QLabel(message, this);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    // Plain text: file names are shown as they are, never as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_informative = new QLabel(informative, this);
    m_informative->setTextFormat(Qt::PlainText);
    m_informative->setWordWrap(true);
    // Wide enough that a paragraph wraps into a few lines, not a column.
    m_informative->setMinimumWidth(380);
    layout->addWidget(m_message);
    layout->addWidget(m_informative);
    if (!linkText.isEmpty()) {
        auto* label = new QPushButton(linkText, this);
        label->setFlat(true);
        label->setStyleSheet("color: blue; text-decoration: underline; text-align: left;");
        label->setCursor(Qt::PointingHandCursor);
        // opener is kept as a bare pointer and has to outlive the dialog; without one the click
        // does nothing. The dialog stays open after a click on the link.
        connect(label, &QPushButton::clicked, this, [opener, link] {
            if (opener) opener->openUrl(link);
        });
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!alternateButton.isEmpty()) {
        m_alternate = new QPushButton(alternateButton, this);
        // 0 is also QDialog::Rejected, so Escape gives the same result as this button, even in an
        // alert that has no alternate button.
        connect(m_alternate, &QPushButton::clicked, this, [this] { done(0); });
        buttons->addWidget(m_alternate);
    }
    m_default = new QPushButton(defaultButton, this);
    m_default->setDefault(true);
    connect(m_default, &QPushButton::clicked, this, [this] { done(1); });
    buttons->addWidget(m_default);
    layout->addLayout(buttons);
}

QString AlertDialog::message() const { return m_message->text(); }
QString AlertDialog::informativeText() const { return m_informative->text(); }

namespace {

const char kAutomaticChecksKey[] = "AutomaticUpdateChecks";
const char kNoticeShownKey[] = "UpdateNoticeShown";

bool isHttpsAddress(const QUrl& url) {
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

// Runs on the updater's thread, under worker: one request of the feed, whose
// body done gets, or an empty one after a failure, a time-out or more bytes
// than a feed has.
void fetchFeed(QObject* worker, const QUrl& feed, int timeoutMs, const QString& userAgent,
               const std::function<void(const QByteArray&)>& done) {
    // The manager belongs to the thread it is made on, so it is made here at the first request,
    // not in the updater's constructor. As a child of worker it is reused by later checks and
    // deleted with it.
    auto* network = worker->findChild<QNetworkAccessManager*>();
    if (!network) network = new QNetworkAccessManager(worker);
    QNetworkRequest request(feed);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // Redirects are followed to https addresses only: the loopback exception
    // is for the configured address, never for one the server names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply* reply = network->get(request);
    // One byte more than allowed tells a full feed from one that is too long: with a maximum of
    // 10, a body of 10 passes and the 11th byte marks it oversized.
    constexpr qint64 kLimit = static_cast<qint64>(kUpdateFeedMaxBytes) + 1;
    reply->setReadBufferSize(kLimit);
    // The handlers run after this function has returned, so what they share lives on the heap.
    auto body = std::make_shared<QByteArray>();
    auto oversized = std::make_shared<bool>(false);
    // Under this policy the reply waits at a redirect until redirectAllowed is emitted. Aborting
    // instead leads to finished with an error, and so to an empty body.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
        if (isHttpsAddress(to))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    // Reads no more than one byte past a feed's size, so that an endless
    // body neither fills memory nor keeps the request going.
    auto readBounded = [reply, body, oversized] {
        *body += reply->read(kLimit - body->size());
        if (body->size() >= kLimit) *oversized = true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, readBounded, oversized] {
        readBounded();
        if (*oversized) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, readBounded, body, oversized, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Fetches bytes that came after the last readyRead. This read can still set oversized, so
        // the verdict below must follow it.
        if (reply->error() == QNetworkReply::NoError && status == 200) readBounded();
        const bool read = reply->error() == QNetworkReply::NoError && status == 200 && !*oversized;
        done(read ? *body : QByteArray());
    });
    // Counts from the start of the request, however steadily data arrives. With reply as context,
    // the timer is dropped when the reply is deleted.
    QTimer::singleShot(timeoutMs, reply, [reply] { reply->abort(); });
}

}  // namespace

SoftwareUpdater::SoftwareUpdater(QSettings& settings, const QUrl& feed, const QString& runningVersion)
    : m_settings(settings), m_feed(feed), m_runningVersion(runningVersion) {}

SoftwareUpdater::~SoftwareUpdater() {
    // A request still running ends with the thread's event loop.
    if (m_thread) {
        m_thread->quit();
        // The queued work holds this, and Qt ends the program if a running QThread is destroyed,
        // so the destructor blocks until the thread has stopped.
        m_thread->wait();
    }
}

bool SoftwareUpdater::automaticallyChecksForUpdates() const {
    return m_settings.value(kAutomaticChecksKey, false).toBool();
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool on) {
    m_settings.setValue(kAutomaticChecksKey, on);
    // Writes the choice out now instead of at Qt's next own moment.
    m_settings.sync();
}

// finish() only reads this value. Whoever shows the notice after updateFound has to call this, or
// the next check reports the same version again.
void SoftwareUpdater::noticeShown(const QString& version) {
    m_settings.setValue(kNoticeShownKey, version);
    m_settings.sync();
}

bool SoftwareUpdater::isAcceptedFeedAddress(const QUrl& feed) {
    if (isHttpsAddress(feed)) return true;
    return feed.isValid() && feed.scheme() == "http" && QHostAddress(feed.host()).isLoopback();
}

bool SoftwareUpdater::checkForUpdatesInBackground() {
    if (m_feed.isEmpty() || !isAcceptedFeedAddress(m_feed) || !automaticallyChecksForUpdates() || m_checking)
        return false;
    // Set here and cleared in finish(), both on the updater's thread, so it needs no lock.
    m_checking = true;
    if (!m_thread) {
        m_thread = new QThread(this);
        // Made without a parent, because Qt does not move an object that has one to another
        // thread. The finished connection below deletes it instead.
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread->start();
    }
    // The feed, time-out and agent are copied into the call, so the other thread reads no members
    // that may change meanwhile.
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker = m_worker, feed = m_feed, timeout = m_timeoutMs, agent = "Folvane/" + m_runningVersion] {
            fetchFeed(worker, feed, timeout, agent, [this](const QByteArray& body) {
                // Posted to the updater's own thread; the updater outlives
                // the worker's thread, which its destructor waits for.
                QMetaObject::invokeMethod(this, [this, body] { finish(body); }, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
    return true;
}

void SoftwareUpdater::finish(const QByteArray& body) {
    // Cleared before the signals, so that a slot of checkFinished may start the next check.
    m_checking = false;
    UpdateFeed feed;
    const std::string running = m_runningVersion.toStdString();
    const std::string shown = m_settings.value(kNoticeShownKey).toString().toStdString();
    // Running 1.2.0 with 1.3.0 already shown: a feed naming 1.3.0 stays silent, one naming 1.4.0
    // is reported. A stored value that is no dotted version drops the last test.
    if (parseUpdateFeed(body.toStdString(), feed) && isDottedVersion(running) &&
        compareVersions(feed.version, running) > 0 &&
        (!isDottedVersion(shown) || compareVersions(feed.version, shown) > 0)) {
        const QUrl page(QString::fromStdString(feed.page), QUrl::StrictMode);
        // A newer version whose page is not https is not reported; checkFinished still follows.
        if (isHttpsAddress(page)) emit updateFound(QString::fromStdString(feed.version), page);
    }
    emit checkFinished();
}
