/*
 * Shows a log file as a list of lines, with an optional message above it. The constructor builds
 * an empty list and a hidden message label; LoadFile and SetMessage then fill them independently,
 * in either order.
 */
#include "remote/ui/FtpLogDialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

TFTPLogDialog::TFTPLogDialog(const TRemoteContext &context, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FTPLogDialog"));
    setWindowTitle(caption);
    resize(560, 360);
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("lblMessage"));
    FMessage->setWordWrap(true);
    // Plain text keeps angle brackets in a message from being read as markup.
    FMessage->setTextFormat(Qt::PlainText);
    FMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FMessage->hide();
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("ListBox1"));
    FList->setUniformItemSizes(true);
    auto *close = new QPushButton(context.Text(QStringLiteral("Buttons"), QStringLiteral("108"), QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FMessage);
    layout->addWidget(FList);
    layout->addLayout(buttons);
}

// Rows are added to what the list already holds, so a second call appends instead of replacing.
void TFTPLogDialog::LoadFile(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // The log may be large; show its last part only.
    constexpr qint64 Tail = 4 * 1024 * 1024;
    // A file of 10 MiB is read from offset 6 MiB. The cut ignores line ends, so the first row may
    // be the tail of a longer line.
    if (in.size() > Tail)
        in.seek(in.size() - Tail);
    const QList<QByteArray> lines = in.readAll().split('\n');
    QStringList rows;
    rows.reserve(lines.size());
    for (QByteArray line : lines) {
        // Lines ending in CR LF still carry the CR after the split on LF.
        if (line.endsWith('\r'))
            line.chop(1);
        rows << QString::fromUtf8(line);
    }
    // A final line end yields one empty piece: "a\nb\n" splits into "a", "b" and "". Only that
    // last piece goes; blank lines elsewhere stay.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    FList->addItems(rows);
}

void TFTPLogDialog::SetMessage(const QString &text)
{
    FMessage->setText(text);
    FMessage->setVisible(!text.isEmpty());
}

QString TFTPLogDialog::Message() const
{
    return FMessage->text();
}

QStringList TFTPLogDialog::Lines() const
{
    QStringList lines;
    for (int i = 0; i < FList->count(); ++i)
        lines << FList->item(i)->text();
    return lines;
}

} // namespace qx
