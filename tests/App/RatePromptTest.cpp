// The rating prompt offscreen: what each face shows, each button's images,
// what it does and the "Ran Times" it leaves in the settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "App/Window/RateWindow.h"
#include "App/Window/Services.h"
#include "tests/Support/TempDir.h"

using rating::Element;
using rating::Face;

// Stands in for the desktop's opener: it keeps each address it is handed and starts no program.
// The rows below compare the whole list, so an address opened twice, or one opened by a button
// that should open none, shows up as a difference.
class RecordingOpener : public Opener {
public:
    bool openUrl(const QUrl& url) override {
        // The address is kept before the answer is given, so a refused one is recorded too; the
        // row without a mail handler depends on that. Full encoding keeps the %20 of the mail
        // subject, which a prettier form would turn into spaces that no longer match the table.
        opened << url.toString(QUrl::FullyEncoded);
        return !failing;
    }
    bool failing = false;  // no program opens anything
    QStringList opened;
};

// Each test gets a fresh settings file in its own temporary folder and a prompt that writes there,
// so no "Ran Times" carries over from one test to the next.
class CRateWindowTest : public ::testing::Test {
protected:
    CRateWindowTest()
        : m_ini(QString::fromStdString(m_dir.path()) + "/settings.ini"),
          m_settings(m_ini, QSettings::IniFormat),
          m_prompt(m_settings, m_opener) {}

