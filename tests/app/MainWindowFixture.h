#pragma once

// What the main-window tests share: scripted prompts and file
// dialogs, and a fresh user data folder and registry for each test.

#include "app/documents/FileDialogs.h"
#include "app/shell/Main.h"
#include "app/shell/Prompts.h"
#include "editor/widget/QxMemo.h"
#include "html/HtmlFeature.h"
#include "platform/AppPaths.h"
#include "tests/common/TestFiles.h"
#include "workspace/ClipFeature.h"
#include "workspace/MacroFeature.h"
#include "workspace/SearchFeature.h"
#include "workspace/SpellFeature.h"
#include "workspace/WorkspaceFeature.h"
#include "tests/common/TestPaths.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace qx {

using qx::test::ReadBytes;
using qx::test::WriteBytes;
using qx::test::WriteOrFail;

// Message boxes are recorded in Asked as "title|text" and take the queued
// Answers, then DefaultAnswer. Input boxes take the queued Inputs, then
// cancel; with RecordInputs their caption is recorded in Asked too.
class TTestPrompts : public IQxPrompts
{
public:
    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons) override
    {
        Asked.append(title + QLatin1Char('|') + text);
        return Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
    }
    // Recorded in Asked as a message box is, and in Informed.
    void InfoBox(const QString &title, const QString &text) override
    {
        Informed.append(title + QLatin1Char('|') + text);
        MsgBox(title, text, mbOK);
    }
    // Recorded in Asked as a message box is, and in Errors.
    void ErrorBox(const QString &title, const QString &text) override
    {
        Errors.append(title + QLatin1Char('|') + text);
        MsgBox(title, text, mbOK);
    }
    bool WideInputQuery(const QString &caption, const QString &, QString &value, bool) override
    {
        if (!RecordInput(caption))
            return false;
        value = Inputs.takeFirst();
        return true;
    }
    bool AnsiInputQuery(const QString &caption, const QString &, QByteArray &value, bool) override
    {
        if (!RecordInput(caption))
            return false;
        value = Inputs.takeFirst().toUtf8();
        return true;
    }
    void ShowAbout() override {}
    // The window's own forms are recorded by name and closed as by their
    // Close box, unless OnDialog answers them.
    int ExecDialog(QDialog &dialog) override
    {
        Dialogs.append(dialog.objectName());
        return OnDialog ? OnDialog(dialog) : 0;
    }

    QList<int> Answers;
    QStringList Inputs;
    QStringList Informed;
    QStringList Errors;
    QStringList Dialogs;
    std::function<int(QDialog &)> OnDialog;
    QStringList Asked;
    int DefaultAnswer = mrCancel;
    bool RecordInputs = false;

private:
    bool RecordInput(const QString &caption)
    {
        if (RecordInputs)
            Asked.append(caption);
        return !Inputs.isEmpty();
    }
};

// Open and save dialogs answered from a script. The open dialog answers
// OpenName and OpenEncoding (an empty name cancels). The save dialog takes
// the next of Names while any is left, else SaveName; an empty name cancels.
// Encoding, when not -1, replaces the preselected encoding index. Every save
// dialog is counted and what it was shown is kept.
class TTestFileDialogs : public IQxFileDialogs
{
public:
    bool OpenFileName(QString &fileName, int &encodingIndex) override
    {
        fileName = OpenName;
        encodingIndex = OpenEncoding;
        return !fileName.isEmpty();
    }
    bool ExecuteSave(TSaveDialogState &state) override
    {
        ++SaveAsked;
        Shown.append(state);
        const QString name = Names.isEmpty() ? SaveName : Names.takeFirst();
        if (name.isEmpty())
            return false;
        state.FileName = name;
        if (Encoding >= 0)
            state.EncodingIndex = Encoding;
        return true;
    }

    QString OpenName;
    int OpenEncoding = 0;
    QStringList Names;
    QString SaveName;
    int Encoding = -1; // -1: keep the preselected index
    int SaveAsked = 0;
    QList<TSaveDialogState> Shown;
};

