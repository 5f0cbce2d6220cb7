/*
 * Draws and drives the window's own widgets: picture buttons, the skinned background, the file
 * table, the password overlay and a link label. The widgets decide little themselves: a button
 * asks its look object which picture to show, the table model reads its records from a list, and
 * the table view passes clicks, hovering and drops on as signals. Callbacks such as
 * shouldSelectRow, tryPassword and resized let the owner answer or react, and all three may be
 * left unset. The password overlay listens to its field's endEditing, which can come more than
 * once for one entry and is guarded for that.
 */
#include "App/Window/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "App/Window/Services.h"

// The application object must exist before this is called, since the installed folder is found
// from the program's own path. absolutePath also resolves the ".." in it.
QString appResourceFolder() {
    // Beside an installed binary first, else the source tree's folder.
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/folvane/AppRes";
    if (QFileInfo(installed).isDir()) return QDir(installed).absolutePath();
    return QString::fromUtf8(FOLVANE_APP_RESOURCES);
}

// A missing file gives a null pixmap and no error, which is why the painting code tests isNull().
QPixmap appImage(const QString& name) { return QPixmap(appResourceFolder() + "/" + name + ".png"); }

namespace {

QPixmap withOpacity(const QPixmap& image, double opacity) {
    QPixmap copy(image.size());
    // A new pixmap's contents are undefined until filled; without this, leftovers would show
    // through the half-transparent picture.
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(opacity);
    painter.drawPixmap(0, 0, image);
    return copy;
}

}  // namespace

// --- ImageButton ---

ImageButton::ImageButton(QWidget* parent, ButtonKind kind) : QAbstractButton(parent), m_look(kind) {
    setMouseTracking(true);
    // The focus ring and the Return key come into play only for buttons that are given another
    // focus policy later.
    setFocusPolicy(Qt::NoFocus);
}

// Loads a set of files by suffix: for "add" these are add-normal, add-down and add-disable. The
// down picture serves for hovering too, and the normal one fixes the button's size.
void ImageButton::skin(const QString& name) {
    const QPixmap normal = appImage(name + "-normal");
    setFixedSize(normal.size());
    setNormalImage(normal);
    setMouseOnImage(appImage(name + "-down"));
    setMouseDownImage(appImage(name + "-down"));
    setDisableImage(appImage(name + "-disable"));
}

// Derives the whole set from one picture: the same for hovering, 70 percent opacity when pressed
// and 40 percent when disabled. A null image leaves the set empty.
void ImageButton::setImage(const QPixmap& image) {
    m_on = m_down = m_normal = m_disable = QPixmap();
    m_look.hasDown = false;
    if (image.isNull()) return;
    m_on = image;
    m_normal = image;
    // Goes through the setter, unlike its neighbours, because the setter also updates hasDown,
    // which was reset above.
    setMouseDownImage(withOpacity(image, 0.7));
    m_disable = withOpacity(image, 0.4);
    show(ButtonImage::Normal);
}

void ImageButton::setNormalImage(const QPixmap& image) {
    m_normal = image;
    show(ButtonImage::Normal);
}

void ImageButton::setMouseDownImage(const QPixmap& image) {
    m_down = image;
    // Tells the look object whether a pressed picture exists; the two must change together, so
    // m_down should not be set alone.
    m_look.hasDown = !image.isNull();
}

void ImageButton::setSelected(bool selected) { show(m_look.setSelected(selected)); }

// QWidget::setEnabled is not virtual. Call this one through an ImageButton, or the picture does
// not follow the state.
void ImageButton::setEnabled(bool enabled) {
    QAbstractButton::setEnabled(enabled);
    show(m_look.setEnabled(enabled));
}

QSize ImageButton::sizeHint() const { return m_normal.isNull() ? QSize(0, 0) : m_normal.size(); }

// Copies the chosen picture into m_shown, which is all that paintEvent draws. A picture replaced
// later is therefore seen only after another show(); Unchanged does not even repaint.
void ImageButton::show(ButtonImage image) {
    switch (image) {
        case ButtonImage::Unchanged: return;
        case ButtonImage::Normal: m_shown = m_normal; break;
        case ButtonImage::MouseOn: m_shown = m_on; break;
        case ButtonImage::Down: m_shown = m_down; break;
        case ButtonImage::Disable: m_shown = m_disable; break;
    }
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_shown.isNull()) painter.drawPixmap(0, 0, m_shown);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 pixel to either side of its line, so the ring is moved in by 1 to
        // stay inside the button.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    // Space is the button's own key; Return and Enter press it as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits clicked by way of the base class. Returning afterwards keeps the key from
        // also reaching the parent, such as a dialog with a default button.
        if (isEnabled()) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ImageButton::enterEvent(QEnterEvent*) {
    if (isEnabled()) show(m_look.enter());
}

