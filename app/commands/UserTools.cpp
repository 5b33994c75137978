/*
 * Reads and writes the list of user tools as text records and runs the dialog that edits one of
 * them. Reading goes from bytes to decoded lines to records; writing builds all the bytes in
 * memory first and then replaces the file in one step. The dialog works on its own copy: SetItem
 * fills the fields and Item collects them, so nothing reaches the list or the disk until the
 * caller puts it there. Its Reload box depends on its Run box, a rule kept by the toggle handler
 * and by SetItem together.
 */
#include "app/commands/UserTools.h"

#include "app/settings/Language.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace qx {

namespace {

const QString sHash = QStringLiteral("#");
// Compared with the file's size before it is opened, so an oversized file is never pulled into
// memory.
constexpr qint64 MaxToolsFileSize = 16 * 1024 * 1024;

} // namespace

QString ToolsFilePath(const QString &dataFolder)
{
    return platform::DataPath(dataFolder, QStringLiteral("Data/Tools/Items.txt"));
}

TToolList ParseToolsList(const QStringList &lines)
{
    TToolList tools;
    const qsizetype count = lines.size();
    qsizetype i = 0;
    while (i < count) {
        // Also passes over the empty line that closes each written record, since a record takes no
        // more than six lines after its "#".
        if (lines[i] != sHash) {
            ++i;
            continue;
        }
        TToolItem item;
        // The order must match the line order in the file, because `field` indexes this array for
        // the first four lines.
        QString *texts[] = {&item.Title, &item.Program, &item.Folder, &item.Parameters};
        qsizetype j = i + 1;
        int field = 0;
        // A short record ends at the next "#" without consuming it. For the lines "#", "Calc",
        // "calc", "#" the first item gets a title and a program, j stops at 3, and the outer loop
        // starts the second item from there.
        for (; field < 6 && j < count && lines[j] != sHash; ++field, ++j) {
            if (field < 4)
                *texts[field] = lines[j];
            else if (field == 4)
                item.RunAsCommand = lines[j] == QLatin1String("1");
            else
                item.Reload = lines[j] == QLatin1String("1");
        }
        tools.push_back(item);
        i = j; // the walk goes on after the last line taken
    }
    return tools;
}

QStringList ToolsFileLines(const QByteArray &bytes)
{
    QString text;
    // The marks are tested before any guess at the code page and are cut off before decoding, or
    // the first line would not compare equal to "#".
    if (bytes.startsWith("\xFF\xFE")) {
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (!platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes, text)) {
        // Latin-1 gives every byte a character, so this last resort cannot fail.
        text = QString::fromLatin1(bytes);
    }
    // The pairs must go first. Replacing single CRs first would turn each CR LF into two line
    // ends, and the extra empty lines would shift every field of a record.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Just one empty entry is dropped: "a\n\n" still yields "a" and an empty line. Empty text
    // splits into a single empty entry and so gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    return lines;
}

TToolList ReadToolsFile(const QString &path)
{
    QFile file(path);
    // Any failure gives an empty list, so a caller cannot tell an unreadable file from one without
    // tools.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > MaxToolsFileSize
        || !file.open(QIODevice::ReadOnly))
        return {};
    return ParseToolsList(ToolsFileLines(file.readAll()));
}

QByteArray ToolsFileBytes(const TToolList &tools)
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const TToolItem &item : tools) {
        // Each field must be a single line. One with a line break inside would be read back as two
        // fields and push the rest of the record along.
        for (const QString &line : {sHash, item.Title, item.Program, item.Folder, item.Parameters,
                                    flag(item.RunAsCommand), flag(item.Reload), QString()})
            text += line + crlf;
    }
    QByteArray bytes("\xFF\xFE", 2);
    // Copies the UTF-16 units in the machine's own byte order, two bytes for each unit.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // On big-endian machines each pair is swapped to little-endian. Starting at 2 leaves the mark
    // alone, as it is already in file order.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        for (qsizetype k = 2; k + 1 < bytes.size(); k += 2)
            std::swap(bytes[k], bytes[k + 1]);
    return bytes;
}

QString WriteToolsFile(const QString &path, const TToolList &tools)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder exists already, so only a real failure returns here.
    if (!QDir().mkpath(folder))
        return QObject::tr("Could not create the folder %1").arg(QDir::toNativeSeparators(folder));
    return platform::WriteFileAtomically(path, ToolsFileBytes(tools));
}

// ---------------------------------------------------------------- TToolItemForm

