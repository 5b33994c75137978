#include "remote/ui/SshWizard.h"

#include "remote/OutsidePrograms.h"
#include "remote/ui/RemoteUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

QLabel *HtmlLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TSSHWizard::TSSHWizard(const TRemoteContext &context, QWidget *parent) : QDialog(parent), FContext(context)
{
    const auto t = [this](const char *key, const char *def) {
        return FContext.Text(QStringLiteral("FTP"), QString::fromLatin1(key), QString::fromUtf8(def));
    };
    setWindowTitle(t("401", "SFTP/SSH Connection Wizard"));
    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));
    FPages->setAutoFillBackground(true);
    FPages->setStyleSheet(QStringLiteral("QStackedWidget { background: white; }"));
    FPages->addWidget(MakePage(t("420", "Create an SSH tunnel"),
                               t("402", "You must have an SSH connection before you can start"),
                               {{t("403", "Press \"Run\""),
                                 t("410", "Start Putty and create an SSH connection to another computer. Note that "
                                          "you MUST have an SSH connection for the FTP session to work.")},
                                {t("404", "Press \"Skip\""),
                                 t("411", "You already have an SSH connection to another computer. Skip this part!")}},
                               {QStringLiteral("lblHeader1"), QStringLiteral("lblTextTop1"), QStringLiteral("lblNote1"),
                                QStringLiteral("lblNoteInfo1"), QStringLiteral("lblNote2"),
                                QStringLiteral("lblNoteInfo2")}));
    FPages->addWidget(MakePage(t("421", "Start the FTP session"), t("409", "Connect and start the FTP session"),
                               {{t("405", "Note!"),
                                 t("412", "If you now have an SSH connection to another computer - you can start the "
                                          "FTP session. Otherwise you can choose to abort.")}},
                               {QStringLiteral("lblHeader2"), QStringLiteral("lblTextTop2"), QStringLiteral("lblNote3"),
                                QStringLiteral("lblNoteInfo3")}));

    const auto b = [this](const char *key, const char *def) {
        return FContext.Text(QStringLiteral("Buttons"), QString::fromLatin1(key), QString::fromUtf8(def));
    };
    FRun = new QPushButton(b("109", "Run"), this);
    FRun->setObjectName(QStringLiteral("TntBitBtn1"));
    FRun->setDefault(true);
    FSkip = new QPushButton(b("118", "Skip"), this);
    FSkip->setObjectName(QStringLiteral("TntBitBtn2"));
    auto *help = new QPushButton(b("102", "&Help"), this);
    help->setObjectName(QStringLiteral("TntBitBtn3"));
    connect(FRun, &QPushButton::clicked, this, &TSSHWizard::RunClick);
    connect(FSkip, &QPushButton::clicked, this, &TSSHWizard::SkipClick);
    connect(help, &QPushButton::clicked, this,
            [this] { ShowHelp(FContext, QStringLiteral("MakeanSFTPSSHconnection.htm")); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FRun);
    buttons->addWidget(FSkip);
    buttons->addWidget(help);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(WizardPicture(QStringLiteral("SSH"), this));
    top->addWidget(FPages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    setFixedSize(520, 340);
    FPages->setCurrentIndex(0);
}

QWidget *TSSHWizard::MakePage(const QString &heading, const QString &text,
                              const QList<std::pair<QString, QString>> &notes, const QStringList &names)
{
    auto *page = new QWidget(FPages);
    auto *layout = new QVBoxLayout(page);
    QLabel *header = HtmlLabel(heading, names[0], page);
    QFont bold = header->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    header->setFont(bold);
    layout->addWidget(header);
    layout->addWidget(HtmlLabel(text, names[1], page));
    layout->addSpacing(12);
    int at = 2;
    for (const auto &[title, info] : notes) {
        QLabel *note = HtmlLabel(QStringLiteral("<b>%1</b>").arg(title), names[at++], page);
        layout->addWidget(note);
        QLabel *noteInfo = HtmlLabel(info, names[at++], page);
        noteInfo->setContentsMargins(16, 0, 0, 0);
        layout->addWidget(noteInfo);
        layout->addSpacing(8);
    }
    layout->addStretch();
    return page;
}

int TSSHWizard::CurrentPage() const
{
    return FPages->currentIndex();
}

void TSSHWizard::RunClick()
{
    if (CurrentPage() == 1)
        return accept();
    // A missing PuTTY is passed over: the user may still go on or abort.
    StartPutty(FContext.ProgramFolder, FContext.StartDetached);
    ShowSecondPage();
}

void TSSHWizard::SkipClick()
{
    if (CurrentPage() == 1)
        return reject();
    ShowSecondPage();
}

void TSSHWizard::ShowSecondPage()
{
    FPages->setCurrentIndex(1);
    FRun->setText(FContext.Text(QStringLiteral("Buttons"), QStringLiteral("117"), QStringLiteral("Done")));
    FSkip->setText(FContext.Text(QStringLiteral("Buttons"), QStringLiteral("107"), QStringLiteral("Abort")));
}

} // namespace qx
