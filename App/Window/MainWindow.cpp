/*
 * Runs the main window: it builds the controls, keeps them in step with the selected record and
 * carries a conversion from click to last report. m_list owns the records, while the preview and
 * password views point at one of them, so code that deletes records clears those views first.
 * Selecting a row loads its record into the controls, and edits are written back to it.
 * clickConvert starts m_batch; the worker's reports pass through a locked queue to drainReports on
 * the window's thread, and listChanged, progressChanged, convertingLook, showRow and runEnded put
 * the run on screen.
 */
#include "App/Window/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include "App/Core/DestinationName.h"
#include "App/Core/OutputFolder.h"
#include "App/Core/OutputTypes.h"
#include "App/Core/PageRange.h"
#include "App/Core/PasswordCheck.h"
#include "App/Core/SizeText.h"
#include "App/Core/Texts.h"
#include "Common/CommonFunction.h"

namespace {

QString tr_(const char* key) { return QString::fromStdString(localizedString(key)); }

// Compares without regard to case, so "all" and "All" both count; an empty range does not. The
// cast to unsigned char is needed because toupper is undefined for the negative char values that
// UTF-8 bytes can have.
bool isAll(const std::string& range) {
    std::string upper;
    for (char c : range) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "ALL";
}

// Runs f after the current event, on this thread.
template <typename F>
void queue(QObject* context, F f) {
    // A zero timer fires once control is back in the event loop. If context is destroyed before
    // that, Qt drops the call, so f may capture the window's this pointer.
    QTimer::singleShot(0, context, f);
}

}  // namespace

// Builds the widgets and connects nothing. MainWindow attaches both buttons, checks what was typed
// and ends the sheet with done, so the meaning of OK and Cancel lies in clickInputPasswordOK and
// clickInputPasswordCancel.
PasswordSheet::PasswordSheet(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Password");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("This document is protected. Type its password:", this));
    m_tfInput = new QLineEdit(this);
    m_tfInput->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_tfInput);
    m_tfInvalid = new QLabel("The password is not correct.", this);
    m_tfInvalid->setStyleSheet("color: red;");
    // Hidden until a try fails; clickedLock hides it again before each opening of the sheet.
    m_tfInvalid->hide();
    layout->addWidget(m_tfInvalid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCancel = new QPushButton(tr_("Cancel"), this);
    m_btnOK = new QPushButton(tr_("OK"), this);
    m_btnOK->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    layout->addLayout(buttons);
}

// The order of the steps matters. buildWindow makes the widgets that the later steps write to, the
// report queue gets its target before the observer can deliver anything, and the calls at the end
// bring the controls into the state of an empty list.
MainWindow::MainWindow(QSettings& settings, Opener& opener, FilePicker& picker, ConvertModule::ConvertJobFunc jobFunc)
    : m_settings(settings), m_opener(opener), m_picker(picker) {
    if (jobFunc) m_convertModule.setConvertJobFunc(jobFunc);
    // Set on the class and not on this window. The lambda captures nothing, so it stays usable
    // after the window is gone; it gives the width of a name in pixels at a font size of 11
    // pixels.
    PDFFileInfo::setNameWidthFunc([](const std::wstring& name) {
        QFont font("Lucida Grande");
        font.setPixelSize(11);
        return QFontMetrics(font).horizontalAdvance(fromEngineString(name));
    });
    buildWindow();
    connect(&m_sheets, &SheetManager::changed, this, &MainWindow::menuStateChanged);

    // The worker only copies the report and queues it; the window is looked
    // at on this thread.
    m_reports->target = this;
    // The observer's lambda holds its own share of the queue. A worker that posts while the window
    // is being destroyed therefore still finds a live mutex and list.
    std::shared_ptr<ReportQueue> reports = m_reports;
    m_observer = std::make_unique<CNotificationObserver>(
        CNotificationCenter::defaultCenter(), ConvertModule::kNotifyConvertState,
        [reports](const std::string&, const CNotificationInfo& info) {
            std::lock_guard<std::mutex> lock(reports->mutex);
            // A report without a type or index carries -1 there, and one without a value carries
            // 0, so handleReport gets defined numbers in those fields.
            reports->reports.push_back({static_cast<int>(info.GetInt(ConvertModule::kType, -1)),
                                        info.GetInt(ConvertModule::kIndex, -1),
                                        info.GetDouble(ConvertModule::kValue, 0),
                                        info.GetString(ConvertModule::kReason)});
            // Tested and called under the lock, so the destructor cannot clear target in between.
            // The queued connection moves the call to the window's thread; the method is found by
            // its name at run time, so renaming drainReports means changing this text too.
            if (reports->target) QMetaObject::invokeMethod(reports->target.data(), "drainReports", Qt::QueuedConnection);
        });

    // Writes the folder into m_tfOutputFolder and therefore has to follow buildWindow.
    initOutputFolder();
    m_model->m_lockImage = appImage("lock");
    skinButtons();
    m_tfCurrentPage->clear();
    m_tfTotalPage->setText("/");
    // The module receives the address of m_list, so the list has to outlive it and stay at the
    // same place in memory.
    m_convertModule.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), &m_list);
    hasFileOpened(false);
    setEnableBtnOption(currentMenuType());
    m_tableview->setFocus();
}

// Cuts the links to the window in turn: first the worker's reports, then the table's hold on the
// model, then the observer. A report that arrives after the first step is still put in the queue
// but calls nothing.
MainWindow::~MainWindow() {
    {
        // The same mutex that the observer holds while it tests target; without it a worker could
        // pass the test and then call a window that is going away.
        std::lock_guard<std::mutex> lock(m_reports->mutex);
        m_reports->target = nullptr;
    }
    // Views first, so nothing reads the records while they go; the driver's
    // worker ends with m_convertModule, before the records.
    m_tableview->setModel(nullptr);
    m_observer.reset();
}

// --- Building the window ---

