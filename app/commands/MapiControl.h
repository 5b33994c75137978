#pragma once

// The mail component: hands a message to the user's mail program through
// xdg-email, which opens the program's compose window. Results use the
// simple mail interface's codes (0 success, 1 cancelled, 2 and up errors).

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace qx {

// Longest text one argument of a child process may carry, terminating zero included.
inline constexpr int kMaxArgumentBytes = 128 * 1024;

enum : int {
    SUCCESS_SUCCESS = 0,
    MAPI_USER_ABORT = 1,
    MAPI_E_FAILURE = 2,
    MAPI_E_ACCESS_DENIED = 6,
    MAPI_E_ATTACHMENT_NOT_FOUND = 11,
    MAPI_E_TEXT_TOO_LARGE = 18,
    MAPI_E_NOT_SUPPORTED = 26,
};

// The name of a result code ("MAPI_E_FAILURE"); empty for codes without one.
QString MapiErrorName(int code);

class TMapiControl : public QObject
{
    Q_OBJECT
public:
    explicit TMapiControl(QObject *parent = nullptr) : QObject(parent) {}

    QString Subject;
    QString Body;
    QStringList Recipients, CopyTo, BlindCopyTo;
    QStringList AttachedFiles;
    QStringList DisplayFileName; // file-name parts of AttachedFiles, refilled by SendMail
    bool ShowDialog = false;
    // The mail program; tests point it elsewhere.
    QString Program = QStringLiteral("xdg-email");

    // The arguments SendMail passes to the mail program.
    QStringList Arguments() const;
    // Starts the hand-over; the result arrives through the events once the
    // program has taken the message. A body too long for one argument fails
    // at once with MAPI_E_TEXT_TOO_LARGE.
    void SendMail();

    std::function<void()> OnSuccess;
    std::function<void()> OnUserAbort;
    std::function<void(int code)> OnMapiError;

private:
    void Finish(int code);
};

} // namespace qx
