#include "html/OutsideCssEditor.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace qx {

namespace {

const QString RuleStart = QStringLiteral("element.style {\n");

// The box that says the window waits for the outside editor. Only the
// program's end closes it: the user ends the wait by closing the program.
class TWaitBox : public QDialog
{
public:
    TWaitBox(QWidget *window, const QString &program) : QDialog(window)
    {
        setObjectName(QStringLiteral("CssEditorWait"));
        setWindowTitle(QStringLiteral("CSS Editor"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(
            QStringLiteral("Waiting for %1 to close...").arg(QFileInfo(program).fileName()), this);
        label->setObjectName(QStringLiteral("lblWaiting"));
        layout->addWidget(label);
        auto *busy = new QProgressBar(this);
        busy->setRange(0, 0);
        layout->addWidget(busy);
    }
    void Done()
    {
        FDone = true;
        if (isVisible())
            accept();
    }
    bool IsDone() const { return FDone; }
    void reject() override {}

private:
    bool FDone = false;
};

// The second wait: the program ended with the file unchanged, as an editor
// does that hands the file to a copy of it already running. The file is
// read every tenth of a second; a change that holds for two reads (a save
// need not be one write) ends the wait. Done takes the file as it is then,
// Cancel keeps the text as it was.
class TChangeWaitBox : public QDialog
{
public:
    TChangeWaitBox(QWidget *parent, const QString &program, QString fileName, QByteArray before)
        : QDialog(parent)
        , FFileName(std::move(fileName))
        , FBefore(std::move(before))
    {
        setObjectName(QStringLiteral("CssEditorChangeWait"));
        setWindowTitle(QStringLiteral("CSS Editor"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(
            QStringLiteral("%1 has ended, but the style sheet is unchanged: it may have handed the file to a "
                           "copy of it that is already open.\n\nWaiting for the style sheet to be saved. "
                           "Done: take the file as it is now. Cancel: keep the text as it was.")
                .arg(QFileInfo(program).fileName()),
            this);
        label->setObjectName(QStringLiteral("lblWaitingForChange"));
        label->setWordWrap(true);
        layout->addWidget(label);
        auto *buttons = new QDialogButtonBox(this);
        QPushButton *done = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
        done->setObjectName(QStringLiteral("btnDone"));
        QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            Take(ReadFile());
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        connect(&FPoll, &QTimer::timeout, this, [this] { Poll(); });
        FPoll.start(100);
    }
    // The file's bytes when the wait ended on a change or Done.
    const std::optional<QByteArray> &Result() const { return FResult; }

private:
    std::optional<QByteArray> ReadFile() const
    {
        QFile file(FFileName);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    void Take(const std::optional<QByteArray> &bytes)
    {
        if (bytes && *bytes != FBefore)
            FResult = bytes;
    }
    void Poll()
    {
        const std::optional<QByteArray> now = ReadFile();
        const bool changed = now && *now != FBefore;
        if (changed && FLast == now) {
            FPoll.stop();
            Take(now);
            accept();
            return;
        }
        FLast = changed ? now : std::nullopt;
    }

    QString FFileName;
    QByteArray FBefore;
    std::optional<QByteArray> FLast;
    std::optional<QByteArray> FResult;
    QTimer FPoll;
};

QWidget *WaitParent(QWidget *window)
{
    // Over a tag dialog when its Style button asked.
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : window;
}

// Runs `process` with the window painting and waiting in the box.
void RunAndWait(QProcess &process, QWidget *window, const QString &program)
{
    TWaitBox box(WaitParent(window), program);
    QObject::connect(&process, &QProcess::finished, &box, [&box] { box.Done(); });
    QObject::connect(&process, &QProcess::errorOccurred, &box, [&box](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            box.Done();
    });
    process.start();
    if (process.state() == QProcess::NotRunning || box.IsDone())
        return;
    box.exec();
}

// Editors end a file with a line end: one the text did not have is not kept.
QString WithoutAddedLineEnd(QString edited, const QString &original)
{
    if (original.endsWith(QLatin1Char('\n')))
        return edited;
    if (edited.endsWith(QStringLiteral("\r\n")))
        edited.chop(2);
    else if (edited.endsWith(QLatin1Char('\n')))
        edited.chop(1);
    return edited;
}

} // namespace

namespace {

// The program's file when `program` names one that exists and may be run
// (a bare name is looked up on PATH); empty otherwise.
QString RunnableProgram(const QString &program)
{
    if (program.isEmpty())
        return {};
    if (!program.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(program);
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

} // namespace

TCssEditorCommand CssEditorCommand(const QString &setting)
{
    const QString given = setting.trimmed();
    if (const QString whole = RunnableProgram(given); !whole.isEmpty())
        return {whole, {}};
    QStringList words = QProcess::splitCommand(given);
    if (words.isEmpty())
        return {};
    const QString program = RunnableProgram(words.takeFirst());
    if (program.isEmpty())
        return {};
    return {program, words};
}

QString WrapStyleAttribute(const QString &attribute)
{
    return RuleStart + attribute + QStringLiteral("\n}\n");
}

QString UnwrapStyleAttribute(const QString &rule)
{
    QString inside = rule;
    const qsizetype open = rule.indexOf(QLatin1Char('{'));
    const qsizetype close = rule.lastIndexOf(QLatin1Char('}'));
    if (open >= 0 && close > open)
        inside = rule.mid(open + 1, close - open - 1);
    QStringList parts;
    for (const QString &line : inside.split(QLatin1Char('\n')))
        if (const QString part = line.trimmed(); !part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> TOutsideCssEditor::Edit(const QString &text, QWidget *window, QString &error)
{
    error.clear();
    const TCssEditorCommand command = CssEditorCommand(FSetting);
    if (command.Program.isEmpty()) {
        error = QStringLiteral("The CSS editor \"%1\" is not a program that can be run.").arg(FSetting);
        return std::nullopt;
    }
    // A folder of its own, mode 0700, removed with all it holds when the
    // wait ends: an editor's late save cannot leave the text behind in the
    // shared temporary folder.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/scrivo-css-XXXXXX"));
    QFile file(folder.filePath(QStringLiteral("style.css")));
    const QByteArray before = text.toUtf8();
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(before) != before.size() || !file.flush()) {
        error = QStringLiteral("The style sheet could not be handed to the CSS editor: %1")
                    .arg(folder.isValid() ? file.errorString() : folder.errorString());
        return std::nullopt;
    }
    file.close();

    QProcess process;
    process.setProgram(command.Program);
    process.setArguments(command.Arguments + QStringList{file.fileName()});
    // Nobody reads the editor's output: it must not fill a pipe and stall.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    RunAndWait(process, window, command.Program);
    if (process.error() == QProcess::FailedToStart) {
        error = QStringLiteral("The CSS editor %1 could not be started: %2").arg(command.Program, process.errorString());
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;

    // Read by name: an editor may have saved by replacing the file.
    QFile edited(file.fileName());
    if (!edited.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The edited style sheet could not be read: %1").arg(edited.errorString());
        return std::nullopt;
    }
    QByteArray after = edited.readAll();
    edited.close();
    if (after == before) {
        TChangeWaitBox box(WaitParent(window), command.Program, file.fileName(), before);
        box.exec();
        if (!box.Result())
            return std::nullopt;
        after = *box.Result();
    }
    QStringDecoder decode(QStringDecoder::Utf8); // drops a byte-order mark
    return WithoutAddedLineEnd(decode(after), text);
}

} // namespace qx
