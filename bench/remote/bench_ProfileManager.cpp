// The profile manager opening on 1,000 profiles and on a quarter of them,
// each run a fresh process timed from its start to the painted dialog, beside
// the same dialog with no profiles.
//
//   bench_ProfileManager [benchmark options]
//   bench_ProfileManager --pictures FOLDER   renders the remote-site dialogs
//
// The parent writes ftp_profiles.ini and starts this program again with
// "--child FOLDER START", START being the parent's steady clock in
// nanoseconds just before the start (the clock is the same in both).
#include "remote/FtpProfileRules.h"
#include "remote/FtpProfiles.h"
#include "remote/ui/CertificateWizard.h"
#include "remote/ui/FtpConnect.h"
#include "remote/ui/FtpEntry.h"
#include "remote/ui/SshWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace qx;

namespace {

// Parent and child must use the same phrase: the parent saves the profiles with it and the child
// hands it to the dialog through the context.
const QString Phrase = QStringLiteral("7qm#ze28wo+h50k=xb%nc3VgTL");

// Nanoseconds from an arbitrary starting point, so just differences between two readings mean
// anything. A steady clock does not jump when the system time is set.
qint64 Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The same index gives the same profile whatever the count, so the third picture's editor entry
// matches one in the manager's list. Server cycles through 0 to 3: six profiles get 0, 1, 2, 3, 0,
// 1.
QList<TEntry> SampleProfiles(int count)
{
    QList<TEntry> profiles;
    for (int i = 0; i < count; ++i) {
        TEntry e;
        e.Name = QStringLiteral("Site %1").arg(i);
        e.Host = QStringLiteral("ftp%1.example.org").arg(i);
        e.User = QStringLiteral("user%1").arg(i);
        e.Pass = QStringLiteral("password-%1").arg(i);
        e.Remote = QStringLiteral("/var/www/site%1").arg(i);
        e.Server = i % 4;
        profiles << e;
    }
    return profiles;
}

// Opens the dialog once and prints one line, the milliseconds since the parent's START and the
// number of profiles, which BM_OpenProfileManager splits at the space. stdout must carry nothing
// else; the stage times go to stderr for that reason.
int RunChild(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const qint64 started = QByteArray(argv[3]).toLongLong();
    const qint64 atMain = Now();
    QApplication app(argc, argv);
    const qint64 atApp = Now();
    TRemoteContext context;
    context.DataFolder = QString::fromLocal8Bit(argv[2]);
    context.Keys = Phrase;
    TFTPConnect manager(context);
    const qint64 atShow = Now();
    manager.show();
    const qint64 atShown = Now();
    // grab() renders the widget at once, without waiting for a paint event from the event loop, so
    // the time read next includes layout and painting.
    manager.grab(); // laid out and painted once
    const double ms = double(Now() - started) / 1e6;
    // Where the time goes, for a child started by hand.
    if (qEnvironmentVariableIsSet("QX_BENCH_STAGES"))
        std::fprintf(stderr, "main %.1f app %.1f made %.1f shown %.1f painted %.1f\n", (atMain - started) / 1e6,
                     (atApp - atMain) / 1e6, (atShow - atApp) / 1e6, (atShown - atShow) / 1e6, (Now() - atShown) / 1e6);
    std::printf("%.2f %lld\n", ms, static_cast<long long>(manager.Profiles().size()));
    std::fflush(stdout);
    // Closing writes the file back; the figure is taken before.
    manager.hide();
    return 0;
}

// The profile file is written once per size, outside the timed part. The time comes from the
// child's own report, so its closing and exit are left out.
void BM_OpenProfileManager(benchmark::State &state)
{
    QTemporaryDir data;
    SaveProfiles(FtpProfilesFile(data.path()), SampleProfiles(int(state.range(0))), Phrase);
    for (auto _ : state) {
        QProcess child;
        // Taken right before the start, so creating the process and loading its libraries count
        // too.
        const qint64 start = Now();
        // This path leads to the running program whatever the working directory or the name it was
        // started by.
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--child"), data.path(), QString::number(start)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            // SkipWithError only marks the benchmark as failed; the return is what leaves the
            // loop.
            state.SkipWithError("the child process failed");
            return;
        }
        const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
        // Guards against a child that exits normally with a shorter list, which would look faster
        // than it is.
        if (parts.size() < 2 || parts[1].toInt() != state.range(0)) {
            state.SkipWithError("the child did not list every profile");
            return;
        }
        // The child reports milliseconds and the library wants seconds: 250.00 becomes 0.25.
        state.SetIterationTime(parts[0].toDouble() / 1000.0);
    }
}
// No profiles: the floor of starting a Qt program and painting the dialog.
BENCHMARK(BM_OpenProfileManager)->Arg(0)->Arg(250)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Handles the pending events between showing and grabbing, so the picture has the layout that
// follows from them. The file suffix chooses the image format.
void Save(QWidget &w, const QString &file)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(file);
}

int RunPictures(int argc, char **argv, const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(folder);
    QTemporaryDir data;
    TRemoteContext context;
    context.DataFolder = data.path();
    context.Keys = Phrase;
    // Both data files are written before any dialog is built, with the phrase the context carries.
    SaveProfiles(FtpProfilesFile(data.path()), SampleProfiles(6), Phrase);
    AddCertificate(SslCertificatesFile(data.path()),
                   {QStringLiteral("Imported"), QStringLiteral("/no/such.cer"), QStringLiteral("/no/such.key"), {}},
                   Phrase);

    TFTPConnect manager(context);
    manager.Select(2);
    Save(manager, folder + QStringLiteral("/manager.png"));

    TFTPEntry editor(context);
    editor.SetEntry(SampleProfiles(3)[1]);
    // Pages count from 0 and file names from 1, so page 0 is saved as editor-page1.png.
    for (int page = 0; page < 4; ++page) {
        editor.ShowPage(page);
        Save(editor, folder + QStringLiteral("/editor-page%1.png").arg(page + 1));
    }

    TSSHWizard ssh(context);
    Save(ssh, folder + QStringLiteral("/ssh-page1.png"));
    ssh.findChild<QPushButton *>(QStringLiteral("TntBitBtn2"))->click(); // Skip
    Save(ssh, folder + QStringLiteral("/ssh-page2.png"));

    TCertificateWizard wizard(context);
    // Fields are looked up by object name and the result is used unchecked, so these names must
    // follow any renaming in the wizard.
    const auto type = [&](const char *name, const char *text) {
        wizard.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
    };
    type("txtCertName", "client");
    type("txtPassword", "secret");
    type("txtCommon", "alice");
    type("txtCity", "Malmo");
    type("txtState", "Skane");
    type("txtCountry", "SE");
    type("txtMail", "alice@example.org");
    type("txtOrg", "Example");
    type("txtBusiness", "Web");
    // Each page is saved before the click that leaves it. The fourth click leaves the last input
    // page, and the final page may appear only later.
    for (int page = 0; page < 4; ++page) {
        Save(wizard, folder + QStringLiteral("/wizard-page%1.png").arg(page + 1));
        wizard.NextClick();
    }
    // Sleeps until events arrive instead of spinning. There is no time limit: the loop ends only
    // when the wizard reaches page 4.
    while (wizard.CurrentPage() != 4)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Save(wizard, folder + QStringLiteral("/wizard-page5.png"));
    return 0;
}

} // namespace

// Each mode builds its own application object and Qt allows one per process, so the modes are told
// apart before one is made. The parent shows no widgets and needs just QCoreApplication.
int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--pictures") == 0)
        return RunPictures(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
