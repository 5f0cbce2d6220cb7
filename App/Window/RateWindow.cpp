/*
 * Runs a rating prompt as a modal, borderless card whose faces swap in place. The controller owns
 * the window, the content view is the window's child, and the flow holds the callbacks that touch
 * the outside: switching the face, closing the window, storing an answer, opening the review page
 * or the feedback mail. A button's click goes into the flow, which answers through those
 * callbacks, so the widgets hold no rules of their own. Images must be loaded and a face chosen
 * before the window is run, which doShowRateWindowImp does in that order.
 */
#include "App/Window/RateWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "App/Core/Texts.h"
#include "App/Window/Services.h"
#include "Platform/Notification.h"

using rating::Element;
using rating::Face;

namespace {

QString rateText(const char* key) { return QString::fromStdString(localizedString(key)); }

// Plain text is forced because a QLabel otherwise guesses the format, and a text with markup
// characters could be shown as rich text.
QLabel* promptText(const char* key, QWidget* parent, const QRect& where) {
    auto* label = new QLabel(rateText(key), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    label->setGeometry(where);
    return label;
}

}  // namespace

// --- RateWindow ---

RateWindow::RateWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // Only what the content view paints is seen: the card's rounded
    // corners stay clear.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

// QDialog sends both Escape and a close request here. With closeAction set, the dialog stays open
// unless that action ends it; the controller's close callback uses done(), which doesn't come back
// through reject().
void RateWindow::reject() {
    if (closeAction)
        closeAction();
    else
        QDialog::reject();
}

void RateWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    // The desktop moves the window where it can; elsewhere it follows the
    // pointer.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    // The offset is kept from the frame's corner because move() places the frame. Pressed at (500,
    // 300) with the frame at (400, 200), it is (100, 100); a pointer at (520, 310) then puts the
    // frame at (420, 210).
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void RateWindow::mouseMoveEvent(QMouseEvent* event) {
    // No release handler exists, so a drag ends at the first move that arrives without the left
    // button held.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return QDialog::mouseMoveEvent(event);
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
}

// --- RateButton ---

RateButton::RateButton(const QString& label, bool primary, QWidget* parent)
    : ImageButton(parent), m_primary(primary) {
    setText(label);
    setFixedSize(primary ? QSize(170, 36) : QSize(150, 28));
    setCursor(Qt::PointingHandCursor);
}

void RateButton::paintEvent(QPaintEvent* event) {
    ImageButton::paintEvent(event);
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(m_primary ? 14 : 12);
    font.setBold(m_primary);
    painter.setFont(font);
    // The colours of the images' glyphs.
    painter.setPen(m_primary ? QColor(255, 255, 255) : underMouse() ? QColor(38, 77, 187) : QColor(90, 96, 110));
    // The left part, as wide as the button is high, is kept for the glyph. A primary button of 170
    // by 36 gets its label from x = 38 over 124 pixels, a small one of 150 by 28 from x = 30 over
    // 112.
    const QRect label = rect().adjusted(height() + 2, 0, -8, 0);
    painter.drawText(label, Qt::AlignCenter, text());
}

// --- RateWindowContentView ---

RateWindowContentView::RateWindowContentView(QWidget* parent) : QWidget(parent) {
    setFixedSize(kWidth, kHeight);
    auto make = [this](const char* key, bool primary, int x, int y) {
        auto* button = new RateButton(rateText(key), primary, this);
        button->move(x, y);
        return button;
    };
    // Several buttons share a place, such as the two at (170, 104) and the two Cancels at (180,
    // 160). They would overlap if shown together, so showFace must run before the view appears.
    m_btnGreate = make("rateGreate", true, 40, 110);
    m_btnNotGreate = make("rateNotGreate", true, 230, 110);
    m_btnLater = make("rateLater", false, 60, 180);
    m_btnNeverAskAgain = make("rateNeverAskAgain", false, 230, 180);
    m_btnWriteReview = make("rateWriteReview", true, 170, 104);
    m_btnGreateCancel = make("Cancel", false, 180, 160);
    m_btnContact = make("rateContact", true, 170, 104);
    m_btnNotGreateCancel = make("Cancel", false, 180, 160);
    const QRect header(24, 14, kWidth - 48, 56);
    m_tfFeal = promptText("tipRateFeal", this, header);
    m_tfGreate = promptText("tipRateGreate", this, header);
    m_tfNotGreate = promptText("tipRateNotGreate", this, header);
    m_imageHappy = new QLabel(this);
    m_imageHappy->setGeometry(62, 100, 72, 72);
    m_imageUnhappy = new QLabel(this);
    m_imageUnhappy->setGeometry(62, 100, 72, 72);
}

// Gives null for an element that is no button. initImage and the controller's constructor use the
// result unchecked, so the first kButtonCount elements must all have a case here.
RateButton* RateWindowContentView::button(Element button) const {
    switch (button) {
        case Element::BtnGreate: return m_btnGreate;
        case Element::BtnNotGreate: return m_btnNotGreate;
        case Element::BtnLater: return m_btnLater;
        case Element::BtnNeverAskAgain: return m_btnNeverAskAgain;
        case Element::BtnWriteReview: return m_btnWriteReview;
        case Element::BtnGreateCancel: return m_btnGreateCancel;
        case Element::BtnContact: return m_btnContact;
        case Element::BtnNotGreateCancel: return m_btnNotGreateCancel;
        default: return nullptr;
    }
}

// Whatever is not a text or a face falls through to button(). showFace uses the result unchecked,
// so a new element below kElementCount needs a case in one of the two.
QWidget* RateWindowContentView::element(Element element) const {
    switch (element) {
        case Element::TfFeal: return m_tfFeal;
        case Element::TfGreate: return m_tfGreate;
        case Element::TfNotGreate: return m_tfNotGreate;
        case Element::ImageHappy: return m_imageHappy;
        case Element::ImageUnhappy: return m_imageUnhappy;
        default: return button(element);
    }
}

void RateWindowContentView::initImage() {
    m_backImage = appImage(rating::kBackgroundImage);
    for (int i = 0; i < rating::kButtonCount; ++i) {
        const rating::ButtonRule& rule = rating::buttonRule(static_cast<Element>(i));
        RateButton* target = button(rule.button);
        target->setNormalImage(appImage(rule.normalImage));
        const QPixmap hover = appImage(rule.hoverImage);
        target->setMouseOnImage(hover);
        // The pressed state reuses the mouse-on picture.
        target->setMouseDownImage(hover);
    }
    m_imageHappy->setPixmap(appImage(rating::kHappyFaceImage));
    m_imageUnhappy->setPixmap(appImage(rating::kUnhappyFaceImage));
    update();
}

// Sets the visibility of every element, hidden ones included, so any face can follow any other.
void RateWindowContentView::showFace(Face face) {
    for (int i = 0; i < rating::kElementCount; ++i) {
        const auto e = static_cast<Element>(i);
        element(e)->setVisible(rating::shownOn(face, e));
    }
}

void RateWindowContentView::paintEvent(QPaintEvent*) {
    if (m_backImage.isNull()) return;
    // The picture's lower-left corner on the view's, unscaled: a larger
    // picture is cut at its right and top.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    // The size is in logical pixels: a picture of 880 by 480 at ratio 2 counts as 440 by 240 and
    // starts at y = 0. One 260 high starts at y = -20 and loses its top 20 rows.
    const QSize size = m_backImage.deviceIndependentSize().toSize();
    painter.drawPixmap(0, height() - size.height(), m_backImage);
}

// --- RateWindowController ---

RateWindowController::RateWindowController(QSettings& settings, Opener& opener)
    : m_settings(settings),
      m_opener(opener),
      m_window(std::make_unique<RateWindow>()),
      m_view(new RateWindowContentView(m_window.get())),
      m_flow({
          [this](Face face) { m_view->showFace(face); },
          [this] { m_window->done(0); },
          [this](const std::string& key, int value, bool saveAtOnce) {
              m_settings.setValue(QString::fromStdString(key), value);
              // QSettings may hold a value in memory for a while; sync() writes it out now.
              if (saveAtOnce) m_settings.sync();
          },
          [this] { m_opener.openUrl(QUrl(QStringLiteral(FOLVANE_REVIEW_PAGE))); },
          [this] {
              // The desktop's mail handler composes it; without one the
              // composition ends here, as the prompt has closed already.
              m_opener.openUrl(QUrl(QString::fromStdString(rating::feedbackMailUrl(FOLVANE_SUPPORT_ADDRESS)),
                                    QUrl::StrictMode));
          },
      }) {
    // No layout ties the two together, so the window takes the view's fixed size here.
    m_window->setFixedSize(m_view->size());
    m_window->setWindowTitle("Folvane");
    m_window->closeAction = [this] { clickBtnClose(); };
    for (int i = 0; i < rating::kButtonCount; ++i) {
        const auto button = static_cast<Element>(i);
        connect(m_view->button(button), &QAbstractButton::clicked, this, [this, button] { clickButton(button); });
    }
}

RateWindowController::~RateWindowController() = default;

void RateWindowController::doShowRateWindowImp() {
    m_view->initImage();
    m_view->showNormal();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // On an available area of 1920 by 1040 at the origin, the 440 by 240 card lands at (740,
        // 400). Without a screen the position is left to the window system.
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    // Blocks in a nested event loop until the window is closed; the result code is not used, as
    // the callbacks have done the work.
    m_window->exec();
}

void RateWindowController::PostNotificationToApplication() {
    CNotificationCenter::defaultCenter()->postNotification(rating::kRateFinishedNotification, CNotificationInfo());
}
