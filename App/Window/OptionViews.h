/*
 * Declares a common dialog base and one subclass per kind of options, which the main window fills,
 * shows and reads. The window loads values through the setters, the user edits the controls, and
 * the protected OK and Cancel handlers pass the sheet back through the delegate. The getters are
 * how the window gets at the result, because the close calls do not carry it. Accessors for single
 * widgets give outside code direct access to the controls.
 */
#pragma once
// The option sheets of the output types. Each view keeps the values loaded
// from the selected file, changes no file itself and reports OK or Cancel to
// the window, which stores the values and ends the sheet.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "App/Core/OptionMaps.h"

// Forward declarations are enough here and avoid a cycle, since MainWindow.h includes this header.
class MainWindow;
class Opener;
class QVBoxLayout;

// What the sheets share: the apply-to-all box and the OK and Cancel buttons.
class OptionView : public QDialog {
    Q_OBJECT
public:
    OptionView(MainWindow* delegate, const QString& title);
    bool applyToAll() const { return m_btnApplyToAll->isChecked(); }
    void setApplyToAll(bool on) { m_btnApplyToAll->setChecked(on); }
    QPushButton* okButton() const { return m_btnOK; }
    QPushButton* cancelButton() const { return m_btnCancel; }
    QCheckBox* applyToAllBox() const { return m_btnApplyToAll; }

protected:
    // Adds a radio group of titles to the layout; returns it.
    QButtonGroup* addRadioGroup(const QString& label, const QStringList& titles);
    // checkedId() gives the row number assigned by addRadioGroup, or -1 if nothing is checked.
    static int selectedRow(const QButtonGroup* group) { return group->checkedId(); }
    static void selectRow(QButtonGroup* group, int row);
    void finishLayout();
    // Each subclass decides here whether its input may be accepted and which close call of the
    // window to make.
    virtual void clickBtnOK() = 0;
    virtual void clickBtnCancel() = 0;

    MainWindow* m_delegate;  // not owned
    QVBoxLayout* m_layout;
    QCheckBox* m_btnApplyToAll;
    QPushButton* m_btnOK;
    QPushButton* m_btnCancel;
};

// Holds no copy of its values: the check box and the language list are the state. The language is
// a position in the title table that filled the list, not a code.
class OCROptionView : public OptionView {
public:
    OCROptionView(MainWindow* delegate, Opener* opener);
    bool performOCR() const { return m_btnCheckOCR->isChecked(); }
    void setPerformOCR(bool on);
    int language() const { return m_btnLanguage->currentIndex(); }
    void setLanguage(int index) { m_btnLanguage->setCurrentIndex(index); }
    QCheckBox* checkBox() const { return m_btnCheckOCR; }
    QComboBox* languageBox() const { return m_btnLanguage; }

protected:
    void clickBtnOK() override;
    void clickBtnCancel() override;

private:
    QCheckBox* m_btnCheckOCR;
    QLabel* m_tfLanguage;
    QComboBox* m_btnLanguage;
};

// One class serves both Excel and CSV; setCSV switches the look by hiding the format choice.
class ExcelOptionView : public OptionView {
public:
    explicit ExcelOptionView(MainWindow* delegate);
    void setExcelOption(const nsPDFData::ExcelConvertOption& option);
    // Current only after OK, which is the moment the rows are turned into an option.
    const nsPDFData::ExcelConvertOption& excelOption() const { return m_option; }
    void setCSV(bool csv);
    QButtonGroup* detectMethodGroup() const { return m_mtxDetectMethod; }

protected:
    void clickBtnOK() override;
    void clickBtnCancel() override;

private:
    QButtonGroup *m_mtxDetectMethod, *m_mtxOutputContent, *m_mtxSheet, *m_mtxFormat;
    QLabel* m_tfFormat;
    // Written by clickBtnOK alone.
    nsPDFData::ExcelConvertOption m_option;
};

class TextOptionView : public OptionView {
public:
    explicit TextOptionView(MainWindow* delegate);
    bool showPageNumber() const { return m_btnShowPageNumber->isChecked(); }
    void setShowPageNumber(bool on) { m_btnShowPageNumber->setChecked(on); }

protected:
    void clickBtnOK() override;
    void clickBtnCancel() override;

private:
    QCheckBox* m_btnShowPageNumber;
};

// The widgets hold the values. Quality is a slider position from 0 to 100 and remains readable
// while its controls are hidden.
class ImageOptionView : public OptionView {
public:
    explicit ImageOptionView(MainWindow* delegate);
    int imageFormat() const { return imageFormatForIndex(m_popBtnformat->currentIndex()); }
    void setImageFormat(int format);
    // Parses whatever text the field holds at the moment; the check for an accepted resolution is
    // made in clickBtnOK, not here.
    int imageDPI() const;
    void setImageDPI(int dpi) { m_tfDPIValue->setText(QString::number(dpi)); }
    int imageQuality() const { return m_sliderQuality->value(); }
    void setImageQuality(int quality) { m_sliderQuality->setValue(quality); }
    QComboBox* formatBox() const { return m_popBtnformat; }
    QLineEdit* dpiField() const { return m_tfDPIValue; }
    QSlider* qualitySlider() const { return m_sliderQuality; }

protected:
    void clickBtnOK() override;
    void clickBtnCancel() override;

private:
    void showQuality(bool shown);

    QComboBox* m_popBtnformat;
    QLineEdit* m_tfDPIValue;
    QSlider* m_sliderQuality;
    QLabel *m_labelQuality, *m_labelLeast, *m_labelBest;
};

// The layout choice is kept twice, as a checked row and as a flag, and useTextbox() answers from
// the flag.
class PagesOptionView : public OptionView {
public:
    explicit PagesOptionView(MainWindow* delegate);
    bool useTextbox() const { return m_bUseTextbox; }
    void setUseTextbox(bool use);
    QButtonGroup* typeGroup() const { return m_mtxType; }

protected:
    void clickBtnOK() override;
    void clickBtnCancel() override;

private:
    QButtonGroup* m_mtxType;
    // Matches row 0, which addRadioGroup checks at the start.
    bool m_bUseTextbox = true;
};

// Keeps a working copy of the option that follows the user's clicks, so numbersOption() is up to
// date even before OK.
class NumbersOptionView : public OptionView {
public:
    explicit NumbersOptionView(MainWindow* delegate);
    void setNumbersOption(const NumbersOption& option);
    const NumbersOption& numbersOption() const { return m_option; }
    QButtonGroup* tableOptionGroup() const { return m_mtxTableOption; }

protected:
    void clickBtnOK() override;
    void clickBtnCancel() override;

private:
    QButtonGroup *m_mtxPagesInSheet, *m_mtxTableOption, *m_mtxNumbersFormat;
    NumbersOption m_option;
};

// The option is computed from the checked row on each call and is not stored.
class WordOptionView : public OptionView {
public:
    explicit WordOptionView(MainWindow* delegate);
    int option() const { return wordOptionForRow(selectedRow(m_mtxType)); }
    void setOption(int) {}

protected:
    void clickBtnOK() override;
    void clickBtnCancel() override;

private:
    QButtonGroup* m_mtxType;
};
