// The window's controllers on their own: each works from what it is handed,
// with no window behind it.

#include "ScriptedPrompts.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/documents/DocumentController.h"
#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/DocumentTabs.h"
#include "app/documents/SaveController.h"
#include "app/documents/SaveRules.h"
#include "app/previews/BrowserController.h"
#include "app/documents/EncryptedFile.h"
#include "app/printing/PrintController.h"
#include "app/printing/PrintDocument.h"
#include "app/settings/Settings.h"
#include "app/configure/SettingsController.h"
#include "app/settings/SystemColors.h"
#include "editor/widget/QxMemo.h"
#include "platform/CodePages.h"
#include "text/QxMemoStrings.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

TWindowLookSettings Look(const TSettingsIni &ini)
{
    TWindowLookSettings look;
    look.Load(ini);
    return look;
}

class TFakeServices : public IQxMainFormServices
{
public:
    QWidget *ActiveEditor() const override { return nullptr; }
    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) override
    {
        return Scripted.MsgBox(title, text, buttons);
    }
    bool OpenFile(const QString &, const TOpenOrigin &) override { return false; }
    TSettingsIni *Settings() override { return &Ini; }
    QString DataFolderPath() const override { return DataFolder; }
    IQxPrompts &Prompts() override { return Scripted; }

    TSettingsIni Ini;
    TScriptedPrompts Scripted;
    QString DataFolder;
};

// The save dialog answers with `SavePath` (empty: cancelled).
class TFakeFileDialogs : public IQxFileDialogs
{
public:
    bool OpenFileName(QString &, int &) override { return false; }
    bool ExecuteSave(TSaveDialogState &state) override
    {
        state.FileName = SavePath;
        return !SavePath.isEmpty();
    }
    QString SavePath;
};

// The document tabs and status a document controller reaches, kept as lists:
// what the controller asked the window to do.
struct TFakeDocumentWindow : IQxDocumentTabs, IQxMacroRecording
{
    TFakeDocumentWindow() { Features.Add<IQxMacroRecording>(*this); }

    std::vector<std::unique_ptr<TDocumentTab>> Tabs;
    TDocumentTab *Active = nullptr;
    bool KeepRecording = false; // the answer to the macro-recording question
    TQxServices Features;       // the recording, as the macro feature offers it
    TFakeFileDialogs Dialogs;

    bool Recording() const override { return KeepRecording; }
    void SetRecording(bool) override {}
    bool ConfirmStop() override { return !KeepRecording; }
    int Changed = 0;
    int EncodingShown = 0;
    QList<platform::TLineBreak> LineEnds;
    QStringList Names;
    QStringList TabNames;
    int RecentChanges = 0;

    QWidget *DialogParent() const override { return nullptr; }
    IQxFileDialogs &FileDialogs() override { return Dialogs; }
    const TQxServices *Services() const override { return &Features; }
    int ShowNewFile(TNewFile &) override { return 0; }
    QWidget *DocumentParent() override { return nullptr; }
    TDocumentTab *ActiveDocument() const override { return Active; }
    QList<TDocumentTab *> Documents() const override
    {
        QList<TDocumentTab *> all;
        for (const auto &tab : Tabs)
            all << tab.get();
        return all;
    }
    TDocumentTab *NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom) override
    {
        Tabs.push_back(std::make_unique<TDocumentTab>());
        Active = Tabs.back().get();
        Active->SetFileName(QLatin1Char('*') + name);
        Active->Memo()->Core().Document().SetEncoding(encoding);
        Active->Memo()->Core().Document().File().Format.Bom = writeBom;
        return Active;
    }
    void InsertDocumentTab(TDocumentTab *, const QString &) override {}
    void CloseDocumentTab(TDocumentTab *) override {}
    void ShowTabName(TDocumentTab *, const QString &fileName) override { TabNames << fileName; }
    void SetUpEditor(TQxMemo &) override {}
    bool ColumnMode() const override { return false; }
    void ChooseSyntax(const QString &, TQxMemo &, QString &label, bool) override { label = QStringLiteral("Text"); }
    int SidePage() const override { return 0; }
    bool EditorPageShown() const override { return true; }
    void SetSyntaxButton(const QString &, bool) override {}
    QString LineEndName(platform::TLineBreak) const override { return {}; }
    void SetStatusPanel(int, const QString &) override {}
    void RecentFilesChanged() override { ++RecentChanges; }
    void DocumentChanged() override { ++Changed; }
    void ShowEncodingStatus() override { ++EncodingShown; }
    void ShowConversionItems(platform::TLineBreak) override {}
    void ShowLineEnds(TDocumentTab *document, platform::TLineBreak lineBreak) override
    {
        QCOMPARE(document, Active);
        LineEnds << lineBreak;
    }
    void ShowFileName(TDocumentTab *, const QString &fileName) override { Names << fileName; }
};

} // namespace

