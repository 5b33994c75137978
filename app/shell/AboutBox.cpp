/*
 * Builds a small fixed dialog from absolute coordinates, with two labels that act as links. The
 * constructor creates the widgets, stores each link's target in its tooltip and installs the
 * dialog as the labels' event filter. A mouse release on a label then reaches its click method,
 * which opens the tooltip's target. FormCreate runs last and sets the translated texts.
 */
#include "app/shell/AboutBox.h"

#include "app/settings/Language.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace qx {

namespace {

// The parent owns the label and deletes it; the geometry is in the parent's coordinates.
QLabel *AddLabel(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

QFrame *AddLine(QWidget *parent, const QRect &geometry)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(geometry);
    return line;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent, const QString &web, const QString &mail) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    // The children have fixed positions and no layout, so the size is fixed too. The right edge of
    // the content is at 457 (113 + 344, or 377 + 80), which leaves the same 8 pixel margin as on
    // the left.
    setFixedSize(465, 299);
    // This replaces the whole set of flags, so the dialog has no minimize, maximize or context
    // help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    // Left: the tall picture in its frame, drawn as a gradient band.
    auto *pictureFrame = new QFrame(this);
    pictureFrame->setObjectName(QStringLiteral("Panel1"));
    pictureFrame->setFrameShape(QFrame::StyledPanel);
    pictureFrame->setGeometry(8, 8, 97, 249);
    auto *picture = new QLabel(pictureFrame);
    picture->setObjectName(QStringLiteral("Image1"));
    // Leaves 5 pixels on each side of the 97 by 249 frame.
    picture->setGeometry(5, 5, 87, 239);
    picture->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1c3f94, stop:1 #8fb3ea);"));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel2"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(113, 8, 344, 249);

    QLabel *product = AddLabel(frame, QStringLiteral("Qx Scrivo"), QRect(12, 8, 320, 28));
    product->setObjectName(QStringLiteral("ProductName"));
    QFont productFont = product->font();
    productFont.setBold(true);
    // A size in pixels keeps the text within the 28 pixel high label whatever the screen's font
    // resolution.
    productFont.setPixelSize(19);
    product->setFont(productFont);
    product->setStyleSheet(QStringLiteral("color: navy;"));
    AddLine(frame, QRect(12, 40, 320, 2));
    AddLabel(frame, QStringLiteral("Version 3.80"), QRect(12, 48, 320, 18))
        ->setObjectName(QStringLiteral("Version"));

    auto *support = new QFrame(frame);
    support->setObjectName(QStringLiteral("SupportPanel"));
    support->setGeometry(12, 76, 320, 84);
    // The object name limits the border to this panel. QLabel derives from QFrame, so a plain
    // QFrame rule would also put a border on the labels inside.
    support->setStyleSheet(QStringLiteral("QFrame#SupportPanel { background: #fff8dc; "
                                          "border: 1px solid #d8cfa8; }"));
    QLabel *head = AddLabel(support, QStringLiteral("Support and contact"), QRect(8, 6, 300, 18));
    QFont headFont = head->font();
    headFont.setBold(true);
    head->setFont(headFont);
    head->setStyleSheet(QStringLiteral("color: maroon;"));
    AddLabel(support, QStringLiteral("www:"), QRect(8, 32, 50, 18));
    AddLabel(support, QStringLiteral("E-mail:"), QRect(8, 56, 50, 18));

    // Each link shows its address and keeps the full target as its hint.
    WebLabel = AddLabel(support, web, QRect(64, 32, 248, 18));
    WebLabel->setObjectName(QStringLiteral("WebLabel"));
    WebLabel->setToolTip(web);
    EMailLabel = AddLabel(support, mail, QRect(64, 56, 248, 18));
    EMailLabel->setObjectName(QStringLiteral("EMailLabel"));
    // With no address the hint must stay empty: a bare "mailto:" would pass the check in
    // EMailLabelClick and be opened.
    EMailLabel->setToolTip(mail.isEmpty() ? QString() : QStringLiteral("mailto:") + mail);
    for (QLabel *link : {WebLabel, EMailLabel}) {
        link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        link->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
        link->installEventFilter(this);
        link->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    // Plain clicks on the labels open their targets.
    WebLabel->setTextFormat(Qt::PlainText);
    // Plain text shows an address as it stands, where automatic detection might take some
    // characters for markup.
    EMailLabel->setTextFormat(Qt::PlainText);

    AddLabel(frame, QStringLiteral("This program is free of charge for private use."),
             QRect(12, 176, 320, 18));
    AddLabel(frame, QStringLiteral("All rights to the program and its parts are reserved."),
             QRect(12, 196, 320, 18));

    AddLine(this, QRect(8, 262, 449, 2));
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(377, 268, 80, 26);
    // Enter presses this button, which closes the dialog as accepted.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // Needs BitBtn1, so it must come after the button is made.
    FormCreate();
}

void TAboutBox::FormCreate()
{
    // The last argument is the text used when the language file has none.
    setWindowTitle(LangText(QStringLiteral("About"), QStringLiteral("001"), QStringLiteral(" About")));
    BitBtn1->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // The release of any mouse button counts. The event is not consumed but passed on to QDialog
    // below.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == WebLabel)
            WebLabelClick();
        else if (watched == EMailLabel)
            EMailLabelClick();
    }
    return QDialog::eventFilter(watched, event);
}

// A link the desktop cannot open is not reported.
void TAboutBox::WebLabelClick()
{
    // fromUserInput completes an address that was given without a scheme.
    if (!WebLabel->toolTip().isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(WebLabel->toolTip()));
}

void TAboutBox::EMailLabelClick()
{
    // The hint already holds a full mailto URL, so it is parsed as it is.
    if (!EMailLabel->toolTip().isEmpty())
        QDesktopServices::openUrl(QUrl(EMailLabel->toolTip()));
}

} // namespace qx