void MainWindow::buildWindow() {
    setWindowTitle("Folvane");
    // The controls sit where the design puts them in a content area of
    // 1060 x 582, the smallest the window gets; a larger window moves them
    // as layoutWindow says.
    auto* skin = new SkinnedView(this);
    setCentralWidget(skin);
    // The content area passes its new size on here. layoutWindow works from the places that the
    // anchor calls at the end of this function record.
    skin->resized = [this](const QSize& size) { layoutWindow(size); };

    auto labelUnder = [skin](ImageButton* button, const QString& text, int x) {
        auto* label = new QLabel(text, skin);
        label->setStyleSheet("color: white;");
        label->setAlignment(Qt::AlignCenter);
        // The label is 60 wide and centred on x + 20. For Add, at x 20, it covers 10 to 70; the
        // next label, for x 80, starts at 70, so the two touch without overlapping.
        label->setGeometry(x - 10, 42, 60, 14);
        button->move(x, 4);
        return label;
    };
    m_btnAdd = new ImageButton(skin);
    m_btnRemove = new ImageButton(skin);
    m_btnClear = new ImageButton(skin);
    m_btnConvert = new ImageButton(skin);
    m_btnCancel = new ImageButton(skin);
    m_labelAdd = labelUnder(m_btnAdd, tr_("Add"), 20);
    m_labelRemove = labelUnder(m_btnRemove, tr_("Remove"), 80);
    labelUnder(m_btnClear, tr_("Clear"), 140);
    m_labelConvert = labelUnder(m_btnConvert, tr_("Convert"), 990);
    // Cancel lies in Convert's place. changeConvertState shows one and hides the other, and
    // skinButtons hides Cancel at the start.
    m_btnCancel->move(990, 4);

    m_list.reindexFiles();
    m_model = new FileTableModel(m_list, this);
    m_tableview = new FileTableView(skin);
    m_tableview->setModel(m_model);
    m_tableview->setItemDelegateForColumn(0, new IndexCellDelegate(m_tableview));
    m_tableview->setGeometry(10, 66, 412, 250);
    m_tableview->setColumnWidth(0, 44);
    m_tableview->setColumnWidth(1, 190);
    m_tableview->setColumnWidth(2, 66);
    m_tableview->horizontalHeader()->setStretchLastSection(true);
    // The answer comes from shouldSelectRow, which refuses a new row while the page range of the
    // present file is invalid.
    m_tableview->shouldSelectRow = [this](int row) { return shouldSelectRow(row); };

    auto* typeLabel = new QLabel("Convert to:", skin);
    typeLabel->setGeometry(10, 326, 80, 24);
    m_btnDestType = new QComboBox(skin);
    m_btnDestType->setGeometry(90, 326, 230, 24);
    // The titles also serve as keys: currentMenuType derives the type from the text shown, and
    // setFileDestType selects an entry by its title. An entry with any other text would break both
    // directions.
    for (const std::string& title : outputTypeMenuTitles()) m_btnDestType->addItem(QString::fromStdString(title));
    m_btnOption = new ImageButton(skin);
    m_btnOption->move(330, 322);
    m_btnOutputOption = new ImageButton(skin);
    m_btnOutputOption->move(372, 322);
    m_btnApplyToAll = new QCheckBox("Apply to all files", skin);
    m_btnApplyToAll->setGeometry(90, 354, 200, 20);

    m_mtxConvertPages = new QButtonGroup(skin);
    auto* allPages = new QRadioButton("All pages", skin);
    auto* somePages = new QRadioButton("Pages:", skin);
    allPages->setGeometry(10, 384, 100, 22);
    somePages->setGeometry(10, 408, 80, 22);
    // Id 0 stands for all pages and id 1 for a typed range. clickMtxConvertPages, setItemInfo and
    // the other users of the group rely on these two numbers.
    m_mtxConvertPages->addButton(allPages, 0);
    m_mtxConvertPages->addButton(somePages, 1);
    allPages->setChecked(true);
    m_tfConvertPages = new EndEditField(skin);
    m_tfConvertPages->setGeometry(90, 408, 200, 22);
    m_tfConvertPages->setPlaceholderText("1,3-5,8");
    m_tfPageRangeValid = new QLabel("Invalid range", skin);
    m_tfPageRangeValid->setStyleSheet("color: red;");
    m_tfPageRangeValid->setGeometry(296, 408, 120, 22);
    // The visibility of this label is also the flag for an invalid range. shouldSelectRow,
    // clickedDest, clickedLock and clickConvert ask it, so showing or hiding it changes what the
    // user may do and not just what is seen.
    m_tfPageRangeValid->hide();

    m_btnOutputFolder = new QComboBox(skin);
    m_btnOutputFolder->addItems({"Beside each source file", "In this folder:"});
    // Item 0 puts results beside the source and item 1 in the chosen folder. The box starts at 1
    // to agree with initOutputFolder, which sets the batch to a customized path.
    m_btnOutputFolder->setCurrentIndex(1);
    m_btnOutputFolder->setGeometry(10, 444, 200, 24);
    m_tfOutputFolder = new QLineEdit(skin);
    m_tfOutputFolder->setGeometry(10, 474, 320, 24);
    m_btnBrowse = new ImageButton(skin);
    m_btnBrowse->move(336, 470);
    m_btnOpen = new ImageButton(skin);
    m_btnOpen->move(378, 470);

    auto* progressLabel = new QLabel("Progress:", skin);
    progressLabel->setGeometry(10, 520, 70, 20);
    m_prgConvert = new QProgressBar(skin);
    m_prgConvert->setRange(0, 100);
    m_prgConvert->setValue(0);
    m_prgConvert->setTextVisible(false);
    m_prgConvert->setGeometry(80, 522, 340, 16);
    m_prgConvert->hide();
    m_tfStatus = new QLabel(skin);
    m_tfStatus->setGeometry(10, 544, 412, 34);
    m_tfStatus->setWordWrap(true);
    // Plain text, so that a file name or a failure reason containing "<" or "&" appears as written
    // and is not read as markup.
    m_tfStatus->setTextFormat(Qt::PlainText);
    m_tfStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The preview with its tool bar above it, under the password overlay.
    m_preview = new PreviewHost(skin, m_gridRelay, m_sheets, m_settings);
    m_pdfview = m_preview->view();
    m_pdfview->setGeometry(432, 92, 618, 446);
    m_preview->placeToolBar(436, 66);
    // The help links end the tools' strip, right of the tools, each as wide
    // as its text.
    m_urlLabelTable = new UrlLabel("Table help", QUrl(FOLVANE_TABLE_HELP_PAGE), &m_opener, skin);
    m_urlLabelImage = new UrlLabel("Image help", QUrl(FOLVANE_IMAGE_HELP_PAGE), &m_opener, skin);
    // The links are placed from the right edge leftwards with 12 pixels between them. If both were
    // 60 wide, the image link would start at 986 and the table link at 914.
    int linkRight = 1046;
    for (UrlLabel* link : {m_urlLabelImage, m_urlLabelTable}) {
        const int width = link->sizeHint().width();
        link->setGeometry(linkRight - width, 68, width, 20);
        linkRight -= width + 12;
    }
    m_preview->clickHelp = [this] { clickHelp(); };
    // A false result from the relay leaves everything as it was. After a true one, the Excel sheet
    // and the option buttons are loaded again from the selected record, so that they agree with
    // the setting that now holds, and the preview lets the grids be edited.
    m_preview->changeToDetectBaseOnTable = [this] {
        if (!m_gridRelay.changeToDetectBaseOnTable()) return;
        if (const PDFFileInfo* record = selectedRecord()) {
            m_excelOptionView->setExcelOption(record->excelOption());
            setEnableBtnOption(record->destType());
        }
        m_preview->setCanModifyTableGrid(true);
    };
    m_inputPasswordView = new PasswordOverlay(skin);
    // Takes the rectangle of the preview, because setItemInfo shows one of the two in place of the
    // other.
    m_inputPasswordView->setGeometry(m_pdfview->geometry());
    m_inputPasswordView->tryPassword = [this](const QString& password, PDFFileInfo* record) {
        return tryPassword(password, record);
    };
    m_inputPasswordView->hide();

    m_tfLabelPage = new QLabel("Page", skin);
    m_tfLabelPage->setGeometry(700, 552, 36, 20);
    m_tfCurrentPage = new QLineEdit(skin);
    m_tfCurrentPage->setGeometry(738, 550, 40, 22);
    m_tfTotalPage = new QLabel("/", skin);
    m_tfTotalPage->setGeometry(782, 552, 50, 20);
    m_btnPrevPage = new ImageButton(skin);
    m_btnNextPage = new ImageButton(skin);
    m_btnZoomIn = new ImageButton(skin);
    m_btnZoomOut = new ImageButton(skin);
    // Gives the four page buttons their places beside the page texts. It has to run before the
    // anchor calls below, which record the positions that widgets have at that moment.
    layoutPageBar();

    m_wndHelp = new QDialog(this);
    m_wndHelp->setWindowTitle("Table Grid Help");
    {
        auto* helpLayout = new QVBoxLayout(m_wndHelp);
        helpLayout->setSizeConstraint(QLayout::SetFixedSize);
        auto* helpText = new QLabel(tr_("tipGridHelp"), m_wndHelp);
        helpText->setTextFormat(Qt::PlainText);
        helpLayout->addWidget(helpText);
        auto* helpOK = new QPushButton(tr_("OK"), m_wndHelp);
        helpOK->setDefault(true);
        helpLayout->addWidget(helpOK, 0, Qt::AlignRight);
        connect(helpOK, &QPushButton::clicked, this, [this] { clickHelpOK(); });
    }

    m_wndInputPassword = new PasswordSheet(this);
    m_ocrOptionView = new OCROptionView(this, &m_opener);
    m_wordOptionView = new WordOptionView(this);
    m_excelOptionView = new ExcelOptionView(this);
    m_textOptionView = new TextOptionView(this);
    m_imageOptionView = new ImageOptionView(this);
    m_pagesOptionView = new PagesOptionView(this);
    m_numbersOptionView = new NumbersOptionView(this);

    connect(m_btnAdd, &QAbstractButton::clicked, this, [this] { clickAdd(); });
    connect(m_btnRemove, &QAbstractButton::clicked, this, [this] { clickRemove(); });
    connect(m_btnClear, &QAbstractButton::clicked, this, [this] { clickClear(); });
    connect(m_btnConvert, &QAbstractButton::clicked, this, [this] { clickConvert(); });
    // Convert and Cancel lead to the same function, which tells them apart by whether a run is on.
    connect(m_btnCancel, &QAbstractButton::clicked, this, [this] { clickConvert(); });
    connect(m_btnOption, &QAbstractButton::clicked, this, [this] { clickBtnOption(); });
    connect(m_btnOutputOption, &QAbstractButton::clicked, this, [this] { clickBtnOutputOption(); });
    connect(m_btnOpen, &QAbstractButton::clicked, this, [this] { clickOpen(); });
    connect(m_btnBrowse, &QAbstractButton::clicked, this, [this] { clickBrowse(); });
    // activated is raised by a choice of the user and not by a change from code, so loading a
    // record into the box does not write a type back to the records.
    connect(m_btnDestType, &QComboBox::activated, this, [this] { clickBtnDestType(); });
    connect(m_btnOutputFolder, &QComboBox::activated, this, [this](int item) { clickBtnOutputFolder(item); });
    connect(m_mtxConvertPages, &QButtonGroup::idClicked, this, [this](int row) { clickMtxConvertPages(row); });
    // textEdited stays silent when code sets or clears the field. With textChanged, loading a
    // record in setItemInfo would run editPageRange and store the text again as if it had been
    // typed.
    connect(m_tfConvertPages, &QLineEdit::textEdited, this, [this] { editPageRange(); });
    connect(m_tfConvertPages, &EndEditField::endEditing, this, [this] { endEditPageRange(); });
    connect(m_tableview, &FileTableView::clickedDest, this, [this](int row) { clickedDest(row); });
    connect(m_tableview, &FileTableView::clickedLock, this, [this](int row) { clickedLock(row); });
    connect(m_tableview, &FileTableView::mouseOnItem, this, [this](int row, int column) { mouseOnItem(row, column); });
    connect(m_tableview, &FileTableView::filesDropped, this,
            [this](const QStringList& paths, int row, bool* accepted) { *accepted = acceptDrop(paths, row); });
    // This is the selection model that setModel created above. Another setModel call would bring a
    // new selection model, and this connection would have to be made again.
    connect(m_tableview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    // One sort order serves all columns and turns round after each sort, whichever header was
    // clicked. While the list is frozen a click neither sorts nor turns it.
    connect(m_tableview->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (m_list.frozen()) return;
        m_model->sort(column, m_sortOrder);
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    });
    connect(m_wndInputPassword->m_btnOK, &QPushButton::clicked, this, [this] { clickInputPasswordOK(); });
    connect(m_pdfview, &ZirvoPDFView::pageChanged, this, [this] { updatePageNumberField(); });
    connect(m_pdfview, &ZirvoPDFView::scaleChanged, this, [this] { updatePageScaleEnable(); });
    connect(m_pdfview, &ZirvoPDFView::resized, this, [this] { pdfviewResized(); });
    connect(m_tfCurrentPage, &QLineEdit::returnPressed, this, [this] { gotoPage(); });
    connect(m_btnPrevPage, &QAbstractButton::clicked, this, [this] { gotoPrevPage(); });
    connect(m_btnNextPage, &QAbstractButton::clicked, this, [this] { gotoNextPage(); });
    connect(m_btnZoomIn, &QAbstractButton::clicked, this, [this] { zoomIn(); });
    connect(m_btnZoomOut, &QAbstractButton::clicked, this, [this] { zoomOut(); });
    connect(m_wndInputPassword->m_btnCancel, &QPushButton::clicked, this, [this] { clickInputPasswordCancel(); });

    // How each control follows the window's size: the list grows in height
    // and the controls under it keep to the bottom, the preview and its page
    // bar take the rest, Convert and Cancel keep to the right.
    for (QWidget* widget : {static_cast<QWidget*>(m_btnConvert), static_cast<QWidget*>(m_btnCancel),
                            static_cast<QWidget*>(m_labelConvert), static_cast<QWidget*>(m_urlLabelTable),
                            static_cast<QWidget*>(m_urlLabelImage)})
        anchor(widget, Anchor::Right);
    // The list gains the extra height, and the controls below it move down by the same amount, so
    // the gaps between them stay as designed.
    anchor(m_tableview, Anchor::Tall);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             typeLabel, m_btnDestType, m_btnOption, m_btnOutputOption, m_btnApplyToAll, allPages, somePages,
             m_tfConvertPages, m_tfPageRangeValid, m_btnOutputFolder, m_tfOutputFolder, m_btnBrowse, m_btnOpen,
             progressLabel, m_prgConvert, m_tfStatus, m_tfLabelPage, m_tfCurrentPage, m_tfTotalPage, m_btnPrevPage,
             m_btnNextPage, m_btnZoomIn, m_btnZoomOut})
        anchor(widget, Anchor::Bottom);
    anchor(m_pdfview, Anchor::Grow);
    anchor(m_inputPasswordView, Anchor::Grow);

    // The keyboard: Tab walks the controls in the order they are read, top
    // to bottom on the left, then Convert and the preview; the list hands the
    // focus on instead of walking its cells.
    m_tableview->setTabKeyNavigation(false);
    for (ImageButton* button : {m_btnAdd, m_btnRemove, m_btnClear, m_btnOption, m_btnOutputOption, m_btnBrowse,
                                m_btnOpen, m_btnConvert, m_btnCancel})
        button->takeTabFocus();
    const std::initializer_list<QWidget*> tabOrder = {
        m_btnAdd,         m_btnRemove,       m_btnClear,        m_tableview,      m_btnDestType,
        m_btnOption,      m_btnOutputOption, m_btnApplyToAll,   allPages,         somePages,
        m_tfConvertPages, m_btnOutputFolder, m_tfOutputFolder,  m_btnBrowse,      m_btnOpen,
        m_btnConvert,     m_btnCancel,       m_pdfview,         m_inputPasswordView->field(), m_tfCurrentPage};
    // setTabOrder links two widgets at a time, so the loop walks neighbouring pairs and stops at
    // the last one, which has no follower.
    for (auto it = tabOrder.begin(); it + 1 != tabOrder.end(); ++it) setTabOrder(*it, *(it + 1));
}

