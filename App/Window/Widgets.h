#pragma once
// The window's own controls: image buttons and the painted background, the
// file list (model, view, 34-pixel header, index cells), the page-range and
// password fields that report the end of editing, the password overlay and
// link labels.

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>
#include <functional>

#include "App/Core/ButtonLook.h"
#include "App/Core/FileList.h"

class Opener;

// The folder of the window's images ("Add-normal.png" ...).
QString appResourceFolder();
// The image named name (without extension); null when missing.
QPixmap appImage(const QString& name);

// A button drawn from four state images (normal, mouse-on, pressed,
// disabled) that acts only on a release over it.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr, ButtonKind kind = ButtonKind::Plain);
    // Dresses the button from "<name>-normal", "<name>-down" and
    // "<name>-disable"; its size becomes the normal image's.
    void skin(const QString& name);
    // Derives the four images from one: normal as it is, mouse-on the same,
    // pressed and disabled drawn at opacity 0.7 and 0.4.
    void setImage(const QPixmap& image);
    void setNormalImage(const QPixmap& image);
    void setMouseOnImage(const QPixmap& image) { m_on = image; }
    void setMouseDownImage(const QPixmap& image);
    void setDisableImage(const QPixmap& image) { m_disable = image; }
    void setSelected(bool selected);
    bool seleted() const { return m_look.selected(); }
    void setEnabled(bool enabled);
    // The image on show (for tests); null when none.
    const QPixmap& shownImage() const { return m_shown; }
    QSize sizeHint() const override;

    // Lets the Tab key reach the button; it then shows a focus ring and
    // Space, Return or Enter presses it. A click never takes the focus.
    void takeTabFocus() { setFocusPolicy(Qt::TabFocus); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void show(ButtonImage image);

    ButtonLook m_look;
    QPixmap m_on, m_down, m_normal, m_disable, m_shown;
};

// The main window's painted background, at least the design's 1060 x 582;
// resized tells the window to lay its controls out for a new size.
class SkinnedView : public QWidget {
public:
    static constexpr int kDesignWidth = 1060;
    static constexpr int kDesignHeight = 582;
    explicit SkinnedView(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(kDesignWidth, kDesignHeight); }
    std::function<void(const QSize&)> resized;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QPixmap m_backLeft;
};

// The row's state with the reason the file did not convert ("Failed: the
// password was refused"); empty when there is no reason.
QString stateTip(const PDFFileInfo& record);

// The rows of the file list over the window's FileList.
class FileTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileTableModel(FileList& list, QObject* parent = nullptr) : QAbstractTableModel(parent), m_list(list) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Refused while a batch runs.
    void sort(int column, Qt::SortOrder order) override;
    // The whole list changed (rows added, removed, states).
    void reload() {
        beginResetModel();
        endResetModel();
    }
    void refresh() { emit dataChanged(index(0, 0), index(rowCount() - 1, 3)); }
    QPixmap m_lockImage;

private:
    FileList& m_list;
};

// The header, 34 pixels high, painted with titles centred on light grey.
class FileHeaderView : public QHeaderView {
public:
    explicit FileHeaderView(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The index column: the lock image in the first 18 pixels, the number from 3
// pixels before its right edge.
class IndexCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The file list's view: clicks in the lock zone and the state column, the
// pointer over converted state cells, drops of files above a row.
class FileTableView : public QTableView {
    Q_OBJECT
public:
    explicit FileTableView(QWidget* parent = nullptr);
    // Asked before a click changes the selection; false keeps it.
    std::function<bool(int row)> shouldSelectRow;
signals:
    void clickedDest(int row);
    void clickedLock(int row);
    void mouseOnItem(int row, int column);
    // Dropped local files and the row they go above (-1: append).
    void filesDropped(const QStringList& paths, int row, bool* accepted);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A line edit that reports the end of editing on Return and on losing the
// focus, also when the text did not change.
class EndEditField : public QLineEdit {
    Q_OBJECT
public:
    explicit EndEditField(QWidget* parent = nullptr);
    bool m_bCheckEnd = true;
    void setCheckEnd(bool check) { m_bCheckEnd = check; }
signals:
    void endEditing();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

class PDFFileInfo;

// The red overlay in place of the preview for a locked file.
class PasswordOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PasswordOverlay(QWidget* parent = nullptr);
    // Tries a password on the record; true when the window took it.
    std::function<bool(const QString& password, PDFFileInfo* record)> tryPassword;
    void setFileInfo(PDFFileInfo* record) { m_fileInfo = record; }
    PDFFileInfo* fileInfo() const { return m_fileInfo; }
    // Showing clears the field and the warning and focuses the field.
    void setVisible(bool visible) override;
    EndEditField* field() const { return m_field; }
    QLabel* warning() const { return m_warning; }
    void tryTyped();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    EndEditField* m_field;
    QLabel* m_warning;
    PDFFileInfo* m_fileInfo = nullptr;
    bool m_trying = false;
};

// A text that opens its address when released over it.
class UrlLabel : public QLabel {
public:
    UrlLabel(const QString& text, const QUrl& url, Opener* opener, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl m_url;
    Opener* m_opener;
};
