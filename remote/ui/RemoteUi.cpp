/*
 * Draws the small pictures of the remote dialogs in code and handles their questions, messages and
 * help. The icons share one badge painter. The question, message and help functions first look for
 * a handler in the context and fall back to Qt's own boxes or the desktop when none is set, so a
 * host can replace them without touching the dialogs.
 */
#include "remote/ui/RemoteUi.h"

#include "remote/FtpProfiles.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace qx {

namespace {

QPixmap Badge(const QColor &colour, const QString &letter, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, and the corners outside the rounded shape are never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    // The half-pixel inset keeps the one-pixel outline inside the pixmap: at size 16 it runs from
    // 0.5 to 15.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font = p.font();
    font.setBold(true);
    // Integer arithmetic: size 16 gives a letter 10 pixels high.
    font.setPixelSize(size * 2 / 3);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    return pixmap;
}

} // namespace

QPixmap ServerTypeIcon(int server)
{
    switch (server) {
    case ServerPlain:
        return Badge(QColor(0x70, 0x78, 0x80), QStringLiteral("F"), 16);
    case ServerExplicitTls:
        return Badge(QColor(0x2a, 0x6f, 0xb8), QStringLiteral("A"), 16);
    case ServerImplicitTls:
        return Badge(QColor(0x2e, 0x8b, 0x3e), QStringLiteral("S"), 16);
    default:
        return {};
    }
}

QPixmap ResultMark(bool success)
{
    return success ? Badge(QColor(0x2e, 0x8b, 0x3e), QStringLiteral("\u2713"), 16)
                   : Badge(QColor(0xc0, 0x30, 0x30), QStringLiteral("\u2717"), 16);
}

QLabel *WizardPicture(const QString &mark, QWidget *parent)
{
    constexpr int width = 110, height = 300;
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, 0, height);
    band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    band.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    p.fillRect(pixmap.rect(), band);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3));
    p.setBrush(Qt::NoBrush);
    // The circle spans y 40 to 100, the same band as the text rectangle below, so the mark sits in
    // its middle.
    p.drawEllipse(QPointF(width / 2.0, 70), 30, 30);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 40, width, 60), Qt::AlignCenter, mark);
    // Painting has to end before the label takes the pixmap.
    p.end();
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // This is the gradient's bottom colour. With the picture aligned to the top, a label taller
    // than 300 pixels continues the band without an edge.
    label->setStyleSheet(QStringLiteral("background: #6fa8dc"));
    return label;
}

QLabel *ProblemLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblProblem"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00000"));
    // An explicit hide keeps the label hidden when its parent is shown, until ShowProblem has a
    // text for it.
    label->hide();
    return label;
}

void ShowProblem(QLabel *label, const QString &problem)
{
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
}

bool AskYesNo(const TRemoteContext &context, QWidget *parent, const QString &title, const QString &text)
{
    if (context.AskYesNo)
        return context.AskYesNo(title, text);
    // No is the default button, so a hasty Enter declines; whatever isn't Yes counts as no.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void ShowMessage(const TRemoteContext &context, QWidget *parent, const QString &title, const QString &text)
{
    if (context.ShowMessage)
        return context.ShowMessage(title, text);
    QMessageBox::warning(parent, title, text);
}

void ShowHelp(const TRemoteContext &context, const QString &topic)
{
    if (context.ShowHelp)
        return context.ShowHelp(topic);
    // The topic is a file name below the help folder: "a.html" becomes
    // "<ProgramFolder>/help/a.html".
    const QString page = context.ProgramFolder + QStringLiteral("/help/") + topic;
    if (QFileInfo::exists(page))
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

} // namespace qx
