/*
 * Builds the dialogs in which the user sets the options of an output type, and maps between radio
 * rows, check boxes and option values. The base constructor makes the apply-to-all box and the two
 * buttons; a subclass constructor adds its own controls and calls finishLayout last, which puts
 * the shared ones underneath. OK and Cancel lead to a close call on the main window that carries
 * the sheet itself but no option values, so the window has to read those from the view. Some views
 * translate their controls only on OK or when asked, others update a stored value at each click.
 */
#include "App/Window/OptionViews.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "App/Core/SizeText.h"
#include "App/Core/Texts.h"
#include "App/Window/MainWindow.h"
#include "App/Window/Widgets.h"

namespace {
QString text(const char* key) { return QString::fromStdString(localizedString(key)); }
}  // namespace

// The lambdas call pure virtual methods, which works because a click can only arrive after the
// subclass is fully constructed. Passing the window as parent as well as delegate lets Qt delete
// the sheet with it. The title is completed here: "Excel" becomes "Excel Options".
OptionView::OptionView(MainWindow* delegate, const QString& title) : QDialog(delegate), m_delegate(delegate) {
    setWindowTitle(title + " Options");
    m_layout = new QVBoxLayout(this);
    m_btnApplyToAll = new QCheckBox("Apply to all files", this);
    m_btnOK = new QPushButton(text("OK"), this);
    m_btnCancel = new QPushButton(text("Cancel"), this);
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, [this] { clickBtnOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickBtnCancel(); });
}

// Button ids are the positions in titles, so the order of the strings is part of the mapping to
// option values: reordering them changes what a row means. The button group belongs to the box and
// goes with it.
QButtonGroup* OptionView::addRadioGroup(const QString& label, const QStringList& titles) {
    auto* box = new QGroupBox(label, this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int row = 0; row < titles.size(); ++row) {
        auto* button = new QRadioButton(titles[row], box);
        group->addButton(button, row);
        boxLayout->addWidget(button);
    }
    // Starting with row 0 checked means selectedRow does not return -1 for a group built here. It
    // also requires at least one title, as button(0) would be null otherwise.
    group->button(0)->setChecked(true);
    m_layout->addWidget(box);
    return group;
}

// A row without a button is ignored, and the group keeps the choice it had.
void OptionView::selectRow(QButtonGroup* group, int row) {
    if (QAbstractButton* button = group->button(row)) button->setChecked(true);
}

// Call this once, after the subclass has added its controls; a widget added to the layout later
// would land below the buttons. The stretch pushes Cancel and OK to the right.
void OptionView::finishLayout() {
    m_layout->addWidget(m_btnApplyToAll);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    m_layout->addLayout(buttons);
}

// --- OCR ---

OCROptionView::OCROptionView(MainWindow* delegate, Opener* opener) : OptionView(delegate, "OCR") {
    m_btnCheckOCR = new QCheckBox("Recognise text with OCR", this);
    m_tfLanguage = new QLabel("Document language:", this);
    m_btnLanguage = new QComboBox(this);
    for (const char* title : OCR_LANGUAGE_TITLE) m_btnLanguage->addItem(title);
    // Index 1 is the second title, so the language table needs two entries or more for this
    // default to take.
    m_btnLanguage->setCurrentIndex(1);
    m_layout->addWidget(m_btnCheckOCR);
    m_layout->addWidget(m_tfLanguage);
    m_layout->addWidget(m_btnLanguage);
    m_layout->addWidget(new UrlLabel("How to improve OCR accuracy",
                                     QUrl(QString(FOLVANE_HOME_PAGE) + "/knowledge-base/improve-ocr-accuracy.html"),
                                     opener, this));
    finishLayout();
    connect(m_btnCheckOCR, &QCheckBox::toggled, this, [this](bool on) {
        m_tfLanguage->setEnabled(on);
        m_btnLanguage->setEnabled(on);
    });
    setPerformOCR(false);
}

// The enabling is repeated here because toggled is only emitted on a change. The constructor's
// setPerformOCR(false) meets a box that is already unchecked, and without these calls the language
// controls would stay enabled.
void OCROptionView::setPerformOCR(bool on) {
    m_btnCheckOCR->setChecked(on);
    m_tfLanguage->setEnabled(on);
    m_btnLanguage->setEnabled(on);
}

// Unlike the other sheets' close calls, this one has no apply-to-all argument.
void OCROptionView::clickBtnOK() { m_delegate->closeOCROption(true, this); }
void OCROptionView::clickBtnCancel() { m_delegate->closeOCROption(false, this); }

