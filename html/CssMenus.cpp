/*
 * Supplies the fixed entries of the CSS colour and font menus and a small modal notice built from
 * labels. The notice has no buttons: its event filter watches two of the labels, recolours them
 * under the mouse and turns a left click into one of the two click methods. Both close the dialog
 * as accepted, so a caller has to read LinkClicked after exec() to learn which one was used.
 */
#include "html/CssMenus.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qx {

QStringList CssColorNames()
{
    return {QStringLiteral("Aqua"),  QStringLiteral("Black"),  QStringLiteral("Blue"),   QStringLiteral("Fuchsia"),
            QStringLiteral("Gray"),  QStringLiteral("Green"),  QStringLiteral("Lime"),   QStringLiteral("Maroon"),
            QStringLiteral("Navy"),  QStringLiteral("Olive"),  QStringLiteral("Purple"), QStringLiteral("Red"),
            QStringLiteral("Silver"), QStringLiteral("Teal"),  QStringLiteral("White"),  QStringLiteral("Yellow")};
}

QStringList CssFontLists()
{
    // Each entry is a complete font-family value. Names with spaces carry their own quotes, so the
    // text can go into a style sheet as it stands.
    return {QStringLiteral("serif"),
            QStringLiteral("sans-serif"),
            QStringLiteral("cursive"),
            QStringLiteral("fantasy"),
            QStringLiteral("monospace"),
            QStringLiteral("\"Courier New\",Courier,monospace"),
            QStringLiteral("\"MS Serif\",\"New York\",serif"),
            QStringLiteral("\"Times New Roman\",Times,serif"),
            QStringLiteral("\"MS Sans Serif\",Geneva,sans-serif"),
            QStringLiteral("Verdana,Geneva,Arial,Helvetica,sans-serif"),
            QStringLiteral("Arial,Helvetica,sans-serif")};
}

TNoTopStyleDlg::TNoTopStyleDlg(const std::function<QString(const QString &, const QString &, const QString &)> &text,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("NoTopStyleDlg"));
    setFixedSize(369, 112);
    // Without this the pale green set in the palette might not be painted by every style.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(240, 255, 240));
    setPalette(palette);
    // An empty lookup function is allowed: each caption then falls back to its default, which is
    // an empty string for the message and the link.
    auto lang = [&text](const char *section, const char *key, const QString &def) {
        return text ? text(QString::fromLatin1(section), QString::fromLatin1(key), def) : def;
    };
    auto label = [this](const QString &name, const QString &caption, const QColor &color) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(name);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        return l;
    };
    TntLabel1 = label(QStringLiteral("TntLabel1"), lang("Messages", "084", QString()), Qt::black);
    TntLabel1->setWordWrap(true);
    TntLabel3 = label(QStringLiteral("TntLabel3"), lang("Messages", "085", QString()), Qt::blue);
    QFont underlined = TntLabel3->font();
    underlined.setUnderline(true);
    TntLabel3->setFont(underlined);
    TntLabel3->setCursor(Qt::PointingHandCursor);
    TntLabel2 = label(QStringLiteral("TntLabel2"), lang("Buttons", "108", QStringLiteral("Close")), Qt::gray);
    QFont bold = TntLabel2->font();
    bold.setBold(true);
    TntLabel2->setFont(bold);
    TntLabel2->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->addWidget(TntLabel1);
    layout->addWidget(TntLabel3);
    layout->addStretch();
    layout->addWidget(TntLabel2, 0, Qt::AlignRight);
    // TntLabel1 is left out, so the message neither changes colour nor reacts to clicks.
    for (QLabel *l : {TntLabel2, TntLabel3})
        l->installEventFilter(this);
}

void TNoTopStyleDlg::TntLabel3Click()
{
    // Set before accept(), so the flag is in place when exec() returns. Escape or TntLabel2 leave
    // it false.
    LinkClicked = true;
    accept();
}

void TNoTopStyleDlg::TntLabel2Click()
{
    accept();
}

bool TNoTopStyleDlg::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return false;
    auto paint = [label](const QColor &color) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    };
    switch (event->type()) {
    case QEvent::Enter:
        // Just two labels are watched, so a label other than TntLabel3 is TntLabel2. The colours
        // in the Leave case must match those given in the constructor, or a label would not return
        // to its first look.
        paint(label == TntLabel3 ? QColor(Qt::lightGray) : QColor(Qt::black));
        break;
    case QEvent::Leave:
        paint(label == TntLabel3 ? QColor(Qt::blue) : QColor(Qt::gray));
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (label == TntLabel3)
                TntLabel3Click();
            else
                TntLabel2Click();
            // The click is used up here; Enter and Leave go on to the label's own handling.
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace qx