    // Reads the file itself instead of asking m_settings, which would answer from memory whether
    // or not the value had reached the disk. A file that cannot be opened gives empty text, and
    // the search in it then fails the test.
    QString IniText() {
        QFile file(m_ini);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    RateButton* Button(Element e) { return m_prompt.contentView()->button(e); }
    // Asks whether the element would show if the content view did, so the faces can be checked
    // while the prompt's window is still closed.
    bool Shown(Element e) { return m_prompt.contentView()->element(e)->isVisibleTo(m_prompt.contentView()); }

    // The order of these members matters: the path is built from the folder, the settings from the
    // path, and the prompt takes the settings and the opener. They are destroyed in reverse, the
    // prompt first.
    TempDir m_dir;
    QString m_ini;
    QSettings m_settings;
    RecordingOpener m_opener;
    RateWindowController m_prompt;
};

TEST_F(CRateWindowTest, EachFaceShowsItsElementsAndHidesTheRest) {
    const struct {
        Element element;
        const char* name;
        bool normal, greate, notGreate;
    } rows[] = {
        {Element::BtnGreate, "m_btnGreate", true, false, false},
        {Element::BtnNotGreate, "m_btnNotGreate", true, false, false},
        {Element::BtnLater, "m_btnLater", true, false, false},
        {Element::BtnNeverAskAgain, "m_btnNeverAskAgain", true, false, false},
        {Element::BtnWriteReview, "m_btnWriteReview", false, true, false},
        {Element::BtnGreateCancel, "m_btnGreateCancel", false, true, false},
        {Element::BtnContact, "m_btnContact", false, false, true},
        {Element::BtnNotGreateCancel, "m_btnNotGreateCancel", false, false, true},
        {Element::TfFeal, "m_tfFeal", true, false, false},
        {Element::TfGreate, "m_tfGreate", false, true, false},
        {Element::TfNotGreate, "m_tfNotGreate", false, false, true},
        {Element::ImageHappy, "m_imageHappy", false, true, false},
        {Element::ImageUnhappy, "m_imageUnhappy", false, false, true},
    };
    RateWindowContentView* view = m_prompt.contentView();
    EXPECT_TRUE(view->backImage().isNull());  // until the prompt is first prepared
    view->initImage();
    EXPECT_EQ(view->backImage().toImage(), appImage("review-bg").toImage());
    EXPECT_FALSE(static_cast<QLabel*>(view->element(Element::ImageHappy))->pixmap().isNull());
    EXPECT_FALSE(static_cast<QLabel*>(view->element(Element::ImageUnhappy))->pixmap().isNull());
    // Faces follow one another in any order.
    for (int round = 0; round < 2; ++round) {
        // The second round comes to the unhappy face from the normal one, so an element that a
        // face forgets to hide or to show again is caught whichever face came before.
        view->showNotGreate();
        for (const auto& r : rows) EXPECT_EQ(Shown(r.element), r.notGreate) << r.name << " unhappy";
        view->showGreate();
        for (const auto& r : rows) EXPECT_EQ(Shown(r.element), r.greate) << r.name << " happy";
        view->showNormal();
        for (const auto& r : rows) EXPECT_EQ(Shown(r.element), r.normal) << r.name << " normal";
    }
}

TEST_F(CRateWindowTest, ButtonsActAndLeaveRanTimesAsTheirTableSays) {
    const QString review = FOLVANE_REVIEW_PAGE;
    const QString mail = "mailto:support@folvane.example.org?subject=Folvane%20Free%20Feedback";
    // No button writes 7; those that write leave 1 or 3. A 7 after the click therefore means the
    // setting was not touched.
    const int unchanged = 7;
    const struct {
        Element button;
        Face face;  // the face it is clicked on
        const char *normal, *hover;
        int ranTimes;
        bool savedAtOnce;
        QString opened;    // the address opened after closing, if any
        bool noMailer;     // the desktop has no mail handler
        Face shownAfter;   // for the two that do not close
    } rows[] = {
        {Element::BtnGreate, Face::Normal, "great-normal", "great-hover", unchanged, false, "", false, Face::Greate},
        {Element::BtnNotGreate, Face::Normal, "unhappy-normal", "unhappy-hover", unchanged, false, "", false,
         Face::NotGreate},
        {Element::BtnLater, Face::Normal, "later-normal", "later-hover", 1, true, "", false, Face::Normal},
        {Element::BtnNeverAskAgain, Face::Normal, "quit-normal", "quit-hover", 3, false, "", false, Face::Normal},
        {Element::BtnWriteReview, Face::Greate, "go-review-normal", "go-review-hover", 3, false, review, false,
         Face::Normal},
        {Element::BtnGreateCancel, Face::Greate, "cancel-normal-1", "cancel-hover", 1, true, "", false, Face::Normal},
        {Element::BtnContact, Face::NotGreate, "contact-normal", "contact-hover", 3, false, mail, false, Face::Normal},
        {Element::BtnContact, Face::NotGreate, "contact-normal", "contact-hover", 3, false, mail, true, Face::Normal},
        {Element::BtnNotGreateCancel, Face::NotGreate, "cancel-normal-1", "cancel-hover", 3, false, "", false,
         Face::Normal},
    };
    // Indexed by the number of a Face, so the order has to follow that enum: normal, happy,
    // unhappy.
    const Element faceText[] = {Element::TfFeal, Element::TfGreate, Element::TfNotGreate};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.normal);
        m_settings.setValue("Ran Times", unchanged);
        // Puts the 7 on disk first, so that a 1 found in the file later can only come from the
        // button's own save.
        m_settings.sync();
        m_opener.opened.clear();
        m_opener.failing = r.noMailer;
        // In this table the buttons that write a value are the ones that close the prompt. Later
        // expects 1, which differs from 7, so it closes; BtnGreate expects 7, so the prompt stays
        // open on another face.
        const bool closes = r.ranTimes != unchanged;
        // doShowRateWindowImp returns when the prompt is closed, so the clicks are queued
        // beforehand and run inside its event loop. The references the lambda captures are still
        // alive then, because the call below has not returned.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(m_prompt.window()->isVisible());
            EXPECT_TRUE(Shown(Element::TfFeal));  // every showing starts on the normal face
            // The other two faces are reached as a user would reach them, through the buttons of
            // the normal face.
            if (r.face == Face::Greate) QTest::mouseClick(Button(Element::BtnGreate), Qt::LeftButton);
            if (r.face == Face::NotGreate) QTest::mouseClick(Button(Element::BtnNotGreate), Qt::LeftButton);
            RateButton* button = Button(r.button);
            ASSERT_TRUE(Shown(r.button));
            EXPECT_EQ(button->shownImage().toImage(), appImage(r.normal).toImage());
            // The enter event is sent by hand, since the test moves no real pointer; the hover
            // image has to be compared before the click, which may close the prompt.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(button, &enter);
            EXPECT_EQ(button->shownImage().toImage(), appImage(r.hover).toImage());
            QTest::mouseClick(button, Qt::LeftButton);
            // Saved at once: on disk before the event loop runs again.
            if (r.savedAtOnce) {
                // The INI format writes the space in the key as %20, so the text looked for is
                // "Ran%20Times=1".
                EXPECT_TRUE(IniText().contains("Ran%20Times=" + QString::number(r.ranTimes)));
            }
            if (!closes) {
                EXPECT_TRUE(m_prompt.window()->isVisible());
                EXPECT_TRUE(Shown(faceText[static_cast<int>(r.shownAfter)]));
            }
            // Also runs after a button that has closed the prompt itself. The value check below
            // shows that this leaves the button's number alone: Later wrote 1 and 1 is still
            // expected.
            m_prompt.clickBtnClose();  // ends a prompt the button left open
        });
        m_prompt.doShowRateWindowImp();
        EXPECT_FALSE(m_prompt.window()->isVisible());
        EXPECT_EQ(m_settings.value("Ran Times").toInt(), r.ranTimes);
        EXPECT_EQ(m_opener.opened, r.opened.isEmpty() ? QStringList() : QStringList{r.opened});
    }

    // Closing (Escape) on any face leaves "Ran Times" as it was.
    for (Element reach : {Element::TfFeal, Element::BtnGreate, Element::BtnNotGreate}) {
        m_settings.setValue("Ran Times", unchanged);
        QTimer::singleShot(0, [&] {
            // TfFeal is no button here; it stands for staying on the normal face, so nothing is
            // clicked before Escape.
            if (reach != Element::TfFeal) QTest::mouseClick(Button(reach), Qt::LeftButton);
            QTest::keyClick(m_prompt.window(), Qt::Key_Escape);
            // A prompt that is still open would keep doShowRateWindowImp from returning and hang
            // the test, so the failure is recorded and the prompt closed by other means.
            if (m_prompt.window()->isVisible()) {
                ADD_FAILURE() << "Escape left the prompt open";
                m_prompt.clickBtnClose();
            }
        });
        m_prompt.doShowRateWindowImp();
        EXPECT_EQ(m_settings.value("Ran Times").toInt(), unchanged);
    }
}

int main(int argc, char** argv) {
    // Set before QApplication is built, because that is when Qt picks its platform. A value
    // already in the environment wins, so the tests can also be watched on a real screen.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
