#include "workspace/SpellChecker.h"

#include "editor/widget/QxMemo.h"
#include "editor/core/QxRowMap.h"
#include "workspace/CSAPISpeller.h"
#include "workspace/SpellDialog.h"

#include <QMessageBox>

namespace qx {

// What the engine thread needs to find or start the engine of a check.
struct TEngineRequest
{
    quint16 Language = 0;
    TSpellerType Kind = TSpellerType::sptMSOffice;
    QString DictName;
    quint16 Options = 0;
    QString DictionariesFolder;
    QString RegistryFile;
    QString CustomDict;
    int ChildTimeout = 10000;
};

// The engines of one checker. Lives on the checker's engine thread: the
// engines start their programs and wait for them there.
class TSpellEngines : public QObject
{
public:
    // The engine of the request, started when new; nullptr with `error`
    // set when it cannot be loaded.
    TAbstractSpeller *Get(const TEngineRequest &request, QString &error);
    // The engine of the last check.
    TAbstractSpeller *Current = nullptr;

private:
    std::vector<std::unique_ptr<TAbstractSpeller>> FEngines;
};

TAbstractSpeller *TSpellEngines::Get(const TEngineRequest &r, QString &error)
{
    const quint8 kindNumber = r.Kind == TSpellerType::sptISpell ? 1 : 0;
    for (const auto &engine : FEngines)
        if (engine->Language == r.Language && engine->Kind == kindNumber
            && (kindNumber == 0 || r.Language != 0 || engine->DictName == r.DictName))
            return engine.get();
    try {
        std::unique_ptr<TAbstractSpeller> engine;
        if (r.Kind == TSpellerType::sptISpell)
            engine = std::make_unique<TISpeller>(r.Language, r.Options, r.DictionariesFolder, r.DictName,
                                                 r.ChildTimeout);
        else
            engine = std::make_unique<TCSAPISpeller>(r.Language, r.Options, r.RegistryFile, r.CustomDict);
        FEngines.push_back(std::move(engine));
        return FEngines.back().get();
    } catch (const ESpellError &failure) {
        error = failure.Message();
        return nullptr;
    }
}

// The engine's answer for one segment, taken on the engine thread.
struct TSpellChecker::TVerdict
{
    bool Loaded = false;
    QString Error;  // why the engine could not be loaded
    TSpellReturnCode Result = srNoErrors;
    int ErrorLength = 0;
    int ErrorStart = 0;
    bool Lost = false;
    bool Unavailable = false;
    QString Misspelled;
    QString Replacement;
    QStringList Suggestions;
};

namespace {

bool IsBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(11);
}

// The checker reads the document's lines, so that soft wrap never cuts a
// word in two; it selects in the rows the view shows them in.
int LineCount(const TQxMemo &memo)
{
    return memo.Core().EditView().Rows().LineCount();
}

TQxPos RowOf(const TQxMemo &memo, int line, int column)
{
    return memo.Core().EditView().Rows().RowPos({line, column});
}

} // namespace

TSpellChecker::TSpellChecker(QObject *owner) : QObject(owner)
{
    FEngineThread.setObjectName(QStringLiteral("spell engines"));
    FEngines = new TSpellEngines;
    FEngines->moveToThread(&FEngineThread);
    // The engines stop their programs on their own thread as it ends.
    connect(&FEngineThread, &QThread::finished, FEngines, &QObject::deleteLater);
    FEngineThread.start();
    Language = SystemLanguageNumber();
    ShowMessage = [this](const QString &title, const QString &text) {
        QMessageBox::information(DialogParent, title, text);
    };
    ShowError = [this](const QString &text) { QMessageBox::critical(DialogParent, QString(), text); };
}

TSpellChecker::~TSpellChecker()
{
    if (FDialog)
        delete FDialog.data();
    FEngineThread.quit();
    FEngineThread.wait();
}

bool TSpellChecker::Waiting() const
{
    return FDialog && FDialog->isVisible() && FMemo;
}

void TSpellChecker::EnsureDialog()
{
    if (!FDialog)
        FDialog = new TSpellerDialog2(*this, DialogParent);
}

void TSpellChecker::CheckMemo(TQxMemo *memo)
{
    if (!memo)
        return;
    EnsureDialog();
    // A document of two characters or fewer is not checked.
    QString head;
    for (int line = 0; line < LineCount(*memo) && head.size() <= 2; ++line)
        head += memo->Core().EditView().Rows().LineText(line);
    if (head.size() <= 2) {
        FDialog->hide();
        FDialog->deleteLater();
        FDialog = nullptr;
        return;
    }
    if (FMemo)
        disconnect(FMemo, nullptr, this, nullptr);
    FMemo = memo;
    // An answer still out for an earlier check is not this one's.
    ++FRun;
    FBusy = false;
    // A document closed while the dialog waits ends the check at once. The
    // signal comes from inside the widget's destructor, when the object is no
    // editor any more: the pointer is dropped without being read.
    connect(memo, &QObject::destroyed, this, [this] {
        FMemo.clear();
        Abandon();
    });
    NextLine = 0;
    MisspelledWord.clear();
    LoadChunk();
    PrepareChunk();
    CheckNext();
}

