#include "remote/ui/TransferDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace qx {

TTransferDialog::TTransferDialog(const TRemoteContext &context, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TransferDialog"));
    FMessage = new QLabel(QStringLiteral("Downloading..."), this);
    FMessage->setObjectName(QStringLiteral("lblMessage"));
    QFont bold = FMessage->font();
    bold.setBold(true);
    FMessage->setFont(bold);
    FFile = new QLabel(this);
    FFile->setObjectName(QStringLiteral("lblFile"));
    FFile->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 0);
    FBytes = new QLabel(this);
    FBytes->setObjectName(QStringLiteral("lblBytes"));
    btnAbort = new QPushButton(context.Text(QStringLiteral("Buttons"), QStringLiteral("107"), QStringLiteral("Abort")), this);
    btnAbort->setObjectName(QStringLiteral("TntBitBtn1"));
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(Abort); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAbort);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FMessage);
    layout->addWidget(FFile);
    layout->addWidget(ProgressBar1);
    layout->addWidget(FBytes);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void TTransferDialog::SetMessage(const QString &text)
{
    FMessage->setText(text);
}

void TTransferDialog::SetFileName(const QString &name)
{
    FFile->setText(name);
}

void TTransferDialog::SetProgress(qint64 minimum, qint64 maximum, qint64 position)
{
    qint64 scale = 1;
    while (maximum / scale > std::numeric_limits<int>::max())
        scale *= 1024;
    ProgressBar1->setRange(int(minimum / scale), int(std::max(minimum, maximum) / scale));
    ProgressBar1->setValue(int(std::clamp(position, minimum, std::max(minimum, maximum)) / scale));
    FBytes->setText(QStringLiteral("%1 of %2 bytes").arg(position).arg(maximum));
}

QString TTransferDialog::Message() const
{
    return FMessage->text();
}

QString TTransferDialog::FileName() const
{
    return FFile->text();
}

QString TTransferDialog::BytesText() const
{
    return FBytes->text();
}

} // namespace qx