// A test class derives from this as well as QObject and calls the steps from
// its own initTestCase, init and cleanup slots. TPrompts is the prompt double
// its tests script (TScriptedPrompts where they answer input boxes).
template <class TPrompts = TTestPrompts>
class TMainWindowFixture
{
protected:
    // Points the configuration folder at a folder of its own for the run.
    static void UseTemporaryConfig()
    {
        static QTemporaryDir env;
        QDir().mkpath(env.filePath(QStringLiteral("config")));
        qputenv("XDG_CONFIG_HOME", env.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    // A fresh folder for the test (the data folder not made yet) and fresh
    // scripts.
    void NewFolders()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        FData = FRoot->filePath(QStringLiteral("Qx Scrivo"));
        FRegistry = FRoot->filePath(QStringLiteral("registry.ini"));
        FPrompts = TPrompts();
        FDialogs = TTestFileDialogs();
    }

    // NewFolders with a user data folder as the first run makes it.
    void InitFolders()
    {
        NewFolders();
        platform::SeedUserDataFolder((qx::test::SourceDir() + QStringLiteral("/data")), FData);
    }

    void CleanupFolders() { FRoot.reset(); }

    QString Path(const QString &name) const { return FRoot->filePath(name); }

    // The options of a main window on this test's folders and scripts, with
    // the HTML tools, the workspace, search, macros, clips and spelling as
    // features, in the order the program hands them over.
    TMainFormOptions FormOptions(const QStringList &commandLine = {})
    {
        TMainFormOptions options;
        options.DataFolder = FData;
        options.Prompts = &FPrompts;
        options.FileDialogs = &FDialogs;
        options.RegistryFile = FRegistry;
        options.CommandLine = commandLine;
        options.ListenForInstances = false;
        FSearch = Add<TQxSearchFeature>(options);
        options.Features.push_back(std::make_unique<TQxHtmlFeature>());
        auto workspace = std::make_unique<TQxWorkspaceFeature>();
        FWorkspace = workspace.get();
        options.Features.push_back(std::move(workspace));
        FMacros = Add<TQxMacroFeature>(options);
        FClips = Add<TQxClipFeature>(options);
        FSpell = Add<TQxSpellFeature>(options);
        return options;
    }

    // A new feature of type T at the end of the list.
    template <class T>
    static T *Add(TMainFormOptions &options)
    {
        auto feature = std::make_unique<T>();
        T *added = feature.get();
        options.Features.push_back(std::move(feature));
        return added;
    }

    // Puts `feature` where FormOptions put the workspace feature, in its place
    // in the list.
    void ReplaceWorkspace(TMainFormOptions &options, std::unique_ptr<IQxFeature> feature)
    {
        for (std::unique_ptr<IQxFeature> &entry : options.Features)
            if (entry.get() == FWorkspace) {
                entry = std::move(feature);
                FWorkspace = nullptr;
                return;
            }
        options.Features.push_back(std::move(feature));
    }

    // Makes the window and lets it show.
    static std::unique_ptr<TMainForm> ShowForm(TMainFormOptions options)
    {
        auto form = std::make_unique<TMainForm>(std::move(options));
        form->show();
        QTest::qVerify(QTest::qWaitForWindowExposed(form.get()), "qWaitForWindowExposed", "", __FILE__, __LINE__);
        return form;
    }

    // Writes `text` to a new file of this test, opens it in `form` and gives
    // its editor the caret; null when any step fails.
    TQxMemo *OpenTextFile(TMainForm &form, const QString &name, const QString &text)
    {
        const QString path = Path(name);
        if (!WriteBytes(path, text.toUtf8()) || !form.OpenFile(path))
            return nullptr;
        TQxMemo *memo = form.ActiveMemo();
        if (!memo)
            return nullptr;
        memo->setFocus();
        if (!QTest::qWaitFor([memo] { return memo->Core().HasCaret(); }, 2000))
            return nullptr;
        return memo;
    }

    // The reading a command chose held for its own open only: a file opened
    // next is read as detected (UTF-8 text, not OEM, not bytes). Empty, or
    // what was read instead.
    QString NextOpenIsDetected(TMainForm &form)
    {
        const QString path = Path(QStringLiteral("detected-next.txt"));
        if (!WriteBytes(path, "caf\xC3\xA9\r\n") || !form.OpenFile(path))
            return QStringLiteral("not opened");
        const TQxMemo *memo = form.ActiveMemo();
        if (!memo)
            return QStringLiteral("opened as bytes");
        const QString line = memo->Core().Lines()->At(0);
        if (line != QStringLiteral("caf\u00E9") || memo->Core().EditOptions().Oem
            || memo->Core().FileState().Format.Encoding != platform::TTextEncoding::Utf8)
            return QStringLiteral("read as \"%1\", OEM %2").arg(line).arg(memo->Core().EditOptions().Oem);
        return {};
    }

    // Makes the window and waits until it has the focus, for tests that type.
    static std::unique_ptr<TMainForm> ShowActiveForm(TMainFormOptions options)
    {
        auto form = std::make_unique<TMainForm>(std::move(options));
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("window not active");
        return form;
    }

    std::unique_ptr<QTemporaryDir> FRoot;
    QString FData;
    QString FRegistry;
    TPrompts FPrompts;
    TTestFileDialogs FDialogs;
    // The features of the last FormOptions.
    TQxWorkspaceFeature *FWorkspace = nullptr;
    TQxSearchFeature *FSearch = nullptr;
    TQxMacroFeature *FMacros = nullptr;
    TQxClipFeature *FClips = nullptr;
    TQxSpellFeature *FSpell = nullptr;
};

} // namespace qx