void TSpellChecker::LoadChunk()
{
    FChunk.clear();
    const int count = LineCount(*FMemo);
    for (int line = NextLine; line < NextLine + 3 && line < count; ++line)
        FChunk += FMemo->Core().EditView().Rows().LineText(line) + QLatin1Char('\n');
    NextLine += 3;
    // The dialog takes the chunk when it is set up for a word: rendering
    // every chunk the scan passes through would cost more than checking it.
}

void TSpellChecker::PrepareChunk()
{
    Cancelled = false;
    ChunkEnd = int(FChunk.size());
    WordStart = 0;
    WordLength = 0;
}

bool TSpellChecker::NextSegment(int &start, int &end)
{
    int p = WordStart + WordLength;
    while (p < ChunkEnd && IsBreak(FChunk.at(p)))
        ++p;
    if (p >= ChunkEnd)
        return false;
    start = p;
    end = p;
    while (end < ChunkEnd && FChunk.at(end) != QLatin1Char('\n') && FChunk.at(end) != QLatin1Char('\r'))
        ++end;
    AtLineStart = start == 0 || IsBreak(FChunk.at(start - 1));
    return true;
}

void TSpellChecker::ChunkToDocument(int position, int &line, int &column) const
{
    const QStringView before = QStringView(FChunk).left(position);
    line = NextLine - 3 + int(before.count(QLatin1Char('\n')));
    column = position - int(before.lastIndexOf(QLatin1Char('\n')) + 1);
}

void TSpellChecker::SelectWordInDocument()
{
    if (!FMemo)
        return;
    int line = 0, column = 0;
    ChunkToDocument(WordStart, line, column);
    FMemo->Core().EditView().GotoLineCol(RowOf(*FMemo, line, column));
    FMemo->Core().EditView().SetSelLength(WordLength);
}

bool TSpellChecker::WordStillInDocument() const
{
    if (!FMemo)
        return false;
    int line = 0, column = 0;
    ChunkToDocument(WordStart, line, column);
    if (line >= LineCount(*FMemo))
        return false;
    return FMemo->Core().EditView().Rows().LineText(line).mid(column, WordLength) ==
           FChunk.mid(WordStart, WordLength);
}

void TSpellChecker::CheckNext()
{
    if (FBusy)
        return;
    if (!FMemo) {
        Abandon();
        return;
    }
    Status = srNoErrors;
    ScanOn();
}

