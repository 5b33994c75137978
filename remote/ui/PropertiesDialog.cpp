/*
 * Builds a read-only list of one local item's properties, ended by an OK button. The constructor
 * does all the work: it reads the properties once and passes each value to AddRow, which puts a
 * line on the form and keeps the same pair as text. The values are a snapshot, so a later change
 * to the item doesn't show in an open dialog.
 */
#include "remote/ui/PropertiesDialog.h"

#include "platform/FileProperties.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace qx {

TPropertiesDialog::TPropertiesDialog(const TRemoteContext &context, const QString &path, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PropertiesDialog"));
    const QFileInfo info(path);
    setWindowTitle(info.fileName() + QStringLiteral(" - ")
                   + context.Text(QStringLiteral("FTP"), QStringLiteral("121"), QStringLiteral("Properties...")).remove(QStringLiteral("...")));
    // The form must exist before the first AddRow call, which adds to it through FForm.
    FForm = new QFormLayout;
    const platform::TFileProperties p = platform::ReadFileProperties(path);
    const QLocale locale;
    AddRow(QStringLiteral("Name"), info.fileName());
    AddRow(QStringLiteral("Location"), info.absolutePath());
    // An item that can't be found still gets its name and location, then the reason instead of the
    // other rows.
    if (!p.Exists) {
        AddRow(QStringLiteral("Error"), p.Error);
    } else {
        AddRow(QStringLiteral("Type"), p.Kind);
        if (!p.LinkTarget.isEmpty())
            AddRow(QStringLiteral("Points to"), p.LinkTarget);
        QString size = QStringLiteral("%1 (%2 bytes)").arg(locale.formattedDataSize(p.Size), locale.toString(p.Size));
        if (p.Kind == QLatin1String("Folder"))
            size += QStringLiteral(", %1 files, %2 folders").arg(locale.toString(p.Files), locale.toString(p.Folders));
        if (p.SizeIncomplete)
            size += QStringLiteral(" (some parts could not be read)");
        AddRow(QStringLiteral("Size"), size);
        // An invalid time becomes an empty value, so the row stays; only Created is left out
        // altogether.
        auto time = [&](const QDateTime &t) { return t.isValid() ? locale.toString(t.toLocalTime(), QLocale::LongFormat) : QString(); };
        if (p.Created.isValid())
            AddRow(QStringLiteral("Created"), time(p.Created));
        AddRow(QStringLiteral("Modified"), time(p.Modified));
        AddRow(QStringLiteral("Accessed"), time(p.Accessed));
        AddRow(QStringLiteral("Changed"), time(p.Changed));
        // The mode is written in octal, padded to four digits: 420 decimal gives "0644".
        AddRow(QStringLiteral("Permissions"),
               QStringLiteral("%1 (%2)").arg(platform::PermissionText(p.Mode)).arg(p.Mode, 4, 8, QLatin1Char('0')));
        AddRow(QStringLiteral("Owner"), p.Owner + u':' + p.Group);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(context.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FForm);
    layout->addWidget(buttons);
}

void TPropertiesDialog::AddRow(const QString &label, const QString &value)
{
    auto *text = new QLabel(value, this);
    // Values can be marked and copied with the mouse. Plain text keeps a file name that contains
    // tags from being rendered as rich text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setTextFormat(Qt::PlainText);
    FForm->addRow(label + u':', text);
    FRows << label + u'|' + value;
}

QStringList TPropertiesDialog::Rows() const
{
    return FRows;
}

} // namespace qx