// Stores where the widget is now, so the call belongs after its geometry is set and while the
// window still has its design size. Calling it on an enlarged window would make layoutWindow count
// the growth twice.
void MainWindow::anchor(QWidget* widget, Anchor::How how) {
    m_anchors.push_back({widget, widget->pos(), widget->size(), how});
}

// Each place is the recorded one plus the growth, not the last place plus a step, so repeated
// resizing cannot make controls drift. With a design area of 1060 x 582, a size of 1160 x 632
// gives dx 100 and dy 50: Convert goes from x 990 to 1090 and the list from 250 to 300 high. A
// smaller size gives 0 and leaves the design places.
void MainWindow::layoutWindow(const QSize& size) {
    const int dx = std::max(0, size.width() - SkinnedView::kDesignWidth);
    const int dy = std::max(0, size.height() - SkinnedView::kDesignHeight);
    for (const Anchor& a : m_anchors) {
        switch (a.how) {
            case Anchor::Right: a.widget->move(a.at + QPoint(dx, 0)); break;
            case Anchor::Bottom: a.widget->move(a.at + QPoint(0, dy)); break;
            case Anchor::Tall: a.widget->setGeometry(QRect(a.at, a.size + QSize(0, dy))); break;
            case Anchor::Grow: a.widget->setGeometry(QRect(a.at, a.size + QSize(dx, dy))); break;
        }
    }
    // The page bar centres under the preview's new width.
    layoutPageBar();
}

void MainWindow::layoutPageBar() {
    // Centred under the preview; the buttons sit 8 pixels below the texts
    // in the design's upward y, so 8 lower here as the texts' tops.
    const QRect preview = m_pdfview->geometry();
    const QPoint label = m_tfLabelPage->pos(), current = m_tfCurrentPage->pos(), total = m_tfTotalPage->pos();
    // The span runs from the left edge of "Page" to the right edge of the total. With the first
    // geometry it is 782 + 50 - 700 = 132, so left is 432 + (618 - 132) / 2 = 675 and dx is -25.
    const float span = static_cast<float>(total.x() + m_tfTotalPage->width() - label.x());
    const float left = static_cast<float>(preview.x()) + (static_cast<float>(preview.width()) - span) * 0.5f;
    const int dx = static_cast<int>(left - static_cast<float>(label.x()));
    // The three texts move by the same dx and keep their distances; the buttons are placed from
    // the texts and follow. Once the bar is centred, a further call finds dx 0 and moves nothing.
    m_tfLabelPage->move(label.x() + dx, label.y());
    m_tfCurrentPage->move(current.x() + dx, current.y());
    m_tfTotalPage->move(total.x() + dx, total.y());
    m_btnPrevPage->move(label.x() + dx - 86, label.y() - 4);
    m_btnNextPage->move(label.x() + dx - 42, label.y() - 4);
    m_btnZoomIn->move(total.x() + dx + 40, total.y() - 4);
    m_btnZoomOut->move(total.x() + dx + 84, total.y() - 4);
}

void MainWindow::skinButtons() {
    const struct {
        ImageButton* button;
        const char* name;
    } buttons[] = {{m_btnAdd, "Add"},          {m_btnRemove, "Remove"},  {m_btnOpen, "open"},
                   {m_btnBrowse, "browse"},    {m_btnConvert, "Convert"}, {m_btnCancel, "Cancel"},
                   {m_btnOutputOption, "output-option"}, {m_btnPrevPage, "prev"}, {m_btnNextPage, "next"},
                   {m_btnZoomIn, "zoom-in"},   {m_btnZoomOut, "zoom-out"}, {m_btnOption, "ocr"}};
    for (const auto& b : buttons) b.button->skin(b.name);
    m_btnClear->skin("Clear");
    m_labelAdd->setText(tr_("Add"));
    m_labelRemove->setText(tr_("Remove"));
    m_labelConvert->setText(tr_("Convert"));
    // The window starts without a run, so Convert is the one of the pair to be seen.
    m_btnCancel->hide();
}

