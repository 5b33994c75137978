#pragma once

// The message boxes and input boxes the main window and its features ask
// through, so that tests can script the answers.

#include <QByteArray>
#include <QString>

class QDialog;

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
    // A message to acknowledge, shown with the information icon.
    virtual void InfoBox(const QString &title, const QString &text) { MsgBox(title, text, mbOK); }
    // A failure or a refusal to acknowledge, shown with the error icon (the
    // question box asks, with the question icon, and is no error box).
    virtual void ErrorBox(const QString &title, const QString &text) { MsgBox(title, text, mbOK); }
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

} // namespace qx