void ImageButton::leaveEvent(QEvent*) {
    if (isEnabled()) show(m_look.leave());
}

// The base class's mouse handlers are not called here, on moves or on release. Press, drag and
// release go to m_look alone, so its calls must stay complete and in that order.
void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) return;
    show(m_look.press());
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    // With mouse tracking on, moves arrive without a button held too; those are no drag.
    if (!isEnabled() || !(event->buttons() & Qt::LeftButton)) return;
    // The pressed button keeps receiving moves outside its own area, so m_look has to be told
    // whether the pointer is still over it.
    show(m_look.drag(rect().contains(event->position().toPoint())));
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) return;
    bool send = false;
    show(m_look.release(rect().contains(event->position().toPoint()), send));
    // Emitted by hand because the base class never saw the press. send starts false, so a click
    // happens only when release() asks for it.
    if (send) emit clicked(false);
}

// --- SkinnedView ---

SkinnedView::SkinnedView(QWidget* parent) : QWidget(parent) { setMinimumSize(kDesignWidth, kDesignHeight); }

void SkinnedView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Lets the owner place the child widgets for the new size.
    if (resized) resized(size());
}

void SkinnedView::paintEvent(QPaintEvent*) {
    // The design's rectangles are measured from the bottom left, y upwards,
    // of its 1060 x 582 view.
    QPainter painter(this);
    const double W = width(), H = height();
    // Turns a rectangle measured from the bottom into Qt's, measured from the top. At a height of
    // 582 the top bar below, with y 524 and h 58, gets 582 - 524 - 58 = 0.
    auto flipped = [H](double x, double y, double w, double h) { return QRectF(x, H - y - h, w, h); };
    painter.fillRect(rect(), QColor::fromRgbF(0.98823529f, 0.98823529f, 0.98823529f));
    // Loaded at the first painting and then kept; while the file is missing, the next painting
    // tries again.
    if (m_backLeft.isNull()) m_backLeft = appImage("back-left");
    if (!m_backLeft.isNull()) {
        // Source mode replaces the pixels, transparency included, instead of blending them. The
        // normal mode has to come back before the fills that follow.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(flipped(3, H - m_backLeft.height(), m_backLeft.width(), m_backLeft.height()),
                           m_backLeft, QRectF(m_backLeft.rect()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Painted after the picture, so the bar covers the picture's topmost 58 pixels.
    painter.fillRect(flipped(0, H - 58, W, 58), QColor::fromRgbF(0.14899f, 0.30190f, 0.73319f));
    // The strip behind the preview's tool bar stays under the top bar and
    // spans the preview, which takes the room a larger window gives.
    const double stripTop = kDesignHeight - 491.5 - 32, stripRight = W - (kDesignWidth - 1050);
    painter.fillRect(QRectF(432, stripTop, stripRight - 432, 32), QColor::fromRgbF(0.98f, 0.98f, 0.98f));
    painter.setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f), 1));
    painter.drawLine(QPointF(432, stripTop + 32), QPointF(stripRight, stripTop + 32));
}

// --- FileTableModel ---

QString stateTip(const PDFFileInfo& record) {
    // An empty string means no tool tip. Otherwise the state and its reason are joined as "state:
    // reason".
    if (record.stateReason().empty()) return QString();
    return fromEngineString(record.state()) + ": " + QString::fromStdString(record.stateReason());
}

int FileTableModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children in a table, so a valid parent must give 0.
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int FileTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant FileTableModel::data(const QModelIndex& index, int role) const {
    // A row without a record gives empty values for all roles instead of being read.
    const PDFFileInfo* record = m_list.at(index.row());
    if (!record) return QVariant();
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
            case 0: return QString::number(record->index());
            case 1: return fromEngineString(record->fileName());
            case 2: return QString::fromStdString(record->fileSize());
            case 3: return fromEngineString(record->state());
        }
    }
    // IndexCellDelegate picks the lock up again through this same role.
    if (role == Qt::DecorationRole && column == 0 && record->isLocked()) return m_lockImage;
    if (role == Qt::ToolTipRole && !record->stateReason().empty()) return stateTip(*record);
    // Only the look of a link; the click itself comes from FileTableView as clickedDest.
    if (column == 3 && record->stateIsLink()) {
        if (role == Qt::ForegroundRole) return QColor(Qt::blue);
        if (role == Qt::FontRole) {
            QFont font = QApplication::font();
            font.setUnderline(true);
            return font;
        }
    }
    return QVariant();
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    static const char* const kTitles[] = {"No.", "File Name", "Size", "State"};
    return (section >= 0 && section < 4) ? QString(kTitles[section]) : QVariant();
}

Qt::ItemFlags FileTableModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the space outside the rows. FileTableView answers drags itself
    // and does not ask these flags.
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::ItemIsDropEnabled;
}

void FileTableModel::sort(int column, Qt::SortOrder order) {
    // When the list reports no sorting done, the views are left alone. Otherwise the records have
    // moved and must be read afresh.
    if (!m_list.sort(column, order == Qt::AscendingOrder)) return;
    reload();
}

// --- FileHeaderView ---

FileHeaderView::FileHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    // Fixed sections keep column numbers equal to places on screen, which the separator test in
    // paintSection relies on.
    setSectionsMovable(false);
}

QSize FileHeaderView::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(34);
    return size;
}

// Replaces the style's drawing completely, so what is not painted here, such as a sort arrow, does
// not appear.
void FileHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, QColor::fromRgbF(0.98f, 0.98f, 0.98f));
    QFont font("Helvetica Neue");
    font.setPixelSize(13);
    painter->setFont(font);
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(title);
    // Centres the title: 40 pixels of text in a section 100 wide at 0 start at 30. A title too
    // wide starts at the left edge, so that its beginning stays readable.
    const int x = rect.width() > width ? rect.x() + (rect.width() - width) / 2 : rect.x();
    painter->setPen(Qt::black);
    // QRect::right() is the last pixel inside, hence the + 1: 99 - 30 + 1 = 70 pixels remain.
    painter->drawText(QRect(x, rect.y(), rect.right() - x + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      title);
    painter->setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f), 1));
    // Separators stand between the four columns, so the last one, number 3, gets none.
    if (logicalIndex < 3) painter->drawLine(rect.right(), rect.top() + 8, rect.right(), rect.bottom() - 8);
    painter->setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f), 2));
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->restore();
}

// --- IndexCellDelegate ---

void IndexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Text and icon are emptied so that the style paints only the cell's background and selection;
    // both are drawn by hand below.
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    const QRect f = option.rect;
    const int h = f.height();
    // For a row 20 high the lock's box is 20 wide and 19 high, starting 1 pixel down.
    const QRect image(f.x(), f.y() + 1, static_cast<int>(std::ceil(h - 1.0)) + 1, h - 1);
    const QPixmap lock = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!lock.isNull()) painter->drawPixmap(image.topLeft(), lock.scaled(image.size(), Qt::KeepAspectRatio));
    // Room for the lock is kept even in rows without one, so the numbers line up: for a row 20
    // high they start 17 pixels in.
    const int left = f.x() + image.width() - 3;
    const QRect text(left, f.y() + 1, f.x() + f.width() - left, 17);
    painter->save();
    QFont font = QApplication::font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                           : option.palette.text().color());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// --- FileTableView ---

FileTableView::FileTableView(QWidget* parent) : QTableView(parent) {
    // Without tracking, moves would arrive only while a button is held and mouseOnItem could not
    // report hovering.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalHeader(new FileHeaderView(this));
    verticalHeader()->hide();
}

void FileTableView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid()) {
        const int row = index.row();
        // Leaving the current row needs the owner's consent. A refusal swallows the press: no
        // signal is sent and the selection stays.
        if (row != currentIndex().row() && shouldSelectRow && !shouldSelectRow(row)) return;
        // Sent before the base class handles the press, so a slot still finds the former row as
        // the current one.
        if (index.column() == 3) emit clickedDest(row);
        // The left 18 pixels of the first column count as the lock. The column's position is
        // subtracted so that this also holds when the table is scrolled sideways.
        if (index.column() == 0 && pos.x() - columnViewportPosition(0) < 18) emit clickedLock(row);
    }
    QTableView::mousePressEvent(event);
}

