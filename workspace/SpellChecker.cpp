#include "workspace/SpellChecker.h"

#include "editor/widget/QxMemo.h"
#include "text/QxMemoStrings.h"
#include "workspace/SpellDialog.h"

#include <QMessageBox>

namespace qx {

namespace {

bool IsBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(11);
}

int LineCount(const TQxMemo &memo)
{
    return memo.CurrentLines()->Count();
}

} // namespace

TSpellChecker::TSpellChecker(QObject *owner) : QObject(owner)
{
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
        head += memo->CurrentLines()->Get(line);
    if (head.size() <= 2) {
        FDialog->hide();
        FDialog->deleteLater();
        FDialog = nullptr;
        return;
    }
    if (FMemo)
        disconnect(FMemo, nullptr, this, nullptr);
    FMemo = memo;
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
        FChunk += FMemo->CurrentLines()->Get(line) + QLatin1Char('\n');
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
    FMemo->GotoLineCol(line, column);
    FMemo->SetSelLength(WordLength);
}

bool TSpellChecker::WordStillInDocument() const
{
    if (!FMemo)
        return false;
    int line = 0, column = 0;
    ChunkToDocument(WordStart, line, column);
    if (line >= LineCount(*FMemo))
        return false;
    return FMemo->CurrentLines()->Get(line).mid(column, WordLength) == FChunk.mid(WordStart, WordLength);
}

void TSpellChecker::CheckNext()
{
    if (!FMemo) {
        Abandon();
        return;
    }
    Status = srNoErrors;
    for (;;) {
        int start = 0, end = 0;
        if (!NextSegment(start, end)) {
            if (NextLine >= LineCount(*FMemo)) {
                Finish();
                return;
            }
            MisspelledWord.clear();
            LoadChunk();
            PrepareChunk();
            continue;
        }
        CurrentEngine = GetEngine(Language, SpellerType);
        if (!CurrentEngine) {
            Abandon();
            return;
        }
        int errorLength = 0, errorStart = 0;
        const QString segment = FChunk.mid(start, end - start);
        const TSpellReturnCode result = AtLineStart
                                            ? CurrentEngine->CheckAtLineStart(segment, errorLength, errorStart)
                                            : CurrentEngine->CheckContinued(segment, errorLength, errorStart);
        if (CurrentEngine->Lost) {
            // Said once: the engine stays unavailable and passes silently from now on.
            CurrentEngine->Lost = false;
            Abandon();
            ShowMessage(Texts.Message,
                        QStringLiteral("The spell checker program stopped working. Spell checking with "
                                       "this dictionary is not available until the program is restarted."));
            return;
        }
        Status = result;
        if (result != srNoErrors) {
            WordStart = start + errorStart;
            WordLength = errorLength - (result == srExtraSpaces ? 1 : 0);
            SelectWordInDocument();
            MisspelledWord = CurrentEngine->GetMisspelledWord();
        } else {
            WordStart = end;
            WordLength = 0;
        }
        if (result == srReturningChangeAlways)
            ChangeWord(CurrentEngine->GetReplacement());
        if (Status == srNoErrors || Status == srReturningChangeAlways)
            continue;
        EnsureDialog();
        FDialog->SetupForStatus();
        if (!FDialog->isVisible() && !Cancelled)
            ShowDialog();
        return;
    }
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
    // The document may have been edited while the dialog waited: it is
    // changed only where the word still stands.
    if (WordStillInDocument()) {
        SelectWordInDocument();
        FMemo->SetSelText(replacement);
    }
    FChunk.replace(WordStart, WordLength, replacement);
    ChunkEnd += int(replacement.size()) - WordLength;
    WordLength = Status == srExtraSpaces ? 0 : int(replacement.size());
}

void TSpellChecker::ChangeWordOnce(const QString &replacement)
{
    if (CurrentEngine)
        CurrentEngine->ChangeOnce(MisspelledWord, replacement);
    ChangeWord(replacement);
}

void TSpellChecker::ChangeWordAlways(const QString &replacement)
{
    if (CurrentEngine)
        CurrentEngine->ChangeAlways(MisspelledWord, replacement);
    ChangeWord(replacement);
}

void TSpellChecker::AddToDictionary()
{
    if (CurrentEngine)
        CurrentEngine->AddWord(MisspelledWord);
    WordLength = 0;
}

void TSpellChecker::IgnoreAlways()
{
    if (CurrentEngine)
        CurrentEngine->IgnoreAlways(MisspelledWord);
}

void TSpellChecker::DeleteWord()
{
    const int length = std::min(WordLength + 1, ChunkEnd - WordStart);
    if (WordStillInDocument()) {
        int line = 0, column = 0;
        ChunkToDocument(WordStart, line, column);
        FMemo->GotoLineCol(line, column);
        FMemo->SetSelLength(length);
        FMemo->SetSelText(QString());
    }
    FChunk.remove(WordStart, length);
    ChunkEnd -= length;
    WordLength = 0;
}

void TSpellChecker::Finish()
{
    const bool message = ShowFinishMessage && !FinishMessage.isEmpty() && CurrentEngine
                         && !CurrentEngine->Unavailable;
    Abandon();
    if (message)
        ShowMessage(Texts.Message, FinishMessage);
}

void TSpellChecker::Abandon()
{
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

void TSpellChecker::GetSuggestions(const QString &word, QStringList &list, quint16 language)
{
    list.clear();
    if (TAbstractSpeller *engine = GetEngine(language, SpellerType))
        engine->GetSuggestions(word, list);
}

QString TSpellChecker::CapitalizeFirst(const QString &word) const
{
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

TAbstractSpeller *TSpellChecker::GetEngine(quint16 language, TSpellerType kind)
{
    const quint8 kindNumber = kind == TSpellerType::sptISpell ? 1 : 0;
    for (const auto &engine : Engines)
        if (engine->Language == language && engine->Kind == kindNumber
            && (kindNumber == 0 || language != 0 || engine->DictName == DictName))
            return engine.get();
    try {
        std::unique_ptr<TAbstractSpeller> engine;
        if (kind == TSpellerType::sptISpell)
            engine = std::make_unique<TISpeller>(language, Options, DictionariesFolder, DictName, ChildTimeout);
        else
            engine = std::make_unique<TCSAPISpeller>(language, Options, RegistryFile, CustomDict);
        Engines.push_back(std::move(engine));
        return Engines.back().get();
    } catch (const ESpellError &error) {
        ShowError(error.Message());
        return nullptr;
    }
}

} // namespace qx
