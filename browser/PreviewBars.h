#pragma once

// The two bars over both preview panels (the first and the second browser
// control): the title bar with the page's title and progress, and the
// navigation bar with the test sizes, the address and the Window button. A
// template over the form, since the two forms keep the same named widgets
// but hold different browser controls.

#include "browser/BrowserBars.h"
#include "browser/BrowserHost.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qx {

// Makes the form's column layout with the two bars in it and returns it; the
// form adds its browser and status bar below them.
template <class Form>
QVBoxLayout *MakePreviewBars(Form &form)
{
    auto *column = new QVBoxLayout(&form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout *row = nullptr;
    form.ElToolbar10 = NewToolbar(&form, QStringLiteral("ElToolbar10"), &row);
    auto *icon = new QLabel(form.ElToolbar10);
    icon->setPixmap(form.style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
    row->addWidget(icon);
    form.lblTitle = new QLabel(form.ElToolbar10);
    form.lblTitle->setObjectName(QStringLiteral("lblTitle"));
    row->addWidget(form.lblTitle, 1);
    form.ProgressBar1 = new QProgressBar(form.ElToolbar10);
    form.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    form.ProgressBar1->setRange(0, 1000);
    form.ProgressBar1->setTextVisible(false);
    form.ProgressBar1->setMaximumHeight(12);
    form.ProgressBar1->hide();
    row->addWidget(form.ProgressBar1, 1);
    column->addWidget(form.ElToolbar10);

    QFrame *bar = NewToolbar(&form, QStringLiteral("ElToolbarHtml"), &row);
    form.ElToolbarHtml = bar;
    form.ElHomeBtnBack = NewToolButton(bar, QStringLiteral("ElHomeBtnBack"), QStringLiteral("Back"));
    form.ElHomeBtnFrw = NewToolButton(bar, QStringLiteral("ElHomeBtnFrw"), QStringLiteral("Forward"));
    form.ElHomeBtnStop = NewToolButton(bar, QStringLiteral("ElHomeBtnStop"), QStringLiteral("Stop"));
    form.ElHomeBtnRefresh = NewToolButton(bar, QStringLiteral("ElHomeBtnRefresh"), QStringLiteral("Refresh"));
    form.ElHomeBtnHome = NewToolButton(bar, QStringLiteral("ElHomeBtnHome"), QStringLiteral("Home"));
    form.btnSmall = NewToolButton(bar, QStringLiteral("btnSmall"), QStringLiteral("S"), QStringLiteral("640x480"));
    form.btnMedium = NewToolButton(bar, QStringLiteral("btnMedium"), QStringLiteral("M"), QStringLiteral("800x600"));
    form.btnLarge = NewToolButton(bar, QStringLiteral("btnLarge"), QStringLiteral("L"), QStringLiteral("1024x768"));
    form.ElHomeBtnBack->setEnabled(false);
    form.ElHomeBtnFrw->setEnabled(false);
    for (QToolButton *button : {form.ElHomeBtnBack, form.ElHomeBtnFrw, form.ElHomeBtnStop, form.ElHomeBtnRefresh,
                                form.ElHomeBtnHome, form.btnSmall, form.btnMedium, form.btnLarge})
        row->addWidget(button);
    form.txtAddress = new QLineEdit(QStringLiteral("http://"), bar);
    form.txtAddress->setObjectName(QStringLiteral("txtAddress"));
    row->addWidget(form.txtAddress, 1);
    form.btnGo = NewToolButton(bar, QStringLiteral("btnGo"), QStringLiteral("Go"));
    form.btnWindow = NewToolButton(bar, QStringLiteral("btnWindow"), QStringLiteral("Window"),
                                   QStringLiteral("Open in a new window"));
    row->addWidget(form.btnGo);
    row->addWidget(form.btnWindow);
    column->addWidget(bar);
    return column;
}

// A previewed page may come from anywhere: its links show pages and write
// mails, but never hand an address to an outside program. True when `url`'s
// scheme is not one a preview shows; a mail address then goes to the host's
// mail program once the navigation has been refused.
template <class Form>
bool RefuseOutsideScheme(Form &form, IQxBrowserHost *host, const QUrl &url)
{
    static const QStringList shown = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                      QStringLiteral("data"), QStringLiteral("about"), QStringLiteral("blob")};
    const QString scheme = url.scheme().toLower();
    if (shown.contains(scheme))
        return false;
    form.ProgressBar1->hide();
    form.lblTitle->show();
    if (scheme == QLatin1String("mailto") && host) {
        const QString address = url.toString(QUrl::FullyEncoded);
        QTimer::singleShot(0, &form, [host, address] { host->OpenMailUrl(address); });
    }
    return true;
}

} // namespace qx