void TSpellChecker::ScanOn()
{
    int start = 0, end = 0;
    while (!NextSegment(start, end)) {
        if (NextLine >= LineCount(*FMemo)) {
            Finish();
            return;
        }
        MisspelledWord.clear();
        LoadChunk();
        PrepareChunk();
    }
    const TEngineRequest request{Language,           SpellerType,  DictName,   Options,
                                 DictionariesFolder, RegistryFile, CustomDict, ChildTimeout};
    const QString segment = FChunk.mid(start, end - start);
    const bool atLineStart = AtLineStart;
    const quint64 run = FRun;
    FBusy = true;
    TSpellEngines *engines = FEngines;
    QMetaObject::invokeMethod(engines, [this, engines, request, segment, atLineStart, run, start, end] {
        TVerdict verdict;
        TAbstractSpeller *engine = engines->Get(request, verdict.Error);
        engines->Current = engine;
        if (engine) {
            verdict.Loaded = true;
            verdict.Result = atLineStart
                                 ? engine->CheckAtLineStart(segment, verdict.ErrorLength, verdict.ErrorStart)
                                 : engine->CheckContinued(segment, verdict.ErrorLength, verdict.ErrorStart);
            // Said once: the engine stays unavailable and passes silently from now on.
            verdict.Lost = engine->Lost;
            engine->Lost = false;
            verdict.Unavailable = engine->Unavailable;
            if (verdict.Result != srNoErrors) {
                verdict.Misspelled = engine->GetMisspelledWord();
                verdict.Replacement = engine->GetReplacement();
                if (verdict.Result == srUnknownInputWord || verdict.Result == srInvalidHyphenation
                    || verdict.Result == srReturningChangeOnce)
                    engine->GetSuggestions(verdict.Misspelled, verdict.Suggestions);
            }
        }
        QMetaObject::invokeMethod(
            this, [this, run, start, end, verdict] { TakeVerdict(run, start, end, verdict); },
            Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void TSpellChecker::TakeVerdict(quint64 run, int start, int end, const TVerdict &verdict)
{
    if (run != FRun)
        return;
    FBusy = false;
    if (!FMemo) {
        Abandon();
        return;
    }
    if (!verdict.Loaded) {
        EngineAvailable = false;
        if (!verdict.Error.isEmpty())
            ShowError(verdict.Error);
        Abandon();
        return;
    }
    EngineAvailable = !verdict.Unavailable;
    if (verdict.Lost) {
        Abandon();
        ShowMessage(Texts.Message,
                    QStringLiteral("The spell checker program stopped working. Spell checking with "
                                   "this dictionary is not available until the program is restarted."));
        return;
    }
    Status = verdict.Result;
    if (Status != srNoErrors) {
        WordStart = start + verdict.ErrorStart;
        WordLength = verdict.ErrorLength - (Status == srExtraSpaces ? 1 : 0);
        SelectWordInDocument();
        MisspelledWord = verdict.Misspelled;
        Suggestions = verdict.Suggestions;
        Replacement = verdict.Replacement;
    } else {
        WordStart = end;
        WordLength = 0;
    }
    if (Status == srReturningChangeAlways)
        ChangeWord(verdict.Replacement);
    if (Status == srNoErrors || Status == srReturningChangeAlways) {
        ScanOn();
        return;
    }
    EnsureDialog();
    FDialog->SetupForStatus();
    if (!FDialog->isVisible() && !Cancelled)
        ShowDialog();
}

void TSpellChecker::WithEngine(std::function<void(TAbstractSpeller &engine)> work)
{
    TSpellEngines *engines = FEngines;
    QMetaObject::invokeMethod(engines, [engines, work = std::move(work)] {
        if (engines->Current)
            work(*engines->Current);
    }, Qt::QueuedConnection);
}

void TSpellChecker::ShowDialog()
{
    if (ModalDialog)
        FDialog->exec();
    else
        FDialog->show();
}

void TSpellChecker::ChangeWord(const QString &replacement)
{
    if (FBusy)
        return;
    // The document may have been edited while the dialog waited: it is
    // changed only where the word still stands.
    if (WordStillInDocument()) {
        SelectWordInDocument();
        TQxEditOps::SetSelText(FMemo->Core(), replacement);
    }
    FChunk.replace(WordStart, WordLength, replacement);
    ChunkEnd += int(replacement.size()) - WordLength;
    WordLength = Status == srExtraSpaces ? 0 : int(replacement.size());
}

// The dialog's answers count only while the check waits at a word: a
// click that comes while a line is with the engine is ignored.

void TSpellChecker::ChangeWordOnce(const QString &replacement)
{
    if (FBusy)
        return;
    WithEngine([word = MisspelledWord, replacement](TAbstractSpeller &engine) {
        engine.ChangeOnce(word, replacement);
    });
    ChangeWord(replacement);
}

void TSpellChecker::ChangeWordAlways(const QString &replacement)
{
    if (FBusy)
        return;
    WithEngine([word = MisspelledWord, replacement](TAbstractSpeller &engine) {
        engine.ChangeAlways(word, replacement);
    });
    ChangeWord(replacement);
}

void TSpellChecker::AddToDictionary()
{
    if (FBusy)
        return;
    WithEngine([word = MisspelledWord](TAbstractSpeller &engine) { engine.AddWord(word); });
    WordLength = 0;
}

void TSpellChecker::IgnoreAlways()
{
    if (FBusy)
        return;
    WithEngine([word = MisspelledWord](TAbstractSpeller &engine) { engine.IgnoreAlways(word); });
}

void TSpellChecker::DeleteWord()
{
    if (FBusy)
        return;
    const int length = std::min(WordLength + 1, ChunkEnd - WordStart);
    if (WordStillInDocument()) {
        int line = 0, column = 0;
        ChunkToDocument(WordStart, line, column);
        FMemo->Core().EditView().GotoLineCol(RowOf(*FMemo, line, column));
        FMemo->Core().EditView().SetSelLength(length);
        TQxEditOps::SetSelText(FMemo->Core(), QString());
    }
    FChunk.remove(WordStart, length);
    ChunkEnd -= length;
    WordLength = 0;
}

void TSpellChecker::Finish()
{
    const bool message = ShowFinishMessage && !FinishMessage.isEmpty() && EngineAvailable;
    Abandon();
    if (message)
        ShowMessage(Texts.Message, FinishMessage);
}

void TSpellChecker::Abandon()
{
    ++FRun;
    FBusy = false;
    if (FDialog) {
        FDialog->hide();
        FDialog->deleteLater();
        FDialog = nullptr;
    }
    if (FMemo)
        disconnect(FMemo, nullptr, this, nullptr);
    FMemo = nullptr;
    FChunk.clear();
    emit Finished();
}

void TSpellChecker::Cancel()
{
    Cancelled = true;
    Finish();
}

QString TSpellChecker::CapitalizeFirst(const QString &word) const
{
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

} // namespace qx