void MainWindow::initOutputFolder() {
    // The batch starts with a customized path whatever is stored under IsCustomizeOutputDir; that
    // key is written here but not read.
    m_batch.m_bCustomizedOutputPath = true;
    QString folder = m_settings.value("CustomizeOutputDir").toString();
    // The folder must be one that can be written, or the default is taken.
    if (folder.isEmpty() || !isWritableFolder(toEngineString(folder))) {
        // applicationDidFinishLaunching empties the stored folder before the window is made, so a
        // launch through it comes this way and takes the default. The default is stored at once,
        // so the settings name the folder in use.
        folder = fromEngineString(defaultOutputFolder(toEngineString(QDir::homePath())));
        m_settings.setValue("IsCustomizeOutputDir", true);
        m_settings.setValue("CustomizeOutputDir", folder);
    }
    // The batch and the text field each keep the folder and start out equal; clickBrowse sets both
    // again.
    m_batch.m_outputFolderPath = toEngineString(folder);
    m_tfOutputFolder->setText(folder);
}

// --- Looks ---

void MainWindow::changeConvertState(bool converting) {
    // The menus take their state from isConverting() and not from the controls set below, so the
    // signal can go out first.
    emit menuStateChanged();
    for (QWidget* widget : {static_cast<QWidget*>(m_tableview), static_cast<QWidget*>(m_btnDestType)})
        widget->setEnabled(!converting);
    for (ImageButton* button : {m_btnAdd, m_btnRemove, m_btnClear, m_btnBrowse}) button->setEnabled(!converting);
    if (!converting) {
        // After a run the option button is not simply switched on: its state depends on the output
        // type, the selection and the OCR setting, so it is worked out again.
        setEnableBtnOption(currentMenuType());
    } else {
        m_btnOption->setEnabled(false);
    }
    m_btnApplyToAll->setEnabled(!converting);
    for (QAbstractButton* radio : m_mtxConvertPages->buttons()) radio->setEnabled(!converting);
    m_btnOutputFolder->setEnabled(!converting);
    // The driver reads the grids while it converts: the preview only shows them.
    m_preview->setShowGridWithoutModify(converting);
    m_tfConvertPages->setEnabled(!converting);
    m_btnConvert->setVisible(!converting);
    m_btnCancel->setVisible(converting);
    m_labelConvert->setText(tr_(converting ? "Cancel" : "Convert"));
}

void MainWindow::hasFileOpened(bool opened) {
    // Closing clears what belonged to a record: the preview, the password overlay, the page range
    // and the page numbers. With true the function just enables controls, and setItemInfo fills in
    // the values of the record.
    if (!opened) {
        openPDF(nullptr, nullptr);
        if (m_inputPasswordView->isVisible()) {
            m_inputPasswordView->hide();
            m_pdfview->show();
        }
        // Makes the overlay forget its record, which may be deleted or already gone when this
        // runs.
        m_inputPasswordView->setFileInfo(nullptr);
        // Hiding the label also lifts the block on changing rows and converting that an invalid
        // range sets.
        m_tfPageRangeValid->hide();
        m_tfConvertPages->clear();
        m_mtxConvertPages->button(0)->setChecked(true);
        // An empty preview has no page to number.
        m_tfCurrentPage->clear();
        m_tfTotalPage->setText("/");
    }
    // The list itself stays enabled: a disabled view would refuse the drop
    // that fills an empty list.
    for (ImageButton* button : {m_btnRemove, m_btnClear, m_btnOption}) button->setEnabled(opened);
    m_btnDestType->setEnabled(opened);
    m_btnApplyToAll->setEnabled(opened);
    for (QAbstractButton* radio : m_mtxConvertPages->buttons()) radio->setEnabled(opened);
    m_tfConvertPages->setEnabled(opened);
    for (ImageButton* button : {m_btnZoomOut, m_btnZoomIn, m_btnNextPage, m_btnPrevPage, m_btnConvert})
        button->setEnabled(opened);
    m_preview->enableTools(opened && !isConverting());
    emit menuStateChanged();
}

void MainWindow::openPDF(const PDFFileInfo* record, const std::string* password) {
    // A null record empties the preview and resets both remembered values. Otherwise the file
    // counts as unlocked when it is not encrypted or when a non-empty password comes with it;
    // whether that password fits is not tested here, so it has to be checked beforehand.
    m_previewPath = record ? fromEngineString(record->filePathName()) : QString();
    m_previewUnlocked = record && (!record->encrypted() || (password && !password->empty()));
    if (!record) {
        m_preview->openPDF(nullptr, nullptr);
        return;
    }
    const std::string path = WideToUtf8(record->filePathName());
    m_preview->openPDF(&path, password);
    m_preview->setUseOCR(record->useOCR());
    m_preview->setCanModifyTableGrid(canModifyTableGrid(record));
}

bool MainWindow::canModifyTableGrid(const PDFFileInfo* record) { return record->tableGridsCount(); }

preview::GridRelay::Hooks MainWindow::relayHooks() {
    // The hooks read the window's state at the time they are called, so the relay needs no copy of
    // the selected row or of the run's state that could go stale. A setting stored this way is
    // written out at once with sync.
    preview::GridRelay::Hooks hooks;
    hooks.selectedRow = [this] { return selectedRow(); };
    hooks.converting = [this] { return isConverting(); };
    hooks.storeSetting = [this](const std::string& key, int value) {
        m_settings.setValue(QString::fromStdString(key), value);
        m_settings.sync();
    };
    return hooks;
}

// --- The page bar ---

namespace {
// The leading integer of a text, as a number field reads it: 0 when the
// text does not begin with digits.
int leadingInt(const QString& text) {
    // Trailing text is allowed: "12/40" reads 12, where QString::toInt would refuse the whole text
    // and give 0.
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    // Takes one sign and steps past it in the same expression. "-3" reads -3, which gotoPage then
    // turns down as below 1.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    long long value = 0;
    for (; i < t.size() && t[i].isDigit() && value < 1000000000; ++i) value = value * 10 + t[i].digitValue();
    return static_cast<int>(negative ? -value : value);
}
}  // namespace

void MainWindow::updatePageButtons() {
    m_btnPrevPage->setEnabled(m_pdfview->canGoToPreviousPage());
    m_btnNextPage->setEnabled(m_pdfview->canGoToNextPage());
}

void MainWindow::gotoPage() {
    // Pages count from 1. A number outside the document, or text without digits that reads as 0,
    // puts the present page back into the field. Either way the focus goes on to the preview.
    const int v = leadingInt(m_tfCurrentPage->text());
    if (v >= 1 && v <= m_pdfview->pageCount()) {
        m_pdfview->goToPage(v);
        updatePageButtons();
    } else {
        m_tfCurrentPage->setText(QString::number(m_pdfview->currentPage()));
    }
    m_pdfview->setFocus();
}

void MainWindow::gotoNextPage() {
    // The page field is not set here: the view's pageChanged signal is connected to
    // updatePageNumberField, which does it.
    m_pdfview->goToNextPage();
    updatePageButtons();
}

void MainWindow::gotoPrevPage() {
    m_pdfview->goToPreviousPage();
    updatePageButtons();
}

void MainWindow::zoomIn() {
    m_pdfview->zoomIn();
    updatePageScaleEnable();
}

void MainWindow::zoomOut() {
    m_pdfview->zoomOut();
    updatePageScaleEnable();
}

void MainWindow::updatePageNumberField() {
    // An empty view has no current page to show, so the field is left alone and just the buttons
    // are updated.
    if (m_pdfview->pageCount() > 0) m_tfCurrentPage->setText(QString::number(m_pdfview->currentPage()));
    updatePageButtons();
}

void MainWindow::updatePageScaleEnable() {
    m_btnZoomIn->setEnabled(m_pdfview->canZoomIn());
    m_btnZoomOut->setEnabled(m_pdfview->canZoomOut());
}

void MainWindow::clickHelp() { m_sheets.begin(m_wndHelp); }

void MainWindow::clickHelpOK() { m_wndHelp->done(1); }

