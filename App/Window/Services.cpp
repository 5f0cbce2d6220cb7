#include "App/Window/Services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "App/Core/Texts.h"
#include "Common/CommonFunction.h"

std::wstring toEngineString(const QString& text) {
    // The engine's strings end at a first U+0000, as the platform's C form.
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes(utf8.constData());
    std::wstring out;
    utf8string_to_wstring(bytes, out);
    return out;
}

QString fromEngineString(const std::wstring& text) {
    std::string utf8;
    wstring_to_utf8string(text, utf8);  // stays empty for a unit that is no code point
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toUtf8Bytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData());
}

void Opener::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

QStringList FilePicker::pickFiles(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileNames(parent, QString(), folder, "PDF (*.pdf *.PDF)");
}

QString FilePicker::pickFolder(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QString(), folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(localizedString("Save")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void SheetManager::begin(QDialog* dialog, std::function<void(int)> onEnd) {
    m_rule.begin();
    emit changed();
    dialog->setWindowModality(Qt::WindowModal);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(dialog, &QDialog::finished, this, [this, connection, onEnd](int result) {
        disconnect(*connection);
        m_rule.end();
        emit changed();
        if (onEnd) onEnd(result);
    });
    dialog->open();
}

AlertDialog::AlertDialog(QWidget* parent, const QString& message, const QString& informative,
                         const QString& defaultButton, const QString& alternateButton, const QString& linkText,
                         const QUrl& link, Opener* opener)
    : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(message, this);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    // Plain text: file names are shown as they are, never as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_informative = new QLabel(informative, this);
    m_informative->setTextFormat(Qt::PlainText);
    m_informative->setWordWrap(true);
    layout->addWidget(m_message);
    layout->addWidget(m_informative);
    if (!linkText.isEmpty()) {
        auto* label = new QPushButton(linkText, this);
        label->setFlat(true);
        label->setStyleSheet("color: blue; text-decoration: underline; text-align: left;");
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &QPushButton::clicked, this, [opener, link] {
            if (opener) opener->openUrl(link);
        });
        layout->addWidget(label);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!alternateButton.isEmpty()) {
        m_alternate = new QPushButton(alternateButton, this);
        connect(m_alternate, &QPushButton::clicked, this, [this] { done(0); });
        buttons->addWidget(m_alternate);
    }
    m_default = new QPushButton(defaultButton, this);
    m_default->setDefault(true);
    connect(m_default, &QPushButton::clicked, this, [this] { done(1); });
    buttons->addWidget(m_default);
    layout->addLayout(buttons);
}

QString AlertDialog::message() const { return m_message->text(); }
QString AlertDialog::informativeText() const { return m_informative->text(); }
