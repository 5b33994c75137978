// The scrivo program: single-instance check, the splash of a slow start, the
// main window with its features, message loop.

#include "app/api/BrowserModule.h"
#include "app/shell/Main.h"
#include "app/settings/Settings.h"
#include "app/shell/StartupSplash.h"
#include "app/shell/UStartup.h"
#include "html/HtmlFeature.h"
#include "platform/AppPaths.h"
#include "platform/FileNames.h"
#include "remote/RemoteFeature.h"
#include "workspace/ClipFeature.h"
#include "workspace/MacroFeature.h"
#include "workspace/SearchFeature.h"
#include "workspace/SpellFeature.h"
#include "workspace/WorkspaceFeature.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

int main(int argc, char *argv[])
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qx Scrivo"));
    QApplication::setApplicationDisplayName(QString()); // the window's caption stands alone

    // By their bytes: QApplication's own list turns a file name that is not
    // UTF-8 into one that does not exist. It has taken out its own options.
    const QStringList arguments = qx::platform::DecodeArguments(argc, argv);
    if (!qx::CheckSingleInstance(arguments, qx::SettingsFilePath(qx::platform::UserDataFolder())))
        return 0;

    // Shown only when this start has already taken long at one of its checks.
    qx::TStartupSplash splash(started);
    splash.Check();

    // First run: the user-data folder is made from the shipped data.
    const QString problem = qx::EnsureUserDataFolder();
    if (!problem.isEmpty())
        qWarning("Scrivo: the user data folder %s is incomplete: %s",
                 qPrintable(qx::platform::UserDataFolder()), qPrintable(problem));
    splash.Check();

    qx::TMainFormOptions options;
    options.CommandLine = arguments;
    options.StartupProblem = problem;
    // Search first: it makes its panels as it is installed, and no other
    // feature shows them.
    options.Features.push_back(std::make_unique<qx::TQxSearchFeature>());
    options.Features.push_back(std::make_unique<qx::TQxBrowserLoader>());
    options.Features.push_back(std::make_unique<qx::TQxHtmlFeature>());
    options.Features.push_back(std::make_unique<qx::TQxWorkspaceFeature>());
    options.Features.push_back(std::make_unique<qx::TQxMacroFeature>());
    options.Features.push_back(std::make_unique<qx::TQxClipFeature>());
    options.Features.push_back(std::make_unique<qx::TQxSpellFeature>());
    options.Features.push_back(std::make_unique<qx::TQxRemoteFeature>());
    auto mainForm = std::make_unique<qx::TMainForm>(std::move(options));
    mainForm->setAttribute(Qt::WA_DeleteOnClose, false);

    mainForm->CreateStartupDialogs();

    splash.Close();

    mainForm->show();
    return QApplication::exec();
}