void FileTableView::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Off the rows it sends -1, -1, so that a listener can undo its hover effect.
    emit mouseOnItem(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
    QTableView::mouseMoveEvent(event);
}

void FileTableView::keyPressEvent(QKeyEvent* event) {
    // A key that moves the selection asks first, as a click does.
    static const int kMoves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    // The target row is not worked out here, so the question is asked with -1 in place of a row.
    for (int key : kMoves)
        if (event->key() == key && shouldSelectRow && !shouldSelectRow(-1)) return;
    QTableView::keyPressEvent(event);
}

void FileTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void FileTableView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void FileTableView::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Web addresses are left out, so paths can be empty when the signal is sent.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    // Every drop goes above the row under the pointer, or after the last.
    const QModelIndex index = indexAt(event->position().toPoint());
    bool accepted = false;
    // The receiver answers through the pointer to a local variable, so it must be connected
    // directly; a queued slot would write after this method has returned.
    emit filesDropped(paths, index.isValid() ? index.row() : -1, &accepted);
    if (accepted) {
        // Reports a copy whatever the source proposed, since a source told of a move may delete
        // its files.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// --- EndEditField ---

EndEditField::EndEditField(QWidget* parent) : QLineEdit(parent) {
    // Return reports the end while the field may still have the focus; losing it later reports
    // again. Listeners have to bear both.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_bCheckEnd) emit endEditing();
    });
}

void EndEditField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_bCheckEnd) emit endEditing();
}

// --- PasswordOverlay ---

PasswordOverlay::PasswordOverlay(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    const char* const lines[] = {"This document is protected by a password.", "Type the password to open it,",
                                 "then press Return."};
    for (const char* line : lines) {
        auto* label = new QLabel(line, this);
        label->setStyleSheet("color: white;");
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto* box = new QWidget(this);  // the field lies two levels below the overlay
    auto* boxLayout = new QVBoxLayout(box);
    m_field = new EndEditField(box);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setFixedWidth(240);
    boxLayout->addWidget(m_field, 0, Qt::AlignCenter);
    layout->addWidget(box);
    m_warning = new QLabel("The password is not correct.", this);
    m_warning->setStyleSheet("color: yellow;");
    m_warning->setAlignment(Qt::AlignCenter);
    m_warning->hide();
    layout->addWidget(m_warning);
    layout->addStretch();
    // Both Return and leaving the field therefore try the password.
    connect(m_field, &EndEditField::endEditing, this, &PasswordOverlay::tryTyped);
}

// show() and hide() pass through this virtual method, so each showing starts with an empty field
// and no warning. The focus is set only after the widget is visible.
void PasswordOverlay::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (!visible) return;
    m_warning->hide();
    m_field->clear();
    m_field->setFocus();
}

void PasswordOverlay::tryTyped() {
    // Hiding the overlay moves the focus, which ends the editing again.
    if (m_trying || !isVisible()) return;
    // Held during the callback and the focus changes below, because either can cause another
    // endEditing and so a second try of the same text.
    m_trying = true;
    const QString text = m_field->text();
    // Leaving an untouched field is no wrong password, so nothing is tried and no warning appears.
    if (text.isEmpty()) {
        m_warning->hide();
    } else if (tryPassword && tryPassword(text, m_fileInfo)) {
        m_field->clear();  // the accepted password stays with the record only
        m_trying = false;
        return;
    } else {
        // Also reached when no tryPassword is set. The text stays in the field to be corrected.
        m_warning->show();
    }
    m_field->setFocus();
    m_trying = false;
}

void PasswordOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.5098f, 0.1098f, 0.1098f));
}

void PasswordOverlay::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // A click beside the field brings the typing back to it.
    m_field->setFocus();
}

// --- UrlLabel ---

UrlLabel::UrlLabel(const QString& text, const QUrl& url, Opener* opener, QWidget* parent)
    : QLabel(text, parent), m_url(url), m_opener(opener) {
    setStyleSheet("color: blue;");
    setCursor(Qt::PointingHandCursor);
    // Keeps Qt from reading the text as markup when it looks like HTML.
    setTextFormat(Qt::PlainText);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The label that was pressed also gets a release that happens elsewhere, so letting go outside
    // it cancels the click.
    if (!rect().contains(event->position().toPoint()) || !m_opener) return;
    // Without a valid address of its own the label opens its visible text as one.
    m_opener->openUrl(m_url.isValid() ? m_url : QUrl(text()));
}