// Loads a record into the controls and option sheets without storing anything back: setChecked
// does not raise idClicked, setText does not raise textEdited, and setFileDestType blocks the
// signals of its box. The record's own values therefore survive being shown.
void MainWindow::setItemInfo(PDFFileInfo* record) {
    if (!record) return;
    const bool locked = record->isLocked();
    // A locked file shows the overlay in place of the preview. The overlay takes the preview's
    // present rectangle and the record that the typed password is meant for.
    if (locked) {
        m_inputPasswordView->setGeometry(m_pdfview->geometry());
        m_pdfview->hide();
        m_inputPasswordView->setFileInfo(record);
        m_inputPasswordView->show();
    } else {
        m_pdfview->show();
        m_inputPasswordView->hide();
    }
    setFileDestType(record->destType());
    setEnableBtnOption(record->destType());
    m_tfCurrentPage->setText("1");
    m_tfTotalPage->setText("/ " + QString::number(record->pageCount()));
    // "All" in any mix of case chooses the first radio button. Any other text, even an empty one,
    // appears as a typed range and is checked against the page count, so a bad range stored
    // earlier is marked again when its file is selected.
    const std::string& range = record->convertRealPages();
    if (isAll(range)) {
        m_mtxConvertPages->button(0)->setChecked(true);
        m_tfConvertPages->clear();
        m_tfPageRangeValid->hide();
    } else {
        m_mtxConvertPages->button(1)->setChecked(true);
        m_tfConvertPages->setText(QString::fromStdString(range));
        m_tfPageRangeValid->setVisible(!isPageRangeValid(range, record->pageCount()));
    }
    // The option sheets are filled when the record is selected. clickBtnOption can therefore show
    // the OCR sheet as it stands, without loading it first.
    m_wordOptionView->setOption(record->wordOption());
    m_textOptionView->setShowPageNumber(record->showPageNumber());
    m_imageOptionView->setImageDPI(record->imageDPI());
    m_imageOptionView->setImageQuality(record->imageQuality());
    m_imageOptionView->setImageFormat(record->imageFormat());
    m_pagesOptionView->setUseTextbox(record->pagesUseTextbox());
    m_numbersOptionView->setNumbersOption(record->numbersOption());
    m_excelOptionView->setExcelOption(record->excelOption());
    m_ocrOptionView->setPerformOCR(record->useOCR());
    m_ocrOptionView->setLanguage(record->ocrLanguage());
    m_preview->setUseOCR(record->useOCR());
    m_preview->setCanModifyTableGrid(canModifyTableGrid(record));
    if (locked) {
        // Behind the overlay the preview neither pages nor zooms.
        for (ImageButton* button : {m_btnPrevPage, m_btnNextPage, m_btnZoomIn, m_btnZoomOut})
            button->setEnabled(false);
    } else {
        updatePageButtons();
        updatePageScaleEnable();
    }
}

// --- The file list ---

void MainWindow::clickAdd() {
    if (isConverting()) return;
    QString folder = m_settings.value("Open Directory").toString();
    // The remembered folder may have been moved or deleted since the last use; the home folder
    // then takes its place.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QStringList paths = m_picker.pickFiles(this, folder);
    if (paths.isEmpty()) return;
    addFiles(paths, -1);
    // The folder of the first picked file is remembered even when none of the files could be read.
    m_settings.setValue("Open Directory", QFileInfo(paths.first()).absolutePath());
    m_settings.sync();
}

bool MainWindow::acceptDrop(const QStringList& paths, int row) {
    // The worker reads rows by position: nothing moves during a run.
    if (isConverting()) return false;
    // Folders, missing paths and files without the ending are left out one by one, and the drop
    // counts as taken if a single path remains. The ending is lowered first, so "A.PDF" passes.
    QStringList accepted;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.exists() && !info.isDir() && info.suffix().toLower() == "pdf") accepted << path;
    }
    if (accepted.isEmpty()) return false;
    addFiles(accepted, row);
    // addFiles numbers new records as if they were added at the end. Files dropped between others
    // break that count, so the rows are numbered anew.
    m_list.reindexFiles();
    m_model->refresh();
    return true;
}

void MainWindow::addFiles(const QStringList& paths, int row) {
    if (m_list.frozen()) return;
    // Keeps tableViewSelectionDidChange from opening a file while the list is being changed and
    // the table has not yet been reloaded.
    m_bLoading = true;
    std::vector<std::unique_ptr<PDFFileInfo>> added;
    QStringList bad;
    // The method last stored by closeExcelOption or confirmTableGrids, so new files start with it;
    // a missing setting reads as 0.
    const int detectMethod = m_settings.value("Detect Method").toInt();
    for (const QString& path : paths) {
        auto record = std::make_unique<PDFFileInfo>(detectMethod);
        // Numbers start at 1: with three files in the list the first new one gets 4 and the second
        // 5. A file that fails below uses up no number, as it does not join added.
        record->setIndex(static_cast<unsigned>(m_list.size() + added.size() + 1));
        record->setFilePathName(toEngineString(path));
        record->setConvertPages("All");
        record->setFileSize(fileSizeText(QFileInfo(path).size()));
        // Opens the file without a password. A refusal means that the file is there but locked, so
        // it is kept; another negative result sends it to the list of bad files, and the record is
        // freed at the continue.
        const int result = checkPassword(record.get(), nullptr);
        if (result == CMuInterface::kPasswordRefused) {
            record->setEncrypted(true);
            // The page count of a locked file is not known at this point, so it is entered as one
            // page.
            record->setPageCount(1);
        } else if (result < 0) {
            // A folder, a device or a pipe is named as such, not as damaged.
            const std::string problem = SourceFileProblem(toEngineString(path));
            bad << (problem.empty() ? path : path + " (" + QString::fromStdString(problem) + ")");
            continue;
        }
        added.push_back(std::move(record));
    }
    // Taken before the vector is moved away. The pointer stays valid because the move hands over
    // ownership and leaves the records where they are in memory.
    PDFFileInfo* last = added.empty() ? nullptr : added.back().get();
    m_list.insert(row, std::move(added));
    m_model->reload();
    m_bLoading = false;
    if (!m_list.empty()) hasFileOpened(true);
    if (last) {
        m_bFirstOpen = false;
        // The shown file is the one the controls edit: select it.
        m_bLoading = true;
        // The flag mutes the selection handler here, because the two calls below load the file
        // themselves and it would otherwise be opened twice.
        selectRow(m_list.rowOf(last));
        m_bLoading = false;
        openPDF(last, nullptr);
        setItemInfo(last);
    }
    // The list of bad files is captured by value and shown after this function has returned, when
    // the good files are already in place.
    if (!bad.isEmpty()) queue(this, [this, bad] { showBadFiles(bad); });
}

void MainWindow::clickRemove() {
    if (m_list.frozen()) return;
    // A set sorts the rows and drops duplicates, so its first entry is the topmost removed row.
    // With rows 3 and 4 of five files removed, three remain, and the smaller of 3 and 2 selects
    // row 2 at the end.
    std::set<int> rows;
    for (const QModelIndex& index : m_tableview->selectionModel()->selectedRows()) rows.insert(index.row());
    // The invalid range goes with its file. While this label is visible, shouldSelectRow would
    // refuse the row to be selected below.
    m_tfPageRangeValid->hide();
    m_tableview->setFocus();
    if (rows.empty()) return;
    // The removed records are forgotten before they are deleted: the preview
    // is emptied and nothing stays selected until the row that takes the
    // first removed row's place is.
    openPDF(nullptr, nullptr);
    m_inputPasswordView->hide();
    m_inputPasswordView->setFileInfo(nullptr);
    m_pdfview->show();
    m_inputPasswordFileInfo = nullptr;
    m_list.setSelectedRow(-1);
    // Clearing the selection and removing rows raise selection changes; the flag keeps their
    // handler from opening a record in the middle of the removal.
    m_bLoading = true;
    m_tableview->clearSelection();
    m_list.removeRows(rows);
    m_model->reload();
    m_bLoading = false;
    if (m_list.empty()) {
        hasFileOpened(false);
        return;
    }
    m_list.reindexFiles();
    m_model->refresh();
    // The new selection is shown and loaded as any selection is, so the
    // preview and its page bar are that file's, never the removed one's.
    selectRow(std::min(*rows.begin(), static_cast<int>(m_list.size()) - 1));
}

void MainWindow::clickClear() {
    // Follows the same order as clickRemove: the preview, the overlay and the password sheet let
    // go of their records before m_list.clear deletes them. hasFileOpened(false) then resets the
    // controls, so no row has to be selected afterwards.
    if (m_list.frozen()) return;
    openPDF(nullptr, nullptr);
    m_inputPasswordView->setFileInfo(nullptr);
    m_inputPasswordFileInfo = nullptr;
    m_list.setSelectedRow(-1);
    m_bLoading = true;
    m_tableview->clearSelection();
    m_list.clear();
    m_model->reload();
    m_bLoading = false;
    hasFileOpened(false);
}

// The selection lives in three places: the highlighted row, the current index that selectedRow
// reads, and the row kept in m_list. They are set together here so that they agree; a negative row
// changes nothing.
void MainWindow::selectRow(int row) {
    if (row < 0) return;
    m_tableview->selectRow(row);
    m_tableview->setCurrentIndex(m_model->index(row, 0));
    m_list.setSelectedRow(row);
}

int MainWindow::selectedRow() const {
    // clearSelection can leave the current index where it was. The current row therefore counts
    // only if it is also selected, and otherwise the answer is -1.
    const QModelIndex current = m_tableview->currentIndex();
    if (!current.isValid() || !m_tableview->selectionModel()->isRowSelected(current.row(), QModelIndex())) return -1;
    return current.row();
}

// Callers test the result for null, so m_list.at has to accept the -1 that selectedRow gives when
// nothing is selected.
PDFFileInfo* MainWindow::selectedRecord() const { return m_list.at(selectedRow()); }

bool MainWindow::shouldSelectRow(int) {
    // The user cannot leave a file whose page range is invalid. The alert offers to convert all
    // pages or to go back to typing, and the row stays as it is until then.
    if (!m_tfPageRangeValid->isVisible()) return true;
    showInvalidPageRange();
    return false;
}

