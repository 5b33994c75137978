#pragma once

#include "app/api/Prompts.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace qx {

// Conversions through the system ANSI code page; characters the page lacks
// become '?'.
QByteArray WideToAnsi(const QString &text);
QString AnsiToWide(const QByteArray &text);

// The real dialogs, centred on `parent`.
class TQtPrompts : public IQxPrompts
{
public:
    explicit TQtPrompts(QWidget *parent = nullptr);
    void SetParent(QWidget *parent) { FParent = parent; }
    // Targets of the About box links: the maker's web page and support address.
    void SetAboutLinks(const QString &web, const QString &mail);

    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) override;
    bool WideInputQuery(const QString &caption, const QString &prompt, QString &value,
                        bool masked) override;
    bool AnsiInputQuery(const QString &caption, const QString &prompt, QByteArray &value,
                        bool masked) override;
    void ShowAbout() override;
    int ExecDialog(QDialog &dialog) override;

private:
    QPointer<QWidget> FParent;
    QString FWeb;
    QString FMail;
};

} // namespace qx
