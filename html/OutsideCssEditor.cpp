#include "html/OutsideCssEditor.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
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

// Runs `process` with the window painting and waiting in the box.
void RunAndWait(QProcess &process, QWidget *window, const QString &program)
{
    // Over a tag dialog when its Style button asked.
    QWidget *modal = QApplication::activeModalWidget();
    TWaitBox box(modal ? modal : window, program);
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

QString CssEditorProgram(const QString &given)
{
    const QString program = given.trimmed();
    if (program.isEmpty())
        return {};
    if (!program.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(program);
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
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
    const QString program = CssEditorProgram(FProgram);
    if (program.isEmpty()) {
        error = QStringLiteral("The CSS editor \"%1\" is not a program that can be run.").arg(FProgram);
        return std::nullopt;
    }
    // QTemporaryFile makes the file readable and writable by the user only.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/scrivo-XXXXXX.css"));
    const QByteArray before = text.toUtf8();
    if (!file.open() || file.write(before) != before.size() || !file.flush()) {
        error = QStringLiteral("The style sheet could not be handed to the CSS editor: %1").arg(file.errorString());
        return std::nullopt;
    }
    file.close();

    QProcess process;
    process.setProgram(program);
    process.setArguments({file.fileName()});
    // Nobody reads the editor's output: it must not fill a pipe and stall.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    RunAndWait(process, window, program);
    if (process.error() == QProcess::FailedToStart) {
        error = QStringLiteral("The CSS editor %1 could not be started: %2").arg(program, process.errorString());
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
    const QByteArray after = edited.readAll();
    if (after == before)
        return std::nullopt;
    QStringDecoder decode(QStringDecoder::Utf8); // drops a byte-order mark
    return WithoutAddedLineEnd(decode(after), text);
}

} // namespace qx
