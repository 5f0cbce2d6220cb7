#pragma once
// The main window and its controller: the file list, the page preview with
// its tools and page bar, the password overlay, the page range, output
// type and folder controls, the option sheets, and the batch run through the
// conversion driver. Everything here runs on the main thread; the driver's
// reports are copied on its worker and queued to this thread.

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <deque>
#include <memory>
#include <mutex>

#include "App/Core/BatchRun.h"
#include "App/Core/FileList.h"
#include "App/Core/GridRelay.h"
#include "App/Window/OptionViews.h"
#include "App/Window/PreviewHost.h"
#include "App/Window/Services.h"
#include "App/Window/Widgets.h"
#include "Convert/ConvertModule.h"
#include "PdfLib/Engine/MuInterface.h"
#include "Platform/Notification.h"

// The password sheet opened from a row's lock.
class PasswordSheet : public QDialog {
public:
    explicit PasswordSheet(QWidget* parent);
    QLineEdit* m_tfInput;
    QLabel* m_tfInvalid;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};

class MainWindow : public QMainWindow, private BatchHooks {
    Q_OBJECT
public:
    // jobFunc replaces the driver's job (tests); null runs the real one.
    MainWindow(QSettings& settings, Opener& opener, FilePicker& picker,
               ConvertModule::ConvertJobFunc jobFunc = nullptr);
    ~MainWindow() override;

    bool isConverting() const { return m_batch.isConverting(); }
    bool isFileListEmpty() const { return m_list.empty(); }
    SheetManager& sheets() { return m_sheets; }
    FileList& fileList() { return m_list; }
    BatchRun& batch() { return m_batch; }

    // The file list.
    void clickAdd();
    bool acceptDrop(const QStringList& paths, int row);
    void addFiles(const QStringList& paths, int row);
    void clickRemove();
    void clickClear();
    void selectRow(int row);
    int selectedRow() const;
    PDFFileInfo* selectedRecord() const;
    void clickedDest(int row);
    void clickedLock(int row);
    void mouseOnItem(int row, int column);
    void setItemInfo(PDFFileInfo* record);
    void hasFileOpened(bool opened);

    // Passwords.
    int checkPassword(PDFFileInfo* record, const QString* password);
    bool tryPassword(const QString& password, PDFFileInfo* record);
    void clickInputPasswordOK();
    void clickInputPasswordCancel();

    // Page range and output folder.
    void clickMtxConvertPages(int row);
    void editPageRange();
    void endEditPageRange();
    void showInvalidPageRange();
    void clickBtnOutputFolder(int item);
    void clickOpen();
    void clickBrowse();

    // Output types and option sheets.
    void clickBtnDestType();
    void setFileDestType(int type);
    void setEnableBtnOption(int type);
    void clickBtnOption();
    void clickBtnOutputOption();
    void closeOCROption(bool ok, QDialog* sheet);
    void closeWordOption(bool ok, bool applyToAll, QDialog* sheet);
    void closeExcelOption(bool ok, bool applyToAll, QDialog* sheet);
    void closeTextOption(bool ok, bool applyToAll, QDialog* sheet);
    void closeImageOption(bool ok, bool applyToAll, QDialog* sheet);
    void closePagesOption(bool ok, bool applyToAll, QDialog* sheet);
    void closeNumbersOption(bool ok, bool applyToAll, QDialog* sheet);
    // An alert with one OK button as a sheet on parent.
    AlertDialog* showAlertOn(QWidget* parent, const QString& message, const QString& informative);

    // The batch: starts a run, or cancels the running one.
    void clickConvert();
    void showSingleBadFile(const QString& path);
    void showBadFiles(const QStringList& paths);
    bool showRateWindow() { return true; }
    // The page bar and the help sheet.
    void gotoPage();
    void gotoNextPage();
    void gotoPrevPage();
    void zoomIn();
    void zoomOut();
    void updatePageNumberField();
    void updatePageScaleEnable();
    void pdfviewResized() { layoutPageBar(); }
    void clickHelp();
    void clickHelpOK();

    // Hands the driver's queued reports to the batch, oldest first.
    Q_INVOKABLE void drainReports();

