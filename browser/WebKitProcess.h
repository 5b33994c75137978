#pragma once

// The helper program that runs the second browser control (scrivo-webkit):
// one process for every view of that control, started when the first view
// is made and again for a view made after it ended. It is spoken to in lines
// (browser/WebKitProtocol.h) and never waited for: what it answers arrives as
// its output is read, so a helper that hangs or dies leaves the window
// working, and its views say so.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qx {

class TQxWebKitBrowser;

class TQxWebKitProcess : public QObject
{
    Q_OBJECT
public:
    // The process the views share; a new one when the last has ended (or
    // another helper is named).
    static TQxWebKitProcess *Shared();
    ~TQxWebKitProcess() override;

    // Makes a view for `browser`: its number, and "window" comes back.
    int AddView(TQxWebKitBrowser *browser);
    // A view the helper made (a page's new window) now belongs to `browser`.
    void AdoptView(int view, TQxWebKitBrowser *browser);
    // The view goes, in the helper too.
    void RemoveView(int view);
    // Sends a message about `view`; dropped once the helper has ended.
    void Send(const QString &name, int view, const QStringList &fields = {});
    // Why the helper does not run: empty while it does.
    QString Failure() const { return FFailure; }
    // The helper's process id; 0 when none runs.
    qint64 ProcessId() const { return FProcess ? FProcess->processId() : 0; }

private:
    TQxWebKitProcess();
    void Start();
    void ReadOutput();
    void Handle(const QStringList &fields);
    void Ended(const QString &why);

    QString FProgram;
    QProcess *FProcess = nullptr;
    QByteArray FInput;
    QByteArray FErrors; // the last of what the helper said on its error output
    QHash<int, QPointer<TQxWebKitBrowser>> FViews;
    int FNextView = 1;
    QString FFailure;
};

} // namespace qx