TToolItemForm::TToolItemForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ToolItemForm"));
    setWindowTitle(QStringLiteral("Tools Item..."));
    auto *grid = new QGridLayout;
    // Also stores the caption label under its row number, which ApplyLanguage uses to find it
    // again. A field without an extra widget spans two columns, so it lines up with the row that
    // has the button.
    auto addRow = [&](int row, const QString &caption, QWidget *field, QWidget *extra = nullptr) {
        FLabels[row] = new QLabel(caption, this);
        FLabels[row]->setBuddy(field);
        grid->addWidget(FLabels[row], row, 0);
        grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra)
            grid->addWidget(extra, row, 2);
    };
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtProgram = new QLineEdit(this);
    txtProgram->setObjectName(QStringLiteral("txtProgram"));
    btnBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    txtDir = new QLineEdit(this);
    txtDir->setObjectName(QStringLiteral("txtDir"));
    cboParam = new QComboBox(this);
    cboParam->setObjectName(QStringLiteral("cboParam"));
    cboParam->setEditable(true);
    cboParam->addItem(QStringLiteral("[CurrentDocument]"));
    // The first item added to a combo box becomes its current text, so a new tool would otherwise
    // start with that parameter filled in.
    cboParam->setCurrentText(QString());
    addRow(0, QStringLiteral("Title:"), txtTitle);
    addRow(1, QStringLiteral("Program:"), txtProgram, btnBrowse);
    addRow(2, QStringLiteral("Dir:"), txtDir);
    addRow(3, QStringLiteral("Parameters:"), cboParam);
    cbRun = new QCheckBox(QStringLiteral("Run as command"), this);
    cbRun->setObjectName(QStringLiteral("cbRun"));
    cbReload = new QCheckBox(QStringLiteral("Reload current document"), this);
    cbReload->setObjectName(QStringLiteral("cbReload"));
    // Matches the unticked Run box; the handler that keeps the two in step has not run yet.
    cbReload->setEnabled(false);
    grid->addWidget(cbRun, 4, 1, 1, 2);
    grid->addWidget(cbReload, 5, 1, 1, 2);
    grid->setColumnMinimumWidth(1, 280);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint, so it refits itself when translated captions are
    // longer or shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBrowse, &QPushButton::clicked, this, &TToolItemForm::btnBrowseClick);
    // toggled fires for changes made by code as well, which clicked does not, so SetItem triggers
    // the same rule.
    connect(cbRun, &QCheckBox::toggled, this, &TToolItemForm::cbRunClick);
}

void TToolItemForm::cbRunClick()
{
    cbReload->setEnabled(cbRun->isChecked());
    // Clearing the tick as well as disabling the box keeps Item from returning a leftover Reload
    // flag.
    if (!cbRun->isChecked())
        cbReload->setChecked(false);
}

void TToolItemForm::btnBrowseClick()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Programs (*)"), QStringLiteral("Any (*.*)")});
    if (!txtProgram->text().isEmpty())
        dialog.selectFile(txtProgram->text());
    // Cancelling leaves both text fields as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    txtProgram->setText(QDir::toNativeSeparators(chosen.absoluteFilePath()));
    // The folder follows the chosen program and replaces whatever was typed: picking /usr/bin/tool
    // sets it to /usr/bin.
    txtDir->setText(QDir::toNativeSeparators(chosen.absolutePath()));
}

void TToolItemForm::SetItem(const TToolItem &item)
{
    txtTitle->setText(item.Title);
    txtProgram->setText(item.Program);
    txtDir->setText(item.Folder);
    cboParam->setCurrentText(item.Parameters);
    cbRun->setChecked(item.RunAsCommand); // runs the Reload rule when it changes
    // toggled stays silent when the Run box already has the wanted state, so the condition is
    // repeated here. A record with run "0" and reload "1" therefore shows both boxes unticked.
    cbReload->setChecked(item.Reload && item.RunAsCommand);
}

TToolItem TToolItemForm::Item() const
{
    TToolItem item;
    item.Title = txtTitle->text();
    item.Program = txtProgram->text();
    item.Folder = txtDir->text();
    item.Parameters = cboParam->currentText();
    item.RunAsCommand = cbRun->isChecked();
    item.Reload = cbReload->isChecked();
    return item;
}

void TToolItemForm::ApplyLanguage()
{
    setWindowTitle(LangText(QStringLiteral("Misc"), QStringLiteral("040")));
    // Listed in row order: the third key, "043", goes to FLabels[2], the label of the folder row.
    // A new row needs an entry here, a larger label array and a higher loop limit.
    const char *keys[] = {"041", "042", "043", "044"};
    for (int i = 0; i < 4; ++i)
        FLabels[i]->setText(LangText(QStringLiteral("Misc"), QString::fromLatin1(keys[i])));
    cbRun->setText(LangText(QStringLiteral("Misc"), QStringLiteral("045")));
    cbReload->setText(LangText(QStringLiteral("Misc"), QStringLiteral("046")));
    btnOk->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("100")));
    btnCancel->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("101")));
    btnBrowse->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("128")));
}

} // namespace qx
