#include "remote/zip/CompressDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

TCompressDialog::TCompressDialog(const TRemoteContext &context, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CompressDialog"));
    auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    TntLabel2 = named(new QLabel(this), "TntLabel2");
    txtName = named(new QLineEdit(QStringLiteral(".zip"), this), "txtName");
    TntLabel3 = named(new QLabel(this), "TntLabel3");
    txtPassword = named(new QLineEdit(this), "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    TntLabel1 = named(new QLabel(this), "TntLabel1");
    cbLevel = named(new QComboBox(this), "cbLevel");
    cbLevel->addItems({QStringLiteral("1 - Low"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("5 - Medium"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                       QStringLiteral("9 - Highest")});
    cbLevel->setCurrentIndex(8);
    TntBitBtn1 = named(new QPushButton(this), "TntBitBtn1");
    TntBitBtn2 = named(new QPushButton(this), "TntBitBtn2");
    TntBitBtn1->setDefault(true);
    TntLabel2->setBuddy(txtName);
    TntLabel3->setBuddy(txtPassword);
    TntLabel1->setBuddy(cbLevel);

    auto *fields = new QVBoxLayout;
    for (QWidget *widget : {static_cast<QWidget *>(TntLabel2), static_cast<QWidget *>(txtName),
                            static_cast<QWidget *>(TntLabel3), static_cast<QWidget *>(txtPassword),
                            static_cast<QWidget *>(TntLabel1), static_cast<QWidget *>(cbLevel)})
        fields->addWidget(widget);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(TntBitBtn1);
    buttons->addWidget(TntBitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(320);

    connect(TntBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(TntBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate(context);
}

void TCompressDialog::FormCreate(const TRemoteContext &context)
{
    const QString section = QStringLiteral("Compress");
    setWindowTitle(context.Text(section, QStringLiteral("001"), QStringLiteral("Create archive")));
    TntLabel2->setText(context.Text(section, QStringLiteral("002"), QStringLiteral("Archive name")));
    TntLabel3->setText(context.Text(section, QStringLiteral("003"), QStringLiteral("Password (empty = no password)")));
    TntLabel1->setText(context.Text(section, QStringLiteral("004"), QStringLiteral("Compression level")));
    TntBitBtn1->setText(context.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    TntBitBtn2->setText(context.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
}

void TCompressDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the dialog has given its first focus, which selects the whole text.
    QMetaObject::invokeMethod(this, &TCompressDialog::FormShow, Qt::QueuedConnection);
}

// The caret waits before ".zip", so typing gives the name; the level starts
// at the highest.
void TCompressDialog::FormShow()
{
    txtName->setFocus();
    txtName->deselect();
    txtName->setCursorPosition(0);
    cbLevel->setCurrentIndex(8);
}

QString TCompressDialog::ArchiveName() const
{
    return txtName->text();
}

QString TCompressDialog::Password() const
{
    return txtPassword->text();
}

int TCompressDialog::Level() const
{
    return cbLevel->currentIndex() + 1;
}

} // namespace qx
