#pragma once

// The speller engines behind the spell checker: the ISpell engine, which
// drives an ispell-compatible checker program as a child process. The
// second engine, in process, is TCSAPISpeller (CSAPISpeller.h).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class QProcess;

namespace qx {

class TSpellChecker;

// Status of an engine check, numbered as the Office speller numbers them.
enum TSpellReturnCode : int {
    srNoErrors,
    srUnknownInputWord,
    srReturningChangeAlways,
    srReturningChangeOnce,
    srInvalidHyphenation,
    srErrorCapitalization,
    srWordConsideredAbbreviation,
    srHyphChangesSpelling,
    srNoMoreSuggestions,
    srMoreInfoThanBufferCouldHold,
    srNoSentenceStartCap,
    srRepeatWord,
    srExtraSpaces,
    srMissingSpace,
    srInitialNumeral,
};

enum class TSpellerType { sptMSOffice, sptISpell };

// Option bits the ISpell engine looks at.
inline constexpr quint16 spoIgnoreAllCaps = 2;
inline constexpr quint16 spoIgnoreMixedDigits = 4;

// A failing engine call or engine library.
class ESpellError : public std::runtime_error
{
public:
    explicit ESpellError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// One installed dictionary as the language menu lists it.
struct TSpellListObj
{
    QString Cmd;
    QString Charset;
    QString Surrogate;
    QString Flag;
    quint16 LangNo = 0;
    TSpellerType SpellerType = TSpellerType::sptISpell;
    QString Name; // the menu caption
};

// Fills `list` with the dictionaries of every sub-folder's ispell.ini below
// `folder` (folders in name order, sections in file order); a missing folder
// leaves it as it is. Returns the number of entries.
int ListISpellDictionaries(const QString &folder, QList<TSpellListObj> &list);

// The English name of a Windows language number ("English (United
// Kingdom)" for 2057); empty for one we do not know.
QString LanguageNameOf(quint16 langNo);
// The dictionary tag of a Windows language number ("en_GB" for 2057);
// empty for one we do not know.
QString LanguageTagOf(quint16 langNo);
// The Windows language number of the system locale (1033 when unknown).
quint16 SystemLanguageNumber();

// Text of a dictionary in its own character set, chosen by the set's real
// name (UTF-8 is UTF-8, koi8-r is KOI8-R); unknown names use the system
// ANSI code page.
unsigned CharsetCodePage(const QString &charset);
QByteArray EncodeCharset(unsigned codePage, const QString &text);
QString DecodeCharset(unsigned codePage, const QByteArray &bytes);

// Splits a segment into its words: (start, length) pairs. Blanks, control
// characters and the ASCII punctuation except the apostrophe separate words.
QList<std::pair<int, int>> SplitSpellWords(const QString &text);

// One engine for one language and kind.
class TAbstractSpeller
{
public:
    TAbstractSpeller(quint16 language, quint16 options) : Language(language), Options(options) {}
    virtual ~TAbstractSpeller() = default;
    TAbstractSpeller(const TAbstractSpeller &) = delete;
    TAbstractSpeller &operator=(const TAbstractSpeller &) = delete;

    quint16 Language = 0;
    quint8 Kind = 0; // 0 Office, 1 ISpell
    quint16 Options = 0;
    // Set when the engine cannot work: checks pass everything, queries are empty.
    bool Unavailable = false;
    // Set when a working engine broke during a check (its child died).
    bool Lost = false;
    QString DictName; // ISpell: the dictionary's name

    virtual TSpellReturnCode CheckAtLineStart(const QString &text, int &errorLength, int &errorStart) = 0;
    virtual TSpellReturnCode CheckContinued(const QString &text, int &errorLength, int &errorStart) = 0;
    virtual void ChangeOnce(const QString &word, const QString &replacement) = 0;
    virtual void ChangeAlways(const QString &word, const QString &replacement) = 0;
    virtual void AddWord(const QString &word) = 0;
    virtual void IgnoreAlways(const QString &word) = 0;
    virtual void GetSuggestions(const QString &word, QStringList &list) = 0;
    virtual QString GetReplacement() = 0;
    virtual QString GetMisspelledWord() = 0;
};

// The ISpell engine: one child per dictionary, spoken to line by line.
class TISpeller : public TAbstractSpeller
{
public:
    // `folder` is the dictionaries folder; the dictionary is the first
    // section whose LangNo equals `language`, or for language 0 whose name
    // is `dictName`. `timeoutMs` bounds every wait for the child.
    TISpeller(quint16 language, quint16 options, const QString &folder, const QString &dictName,
              int timeoutMs = 10000);
    ~TISpeller() override;

    TSpellReturnCode CheckAtLineStart(const QString &text, int &errorLength, int &errorStart) override;
    TSpellReturnCode CheckContinued(const QString &text, int &errorLength, int &errorStart) override;
    void ChangeOnce(const QString &, const QString &) override {}
    void ChangeAlways(const QString &word, const QString &replacement) override;
    void AddWord(const QString &word) override;
    void IgnoreAlways(const QString &word) override;
    void GetSuggestions(const QString &word, QStringList &list) override;
    QString GetReplacement() override { return Replacement; }
    QString GetMisspelledWord() override { return Unavailable ? QString() : LastWord; }

    TSpellListObj Dictionary;
    QStringList ChangeAllList; // word, replacement, word, replacement, ...
    QString LastReply;
    QString LastWord;
    QString Replacement;
    // The child's process id while it runs (tests look at its environment).
    qint64 ChildPid() const;

private:
    TSpellReturnCode Check(const QString &text, int &errorLength, int &errorStart);
    bool Start(const QString &folder);
    bool SendLine(const QString &text);
    bool SendBytes(const QByteArray &bytes);
    // A reply that accepts the word, or a word the options let pass.
    bool Accepts(const QString &reply, const QString &word) const;
    // One line of the child's output without its line end; false on time-out or end.
    bool ReadLine(QString &line);
    // The reply to one word: its lines up to the blank terminator.
    bool ReadReply(QString &reply);
    void MarkLost();
    void Stop();

    std::unique_ptr<QProcess> FProcess;
    QByteArray FBuffer;
    unsigned FCodePage = 0;
    int FTimeout = 10000;
};

} // namespace qx
