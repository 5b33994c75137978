#include "platform/ProgramStart.h"

#include "platform/FileNames.h"

#include <QByteArrayList>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qx::platform {

namespace {

// A NULL-ended array of C strings over byte arrays it keeps.
class TCStrings
{
public:
    explicit TCStrings(QByteArrayList strings) : FStrings(std::move(strings))
    {
        for (const QByteArray &string : FStrings)
            FPointers.push_back(const_cast<char *>(string.constData()));
        FPointers.push_back(nullptr);
    }
    char *const *Data() const { return FPointers.data(); }

private:
    QByteArrayList FStrings;
    std::vector<char *> FPointers;
};

// The program as exec takes it: a bare name is looked up on the search path.
QByteArray ProgramPath(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return EncodeFileName(program);
    const QString found = QStandardPaths::findExecutable(program);
    return EncodeFileName(found.isEmpty() ? program : found);
}

TCStrings ArgumentVector(const QByteArray &program, const QStringList &arguments)
{
    QByteArrayList strings{program};
    for (const QString &argument : arguments)
        strings.append(EncodeFileName(argument));
    return TCStrings(strings);
}

} // namespace

void StartByBytes(QProcess &process, std::function<void()> inChild)
{
    // Made here: between fork and exec nothing allocates.
    const QByteArray program = ProgramPath(process.program());
    auto argv = std::make_shared<TCStrings>(ArgumentVector(program, process.arguments()));
    std::shared_ptr<TCStrings> envp;
    if (const QStringList environment = process.processEnvironment().toStringList(); !environment.isEmpty()) {
        QByteArrayList strings;
        for (const QString &entry : environment)
            strings.append(entry.toLocal8Bit());
        envp = std::make_shared<TCStrings>(strings);
    }
    // A folder that is there is entered here by its bytes; one that is not
    // is left to QProcess, which then fails to start and says why.
    QByteArray folder;
    if (const QString where = process.workingDirectory(); !where.isEmpty() && FileKindOf(where) == TFileKind::Folder) {
        folder = EncodeFileName(where);
        process.setWorkingDirectory(QString());
    }
    process.setChildProcessModifier([inChild = std::move(inChild), argv, envp, folder] {
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0)
            ::_exit(127);
        if (inChild)
            inChild();
        if (envp)
            ::execve(argv->Data()[0], argv->Data(), envp->Data());
        else
            ::execv(argv->Data()[0], argv->Data());
        // Not run: QProcess's own exec fails the same way and reports why.
    });
}

bool StartDetachedByBytes(const QString &program, const QStringList &arguments, const QString &folder)
{
    const QByteArray path = ProgramPath(program);
    const TCStrings argv = ArgumentVector(path, arguments);
    const QByteArray where = EncodeFileName(folder);
    // The program's child writes errno here when it cannot run the program;
    // a successful exec closes it unwritten.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        // A session of its own, and the program one process further down,
        // so that it outlives this one and nobody has to wait for it.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            if (!where.isEmpty() && ::chdir(where.constData()) != 0) {
                const int error = errno;
                (void)!::write(report[1], &error, sizeof error);
                ::_exit(127);
            }
            ::execv(argv.Data()[0], argv.Data());
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace qx::platform
