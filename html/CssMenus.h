#pragma once

// The notice shown when no outside CSS editor is named; the CSS tab's
// colour and font menus. The hand-over itself is OutsideCssEditor.h.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;

namespace qx {

// The CSS colour menu's items and the font menu's items, in order.
QStringList CssColorNames();
QStringList CssFontLists();

// The notice: a borderless pale-green panel with the message, a link and a
// close text.
class TNoTopStyleDlg : public QDialog
{
    Q_OBJECT
public:
    // `text`: the language file lookup.
    TNoTopStyleDlg(const std::function<QString(const QString &, const QString &, const QString &)> &text,
                   QWidget *parent = nullptr);
    // The link closes the notice with LinkClicked set: the caller then
    // opens the options page.
    void TntLabel3Click();
    void TntLabel2Click();

    QLabel *TntLabel1, *TntLabel2, *TntLabel3;
    bool LinkClicked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qx