void MainWindow::tableViewSelectionDidChange() {
    // The list's selected row and the status line follow even while m_bLoading is set. Opening the
    // file is skipped then, because the code that set the flag sees to the preview itself.
    const int row = selectedRow();
    m_list.setSelectedRow(row);
    updateStatusLine();
    if (row < 0 || m_bLoading) return;
    PDFFileInfo* record = m_list.at(row);
    // A password kept with the record opens the file again without asking; an empty one is passed
    // on as null, which means none was given.
    const std::string& password = record->previewPassword();
    openPDF(record, password.empty() ? nullptr : &password);
    setItemInfo(record);
    // A page range belongs to a single file, so with two or more rows selected it cannot be
    // edited. A return to one row enables it again unless a run is on.
    const int count = m_tableview->selectionModel()->selectedRows().size();
    if (count >= 2) {
        for (QAbstractButton* radio : m_mtxConvertPages->buttons()) radio->setEnabled(false);
        m_tfConvertPages->setEnabled(false);
    } else if (!isConverting()) {
        for (QAbstractButton* radio : m_mtxConvertPages->buttons()) radio->setEnabled(true);
        m_tfConvertPages->setEnabled(true);
    }
}

void MainWindow::clickedDest(int row) {
    if (m_tfPageRangeValid->isVisible()) {
        showInvalidPageRange();
        return;
    }
    const PDFFileInfo* record = m_list.at(row);
    // State 6 is the one in which a click opens the result; in other states the click does
    // nothing.
    if (!record || record->stateIndex() != 6) return;
    // Image output is a folder of its own: that folder is the result.
    const QString result = fromEngineString(record->destFilePathName());
    // If nothing opens the file itself, the alert offers the folder that holds it.
    if (!m_opener.openPath(result)) showCannotOpenResult(result);
}

void MainWindow::showCannotOpenResult(const QString& path) {
    // The folder opens in the file manager, which shows the file in it.
    auto* alert = new AlertDialog(this, QFileInfo(path).fileName(), tr_("tipCannotOpenResult"), tr_("Open Folder"),
                                  tr_("Cancel"));
    const QString folder = QFileInfo(path).absolutePath();
    m_sheets.begin(alert, [this, folder](int result) {
        if (result == 1) m_opener.openPath(folder);
    });
}

void MainWindow::updateStatusLine() {
    const PDFFileInfo* record = selectedRecord();
    m_tfStatus->setText(record ? stateTip(*record) : QString());
}