    // The window's parts, for the application and the tests.
    FileTableView* m_tableview;
    FileTableModel* m_model;
    ZirvoPDFView* m_pdfview;
    PreviewHost* m_preview;
    QDialog* m_wndHelp;
    PasswordOverlay* m_inputPasswordView;
    PasswordSheet* m_wndInputPassword;
    QComboBox* m_btnDestType;
    ImageButton *m_btnAdd, *m_btnRemove, *m_btnClear, *m_btnConvert, *m_btnCancel, *m_btnOption,
        *m_btnOutputOption, *m_btnOpen, *m_btnBrowse, *m_btnPrevPage, *m_btnNextPage, *m_btnZoomIn, *m_btnZoomOut;
    QLabel *m_labelAdd, *m_labelRemove, *m_labelConvert;
    // Links to the web pages on table conversion and on marking image areas,
    // beside the preview's tools.
    UrlLabel *m_urlLabelTable, *m_urlLabelImage;
    QCheckBox* m_btnApplyToAll;
    QButtonGroup* m_mtxConvertPages;
    EndEditField* m_tfConvertPages;
    QLabel* m_tfPageRangeValid;
    QComboBox* m_btnOutputFolder;
    QLineEdit* m_tfOutputFolder;
    QProgressBar* m_prgConvert;
    // The selected file's state with the reason it did not convert.
    QLabel* m_tfStatus;
    QLabel *m_tfLabelPage, *m_tfTotalPage;
    QLineEdit* m_tfCurrentPage;
    OCROptionView* m_ocrOptionView;
    WordOptionView* m_wordOptionView;
    ExcelOptionView* m_excelOptionView;
    TextOptionView* m_textOptionView;
    ImageOptionView* m_imageOptionView;
    PagesOptionView* m_pagesOptionView;
    NumbersOptionView* m_numbersOptionView;
    // The document the preview shows (empty: none) and its password's
    // presence.
    QString m_previewPath;
    bool m_previewUnlocked = false;

signals:
    // The menu rule's inputs changed (run state, list content).
    void menuStateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // How a control follows the window's size, from where the design puts
    // it: to the right edge, to the bottom edge, taller with the window, or
    // taller and wider.
    struct Anchor {
        enum How { Right, Bottom, Tall, Grow };
        QWidget* widget;
        QPoint at;
        QSize size;
        How how;
    };
    void anchor(QWidget* widget, Anchor::How how);
    void layoutWindow(const QSize& size);
    void updateStatusLine();
    void showCannotOpenResult(const QString& path);
    // Whether a run may start now: false when a file's table grids would be
    // ignored; the user is then asked, and OK switches those files to their
    // grids and starts the run.
    bool confirmTableGrids();

    void buildWindow();
    void layoutPageBar();
    void skinButtons();
    void initOutputFolder();
    void changeConvertState(bool converting);
    void tableViewSelectionDidChange();
    bool shouldSelectRow(int row);
    void openPDF(const PDFFileInfo* record, const std::string* password);
    void removeDamaged(PDFFileInfo* record);
    void updatePageButtons();
    // Table-grid edits count for the record's output.
    static bool canModifyTableGrid(const PDFFileInfo* record);
    void showSheet(QDialog* view);
    struct Report;
    void handleReport(const Report& report);
    int currentMenuType() const;
    template <typename Store>
    void storeOption(bool applyToAll, int type, Store store);

    // BatchHooks
    void listChanged() override;
    void progressChanged(int percent) override;
    void convertingLook(bool converting) override;
    void showRow(int row) override;
    void runEnded(const std::wstring& scannedText) override;

    QSettings& m_settings;
    Opener& m_opener;
    FilePicker& m_picker;
    SheetManager m_sheets;
    bool m_bLoading = false;
    bool m_bFirstOpen = true;
    bool m_quitAfterRun = false;
    bool m_rangeAlertOpen = false;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;  // of the next header click
    PDFFileInfo* m_inputPasswordFileInfo = nullptr;
    // Declared before the driver, so the records outlive its worker.
    FileList m_list;
    CMuInterface m_muInterface;  // tries the passwords of added files
    ConvertModule m_convertModule;
    BatchRun m_batch{m_list, m_convertModule, *this};
    preview::GridRelay m_gridRelay{m_list, relayHooks()};
    preview::GridRelay::Hooks relayHooks();
    // The driver's reports as its worker copied them. The worker adds and
    // asks this thread to drain, under the mutex; the window clears target
    // under the same mutex before it goes, so no post reaches a dead window.
    struct Report {
        int type;
        long long index;
        double value;
        std::string reason;
    };
    struct ReportQueue {
        std::mutex mutex;
        std::deque<Report> reports;
        QPointer<MainWindow> target;
    };
    std::shared_ptr<ReportQueue> m_reports = std::make_shared<ReportQueue>();
    std::unique_ptr<CNotificationObserver> m_observer;
    std::vector<Anchor> m_anchors;
};