// --- Excel and CSV ---

ExcelOptionView::ExcelOptionView(MainWindow* delegate) : OptionView(delegate, "Excel") {
    m_mtxDetectMethod = addRadioGroup("Build the sheets from", {"Tables found in the document", "Text positions"});
    m_mtxOutputContent = addRadioGroup("Content", {"All text", "Tables only"});
    m_mtxSheet = addRadioGroup("Sheets", {"One sheet per page", "All pages in one sheet"});
    m_tfFormat = new QLabel("Format:", this);
    m_layout->addWidget(m_tfFormat);
    m_mtxFormat = addRadioGroup(QString(), {"Plain text", "Keep text attributes"});
    finishLayout();
}

// Only the radio rows change here. m_option keeps its former value until OK rebuilds it from the
// rows, so excelOption() does not reflect a value that was just loaded.
void ExcelOptionView::setExcelOption(const nsPDFData::ExcelConvertOption& option) {
    const ExcelRows rows = excelRowsForOption(option);
    selectRow(m_mtxDetectMethod, rows.detectMethod);
    selectRow(m_mtxOutputContent, rows.outputContent);
    selectRow(m_mtxSheet, rows.sheet);
    selectRow(m_mtxFormat, rows.format);
}

void ExcelOptionView::setCSV(bool csv) {
    m_tfFormat->setVisible(!csv);
    // The parent of the first button is the group box made by addRadioGroup, so hiding it takes
    // the whole frame away, not just the buttons.
    m_mtxFormat->buttons().first()->parentWidget()->setVisible(!csv);
}

void ExcelOptionView::clickBtnOK() {
    // The hidden format group of the CSV sheet still counts.
    m_option = excelOptionForRows({selectedRow(m_mtxDetectMethod), selectedRow(m_mtxOutputContent),
                                   selectedRow(m_mtxSheet), selectedRow(m_mtxFormat)});
    m_delegate->closeExcelOption(true, applyToAll(), this);
}

// Cancel passes false for apply-to-all whatever the box shows.
void ExcelOptionView::clickBtnCancel() { m_delegate->closeExcelOption(false, false, this); }

// --- Text ---

TextOptionView::TextOptionView(MainWindow* delegate) : OptionView(delegate, "Text") {
    m_btnShowPageNumber = new QCheckBox("Write a header line before each page", this);
    m_layout->addWidget(m_btnShowPageNumber);
    finishLayout();
}

void TextOptionView::clickBtnOK() { m_delegate->closeTextOption(true, applyToAll(), this); }
void TextOptionView::clickBtnCancel() { m_delegate->closeTextOption(false, false, this); }

// --- Images ---

ImageOptionView::ImageOptionView(MainWindow* delegate) : OptionView(delegate, "Image") {
    m_popBtnformat = new QComboBox(this);
    m_popBtnformat->addItems({"PNG", "JPEG", "GIF", "BMP", "TIFF"});
    m_tfDPIValue = new QLineEdit(this);
    m_sliderQuality = new QSlider(Qt::Horizontal, this);
    m_sliderQuality->setRange(0, 100);
    m_labelQuality = new QLabel("Quality:", this);
    m_labelLeast = new QLabel("Least", this);
    m_labelBest = new QLabel("Best", this);
    m_layout->addWidget(new QLabel("Format:", this));
    m_layout->addWidget(m_popBtnformat);
    m_layout->addWidget(new QLabel("Resolution (dots per inch):", this));
    m_layout->addWidget(m_tfDPIValue);
    m_layout->addWidget(m_labelQuality);
    auto* quality = new QHBoxLayout;
    quality->addWidget(m_labelLeast);
    quality->addWidget(m_sliderQuality);
    quality->addWidget(m_labelBest);
    m_layout->addLayout(quality);
    finishLayout();
    // Connected after the items were added, so filling the list does not trigger it. It covers the
    // user's choices; setImageFormat handles the case where the index stays the same.
    connect(m_popBtnformat, &QComboBox::currentIndexChanged, this,
            [this](int index) { showQuality(imageQualityShown(imageFormatForIndex(index))); });
    setImageFormat(2);
}

// Formats count from 1 and combo rows from 0: format 2 selects row 1, JPEG, and format 5 selects
// row 4, TIFF. The quality controls are updated explicitly because setting the row that is already
// current emits no signal.
void ImageOptionView::setImageFormat(int format) {
    m_popBtnformat->setCurrentIndex(format - 1);
    showQuality(imageQualityShown(format));
}

