#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace qx {

// Buttons of a message box, combinable.
enum TMsgDlgBtn : int { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = int;

// Modal results, numbered as the rest of the program expects them.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Every modal question the main window asks goes through this interface, so
// that tests can script the answers.
class IQxPrompts
{
public:
    virtual ~IQxPrompts() = default;

    // Question box; returns mrYes, mrNo, mrOk or mrCancel.
    virtual int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) = 0;
    // One-line input box; on OK `value` takes the answer and the result is true,
    // otherwise `value` stays as it was.
    virtual bool WideInputQuery(const QString &caption, const QString &prompt, QString &value,
                                bool masked) = 0;
    // As WideInputQuery with 8-bit text in the system code page.
    virtual bool AnsiInputQuery(const QString &caption, const QString &prompt,
                                QByteArray &value, bool masked) = 0;
    virtual void ShowAbout() = 0;
    // Shows one of the window's own small modal forms; its modal result.
    virtual int ExecDialog(QDialog &dialog) = 0;
};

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