class tst_Controllers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void documentSettingsAndTheirDefaults();
    void encryptedDocumentRoundTrip();
    void encryptedWriteThatFailsLeavesNoFile();
    void passwordMarksAreKeptAndPutBack();
    void newDocumentTakesTheDefaultEncoding();
    void newLanguageFileComesFromItsTemplate();
    void encodingAndLineEndsChangeOnlyTheNextSave();
    void withoutADocumentNothingChanges();
    void codePageReloadMakesANewDocument();
    void saveAsOnItsOwnKeepsTheDocumentOnFailure();
    void serverAndMenuStyleSettings();
    void missingSkinLeavesSystemColours();
    void previewCopiesNeverReplaceTheUsersFiles();
    void encryptedPreviewGoesToAPrivateFolder();
    void linksThatAreNotOpened();
    void browsingAsksToSaveFirst();
    void printEnablingFollowsThePageShown_data();
    void printEnablingFollowsThePageShown();
    void printingWithoutADocumentPrintsNothing();

private:
    QTemporaryDir FDir;
    TFakeServices FServices;
};

void tst_Controllers::init()
{
    FServices.Ini = TSettingsIni();
    FServices.Scripted.Asked.clear();
    FServices.DataFolder = FDir.path();
}

void tst_Controllers::documentSettingsAndTheirDefaults()
{
    TDocumentController documents(FServices);
    documents.ReadSettings(FServices.Ini);
    QCOMPARE(documents.WarnChange(), false);
    QCOMPARE(documents.DefaultExt(), QStringLiteral(".txt"));
    FServices.Ini.WriteBool(QStringLiteral("EditorMisc"), QStringLiteral("WarnChange"), true);
    FServices.Ini.WriteString(QStringLiteral("EditorMisc"), QStringLiteral("DefaultExt"), QStringLiteral(".html"));
    documents.ReadSettings(FServices.Ini);
    QCOMPARE(documents.WarnChange(), true);
    QCOMPARE(documents.DefaultExt(), QStringLiteral(".html"));

    // A tool's hand-over is there until it is taken.
    documents.SetReloadAfterTool(QStringLiteral("/tmp/x.txt"));
    QVERIFY(documents.ReloadPending());
    QCOMPARE(documents.ReloadFile(), QStringLiteral("/tmp/x.txt"));
    documents.ClearReload();
    QVERIFY(!documents.ReloadPending());
    QVERIFY(documents.ReloadFile().isEmpty());
}

void tst_Controllers::encryptedDocumentRoundTrip()
{
    TDocumentController documents(FServices);
    const QString path = FDir.filePath(QStringLiteral("secret.txt"));
    TQxMemo written;
    TQxEditOps::SetSelText(written.Core(), QStringLiteral("first line\r\nsecond line"));
    written.Core().Document().File().Password = QStringLiteral("open sesame");
    QCOMPARE(documents.SaveEncryptedDocument(written, path), QString());
    QVERIFY(!ReadBytes(path).contains("first line"));

    TQxMemo read;
    QVERIFY(documents.LoadEncryptedDocument(read, path, "open sesame", skEncrypted));
    QCOMPARE(read.Core().GetAllText(), written.Core().GetAllText());
    QVERIFY(!read.Core().GetModified());
    QVERIFY(!documents.SuspectPassword(read));
    QVERIFY(!documents.EncryptedWithoutPassword(read));
    QVERIFY(FServices.Scripted.Asked.isEmpty());

    // A file that is not there: a clear message, nothing read.
    TQxMemo missing;
    QVERIFY(!documents.LoadEncryptedDocument(missing, FDir.filePath(QStringLiteral("none.txt")), "x", skEncrypted));
    QCOMPARE(FServices.Scripted.Asked.size(), 1);
    QVERIFY(FServices.Scripted.Asked.first().contains(QStringLiteral("Could not open the file!")));
}