int ImageOptionView::imageDPI() const { return leadingIntValue(toUtf8Bytes(m_tfDPIValue->text())); }

void ImageOptionView::showQuality(bool shown) {
    for (QWidget* widget : {static_cast<QWidget*>(m_sliderQuality), static_cast<QWidget*>(m_labelQuality),
                            static_cast<QWidget*>(m_labelLeast), static_cast<QWidget*>(m_labelBest)})
        widget->setVisible(shown);
}

// A resolution that is not accepted opens an alert on top of this sheet and returns before the
// close call, so the sheet stays open with the user's text still in the field. Cancel skips this
// check.
void ImageOptionView::clickBtnOK() {
    if (!isImageDPIAccepted(toUtf8Bytes(m_tfDPIValue->text()))) {
        m_delegate->showAlertOn(this, text("csNotice"), text("ResolutionNotSupported"));
        return;
    }
    m_delegate->closeImageOption(true, applyToAll(), this);
}

void ImageOptionView::clickBtnCancel() { m_delegate->closeImageOption(false, false, this); }

// --- Pages ---

PagesOptionView::PagesOptionView(MainWindow* delegate) : OptionView(delegate, "Pages") {
    m_mtxType = addRadioGroup("Layout", {"Text in text boxes", "Flowing text"});
    finishLayout();
    // idClicked reports the user's clicks but not setChecked, so loading a value does not pass
    // through here.
    connect(m_mtxType, &QButtonGroup::idClicked, this, [this](int row) { m_bUseTextbox = pagesUseTextboxForRow(row); });
}

// Both the flag and the row have to be set, since checking a button from code does not update the
// flag. True is row 0, text boxes; false is row 1, flowing text.
void PagesOptionView::setUseTextbox(bool use) {
    m_bUseTextbox = use;
    selectRow(m_mtxType, use ? 0 : 1);
}

void PagesOptionView::clickBtnOK() { m_delegate->closePagesOption(true, applyToAll(), this); }
void PagesOptionView::clickBtnCancel() { m_delegate->closePagesOption(false, false, this); }

// --- Numbers ---

NumbersOptionView::NumbersOptionView(MainWindow* delegate) : OptionView(delegate, "Numbers") {
    m_mtxPagesInSheet = addRadioGroup("Sheets", {"One sheet per page", "All pages in one sheet"});
    m_mtxTableOption = addRadioGroup("Tables", {"Tables found in the document", "Whole page as one table",
                                                "Tables and text"});
    m_mtxNumbersFormat = addRadioGroup("Numbers", {"Cells holding a number become numbers", "Keep every cell as text"});
    finishLayout();
    // Each click changes just its own part of m_option at once, before OK. After Cancel the view
    // therefore still holds the abandoned choices, and setNumbersOption must be called before the
    // values are used for another file.
    connect(m_mtxPagesInSheet, &QButtonGroup::idClicked, this,
            [this](int row) { numbersClickPagesInSheet(m_option, row); });
    connect(m_mtxTableOption, &QButtonGroup::idClicked, this,
            [this](int row) { numbersClickTableOption(m_option, row); });
    connect(m_mtxNumbersFormat, &QButtonGroup::idClicked, this,
            [this](int row) { numbersClickNumbersFormat(m_option, row); });
}

// The option is copied whole and the rows are derived from it, so anything in it that the three
// groups do not show survives until a click changes it.
void NumbersOptionView::setNumbersOption(const NumbersOption& option) {
    m_option = option;
    const NumbersRows rows = numbersRowsForOption(option);
    selectRow(m_mtxPagesInSheet, rows.pagesInSheet);
    selectRow(m_mtxTableOption, rows.tableOption);
    selectRow(m_mtxNumbersFormat, rows.numbersFormat);
}

void NumbersOptionView::clickBtnOK() { m_delegate->closeNumbersOption(true, applyToAll(), this); }
void NumbersOptionView::clickBtnCancel() { m_delegate->closeNumbersOption(false, false, this); }

// --- Word ---

WordOptionView::WordOptionView(MainWindow* delegate) : OptionView(delegate, "Word") {
    // The row number is what wordOptionForRow receives, so these titles must keep their order.
    m_mtxType = addRadioGroup("Layout", {"Flowing text", "Text boxes", "Flowing text in black"});
    finishLayout();
}

void WordOptionView::clickBtnOK() { m_delegate->closeWordOption(true, applyToAll(), this); }
void WordOptionView::clickBtnCancel() { m_delegate->closeWordOption(false, false, this); }
