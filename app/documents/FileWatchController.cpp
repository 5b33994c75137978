// Documents and their files in step: changes on disk, reloads after a tool,
// auto-save.

#include "app/documents/FileWatchController.h"

#include "app/api/MainFormServices.h"
#include "app/documents/DocumentController.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/SaveController.h"
#include "app/documents/SaveRules.h"
#include "app/settings/FileWatchSettings.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsSections.h"
#include "editor/widget/QxMemo.h"
#include "hexedit/HexView.h"
#include "text/QxMemoStrings.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTimer>

namespace qx {

TFileWatchController::TFileWatchController(IQxMainFormServices &services, TDocumentController &documents,
                                           TSaveController &saving, IQxDocumentTabs &tabs)
    : FServices(services)
    , FDocuments(documents)
    , FSaving(saving)
    , FTabs(tabs)
{
    FTimer = new QTimer(FTabs.DialogParent());
    FTimer->setObjectName(QStringLiteral("TimerAutoSave"));
    FTimer->setInterval(10 * 60 * 1000);
    QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { TimerAutoSaveTimer(); });
}

void TFileWatchController::ShowOpenError(const QString &fileName, const QString &error)
{
    FServices.MsgBox(QString(),
                     FServices.Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                         + QStringLiteral("\n\n") + fileName + QStringLiteral("\n") + error,
                     mbOK);
}

// ---------------------------------------------------------------- auto-save

void TFileWatchController::TimerAutoSaveTimer()
{
    TFileWatchSettings settings;
    settings.Load(*FServices.Settings());
    const bool reset = settings.AutoSaveResetUndo;
    if (!settings.AutoSave) {
        FTimer->stop();
        return;
    }
    auto write = [&](TQxMemo *memo) {
        // A file changed since it was read or written (by another program or
        // another tab) is left for a Save, which asks, and the user is told.
        auto *document = qobject_cast<TDocumentTab *>(memo->parentWidget());
        if (document && FDocuments.ChangedOnDisk(*document)) {
            FTabs.SetStatusPanel(4, QStringLiteral("Not auto-saved, the file changed on disk: ") +
                                        memo->Core().FileState().FileName);
            return;
        }
        // Nor is a document whose password no Save has confirmed yet: only
        // an explicit Save, which asks, may write over its encrypted original.
        if (FDocuments.AwaitsPasswordConfirmation(*memo, memo->Core().FileState().FileName)) {
            FTabs.SetStatusPanel(4, QStringLiteral("Not auto-saved until a Save confirms the password: ") +
                                        memo->Core().FileState().FileName);
            return;
        }
        // Nor one read with an empty password: it has none to be written under.
        if (FDocuments.EncryptedWithoutPassword(*memo))
            return;
        // Nor one whose encoding lacks some of its characters: only a Save,
        // which asks first, may turn them into "?".
        if (!memo->Core().CurrentLines()->EncodingHoldsText(memo->Core().FileState().Format))
            return;
        try {
            FSaving.SaveMemoFile(memo, reset);
        } catch (const std::exception &e) {
            FSaving.ShowSaveError(memo->Core().FileState().FileName,
                                  QString::fromLocal8Bit(e.what()));
            return;
        }
        memo->Core().Document().File().FileDate = FileDateOf(memo->Core().FileState().FileName);
    };
    if (settings.AutoSaveOnlyActive) {
        TDocumentTab *active = FTabs.ActiveDocument();
        if (TQxMemo *memo = active ? active->Memo() : nullptr) {
            if (HasRealFile(memo->Core().FileState().FileName))
                write(memo);
            else if (settings.AutoSavePromptNew)
                FSaving.FileSaveAsClick();
        }
    } else {
        // All documents: those with a file of their own; untitled and hex
        // documents are left alone.
        for (TDocumentTab *document : FTabs.Documents())
            if (TQxMemo *memo = document->Memo();
                memo && HasRealFile(memo->Core().FileState().FileName))
                write(memo);
    }
    FTabs.DocumentChanged();
}

void TFileWatchController::ApplyAutoSaveSettings()
{
    TFileWatchSettings settings;
    settings.Load(*FServices.Settings());
    if (!settings.AutoSave)
        return;
    // At least a minute: an interval of 0 would write without a pause.
    const int minutes = qMax(1, settings.AutoSaveMinutes);
    FTimer->setInterval(minutes * 60000);
    FTimer->start();
}

// ---------------------------------------------------------------- changes on disk

void TFileWatchController::CheckFileChanged()
{
    if (!FDocuments.WarnChange() || FCheckingFileChanged || !FTabs.EditorPageShown())
        return;
    TDocumentTab *document = FTabs.ActiveDocument();
    if (!document)
        return;
    TQxMemo *memo = document->Memo();
    TQxHexView *hex = document->Hex();
    const QString name = document->FileName();
    const double stored = memo ? memo->Core().FileState().FileDate : hex->FileDate;
    if (!HasRealFile(name) || !FileDateMoved(stored, FileDateOf(name)))
        return;
    // The question itself can activate the window again.
    QScopedValueRollback<bool> busy(FCheckingFileChanged, true);
    const int answer = FServices.MsgBox(FServices.Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                                        FServices.Text(sMessages, QStringLiteral("065"), QString())
                                            + QStringLiteral("\n\n") + name,
                                        mbYes | mbNo);
    if (answer == mrYes) {
        QString error;
        bool ok = true;
        if (memo) {
            ok = FDocuments.ReloadText(*memo, name, &error);
        } else {
            try {
                hex->LoadFromFile(name);
                FDocuments.RecordDiskState(*document, name);
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
                ok = false;
            }
        }
        if (!ok)
            ShowOpenError(name, error);
    }
    // Either answer: the same change is not asked about again.
    if (memo)
        memo->Core().Document().File().FileDate = FileDateOf(name);
    else
        hex->FileDate = FileDateOf(name);
    FTabs.DocumentChanged();
}

void TFileWatchController::ReloadRewrittenDocuments()
{
    for (TDocumentTab *document : FTabs.Documents())
        if (!document->Modified() && FDocuments.ChangedOnDisk(*document))
            FSaving.ReloadDocument(document);
}

void TFileWatchController::ReloadAfterTool()
{
    TDocumentTab *active = FTabs.ActiveDocument();
    TQxMemo *memo = active ? active->Memo() : nullptr;
    const QString file = FDocuments.ReloadFile();
    if (FDocuments.ReloadPending() && memo && QFileInfo::exists(file)) {
        QString error;
        if (FDocuments.ReloadText(*memo, file, &error))
            memo->Core().Document().File().FileDate = FileDateOf(file);
        else
            ShowOpenError(file, error);
    }
    FDocuments.ClearReload();
    if (TSettingsIni *ini = FServices.Settings())
        FDocuments.ReadWarnChange(*ini);
}

} // namespace qx
