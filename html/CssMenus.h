#pragma once

// The hand-over of style sheets to an outside CSS editor, and the notice
// shown when none is registered; the CSS tab's colour and font menus.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;

namespace qx {

// The outside editor's class identifier.
inline constexpr char TopStyleClassId[] = "{9A0EB8C5-3ADB-11D3-BCEE-00C04F72DA55}";

// True when the registry store maps the outside editor's class to a
// programmatic identifier.
bool IsTopStyleInstalled();

// The CSS colour menu's items and the font menu's items, in order.
QStringList CssColorNames();
QStringList CssFontLists();

// The notice: a borderless pale-green panel with the message, a download
// link and a close text.
class TNoTopStyleDlg : public QDialog
{
    Q_OBJECT
public:
    // `text`: the language file lookup; `downloadUrl`: the link's target.
    TNoTopStyleDlg(const std::function<QString(const QString &, const QString &, const QString &)> &text,
                   const QString &downloadUrl, QWidget *parent = nullptr);
    void TntLabel3Click();
    void TntLabel2Click();

    QLabel *TntLabel1, *TntLabel2, *TntLabel3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FDownloadUrl;
};

} // namespace qx