void tst_Controllers::encryptedWriteThatFailsLeavesNoFile()
{
    TDocumentController documents(FServices);
    // A folder whose parent is a regular file cannot be written, even by root.
    const QString blocker = FDir.filePath(QStringLiteral("blocker"));
    QVERIFY(WriteBytes(blocker, "a file"));
    const QString path = blocker + QStringLiteral("/doc.txt");
    TQxMemo memo;
    TQxEditOps::SetSelText(memo.Core(), QStringLiteral("text"));
    memo.Core().Document().File().Password = QStringLiteral("pw");
    QVERIFY(!documents.SaveEncryptedDocument(memo, path).isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(ReadBytes(blocker), QByteArray("a file"));
}

void tst_Controllers::passwordMarksAreKeptAndPutBack()
{
    TDocumentController documents(FServices);
    const QString path = FDir.filePath(QStringLiteral("empty-password.txt"));
    QVERIFY(WriteBytes(path, EncryptDocument("plain enough\r\n", "")));

    // Read with an empty password: still counted as encrypted.
    TQxMemo memo;
    QVERIFY(documents.LoadEncryptedDocument(memo, path, QByteArray(), skEncrypted));
    QVERIFY(documents.EncryptedWithoutPassword(memo));
    const TDocumentController::TPasswordMarks kept = documents.PasswordMarks(memo);
    documents.SetPasswordMarks(memo, {});
    QVERIFY(!documents.EncryptedWithoutPassword(memo));
    documents.SetPasswordMarks(memo, kept);
    QVERIFY(documents.EncryptedWithoutPassword(memo));
}

void tst_Controllers::newDocumentTakesTheDefaultEncoding()
{
    TFakeDocumentWindow window;
    TDocumentController documents(FServices, &window);
    for (int index : {DefaultEncodingIndex, 0, 4}) {
        if (index != DefaultEncodingIndex)
            FServices.Ini.WriteInteger(QStringLiteral("EditorMisc"), QStringLiteral("DefaultEncoding"), index);
        documents.NewFromExtension(QStringLiteral(".c"));
        QVERIFY(window.Active);
        QCOMPARE(window.Active->FileName(), QStringLiteral("*New.c"));
        const auto [encoding, bom] = DefaultEncodingOf(index);
        QCOMPARE(window.Active->Memo()->Core().FileState().Format.Encoding, encoding);
        QCOMPARE(window.Active->Memo()->Core().FileState().Format.Bom, bom);
    }
    QCOMPARE(window.Tabs.size(), size_t(3));
}

void tst_Controllers::newLanguageFileComesFromItsTemplate()
{
    TFakeDocumentWindow window;
    TDocumentController documents(FServices, &window);
    const QString folder = FDir.filePath(QStringLiteral("Language"));

    // No template: a clear message and no document.
    QVERIFY(!documents.NewLanguageFile(QStringLiteral("New.ini")));
    QVERIFY(window.Tabs.empty());
    QCOMPARE(FServices.Scripted.Asked.size(), 1);
    QVERIFY(FServices.Scripted.Asked.first().contains(QStringLiteral("Could not open the file!")));

    QVERIFY(WriteBytes(FDir.filePath(QStringLiteral("Templates/Language/empty.ini")), "[Menu]\r\n0000=New\r\n"));
    TDocumentTab *document = documents.NewLanguageFile(QStringLiteral("New.ini"));
    QVERIFY(document);
    QCOMPARE(document->Memo()->Core().GetAllText(), QStringLiteral("[Menu]\r\n0000=New\r\n"));
    // Named into the language folder, which the save dialog opens on.
    QCOMPARE(document->Memo()->Core().FileState().FileName, folder + QStringLiteral("/New.ini"));
    QCOMPARE(window.Names, QStringList{folder + QStringLiteral("/New.ini")});
    QCOMPARE(documents.SaveDialog().InitialDir, folder);
}

void tst_Controllers::saveAsOnItsOwnKeepsTheDocumentOnFailure()
{
    TFakeDocumentWindow window;
    TDocumentController documents(FServices, &window);
    TSaveController saving(FServices, documents, window);
    documents.NewFromExtension(QStringLiteral(".txt"));
    TQxMemo &memo = *window.Active->Memo();
    TQxEditOps::SetSelText(memo.Core(), QStringLiteral("kept"));
    const QString name = memo.Core().FileState().FileName;
    const auto encoding = memo.Core().FileState().Format.Encoding;

    // A path whose parent is a regular file cannot be written, even by root.
    QVERIFY(WriteBytes(FDir.filePath(QStringLiteral("plain")), "x"));
    window.Dialogs.SavePath = FDir.filePath(QStringLiteral("plain/new.txt"));
    QVERIFY(!saving.FileSaveAsClick());
    QCOMPARE(memo.Core().FileState().FileName, name);
    QCOMPARE(memo.Core().FileState().Format.Encoding, encoding);
    QVERIFY(memo.Core().FileState().Modified);
    QVERIFY(window.TabNames.isEmpty());
    QVERIFY(documents.RecentFiles().Files().isEmpty());
    QCOMPARE(FServices.Scripted.Asked.size(), 1);
    QVERIFY(FServices.Scripted.Asked.first().contains(QStringLiteral("Could not save the file!")));

    // A cancelled dialog writes nothing and asks nothing.
    window.Dialogs.SavePath.clear();
    QVERIFY(!saving.FileSaveAsClick());
    QCOMPARE(FServices.Scripted.Asked.size(), 1);

    const QString target = FDir.filePath(QStringLiteral("new.txt"));
    window.Dialogs.SavePath = target;
    QVERIFY(saving.FileSaveAsClick());
    QCOMPARE(ReadBytes(target), QByteArray("kept\r\n"));
    QCOMPARE(memo.Core().FileState().FileName, target);
    QVERIFY(!memo.Core().FileState().Modified);
    QCOMPARE(window.TabNames, QStringList{target});
    QCOMPARE(documents.RecentFiles().Files(), QStringList{target});
    QCOMPARE(window.RecentChanges, 1);
    QVERIFY(saving.SaveAllDocuments());
}

void tst_Controllers::encodingAndLineEndsChangeOnlyTheNextSave()
{
    TFakeDocumentWindow window;
    TDocumentController documents(FServices, &window);
    documents.NewFromExtension(QStringLiteral(".txt"));
    TQxMemo &memo = *window.Active->Memo();
    TQxEditOps::SetSelText(memo.Core(), QStringLiteral("one\r\ntwo"));
    memo.Core().SetModified(false);
    const QString text = memo.Core().GetAllText();

    documents.SetDocumentEncoding(platform::TTextEncoding::Utf16LE, false);
    QCOMPARE(memo.Core().FileState().Format.Encoding, platform::TTextEncoding::Utf16LE);
    QCOMPARE(memo.Core().FileState().Format.Bom, false);
    QVERIFY(memo.Core().GetModified());
    QCOMPARE(window.Changed, 1);

    memo.Core().SetModified(false);
    documents.ConvertLineEnds(platform::TLineBreak::Lf);
    QCOMPARE(memo.Core().FileState().Format.LineBreak, platform::TLineBreak::Lf);
    QVERIFY(memo.Core().GetModified());
    QCOMPARE(window.LineEnds, QList<platform::TLineBreak>{platform::TLineBreak::Lf});
    QCOMPARE(window.Changed, 2);
    QCOMPARE(memo.Core().GetAllText(), text);
}

void tst_Controllers::withoutADocumentNothingChanges()
{
    // A controller with no window at all, and one whose window has no document.
    TDocumentController alone(FServices);
    TFakeDocumentWindow window;
    TDocumentController documents(FServices, &window);
    for (TDocumentController *controller : {&alone, &documents}) {
        controller->SetDocumentEncoding(platform::TTextEncoding::Utf8, true);
        controller->ConvertLineEnds(platform::TLineBreak::Cr);
        QVERIFY(!controller->ReloadWithCodePage(1251));
    }
    alone.NewFromExtension(QStringLiteral(".txt"));
    QVERIFY(window.Tabs.empty());
    QCOMPARE(window.Changed, 0);
    QVERIFY(window.LineEnds.isEmpty());
    QVERIFY(FServices.Scripted.Asked.isEmpty());
}

void tst_Controllers::codePageReloadMakesANewDocument()
{
    if (!platform::TCodePage::IsAvailable(1251) || !platform::TCodePage::IsAvailable(1252))
        QSKIP("no converter for code pages 1251 and 1252 here");
    TFakeDocumentWindow window;
    TDocumentController documents(FServices, &window);
    documents.NewFromExtension(QStringLiteral(".txt"));
    TDocumentTab *source = window.Active;
    source->Memo()->Core().Document().File().FileName = FDir.filePath(QStringLiteral("readme.nfo"));
    // Cyrillic bytes read as Western text.
    source->Memo()->Core().Document().SetEncoding(platform::TTextEncoding::Ansi);
    source->Memo()->Core().Document().File().Format.CodePage = 1252;
    // A file with CR LF line ends: the copy's save writes them too, not this system's LF.
    source->Memo()->Core().Document().File().Format.LineBreak = platform::TLineBreak::CrLf;
    TQxEditOps::SetSelText(source->Memo()->Core(), QString::fromLatin1("\xcf\xf0\xe8\xe2\xe5\xf2"));

    // A recording the user keeps running: nothing is done.
    window.KeepRecording = true;
    QVERIFY(!documents.ReloadWithCodePage(1251));
    QCOMPARE(window.Tabs.size(), size_t(1));

    window.KeepRecording = false;
    TDocumentTab *reloaded = documents.ReloadWithCodePage(1251);
    QVERIFY(reloaded && reloaded != source);
    QCOMPARE(reloaded->Memo()->Core().Lines()->Get(0), QStringLiteral("Привет"));
    QCOMPARE(reloaded->Memo()->Core().FileState().Format.CodePage, 1251u);
    QCOMPARE(reloaded->Memo()->Core().FileState().Format.LineBreak, platform::TLineBreak::CrLf);
    QCOMPARE(reloaded->FileName(), QLatin1Char('*') + FDir.filePath(QStringLiteral("readme.txt")));
    QCOMPARE(source->Memo()->Core().Lines()->Get(0),
             QString::fromLatin1("\xcf\xf0\xe8\xe2\xe5\xf2"));
    QCOMPARE(source->Memo()->Core().FileState().Format.CodePage, 1252u);
    QCOMPARE(window.EncodingShown, 1);
}

void tst_Controllers::serverAndMenuStyleSettings()
{
    TSettingsController settings;
    TSettingsIni &ini = FServices.Ini;
    ini.WriteString(QStringLiteral("Customize"), QStringLiteral("LocalhostPath"), QStringLiteral("http://localhost/"));
    settings.ReadServer(Look(ini));
    QVERIFY(settings.LocalServerPath().isEmpty()); // the path counts only with Localhost on
    ini.WriteBool(QStringLiteral("Customize"), QStringLiteral("Localhost"), true);
    settings.ReadServer(Look(ini));
    QCOMPARE(settings.LocalServerPath(), QStringLiteral("http://localhost/"));

    settings.ReadMenuStyle(Look(ini));
    QCOMPARE(settings.MenuStyleSetting(), 2);
    ini.WriteInteger(QStringLiteral("Customize"), QStringLiteral("MenuStyle"), 0);
    settings.ReadMenuStyle(Look(ini));
    QCOMPARE(settings.MenuStyleSetting(), 0);
}

void tst_Controllers::missingSkinLeavesSystemColours()
{
    TSettingsController settings;
    QVERIFY(!settings.ColorsDerived());
    FServices.Ini.WriteString(QStringLiteral("Customize"), QStringLiteral("Skin"), QStringLiteral("nowhere.skn"));
    settings.LoadSkin(FServices.Ini, Look(FServices.Ini), FDir.path());
    QVERIFY(!settings.Skin().Active());
    settings.DeriveColors();
    QVERIFY(settings.ColorsDerived());
    QCOMPARE(settings.ColorRoles().FormColor, SystemColor(sys::clBtnFace));
    QCOMPARE(settings.PanelColors(panels::FileCommanderForm).Color, SystemColor(sys::clBtnFace));
    QCOMPARE(settings.PanelColors(panels::ExplorerForm1).StartColor, SystemColor(sys::clBtnFace));
}

namespace {

// A browser controller over one editor that is the active document when set.
struct TBrowserFixture
{
    explicit TBrowserFixture(IQxMainFormServices &services)
    {
        TBrowserWindow window;
        window.Services = &services;
        window.ActiveMemo = [this] { return Active ? &Memo : nullptr; };
        window.DocumentCount = [this] { return Active ? 1 : 0; };
        window.SaveActiveDocument = [this] {
            ++Saves;
            if (!SaveError.isEmpty())
                throw std::runtime_error(SaveError.toStdString());
        };
        window.SetStatusText = [this](const QString &text) { Status << text; };
        Browsing = std::make_unique<TBrowserController>(std::move(window));
    }

    TQxMemo Memo;
    bool Active = false;
    int Saves = 0;
    QString SaveError;
    QStringList Status;
    std::unique_ptr<TBrowserController> Browsing;
};

} // namespace

void tst_Controllers::previewCopiesNeverReplaceTheUsersFiles()
{
    TBrowserFixture fixture(FServices);
    TBrowserController &browsing = *fixture.Browsing;

    // Nothing to preview: the placeholder page in the data folder's temp.
    const QString blank = browsing.WritePreviewFile();
    QCOMPARE(blank, FDir.filePath(QStringLiteral("temp/blank.htm")));
    QVERIFY(ReadBytes(blank).contains("There is nothing to preview"));
    QVERIFY(browsing.PreviewTempFile().isEmpty());

    // An untitled page: a copy in temp, removed when the preview is left.
    fixture.Active = true;
    fixture.Memo.Core().Document().File().FileName = QStringLiteral("*New.html");
    TQxEditOps::SetSelText(fixture.Memo.Core(), QStringLiteral("<p>draft</p>"));
    const QString untitled = browsing.WritePreviewFile();
    QCOMPARE(untitled, FDir.filePath(QStringLiteral("temp/~New.html")));
    QCOMPARE(browsing.PreviewTempFile(), untitled);
    QVERIFY(ReadBytes(untitled).contains("<p>draft</p>"));
    QVERIFY(!fixture.Memo.Core().FileState().FileName.startsWith(
        FDir.path())); // not saved by the preview
    browsing.RemovePreviewCopy();
    QVERIFY(!QFile::exists(untitled));
    QVERIFY(browsing.PreviewTempFile().isEmpty());

    // A saved page as it stands: its own file, which stays.
    const QString page = FDir.filePath(QStringLiteral("site/page.html"));
    QVERIFY(WriteBytes(page, "<p>saved</p>"));
    fixture.Memo.Core().Document().File().FileName = page;
    fixture.Memo.Core().SetModified(false);
    QCOMPARE(browsing.WritePreviewFile(), page);
    QVERIFY(browsing.PreviewTempFile().isEmpty());
    browsing.RemovePreviewCopy();
    QCOMPARE(ReadBytes(page), QByteArray("<p>saved</p>"));

    // Modified: a copy beside it, under a name no file of the user has.
    const QString users = FDir.filePath(QStringLiteral("site/~page.html"));
    QVERIFY(WriteBytes(users, "the user's own"));
    fixture.Memo.Core().SetModified(true);
    const QString copy = browsing.WritePreviewFile();
    QCOMPARE(copy, FDir.filePath(QStringLiteral("site/~~page.html")));
    browsing.RemovePreviewCopy();
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(ReadBytes(users), QByteArray("the user's own"));
    QCOMPARE(ReadBytes(page), QByteArray("<p>saved</p>"));
    QVERIFY(FServices.Scripted.Asked.isEmpty());
}

void tst_Controllers::encryptedPreviewGoesToAPrivateFolder()
{
    TBrowserFixture fixture(FServices);
    fixture.Active = true;
    const QString page = FDir.filePath(QStringLiteral("secret.html"));
    QVERIFY(WriteBytes(page, "cipher text"));
    fixture.Memo.Core().Document().File().FileName = page;
    TQxEditOps::SetSelText(fixture.Memo.Core(), QStringLiteral("<p>plain</p>"));
    fixture.Memo.Core().Document().File().Password = QStringLiteral("pw");
    const QString copy = fixture.Browsing->WritePreviewFile();
    const QFileInfo info(copy);
    QVERIFY(info.absolutePath().contains(QLatin1String(kPreviewFolderPrefix)));
    QVERIFY(!info.absolutePath().startsWith(FDir.path()));
    QCOMPARE(QFileInfo(info.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QVERIFY(ReadBytes(copy).contains("<p>plain</p>"));
    fixture.Browsing->RemovePreviewCopy();
    QVERIFY(!QFile::exists(copy));
    QVERIFY(!QFileInfo::exists(info.absolutePath()));
    QCOMPARE(ReadBytes(page), QByteArray("cipher text"));
}

void tst_Controllers::linksThatAreNotOpened()
{
    TBrowserFixture fixture(FServices);
    TBrowserController &browsing = *fixture.Browsing;
    browsing.OpenClickedUrl(QStringLiteral("javascript:alert(1)"));
    QCOMPARE(fixture.Status, QStringList{QStringLiteral("Links of this kind are not opened: javascript:alert(1)")});

    const QString missing = FDir.filePath(QStringLiteral("none.txt"));
    browsing.OpenClickedUrl(QUrl::fromLocalFile(missing).toString());
    const QString program = FDir.filePath(QStringLiteral("tool.sh"));
    QVERIFY(WriteBytes(program, "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    browsing.OpenClickedUrl(program);
    // A plain file is opened only after a yes (the script answers Cancel).
    const QString notes = FDir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(WriteBytes(notes, "notes"));
    browsing.OpenClickedUrl(QUrl::fromLocalFile(notes).toString());
    QCOMPARE(FServices.Scripted.Asked,
             (QStringList{QStringLiteral("Message|The file does not exist:\n") + missing,
                          QStringLiteral("Message|This link leads to a program, which is not run:\n") + program,
                          QStringLiteral("Message|Open the local file?\n") + notes}));
}

void tst_Controllers::browsingAsksToSaveFirst()
{
    TBrowserFixture fixture(FServices);
    TBrowserController &browsing = *fixture.Browsing;
    QVERIFY(!browsing.SaveBeforeBrowsing()); // no document
    fixture.Active = true;
    fixture.Memo.Core().Document().File().FileName = QStringLiteral("*New.html");

    FServices.Scripted.PushAnswer(mrNo);
    QVERIFY(!browsing.SaveBeforeBrowsing());
    QCOMPARE(fixture.Saves, 0);

    // A save that fails: its error shown, nothing browsed.
    fixture.SaveError = QStringLiteral("disk on fire");
    FServices.Scripted.PushAnswer(mrYes);
    QVERIFY(!browsing.SaveBeforeBrowsing());
    QCOMPARE(fixture.Saves, 1);
    QCOMPARE(FServices.Scripted.Asked.last(), QStringLiteral("Message|disk on fire"));

    // Saved (the window gave it a file): browsed without a question.
    const QString page = FDir.filePath(QStringLiteral("page.html"));
    QVERIFY(WriteBytes(page, "<p/>"));
    fixture.Memo.Core().Document().File().FileName = page;
    fixture.Memo.Core().SetModified(false);
    const qsizetype asked = FServices.Scripted.Asked.size();
    QVERIFY(browsing.SaveBeforeBrowsing());
    QCOMPARE(FServices.Scripted.Asked.size(), asked);
}

void tst_Controllers::printEnablingFollowsThePageShown_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("documents page, none open") << int(TPrintSource::Documents) << 0 << false;
    QTest::newRow("documents page, one open") << int(TPrintSource::Documents) << 1 << true;
    QTest::newRow("start page, no browser") << int(TPrintSource::StartPage) << 1 << false;
    QTest::newRow("preview, no browser") << int(TPrintSource::Preview) << 1 << false;
    QTest::newRow("another page") << int(TPrintSource::None) << 3 << false;
}

void tst_Controllers::printEnablingFollowsThePageShown()
{
    QFETCH(int, source);
    QFETCH(int, documents);
    QFETCH(bool, enabled);
    TPrintHost host;
    host.Services = &FServices;
    host.Source = [source] { return TPrintSource(source); };
    host.ActiveDocument = [] { return nullptr; };
    host.DocumentCount = [documents] { return documents; };
    TPrintController printing(std::move(host));
    QCOMPARE(printing.CanPrint(), enabled);
}

void tst_Controllers::printingWithoutADocumentPrintsNothing()
{
    TPrintHost host;
    host.Services = &FServices;
    host.Source = [] { return TPrintSource::Documents; };
    host.ActiveDocument = [] { return nullptr; };
    host.DocumentCount = [] { return 0; };
    TPrintController printing(std::move(host));
    QVERIFY(!printing.PrintDocument(false, TPrintChoices()));
    QVERIFY(!printing.PrintSelection(true, TPrintChoices()));
    QVERIFY(!printing.PrintPageRange(2, 1, false, TPrintChoices()));
    // An abort asked for with no job under way stays for the next one, which
    // clears it when it ends.
    printing.Abort();
    QVERIFY(printing.AbortPending());
    QVERIFY(FServices.Scripted.Asked.isEmpty());
}

QTEST_MAIN(tst_Controllers)
#include "tst_Controllers.moc"
