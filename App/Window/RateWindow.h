#pragma once
// The rating prompt: a borderless window that shows only its painted card,
// its content view with three faces over thirteen elements, and the
// controller that runs it as the application's modal window and acts on its
// buttons. Nothing in the program shows it.

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QSettings>
#include <functional>
#include <memory>

#include "App/Core/RatePrompt.h"
#include "App/Window/Widgets.h"

class Opener;

// Borderless and clear, whatever the caller would ask for; dragging its
// background moves it.
class RateWindow : public QDialog {
public:
    explicit RateWindow(QWidget* parent = nullptr);
    // Escape and the window manager's close run this in place of a plain
    // reject.
    std::function<void()> closeAction;
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// An image button of the prompt, its label written beside the image's glyph.
class RateButton : public ImageButton {
public:
    RateButton(const QString& label, bool primary, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_primary;
};

class RateWindowContentView : public QWidget {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 240;
    explicit RateWindowContentView(QWidget* parent = nullptr);
    // Loads the background, the buttons' normal and mouse-on images and
    // the two faces.
    void initImage();
    // The three faces (these hide QWidget's window-state showNormal).
    void showNormal() { showFace(rating::Face::Normal); }
    void showGreate() { showFace(rating::Face::Greate); }
    void showNotGreate() { showFace(rating::Face::NotGreate); }
    void showFace(rating::Face face);
    QWidget* element(rating::Element element) const;
    RateButton* button(rating::Element button) const;
    const QPixmap& backImage() const { return m_backImage; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_backImage;  // null until the prompt is first prepared
    RateButton *m_btnGreate, *m_btnNotGreate, *m_btnLater, *m_btnNeverAskAgain, *m_btnWriteReview,
        *m_btnGreateCancel, *m_btnContact, *m_btnNotGreateCancel;
    QLabel *m_tfFeal, *m_tfGreate, *m_tfNotGreate;
    QLabel *m_imageHappy, *m_imageUnhappy;
};

class RateWindowController : public QObject {
public:
    // The answers go to settings ("Ran Times"); opener opens the review
    // page and the feedback mail.
    RateWindowController(QSettings& settings, Opener& opener);
    ~RateWindowController() override;

    // Prepares the images, shows the normal face and runs the prompt as the
    // application's modal window until a button closes it.
    void doShowRateWindowImp();
    // The eight buttons' actions; the close action closes the prompt alone.
    void clickButton(rating::Element button) { m_flow.click(button); }
    void clickBtnClose() { m_flow.clickClose(); }
    // Posts "RateFinishedNotification"; nothing posts or observes it.
    void PostNotificationToApplication();
    // Kept, not owned; the prompt sends it nothing.
    void setDelegateObject(QObject* delegate) { m_delegate = delegate; }

    RateWindow* window() const { return m_window.get(); }
    RateWindowContentView* contentView() const { return m_view; }

private:
    QSettings& m_settings;
    Opener& m_opener;
    std::unique_ptr<RateWindow> m_window;
    RateWindowContentView* m_view;  // the window's child
    rating::RatePromptFlow m_flow;
    QObject* m_delegate = nullptr;
};
