/*
 * Runs one helper process for the browser views and translates between its lines and calls on the
 * controls. Going out, a view's message is put on one line and written to the helper's input;
 * coming back, output is gathered, cut at line breaks and passed to the control registered under
 * the view's number. The table of views ties both directions together. Once a reason for the end
 * is recorded, sending stops, the views are told, and the next request for the shared process
 * starts another.
 */
#include "browser/WebKitProcess.h"

#include "app/api/WebKitHelper.h"
#include "browser/WebKitBrowser.h"
#include "browser/WebKitProtocol.h"

#include <QCoreApplication>
#include <QUrl>

#include <string>
#include <vector>

namespace qx {

namespace {

// The last of the helper's error output kept for the message of its end.
constexpr qsizetype kErrorTail = 2000;

// Becomes null by itself when the application object deletes its child, so a later call does not
// see a dangling pointer.
QPointer<TQxWebKitProcess> SharedProcess;

QStringList Fields(const QByteArray &line)
{
    QStringList fields;
    for (const std::string &field : webkit::SplitLine(line.toStdString()))
        fields.append(QString::fromStdString(field));
    return fields;
}

// Escaping keeps a script or title with line breaks in a single message; the result already
// carries its closing break.
QByteArray Line(const QStringList &fields)
{
    std::vector<std::string> parts;
    parts.reserve(size_t(fields.size()));
    for (const QString &field : fields)
        parts.push_back(field.toStdString());
    return QByteArray::fromStdString(webkit::JoinLine(parts));
}

} // namespace

TQxWebKitProcess *TQxWebKitProcess::Shared()
{
    // A replaced object is not deleted here: it stays a child of the application, so views still
    // attached to it can go on using it.
    if (!SharedProcess || !SharedProcess->FFailure.isEmpty() || SharedProcess->FProgram != WebKitHelperPath()) {
        SharedProcess = new TQxWebKitProcess;
        SharedProcess->Start();
    }
    return SharedProcess;
}

TQxWebKitProcess::TQxWebKitProcess() : QObject(QCoreApplication::instance())
{
}

TQxWebKitProcess::~TQxWebKitProcess()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    // The helper ends when its input closes; one that hangs is stopped.
    FProcess->disconnect(this);
    FProcess->closeWriteChannel();
    // Closing can block for about four seconds at worst: two for a willing end, two more after the
    // kill.
    if (!FProcess->waitForFinished(2000)) {
        FProcess->kill();
        FProcess->waitForFinished(2000);
    }
}

void TQxWebKitProcess::Start()
{
    const QString helper = FProgram = WebKitHelperPath();
    FProcess = new QProcess(this);
    connect(FProcess, &QProcess::readyReadStandardOutput, this, &TQxWebKitProcess::ReadOutput);
    connect(FProcess, &QProcess::readyReadStandardError, this, [this] {
        FErrors += FProcess->readAllStandardError();
        if (FErrors.size() > kErrorTail)
            FErrors = FErrors.right(kErrorTail);
    });
    connect(FProcess, &QProcess::errorOccurred, this, [this, helper](QProcess::ProcessError error) {
        // Only a failed start is handled here, because QProcess emits no finished signal for it; a
        // crash arrives there instead.
        if (error == QProcess::FailedToStart)
            Ended(QStringLiteral("%1 could not be started: %2").arg(helper, FProcess->errorString()));
    });
    connect(FProcess, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        FErrors += FProcess->readAllStandardError();
        // Keeps the last three lines: "a\nb\nc\nd" becomes "b\nc\nd".
        const QString said = QString::fromLocal8Bit(FErrors).trimmed().section(QLatin1Char('\n'), -3);
        QString why = status == QProcess::CrashExit ? QStringLiteral("it crashed")
                                                    : QStringLiteral("it ended with status %1").arg(code);
        if (!said.isEmpty())
            why += QStringLiteral(":\n") + said;
        Ended(why);
    });
    FProcess->start(helper, {});
}

int TQxWebKitProcess::AddView(TQxWebKitBrowser *browser)
{
    // Counts up from 1, while the helper numbers its own views down from -1, so the two never
    // collide.
    const int view = FNextView++;
    FViews.insert(view, browser);
    Send(QStringLiteral("new"), view);
    return view;
}

void TQxWebKitProcess::AdoptView(int view, TQxWebKitBrowser *browser)
{
    FViews.insert(view, browser);
}

void TQxWebKitProcess::RemoveView(int view)
{
    // After the helper's end the table is empty, so nothing is sent.
    if (FViews.remove(view))
        Send(QStringLiteral("close"), view);
}

void TQxWebKitProcess::Send(const QString &name, int view, const QStringList &fields)
{
    if (!FFailure.isEmpty() || !FProcess)
        return;
    // Written as the pipe takes it: a helper that reads nothing never holds
    // the window up.
    FProcess->write(Line(QStringList{name, QString::number(view)} + fields));
}

void TQxWebKitProcess::ReadOutput()
{
    FInput += FProcess->readAllStandardOutput();
    qsizetype end;
    // Output comes in arbitrary pieces: from "busy\t1\t1\nprog" the first message is handled and
    // "prog" waits for its rest.
    while ((end = FInput.indexOf('\n')) >= 0) {
        const QByteArray line = FInput.left(end);
        FInput.remove(0, end + 1);
        Handle(Fields(line));
    }
}

void TQxWebKitProcess::Handle(const QStringList &fields)
{
    if (fields.size() < 2)
        return;
    const QString &name = fields.at(0);
    const int view = fields.at(1).toInt();
    const QPointer<TQxWebKitBrowser> browser = FViews.value(view);
    auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    // Handled before the check for a missing control: a window whose opener is gone must still be
    // closed in the helper.
    if (name == QLatin1String("new-window")) {
        const int opened = field(2).toInt();
        if (!browser || !browser->NewWindow(opened, field(3).toULongLong()))
            Send(QStringLiteral("close"), opened);
        return;
    }
    if (!browser)
        return;
    if (name == QLatin1String("window")) {
        browser->Embed(field(2).toULongLong());
    } else if (name == QLatin1String("before-navigate")) {
        // The helper holds the navigation until this answer, matched by serial: "before-navigate 3
        // 17 ADDRESS" gets "decide 3 17 use" or "ignore".
        const bool go = browser->BeforeNavigate(QUrl(field(3)));
        Send(QStringLiteral("decide"), view, {field(2), go ? QStringLiteral("use") : QStringLiteral("ignore")});
    } else if (name == QLatin1String("busy")) {
        browser->SetBusy(field(2) == QLatin1String("1"));
    } else if (name == QLatin1String("progress")) {
        browser->SetProgress(field(2).toInt());
    } else if (name == QLatin1String("title")) {
        browser->SetTitle(field(2));
    } else if (name == QLatin1String("status")) {
        browser->SetStatus(field(2));
    } else if (name == QLatin1String("complete")) {
        browser->Complete(QUrl(field(2)), field(3) == QLatin1String("ok"));
    } else if (name == QLatin1String("commands")) {
        browser->SetCommandStates(field(2) == QLatin1String("1"), field(3) == QLatin1String("1"));
    } else if (name == QLatin1String("clicked")) {
        browser->Clicked();
    }
}

void TQxWebKitProcess::Ended(const QString &why)
{
    if (!FFailure.isEmpty())
        return;
    FFailure = why;
    // Iterates over a copy, since a control told of the end may add or remove views.
    const auto views = FViews;
    FViews.clear();
    for (const QPointer<TQxWebKitBrowser> &browser : views)
        if (browser)
            browser->HelperEnded(why);
}

} // namespace qx
