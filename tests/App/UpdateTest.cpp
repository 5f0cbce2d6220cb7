// The update check: the feed's text and versions, the updater against a feed
// server of the test's own on loopback, and the window's notice at start-up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "App/Core/UpdateFeed.h"
#include "App/Window/AppDelegate.h"
#include "tests/Support/TempDir.h"

namespace {

// Accepts every address and keeps it as a QUrl, so the launch test can follow the tutorial page
// and the update page in one list across several starts.
class RecordingOpener : public Opener {
public:
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// Polls the condition and runs the event loop for 10 ms between tries. Server, updater and window
// share this thread, so a plain sleep would stop the very work being waited for. A condition that
// already holds returns true at once; one still unmet after ms milliseconds gives false.
bool WaitUntil(const std::function<bool()>& pred, int ms = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// A feed server on a free loopback port, answering every request alike; it
// stops, with its connections, when the test ends.
class FeedServer {
public:
    enum class Answer { Feed, Silent, RedirectToHttp };

    FeedServer() {
        // Port 0 lets the system pick a free port, so several servers can stand side by side. The
        // addresses below are built from the port it chose.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One signal may cover several waiting connections, so all are taken. The socket is
            // also the context of its connection, which ends when the socket is destroyed.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }
    QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/latest.txt").arg(m_server.serverPort())); }
    // Where a redirect points: a plain http address on the same server.
    QUrl followedUrl() const { return QUrl(QString("http://127.0.0.1:%1/followed").arg(m_server.serverPort())); }

    // These are read when a request is answered, so a test can change them between two checks on
    // the same server.
    Answer answer = Answer::Feed;
    int status = 200;
    QByteArray body;
    int requests = 0;
    int followed = 0;  // requests for the redirect's address

private:
    // Collects a request until the blank line that ends its headers, counts it, then answers as
    // the fields say and closes the connection.
    void serve(QTcpSocket* socket) {
        // TCP may deliver a request in pieces, so what has come is kept per socket and nothing is
        // counted before the headers are complete.
        QByteArray& got = m_received[socket];
        got += socket->readAll();
        if (!got.contains("\r\n\r\n")) return;
        if (got.contains(" /followed ")) ++followed;
        // Emptied once the request is read, so a further request on the same socket is counted by
        // itself and not together with the old text.
        got.clear();
        ++requests;
        // A silent request has been counted already; tests wait for that count to know that the
        // updater is hanging on an open connection.
        if (answer == Answer::Silent) return;
        QByteArray reply;
        if (answer == Answer::RedirectToHttp) {
            reply = "HTTP/1.1 302 Found\r\nLocation: " + followedUrl().toEncoded() + "\r\nContent-Length: 0\r\n";
        } else {
            // A body past the reader's bound comes without a length: it ends
            // when the connection does, so only that bound stops it.
            reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\n";
            if (body.size() <= 4096) reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        socket->write(reply + "Connection: close\r\n\r\n" + body);
        // Qt sends what is still to be written before it closes, so the reply arrives whole, and
        // the close marks the end of a body sent without a length.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_received;
};

// Newer than the 1.2.0 the updaters below are given, though as plain text "1.10.0" sorts before
// "1.2.0"; a comparison by characters would miss it.
const char kNewer[] = "version=1.10.0\npage=https://folvane.example.org/get\n";

// The versions an updater found in one check, and whether it made a request.
struct Check {
    bool requested = false;
    QStringList found;
};

// Runs one check to its end and gathers what it reported. When the updater makes no request there
// is no end to wait for, and the result comes back at once with an empty list.
Check RunCheck(SoftwareUpdater& updater) {
    Check check;
    bool finished = false;
    // Both connections hang on this object and go with it on return. The lambdas refer to locals
    // of this call, and a second check on the same updater must not reach them.
    QObject context;
    QObject::connect(&updater, &SoftwareUpdater::updateFound, &context,
                     [&](const QString& version, const QUrl& page) { check.found << version + " " + page.toString(); });
    QObject::connect(&updater, &SoftwareUpdater::checkFinished, &context, [&] { finished = true; });
    check.requested = updater.checkForUpdatesInBackground();
    if (check.requested) {
        EXPECT_TRUE(WaitUntil([&] { return finished; }));
    }
    return check;
}

// Counts visible alerts and skips closed ones that are still children of the window.
QList<AlertDialog*> OpenAlerts(QWidget* window) {
    QList<AlertDialog*> open;
    for (AlertDialog* alert : window->findChildren<AlertDialog*>())
        if (alert->isVisible()) open << alert;
    return open;
}

}  // namespace

class CSoftwareUpdaterTest : public ::testing::Test {
protected:
    CSoftwareUpdaterTest() : m_settings(QString::fromStdString(m_dir.path()) + "/settings.ini", QSettings::IniFormat) {
        // Switched on in advance, so that a check in these tests is held back by the rule under
        // test and not by a missing consent.
        m_settings.setValue("AutomaticUpdateChecks", true);
    }
    TempDir m_dir;
    QSettings m_settings;
    FeedServer m_server;
};

TEST(CUpdateFeedTest, ReadsTheTwoKeysAndComparesVersionsPartByPart) {
    const struct {
        const char* text;
        bool feed;
    } feeds[] = {{kNewer, true},
                 {"# the feed\r\nversion=2\r\nnotes=later keys are for later\r\npage=https://x.org/a=b\r\n", true},
                 {"version=1.3\n", false},                         // no page
                 {"1.3.0\nhttps://x.org/\n", false},               // no keys
                 {"version=1.3.0-beta\npage=https://x.org/\n", false},
                 {"version=1..3\npage=https://x.org/\n", false},
                 {"version=1.3\nversion=9\npage=https://x.org/\n", false},
                 {"version=1.3\npage=\n", false},
                 {"", false}};
    for (const auto& c : feeds) {
        UpdateFeed feed;
        EXPECT_EQ(parseUpdateFeed(c.text, feed), c.feed) << c.text;
    }
    UpdateFeed feed;
    // Checks the values as well as the verdict: the carriage returns are gone, the comment line is
    // passed over, and the page keeps its second equals sign, so a line is split at the first one.
    ASSERT_TRUE(parseUpdateFeed("# the feed\r\nversion=2\r\npage=https://x.org/a=b\r\n", feed));
    EXPECT_EQ(feed.version, "2");
    EXPECT_EQ(feed.page, "https://x.org/a=b");
    // The two keys at the start are good, but the padding takes the text past kUpdateFeedMaxBytes,
    // and that alone has it refused.
    EXPECT_FALSE(parseUpdateFeed(std::string(kNewer) + std::string(kUpdateFeedMaxBytes, '\n'), feed));

    // Parts compare as numbers: 10 is above 9, 01 equals 1, and a missing part counts as 0, so 1.2
    // equals 1.2.0 but is below 1.2.0.1. The long parts do not fit a 32-bit or a signed 64-bit
    // integer and must still compare correctly.
    const struct {
        const char *a, *b;
        int order;
    } versions[] = {{"1.10", "1.9", 1},      {"1.2", "1.2.0", 0}, {"1.2.0.1", "1.2", 1},
                    {"01.2", "1.2", 0},      {"0.9.9", "1", -1},  {"12345678901234567890.1", "12345678901234567890", 1},
                    {"99999999999", "1", 1}};
    for (const auto& v : versions) {
        EXPECT_EQ(compareVersions(v.a, v.b), v.order) << v.a << " " << v.b;
        // Swapping the two sides has to turn the sign round; a result of 0 stays 0.
        EXPECT_EQ(compareVersions(v.b, v.a), -v.order) << v.b << " " << v.a;
    }
}

TEST_F(CSoftwareUpdaterTest, ReportsOnlyANewerVersionWithAnHttpsPage) {
    // Every row runs against version 1.2.0. The "same" row gives 1.2, which is equal part by part.
    // In the two page rows version 2 is newer, so it is the address alone that keeps it from being
    // reported.
    const struct {
        const char* name;
        FeedServer::Answer answer;
        int status;
        QByteArray body;
        const char* found;  // empty: nothing
    } cases[] = {
        {"newer", FeedServer::Answer::Feed, 200, kNewer, "1.10.0 https://folvane.example.org/get"},
        {"same", FeedServer::Answer::Feed, 200, "version=1.2\npage=https://folvane.example.org/get\n", ""},
        {"older", FeedServer::Answer::Feed, 200, "version=1.1.9\npage=https://folvane.example.org/get\n", ""},
        {"malformed", FeedServer::Answer::Feed, 200, "1.10.0 https://folvane.example.org/get\n", ""},
        {"page over http", FeedServer::Answer::Feed, 200, "version=2\npage=http://folvane.example.org/get\n", ""},
        {"page a program", FeedServer::Answer::Feed, 200, "version=2\npage=file:///usr/bin/xterm\n", ""},
        {"oversized", FeedServer::Answer::Feed, 200, kNewer + QByteArray(1 << 20, '#'), ""},
        {"not found", FeedServer::Answer::Feed, 404, kNewer, ""},
        {"redirect to http", FeedServer::Answer::RedirectToHttp, 302, "", ""},
    };
    for (const auto& c : cases) {
        // A new updater for each row, while the settings are shared. No row calls noticeShown, so
        // the version found in the first row does not silence a later one.
        SoftwareUpdater updater(m_settings, m_server.url(), "1.2.0");
        m_server.answer = c.answer;
        m_server.status = c.status;
        m_server.body = c.body;
        m_server.requests = 0;
        m_server.followed = 0;
        const Check check = RunCheck(updater);
        // The request is made in every row, so an empty result comes from judging the reply and
        // not from a check that did not run.
        EXPECT_TRUE(check.requested) << c.name;
        EXPECT_EQ(check.found.join(","), c.found) << c.name;
        // The feed was asked for (the network layer may send a request
        // again on a connection closed early), and a redirect to plain http
        // is not followed.
        EXPECT_GE(m_server.requests, 1) << c.name;
        EXPECT_EQ(m_server.followed, 0) << c.name;
        // A check by itself leaves this key unset, even in the row that reports a version.
        EXPECT_FALSE(m_settings.contains("UpdateNoticeShown")) << c.name;
    }
}

TEST_F(CSoftwareUpdaterTest, ASilentOrAbsentServerGivesNothing) {
    m_server.answer = FeedServer::Answer::Silent;
    SoftwareUpdater slow(m_settings, m_server.url(), "1.2.0");
    // Shortens the wait so that the updater's own time limit ends the check, long before the 60
    // seconds of WaitUntil.
    slow.setTimeout(300);
    const Check timedOut = RunCheck(slow);
    EXPECT_TRUE(timedOut.requested);
    EXPECT_TRUE(timedOut.found.isEmpty());
    EXPECT_EQ(m_server.requests, 1);
    {
        // Quitting while the server keeps the request waiting ends it.
        SoftwareUpdater quitting(m_settings, m_server.url(), "1.2.0");
        EXPECT_TRUE(quitting.checkForUpdatesInBackground());
        // The second request has to reach the server before the block ends; the updater is then
        // destroyed with its reply still outstanding, which is the case meant here.
        EXPECT_TRUE(WaitUntil([&] { return m_server.requests == 2; }));
    }

    QUrl closed;
    {
        FeedServer gone;
        // The address outlives its server. The port is released at the end of the block, so the
        // later connection finds nobody listening.
        closed = gone.url();
    }
    SoftwareUpdater unreachable(m_settings, closed, "1.2.0");
    const Check refused = RunCheck(unreachable);
    EXPECT_TRUE(refused.requested);
    EXPECT_TRUE(refused.found.isEmpty());
}

TEST_F(CSoftwareUpdaterTest, NoFeedNoSwitchOrAnUnsafeAddressMakesNoRequest) {
    m_server.body = kNewer;
    SoftwareUpdater noFeed(m_settings, QUrl(), "1.2.0");
    EXPECT_FALSE(RunCheck(noFeed).requested);
    SoftwareUpdater off(m_settings, m_server.url(), "1.2.0");
    // The switch is kept in the settings, as the last check on them below shows, so the updater
    // without a feed has to be tried before it.
    off.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(RunCheck(off).requested);
    // Gives a request sent by mistake the time to arrive; without the pause a count of 0 would
    // prove nothing.
    QTest::qWait(200);
    EXPECT_EQ(m_server.requests, 0);
    EXPECT_FALSE(m_settings.value("AutomaticUpdateChecks").toBool());

    // https is taken for a named host, plain http just for a loopback address written as a number.
    // The last row has the right scheme but no host, and is refused.
    const struct {
        const char* address;
        bool accepted;
    } addresses[] = {{"https://folvane.example.org/latest.txt", true},
                     {"http://127.0.0.1:8000/latest.txt", true},
                     {"http://[::1]:8000/latest.txt", true},
                     {"http://localhost:8000/latest.txt", false},  // a name may resolve elsewhere
                     {"http://folvane.example.org/latest.txt", false},
                     {"file:///tmp/latest.txt", false},
                     {"https:///latest.txt", false}};
    for (const auto& a : addresses)
        EXPECT_EQ(SoftwareUpdater::isAcceptedFeedAddress(QUrl(a.address)), a.accepted) << a.address;
}

TEST_F(CSoftwareUpdaterTest, AVersionShownOnceShowsAgainOnlyWhenANewerOneComes) {
    m_server.body = kNewer;
    SoftwareUpdater updater(m_settings, m_server.url(), "1.2.0");
    EXPECT_EQ(RunCheck(updater).found.size(), 1);
    // From here 1.10.0 counts as seen, so the same feed is silent in the next check. 1.11 is
    // reported again because 11 is above 10 in the second part.
    updater.noticeShown("1.10.0");
    EXPECT_TRUE(RunCheck(updater).found.isEmpty());
    m_server.body = "version=1.11\npage=https://folvane.example.org/get\n";
    EXPECT_EQ(RunCheck(updater).found.join(","), "1.11 https://folvane.example.org/get");
}

// Four starts share one settings file, one server and one opener: the first asks for nothing, the
// second shows the notice, the third has seen it, and the fourth has checks switched off. Each
// block destroys its window and updater before the next start, as quitting would.
TEST(CUpdateLaunchTest, ANewerFeedShowsItsNoticeOnceFromTheSecondStartAndOpensItsPage) {
    TempDir dir;
    QSettings settings(QString::fromStdString(dir.path()) + "/settings.ini", QSettings::IniFormat);
    FeedServer server;
    server.body = "version=99.0\npage=https://folvane.example.org/get\n";
    RecordingOpener opener;
    FilePicker picker;
    const QUrl page("https://folvane.example.org/get");
    {
        // The first run asks before it switches automatic checks on.
        SoftwareUpdater updater(settings, server.url(), FOLVANE_VERSION);
        FolvaneAppDelegate first(settings, opener, picker, nullptr, &updater);
        first.applicationDidFinishLaunching();
        EXPECT_TRUE(updater.automaticallyChecksForUpdates());
        EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(FOLVANE_TUTORIAL_PAGE)});
        // Leaves time for a check to reach the server before the count is taken to be 0.
        QTest::qWait(300);
        EXPECT_EQ(server.requests, 0);
    }
    {
        SoftwareUpdater updater(settings, server.url(), FOLVANE_VERSION);
        FolvaneAppDelegate second(settings, opener, picker, nullptr, &updater);
        second.applicationDidFinishLaunching();
        ASSERT_TRUE(WaitUntil([&] { return OpenAlerts(second.window()).size() == 1; }));
        AlertDialog* notice = OpenAlerts(second.window()).first();
        EXPECT_EQ(notice->message(), "A newer version of Folvane is available.");
        EXPECT_TRUE(notice->informativeText().contains("99.0")) << notice->informativeText().toStdString();
        EXPECT_FALSE(second.m_menuItemAdd->isEnabled());  // a sheet like any other
        // The default button opens the page, which makes it the second address after the tutorial
        // of the first start.
        notice->defaultButton()->click();
        EXPECT_EQ(opener.opened.size(), 2);
        EXPECT_EQ(opener.opened.last(), page);
        EXPECT_GE(server.requests, 1);
    }
    // Later counts are compared with this one and not with fixed numbers, since the network layer
    // may send a request twice.
    const int asked = server.requests;
    {
        SoftwareUpdater updater(settings, server.url(), FOLVANE_VERSION);
        bool finished = false;
        // Connected before the launch, so the end of the check cannot be missed.
        QObject::connect(&updater, &SoftwareUpdater::checkFinished, [&] { finished = true; });
        FolvaneAppDelegate third(settings, opener, picker, nullptr, &updater);
        third.applicationDidFinishLaunching();
        ASSERT_TRUE(WaitUntil([&] { return finished; }));
        // One more turn of the event loop, so that a notice queued at the end of the check would
        // be open before the list is expected to be empty.
        QTest::qWait(1);
        EXPECT_TRUE(OpenAlerts(third.window()).isEmpty());
        EXPECT_GT(server.requests, asked);
        EXPECT_EQ(opener.opened.size(), 2);
    }
    const int askedAgain = server.requests;
    {
        settings.setValue("AutomaticUpdateChecks", false);
        // Forgets that 99.0 was shown, so that the switch is the one thing left to keep this start
        // quiet.
        settings.setValue("UpdateNoticeShown", QString());
        SoftwareUpdater updater(settings, server.url(), FOLVANE_VERSION);
        FolvaneAppDelegate off(settings, opener, picker, nullptr, &updater);
        off.applicationDidFinishLaunching();
        QTest::qWait(300);
        EXPECT_EQ(server.requests, askedAgain);
        EXPECT_TRUE(OpenAlerts(off.window()).isEmpty());
    }
}

int main(int argc, char** argv) {
    // A home of its own: the window makes its output folder under it.
    TempDir home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/.config").c_str(), 1);
    // Like the home folder above, this has to be in the environment before QApplication is built.
    // A platform chosen by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
