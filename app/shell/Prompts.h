/*
 * Declares the Qt implementation of the prompt interface, which opens its dialogs over one shared
 * parent window. The parent and the About links can be set after construction, and each later call
 * uses what is set by then.
 */
#pragma once

#include "app/api/Prompts.h"
#include "platform/CodePages.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QDialog;
class QWidget;

namespace qx {

using platform::AnsiToWide;
using platform::WideToAnsi;

// The real dialogs, centred on `parent`.
class TQtPrompts : public IQxPrompts
{
public:
    explicit TQtPrompts(QWidget *parent = nullptr);
    void SetParent(QWidget *parent) { FParent = parent; }
    // Targets of the About box links: the maker's web page and support address.
    void SetAboutLinks(const QString &web, const QString &mail);

    // Gives mrYes, mrNo, mrOk or mrCancel.
    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) override;
    void InfoBox(const QString &title, const QString &text) override;
    void ErrorBox(const QString &title, const QString &text) override;
    // `value` is both the starting text and the result; false means cancelled, with `value`
    // unchanged.
    bool WideInputQuery(const QString &caption, const QString &prompt, QString &value,
                        bool masked) override;
    bool AnsiInputQuery(const QString &caption, const QString &prompt, QByteArray &value,
                        bool masked) override;
    void ShowAbout() override;
    int ExecDialog(QDialog &dialog) override;

private:
    // Becomes null when the window is destroyed; boxes opened after that have no parent.
    QPointer<QWidget> FParent;
    // Both links stay empty until SetAboutLinks is called.
    QString FWeb;
    QString FMail;
};

} // namespace qx
