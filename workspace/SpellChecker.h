#pragma once

#include "editor/widget/QxMemo.h"
#include "workspace/SpellDialog.h"
#include "workspace/SpellEngines.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace qx {

class TQxMemo;
class TSpellerDialog2;
class TSpellEngines;

// Captions and titles the main window sets before each check.
struct TSpellDialogTexts
{
    QString Caption = QStringLiteral("Spell Check");
    QString Suggestions = QStringLiteral("Suggestions");
    QString Change = QStringLiteral("Change");
    QString ChangeAll = QStringLiteral("Change All");
    QString Ignore = QStringLiteral("Ignore");
    QString IgnoreAll = QStringLiteral("Ignore All");
    QString Delete = QStringLiteral("Delete");
    QString Close = QStringLiteral("Close");
    QString AddWord = QStringLiteral("Add Word");
    QString Misspelled = QStringLiteral("Misspelled word");
    QString UserDictionary = QStringLiteral("User dictionary");
    QString Message = QStringLiteral("Message");
};

// Walks one document three lines at a time, hands each line's rest to the
// engine and stops at every rejected word, which the dialog then handles.
// The engines run on a thread of their own, so the window keeps painting
// and taking input while the checker program works: a check goes on from
// the event loop, and Busy() says a line is out with the engine.
class TSpellChecker : public QObject
{
    Q_OBJECT
public:
    explicit TSpellChecker(QObject *owner = nullptr);
    ~TSpellChecker() override;

    quint16 Language = 0;
    TSpellerType SpellerType = TSpellerType::sptMSOffice;
    quint16 Options = 15;
    bool ModalDialog = false;
    QString CustomDict;
    QFont Font{QStringLiteral("Arial"), 10};
    QString FinishMessage;
    bool ShowFinishMessage = true;

    QString DictName, DictCharset, DictCmd, DictSurrogate;
    TSpellDialogTexts Texts;

    // Where the engines look: the dictionaries folder and the registry store.
    QString DictionariesFolder;
    QString RegistryFile;
    // Longest wait for the checker program, in milliseconds.
    int ChildTimeout = 10000;
    // Information and error boxes (title, text); tests capture them.
    std::function<void(const QString &title, const QString &text)> ShowMessage;
    std::function<void(const QString &text)> ShowError;
    // The parent of the dialog (the main window).
    QPointer<QWidget> DialogParent;

    void SetLanguage(quint16 value) { Language = value; }
    void SetSpellerType(TSpellerType value) { SpellerType = value; }

    // Starts a check of the whole document.
    void CheckMemo(TQxMemo *memo);
    // Continues after the current word; does nothing while Busy().
    void CheckNext();
    void ChangeWord(const QString &replacement);
    void ChangeWordOnce(const QString &replacement);
    void ChangeWordAlways(const QString &replacement);
    void AddToDictionary();
    void IgnoreAlways();
    // Deletes the current word and the character after it (a repeated word).
    void DeleteWord();
    void Finish();
    // The Close button: the check ends.
    void Cancel();
    QString CapitalizeFirst(const QString &word) const;

    // State of the check, read by the dialog.
    TQxMemo *Memo() const { return FMemo; }
    TSpellerDialog2 *Dialog() const { return FDialog; }
    const QString &Chunk() const { return FChunk; }
    int NextLine = 0;
    int ChunkEnd = 0;
    int WordStart = 0;
    int WordLength = 0;
    bool AtLineStart = false;
    TSpellReturnCode Status = srNoErrors;
    // The engine of the last check works (it was found, started and is not lost).
    bool EngineAvailable = false;
    QString MisspelledWord;
    // What the engine offers for MisspelledWord, and its own replacement.
    QStringList Suggestions;
    QString Replacement;
    bool Cancelled = false;
    // The chunk text shown while the dialog waits; empty when none.
    bool Waiting() const;
    // A line is with the engine: the check goes on when its answer comes.
    bool Busy() const { return FBusy; }

signals:
    // The check ended (finished, closed or abandoned).
    void Finished();

private:
    void LoadChunk();
    void PrepareChunk();
    // The next segment from WordStart + WordLength; false when the chunk ends.
    bool NextSegment(int &start, int &end);
    // Document line and column of a chunk position.
    void ChunkToDocument(int position, int &line, int &column) const;
    void SelectWordInDocument();
    // The word is still where the chunk says it is in the document.
    bool WordStillInDocument() const;
    void ShowDialog();
    // Ends the check without the finish message (document gone, engine lost).
    void Abandon();
    void EnsureDialog();
    // Scans on from the current position: hands the next segment to the
    // engine thread, or finishes.
    void ScanOn();
    struct TVerdict;
    // The engine's answer for the segment start..end of run `run`.
    void TakeVerdict(quint64 run, int start, int end, const TVerdict &verdict);
    // Runs `work` with the current engine on the engine thread, after
    // whatever was handed there before.
    void WithEngine(std::function<void(TAbstractSpeller &engine)> work);

    // The engine thread and the engines living there; they are reached
    // only through queued calls.
    QThread FEngineThread;
    TSpellEngines *FEngines = nullptr;
    bool FBusy = false;
    // Counts checks and abandons: an answer for an earlier run is dropped.
    quint64 FRun = 0;
    QPointer<TQxMemo> FMemo;
    QPointer<TSpellerDialog2> FDialog;
    QString FChunk;
};

} // namespace qx