void MainWindow::mouseOnItem(int row, int column) {
    const PDFFileInfo* record = m_list.at(row);
    // Uses the same state test as clickedDest, so in column 3 the hand appears where a click would
    // open something.
    const bool hand = row >= 0 && column == 3 && record && record->stateIndex() == 6;
    m_tableview->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// --- Passwords ---

int MainWindow::checkPassword(PDFFileInfo* record, const QString* password) {
    // Declared outside the if because the call below receives its address. A null password stays
    // null and so remains different from an empty one. The leading :: picks the free function,
    // without which this method would be found instead.
    std::string bytes;
    if (password) bytes = toUtf8Bytes(*password);
    const int result = ::checkPassword(*record, password ? &bytes : nullptr, m_muInterface);
    // A positive result is the page count and is shown at once; refusals and errors are negative
    // and leave the text alone.
    if (result > 0) m_tfTotalPage->setText("/ " + QString::number(result));
    return result;
}

void MainWindow::removeDamaged(PDFFileInfo* record) {
    // The path is copied first, because record goes with removeRecord below while the alert is
    // shown later. Callers must not use record after this function returns.
    const QString path = fromEngineString(record->filePathName());
    // The record need not be the one these two views hold, so each pointer is compared before it
    // is cleared.
    if (m_inputPasswordView->fileInfo() == record) m_inputPasswordView->setFileInfo(nullptr);
    if (m_inputPasswordFileInfo == record) m_inputPasswordFileInfo = nullptr;
    openPDF(nullptr, nullptr);
    m_bLoading = true;
    m_tableview->clearSelection();
    m_list.setSelectedRow(-1);
    m_list.removeRecord(record);
    m_list.reindexFiles();
    m_model->reload();
    m_bLoading = false;
    if (m_list.empty()) hasFileOpened(false);
    queue(this, [this, path] { showSingleBadFile(path); });
}

void MainWindow::clickedLock(int row) {
    if (isConverting()) return;
    if (m_tfPageRangeValid->isVisible()) {
        showInvalidPageRange();
        return;
    }
    PDFFileInfo* record = m_list.at(row);
    if (!record) return;
    // A click on the lock of another row selects that row first, so the selection handler loads
    // the file that the password is for.
    if (selectedRow() != row) selectRow(row);
    // An unlocked file needs no password, and a sheet that is already open keeps its record and
    // the text typed so far.
    if (!record->isLocked() || m_wndInputPassword->isVisible()) return;
    // The sheet answers later, so the record is remembered here. clickRemove, clickClear and
    // removeDamaged reset this pointer when the record goes, and clickInputPasswordOK tests it for
    // null.
    m_inputPasswordFileInfo = record;
    m_wndInputPassword->m_tfInput->clear();
    m_wndInputPassword->m_tfInvalid->hide();
    m_sheets.begin(m_wndInputPassword);
}

void MainWindow::clickInputPasswordOK() {
    const QString typed = m_wndInputPassword->m_tfInput->text();
    PDFFileInfo* record = m_inputPasswordFileInfo;
    // Passwords feed the jobs: none is taken while a batch runs.
    if (typed.isEmpty() || !record || isConverting()) {
        // The sheet stays open with the message showing, so the user can type again or cancel.
        m_wndInputPassword->m_tfInvalid->show();
        return;
    }
    const int result = checkPassword(record, &typed);
    // The field is emptied whatever the result. typed is a copy and still holds the password for
    // openPDF below.
    m_wndInputPassword->m_tfInput->clear();
    if (result == CMuInterface::kPasswordRefused) {
        m_wndInputPassword->m_tfInvalid->show();
        return;
    }
    if (result < 0) {
        // Neither accepted nor refused: the file itself could not be read. The record is deleted
        // by this call, so the lines after it use the views alone.
        removeDamaged(record);
    } else {
        // The check may have changed what the row shows, such as its lock, so the table is drawn
        // again before the file is opened.
        m_model->refresh();
        const std::string bytes = toUtf8Bytes(typed);
        openPDF(record, &bytes);
    }
    m_inputPasswordView->hide();
    m_pdfview->show();
    m_inputPasswordFileInfo = nullptr;
    m_wndInputPassword->done(1);
}

void MainWindow::clickInputPasswordCancel() {
    m_wndInputPassword->m_tfInput->clear();
    m_inputPasswordFileInfo = nullptr;
    m_wndInputPassword->done(0);
}

// Does for the overlay what clickInputPasswordOK does for the sheet, but reports failure through
// the result. True covers a damaged file too: its record has been removed, and nothing is left to
// unlock.
bool MainWindow::tryPassword(const QString& password, PDFFileInfo* record) {
    if (password.isEmpty() || !record || isConverting()) return false;
    const int result = checkPassword(record, &password);
    if (result == CMuInterface::kPasswordRefused) return false;
    if (result < 0) {
        removeDamaged(record);
    } else {
        m_model->refresh();
        const std::string bytes = toUtf8Bytes(password);
        openPDF(record, &bytes);
    }
    m_inputPasswordView->hide();
    m_pdfview->show();
    return true;
}

// --- Page range ---

void MainWindow::clickMtxConvertPages(int row) {
    // Choosing a range just moves the focus, and the record changes when text is typed. Choosing
    // all pages takes effect at once and writes "All" into each selected record.
    if (row == 1) {
        m_tfConvertPages->setFocus();
    } else if (row == 0) {
        m_tfConvertPages->clear();
        m_tfPageRangeValid->hide();
        for (const QModelIndex& index : m_tableview->selectionModel()->selectedRows())
            if (PDFFileInfo* record = m_list.at(index.row())) record->setConvertPages("All");
    }
}

void MainWindow::editPageRange() {
    PDFFileInfo* record = selectedRecord();
    if (!record) return;
    // Typing in the field chooses the range option by itself, so the radio buttons agree with what
    // is stored.
    m_mtxConvertPages->button(1)->setChecked(true);
    const std::string text = toUtf8Bytes(m_tfConvertPages->text());
    // The text is stored even when it is invalid, so the record holds what the field shows. The
    // label then keeps the user from changing rows or converting until the range is put right.
    record->setConvertPages(text);
    m_tfPageRangeValid->setVisible(!isPageRangeValid(text, record->pageCount()));
}

void MainWindow::endEditPageRange() {
    // Queued because this runs while the field is ending its edit; the alert takes the focus and
    // would cut into that change.
    if (m_tfPageRangeValid->isVisible()) queue(this, [this] { showInvalidPageRange(); });
}

void MainWindow::showInvalidPageRange() {
    // One alert at a time: its own opening takes the focus from the field.
    if (m_rangeAlertOpen) return;
    // Set before the sheet is opened and reset in its callback, so that a second request while the
    // alert is open or waiting is dropped.
    m_rangeAlertOpen = true;
    auto* alert = new AlertDialog(this, tr_("tipInvalidPageRange"), tr_("tipAllPagesOrReinput"), tr_("OK"),
                                  tr_("Cancel"));
    m_sheets.begin(alert, [this](int result) {
        m_rangeAlertOpen = false;
        if (result == 0) {
            // Moving the focus back could count as another end of editing and raise the same alert
            // again, so that check is switched off around it.
            m_tfConvertPages->setCheckEnd(false);
            m_tfConvertPages->setFocus();
            m_tfConvertPages->setCheckEnd(true);
            return;
        }
        // Looked up when the answer comes instead of being captured, since the record selected at
        // the time of the question may be gone by then.
        PDFFileInfo* record = selectedRecord();
        if (!record) return;
        m_mtxConvertPages->button(0)->setChecked(true);
        record->setConvertPages("All");
        m_tfPageRangeValid->hide();
        m_tfConvertPages->clear();
    });
}

// --- Output folder ---

void MainWindow::clickBtnOutputFolder(int item) {
    m_batch.m_bCustomizedOutputPath = item != 0;
    m_settings.setValue("IsCustomizeOutputDir", m_batch.m_bCustomizedOutputPath);
}

void MainWindow::clickOpen() {
    const QString folder = fromEngineString(m_batch.m_outputFolderPath);
    if (!folder.isEmpty() && QFileInfo::exists(folder)) {
        m_opener.openPath(folder);
        return;
    }
    showAlertOn(this, tr_("Error"), tr_("Folder Not Exist"));
}

void MainWindow::clickBrowse() {
    const QString path = m_picker.pickFolder(this, m_tfOutputFolder->text());
    if (path.isEmpty()) return;
    // Tested before anything is stored, so a refused folder leaves the batch, the text field and
    // the settings as they were.
    if (!isWritableFolder(toEngineString(path))) {
        queue(this, [this] {
            auto* alert = new AlertDialog(this, tr_("csNotice"), tr_("tipCannotWrite"), tr_("OK"));
            // Closing the alert starts the choice again, and the queue lets the sheet finish
            // before the picker opens. The round ends when the user picks a writable folder or
            // cancels the picker.
            m_sheets.begin(alert, [this](int) { queue(this, [this] { clickBrowse(); }); });
        });
        return;
    }
    m_batch.m_outputFolderPath = toEngineString(path);
    m_tfOutputFolder->setText(path);
    m_settings.setValue("IsCustomizeOutputDir", true);
    m_settings.setValue("CustomizeOutputDir", path);
}

// --- Output types and options ---

int MainWindow::currentMenuType() const { return getFileType(toUtf8Bytes(m_btnDestType->currentText())); }

void MainWindow::clickBtnDestType() {
    if (isConverting()) return;
    const int type = currentMenuType();
    // The ticked box changes the records of the whole list; otherwise the selected rows alone take
    // the new type.
    if (m_btnApplyToAll->isChecked()) {
        for (size_t i = 0; i < m_list.size(); ++i) m_list.at(static_cast<int>(i))->setDestType(type);
    } else {
        for (const QModelIndex& index : m_tableview->selectionModel()->selectedRows())
            if (PDFFileInfo* record = m_list.at(index.row())) record->setDestType(type);
    }
    m_model->refresh();
    setEnableBtnOption(type);
    if (const PDFFileInfo* record = selectedRecord()) m_preview->setCanModifyTableGrid(canModifyTableGrid(record));
}

void MainWindow::setFileDestType(int type) {
    const QString title = QString::fromStdString(outputTypeTitle(type));
    // A type that has no title in the menu leaves the box as it is.
    if (title.isEmpty()) return;
    // Showing the type of a record is not a choice by the user, so the box raises no signals while
    // it is set.
    QSignalBlocker block(m_btnDestType);
    m_btnDestType->setCurrentText(title);
}

void MainWindow::setEnableBtnOption(int type) {
    const PDFFileInfo* record = selectedRecord();
    const int count = m_tableview->selectionModel()->selectedRows().size();
    // The rule itself lies in optionButtonState, which gets plain values. Without a selected
    // record it is told so by a flag and receives false and zeros for the rest, so it handles no
    // pointer.
    const OptionButtonState state =
        optionButtonState(type, isConverting(), count, record != nullptr, record && record->useOCR(),
                          record ? record->destType() : 0, record ? record->excelOption().m_detectMethod : 0);
    m_btnOption->setEnabled(state.ocrButtonEnabled);
    m_btnOutputOption->setVisible(state.outputButtonShown);
}

void MainWindow::showSheet(QDialog* view) { m_sheets.begin(view); }

void MainWindow::clickBtnOption() {
    const PDFFileInfo* record = selectedRecord();
    if (!record) return;
    // Types 1 to 5 and 9 to 13 share the OCR sheet and type 8 has the image sheet; for other
    // types, such as 6 and 7, the click opens nothing.
    const int t = record->destType();
    if ((t >= 1 && t <= 5) || (t >= 9 && t <= 13)) showSheet(m_ocrOptionView);
    else if (t == 8) showSheet(m_imageOptionView);
}

void MainWindow::clickBtnOutputOption() {
    const PDFFileInfo* record = selectedRecord();
    if (!record) return;
    // Types 3 and 4 share one sheet, told apart by the CSV flag. These two and type 5 show what
    // setItemInfo loaded on selection, while 8, 11 and 12 are loaded again from the record just
    // before the sheet opens.
    switch (record->destType()) {
        case 3: m_excelOptionView->setCSV(false); showSheet(m_excelOptionView); break;
        case 4: m_excelOptionView->setCSV(true); showSheet(m_excelOptionView); break;
        case 5: showSheet(m_textOptionView); break;
        case 8:
            m_imageOptionView->setImageDPI(record->imageDPI());
            m_imageOptionView->setImageQuality(record->imageQuality());
            m_imageOptionView->setImageFormat(record->imageFormat());
            showSheet(m_imageOptionView);
            break;
        case 11: m_pagesOptionView->setUseTextbox(record->pagesUseTextbox()); showSheet(m_pagesOptionView); break;
        case 12:
            m_numbersOptionView->setNumbersOption(record->numbersOption());
            showSheet(m_numbersOptionView);
            break;
        default: break;
    }
}

// Applies store either to the records of one type across the list or to the selected record alone.
// A negative type matches every record: closeOCROption passes -1 to reach the whole list, while
// closeTextOption passes 5. Without applyToAll the type of the selected record is not tested.
template <typename Store>
void MainWindow::storeOption(bool applyToAll, int type, Store store) {
    if (applyToAll) {
        for (size_t i = 0; i < m_list.size(); ++i) {
            PDFFileInfo* record = m_list.at(static_cast<int>(i));
            if (type < 0 || record->destType() == type) store(*record);
        }
    } else if (PDFFileInfo* record = selectedRecord()) {
        store(*record);
    }
}

void MainWindow::closeOCROption(bool ok, QDialog* sheet) {
    if (ok) {
        const bool perform = m_ocrOptionView->performOCR();
        const int language = m_ocrOptionView->language();
        storeOption(m_ocrOptionView->applyToAll(), -1, [&](PDFFileInfo& record) {
            record.setUseOCR(perform);
            // The language is written only with OCR on. Switching OCR off leaves the record's
            // language as it was, so it is still there when OCR is switched on again.
            if (perform) record.setOcrLanguage(language);
        });
        if (const PDFFileInfo* record = selectedRecord()) {
            // The OCR setting is one of the inputs of the option button rule, so the buttons are
            // worked out again from the changed record.
            setEnableBtnOption(record->destType());
            m_preview->setUseOCR(record->useOCR());
        }
    }
    sheet->done(ok ? 1 : 0);
}

void MainWindow::closeWordOption(bool ok, bool applyToAll, QDialog* sheet) {
    if (ok) {
        const int option = m_wordOptionView->option();
        // With applyToAll the value reaches the records of type 1. The text, image, pages and
        // numbers sheets below work alike with types 5, 8, 11 and 12; in each, Cancel stores
        // nothing and just ends the sheet.
        storeOption(applyToAll, 1, [&](PDFFileInfo& record) { record.setWordOption(option); });
    }
    sheet->done(ok ? 1 : 0);
}

void MainWindow::closeExcelOption(bool ok, bool applyToAll, QDialog* sheet) {
    if (ok) {
        const nsPDFData::ExcelConvertOption option = m_excelOptionView->excelOption();
        // The method is kept as a setting as well as in the records, because addFiles gives it to
        // the files added later.
        m_settings.setValue("Detect Method", option.m_detectMethod);
        m_settings.sync();
        const PDFFileInfo* selected = selectedRecord();
        // The sheet serves types 3 and 4, so applyToAll reaches the files that have the same one
        // of the two as the selected record. With nothing selected it takes 3.
        const int type = selected ? selected->destType() : 3;
        storeOption(applyToAll, type, [&](PDFFileInfo& record) { record.setExcelOption(option); });
        if (const PDFFileInfo* record = selectedRecord()) m_preview->setCanModifyTableGrid(canModifyTableGrid(record));
    }
    sheet->done(ok ? 1 : 0);
}

void MainWindow::closeTextOption(bool ok, bool applyToAll, QDialog* sheet) {
    if (ok) {
        const bool show = m_textOptionView->showPageNumber();
        storeOption(applyToAll, 5, [&](PDFFileInfo& record) { record.setShowPageNumber(show); });
    }
    sheet->done(ok ? 1 : 0);
}

void MainWindow::closeImageOption(bool ok, bool applyToAll, QDialog* sheet) {
    if (ok) {
        // The sheet is read once into locals, and the lambda then writes the same three values to
        // each record it is given.
        const int dpi = m_imageOptionView->imageDPI(), format = m_imageOptionView->imageFormat(),
                  quality = m_imageOptionView->imageQuality();
        storeOption(applyToAll, 8, [&](PDFFileInfo& record) {
            record.setImageDPI(dpi);
            record.setImageFormat(format);
            record.setImageQuality(quality);
        });
    }
    sheet->done(ok ? 1 : 0);
}

void MainWindow::closePagesOption(bool ok, bool applyToAll, QDialog* sheet) {
    if (ok) {
        const bool use = m_pagesOptionView->useTextbox();
        storeOption(applyToAll, 11, [&](PDFFileInfo& record) { record.setPagesUseTextbox(use); });
    }
    sheet->done(ok ? 1 : 0);
}

void MainWindow::closeNumbersOption(bool ok, bool applyToAll, QDialog* sheet) {
    if (ok) {
        const NumbersOption option = m_numbersOptionView->numbersOption();
        storeOption(applyToAll, 12, [&](PDFFileInfo& record) { record.setNumbersOption(option); });
    }
    sheet->done(ok ? 1 : 0);
}

AlertDialog* MainWindow::showAlertOn(QWidget* parent, const QString& message, const QString& informative) {
    auto* alert = new AlertDialog(parent, message, informative, tr_("OK"));
    m_sheets.begin(alert);
    return alert;
}

// --- The batch ---

void MainWindow::clickConvert() {
    // During a run the same click means cancel. The controls are not changed here; they follow
    // when the run ends.
    if (isConverting()) {
        m_batch.cancel();
        return;
    }
    // With an invalid range the question about grids is left out, since start is told about the
    // range and the alert for that comes first. When confirmTableGrids has a question to ask it
    // returns false, and its OK comes back to this function.
    if (!m_tfPageRangeValid->isVisible() && !confirmTableGrids()) return;
    switch (m_batch.start(m_tfPageRangeValid->isVisible(), toEngineString(m_tfOutputFolder->text()))) {
        case BatchRun::Start::InvalidRange: showInvalidPageRange(); break;
        // No folder is given, so the user is sent to choose one. The queue lets this click finish
        // first; conversion has to be started again afterwards.
        case BatchRun::Start::EmptyFolder: queue(this, [this] { clickBrowse(); }); break;
        case BatchRun::Start::UnwritableFolder: {
            auto* alert = new AlertDialog(this, tr_("csNotice"), tr_("tipInvalidPath"), tr_("OK"));
            m_sheets.begin(alert, [this](int) { queue(this, [this] { clickBrowse(); }); });
            break;
        }
        default: break;
    }
}

bool MainWindow::confirmTableGrids() {
    // A grid the user drew is never dropped in silence: a spreadsheet built
    // from text positions would ignore it, so the user chooses first.
    QString names;
    for (size_t i = 0; i < m_list.size(); ++i)
        if (const PDFFileInfo* record = m_list.at(static_cast<int>(i)); record->ignoresTableGrids())
            names += "\r\n    " + fromEngineString(record->fileName());
    // No file would lose its grids, so the run can start without a question.
    if (names.isEmpty()) return true;
    auto* alert = new AlertDialog(this, tr_("csNotice"), tr_("tipGridsIgnored") + names, tr_("OK"), tr_("Cancel"));
    m_sheets.begin(alert, [this](int result) {
        // Cancel leaves the records and the setting untouched, and nothing is converted.
        if (result != 1) return;
        for (size_t i = 0; i < m_list.size(); ++i)
            if (PDFFileInfo* record = m_list.at(static_cast<int>(i)); record->ignoresTableGrids())
                record->useTableGrids();
        // As the warning's OK in the preview: new files follow their grids too.
        m_settings.setValue("Detect Method", 1);
        m_settings.sync();
        // The records were changed behind the controls, so the Excel sheet and the preview are
        // loaded again from the selected one.
        if (const PDFFileInfo* record = selectedRecord()) {
            m_excelOptionView->setExcelOption(record->excelOption());
            m_preview->setCanModifyTableGrid(canModifyTableGrid(record));
        }
        // Begins again from the top. The records now follow their grids, so the second pass finds
        // no names to ask about and goes on to m_batch.start.
        queue(this, [this] { clickConvert(); });
    });
    return false;
}

void MainWindow::drainReports() {
    // Handles the reports in the order they were posted, including those that arrive while it
    // works. The calls queued for those later reports then find the queue empty and return at
    // once.
    for (;;) {
        Report report;
        {
            std::lock_guard<std::mutex> lock(m_reports->mutex);
            if (m_reports->reports.empty()) return;
            // Copied out before pop_front destroys the front entry, so the report can be used
            // after the lock is released.
            report = m_reports->reports.front();
            m_reports->reports.pop_front();
        }
        // Outside the lock: a result starts the next job, whose worker posts.
        handleReport(report);
    }
}

void MainWindow::handleReport(const Report& report) {
    // Converted and failed reports name their row by index, and a failure brings its reason along.
    // Cancelled and progress reports pass on no index. Other types are ignored.
    switch (report.type) {
        case ConvertModule::crtConverted: m_batch.converted(report.index); break;
        case ConvertModule::crtFailed: m_batch.failed(report.index, report.reason); break;
        case ConvertModule::crtCancelled: m_batch.cancelled(); break;
        case ConvertModule::crtProgress: m_batch.progress(report.value); break;
        default: break;
    }
}

// The selected record may be among those whose state changed, so its status line is written again
// along with the table.
void MainWindow::listChanged() {
    m_model->refresh();
    updateStatusLine();
}

// The bar was given the range 0 to 100 in buildWindow, so percent is shown without scaling.
void MainWindow::progressChanged(int percent) { m_prgConvert->setValue(percent); }

void MainWindow::convertingLook(bool converting) {
    m_prgConvert->setVisible(converting);
    changeConvertState(converting);
}

void MainWindow::showRow(int row) {
    // A new selection also loads the file into the preview through tableViewSelectionDidChange, so
    // the preview follows the row shown.
    selectRow(row);
    m_tableview->scrollTo(m_model->index(row, 0));
}

void MainWindow::runEnded(const std::wstring& scannedText) {
    showRateWindow();
    if (!scannedText.empty()) {
        auto* alert = new AlertDialog(this, tr_("tipConvertFinished"), fromEngineString(scannedText), tr_("OK"));
        m_sheets.begin(alert);
    }
    // The option buttons and the menus depend on isConverting(), so both are worked out again at
    // the end of the run.
    setEnableBtnOption(currentMenuType());
    emit menuStateChanged();
    // Completes the close that closeEvent put off. Queued, so that this function and its callers
    // return before the window closes.
    if (m_quitAfterRun) queue(this, [this] { close(); });
}

void MainWindow::showSingleBadFile(const QString& path) {
    // Built piece by piece: a path is never read as a format.
    const QString text = QString("File \" ") + path + QString("\" is damaged!\r\n");
    auto* alert = new AlertDialog(this, " ", text, tr_("OK"), QString(), tr_("tipContactSupport"),
                                  QUrl(FOLVANE_HOME_PAGE), &m_opener);
    m_sheets.begin(alert);
}

void MainWindow::showBadFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    QString text;
    for (int i = 0; i < paths.size(); ++i) {
        // The break goes before each name but the first, so the text ends without an empty line.
        if (i) text += "\r\n";
        text += "    " + paths[i];
    }
    auto* alert = new AlertDialog(this, tr_("DamagedFiles"), text, tr_("OK"));
    m_sheets.begin(alert);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Quitting mid-run cancels the job and waits for its report, so that the
    // driver removes what the job wrote; then the window closes.
    if (isConverting()) {
        // runEnded reads this flag and calls close again, and that second close event is accepted
        // if no run is on.
        m_quitAfterRun = true;
        m_batch.cancel();
        // Without this the window would close at once and the report of the cancelled job would
        // find no window.
        event->ignore();
        return;
    }
    event->accept();
}
