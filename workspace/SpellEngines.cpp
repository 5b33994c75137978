/*
 * Finds ispell-style dictionaries in a folder and checks text by talking to the checker program
 * over its standard input and output. ListISpellDictionaries reads the ispell.ini files, the
 * TISpeller constructor picks one entry and Start launches its command. Check then splits the text
 * into words, sends one per line and reads one reply per word, so requests and replies must stay
 * in step; LastReply keeps the rejected word's answer for GetSuggestions. When the program fails,
 * MarkLost stops it, and later calls return without doing anything.
 */
#include "workspace/SpellEngines.h"

#include "platform/CodePages.h"
#include "platform/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

namespace qx {

namespace {

// A reply line longer than this is no reply: the child is taken as broken.
constexpr qsizetype MaxReplyBytes = 1 << 20;

// One row of the table below, which is searched from the top, so the first match wins. "es-ES"
// stands there twice: 1034 and 3082 both give that tag, but looking the tag up gives 1034.
struct TLanguageName
{
    quint16 Number;
    const char *Bcp47;
};

// Windows language numbers of the languages dictionaries usually come in.
const TLanguageName LanguageNames[] = {
    {1025, "ar-SA"}, {1026, "bg-BG"}, {1027, "ca-ES"}, {1029, "cs-CZ"}, {1030, "da-DK"},
    {1031, "de-DE"}, {1032, "el-GR"}, {1033, "en-US"}, {1034, "es-ES"}, {1035, "fi-FI"},
    {1036, "fr-FR"}, {1037, "he-IL"}, {1038, "hu-HU"}, {1039, "is-IS"}, {1040, "it-IT"},
    {1043, "nl-NL"}, {1044, "nb-NO"}, {1045, "pl-PL"}, {1046, "pt-BR"}, {1048, "ro-RO"},
    {1049, "ru-RU"}, {1050, "hr-HR"}, {1051, "sk-SK"}, {1053, "sv-SE"}, {1055, "tr-TR"},
    {1058, "uk-UA"}, {1060, "sl-SI"}, {1061, "et-EE"}, {1062, "lv-LV"}, {1063, "lt-LT"},
    {2055, "de-CH"}, {2057, "en-GB"}, {2060, "fr-BE"}, {2067, "nl-BE"}, {2070, "pt-PT"},
    {3079, "de-AT"}, {3081, "en-AU"}, {3082, "es-ES"}, {3084, "fr-CA"}, {4105, "en-CA"},
    {5129, "en-NZ"}, {7177, "en-ZA"},
};

// Replaces each occurrence of the macro, in upper or lower case, with the folder stripped of
// trailing slashes. With "/opt/dict/", "%vodidi%ispell/en/run -a" becomes "/opt/dict/en/run -a".
// The search resumes after the inserted path, so a folder name that contains the macro cannot
// cause an endless loop.
QString ExpandCmd(QString cmd, const QString &folder)
{
    const QString macro = QStringLiteral("%VodIdi%ispell");
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (qsizetype at = cmd.indexOf(macro, 0, Qt::CaseInsensitive); at >= 0;
         at = cmd.indexOf(macro, at + path.size(), Qt::CaseInsensitive))
        cmd.replace(at, macro.size(), path);
    return cmd;
}

// Sorted by name, which keeps the dictionary order stable; that matters because TISpeller takes
// the first entry that matches.
QStringList SubFolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Gives, for example, "German (Germany)" for 1031, and an empty string for a number outside the
// table; ListISpellDictionaries then uses the section name.
QString LanguageNameOf(quint16 langNo)
{
    for (const TLanguageName &entry : LanguageNames)
        if (entry.Number == langNo) {
            const QLocale locale(QString::fromLatin1(entry.Bcp47));
            return QLocale::languageToString(locale.language()) + QStringLiteral(" (")
                   + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
        }
    return {};
}

// The table's tag with an underscore: 1031 gives "de_DE". Unknown numbers give an empty string.
QString LanguageTagOf(quint16 langNo)
{
    for (const TLanguageName &entry : LanguageNames)
        if (entry.Number == langNo)
            return QString::fromLatin1(entry.Bcp47).replace(QLatin1Char('-'), QLatin1Char('_'));
    return {};
}

// Compares the whole tag without regard to case; when no row matches, the answer is 1033, the
// table's en-US.
quint16 SystemLanguageNumber()
{
    const QString name = QLocale::system().bcp47Name();
    for (const TLanguageName &entry : LanguageNames)
        if (name.compare(QString::fromLatin1(entry.Bcp47), Qt::CaseInsensitive) == 0)
            return entry.Number;
    return 1033;
}

// Appends one entry per ini section and returns the size of the whole list, including entries the
// caller had in it before. A missing folder adds nothing.
int ListISpellDictionaries(const QString &given, QList<TSpellListObj> &list)
{
    // The macro becomes an absolute path: the child runs in the folder itself.
    const QString folder = QFileInfo(given).absoluteFilePath();
    if (!QFileInfo(folder).isDir())
        return int(list.size());
    for (const QString &sub : SubFolders(folder)) {
        const QString iniPath = folder + QLatin1Char('/') + sub + QStringLiteral("/ispell.ini");
        if (!QFileInfo(iniPath).isFile())
            continue;
        const platform::TMemIniFile ini(iniPath);
        for (const QString &section : ini.ReadSections()) {
            TSpellListObj entry;
            const QString number = ini.ReadString(section, QStringLiteral("LangNo"), QStringLiteral("0"));
            bool ok = false;
            const uint value = number.trimmed().toUInt(&ok);
            // Text that is no number, or one too large for 16 bits such as 70000, becomes 0. Such
            // an entry is named after its section and can be chosen by name only.
            entry.LangNo = ok && value <= 0xFFFF ? quint16(value) : 0;
            entry.Cmd = ExpandCmd(ini.ReadString(section, QStringLiteral("Cmd"), QString()), folder);
            entry.Charset = ini.ReadString(section, QStringLiteral("Charset"), QString());
            entry.Surrogate = ini.ReadString(section, QStringLiteral("Surrogate"), QString());
            if (entry.Surrogate.isEmpty())
                entry.Surrogate = QStringLiteral("-");
            entry.Flag = ini.ReadString(section, QStringLiteral("Flag"), sub);
            entry.SpellerType = TSpellerType::sptISpell;
            const QString sectionName = section.isEmpty() ? sub : section;
            entry.Name = entry.LangNo != 0 ? LanguageNameOf(entry.LangNo) : sectionName;
            if (entry.Name.isEmpty())
                entry.Name = sectionName;
            list.append(entry);
        }
    }
    return int(list.size());
}

unsigned CharsetCodePage(const QString &charset)
{
    static const std::pair<const char *, unsigned> pages[] = {
        {"utf-8", platform::CP_UTF8}, {"koi8-r", 20866},       {"iso-ir-111", 20866},
        {"macroman", 10000},          {"iso-8859-1", 28591},   {"iso-8859-2", 28592},
        {"iso-8859-3", 28593},        {"iso-8859-4", 28594},   {"iso-8859-5", 28595},
        {"iso-8859-6", 28596},        {"iso-8859-7", 28597},   {"iso-8859-8", 28598},
        {"iso-8859-9", 28599},        {"iso-8859-10", 28600},  {"iso-8859-13", 28603},
    };
    // The name is lowercased before the comparison, so entries in the table must be lowercase. A
    // charset that is unknown, or whose code page is not available, falls back to the system's
    // ANSI code page.
    const QString name = charset.trimmed().toLower();
    for (const auto &[set, page] : pages)
        if (name == QLatin1String(set) && platform::TCodePage::IsAvailable(page))
            return page;
    return platform::SystemAnsiCodePage();
}

QByteArray EncodeCharset(unsigned codePage, const QString &text)
{
    if (codePage == platform::CP_UTF8)
        return text.toUtf8();
    QByteArray out;
    // If the code page cannot encode the text, Latin-1 is used instead, and characters outside
    // Latin-1 are lost.
    if (!platform::EncodeCodePage(codePage, text, out))
        return text.toLatin1();
    return out;
}

QString DecodeCharset(unsigned codePage, const QByteArray &bytes)
{
    if (codePage == platform::CP_UTF8)
        return QString::fromUtf8(bytes);
    QString out;
    // The fallback always yields a string, because Latin-1 maps each byte to a character.
    if (!platform::DecodeCodePage(codePage, bytes, out))
        return QString::fromLatin1(bytes);
    return out;
}

// Returns start and length pairs. ASCII control characters, spaces and punctuation separate words,
// except the apostrophe; digits and everything above 127 belong to a word. "It's a-b" gives (0,
// 4), (5, 1) and (7, 1).
QList<std::pair<int, int>> SplitSpellWords(const QString &text)
{
    auto isDelimiter = [](QChar c) {
        const char16_t u = c.unicode();
        if (u == u'\'')
            return false;
        return u <= 32 || u == 127 || (u >= 33 && u <= 47) || (u >= 58 && u <= 64)
               || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
    };
    QList<std::pair<int, int>> words;
    int start = -1;
    // Runs one step past the last character, so a word that reaches the end of the text is closed
    // as well.
    for (int i = 0; i <= int(text.size()); ++i) {
        const bool delimiter = i == int(text.size()) || isDelimiter(text.at(i));
        if (!delimiter && start < 0)
            start = i;
        else if (delimiter && start >= 0) {
            words.append({start, i - start});
            start = -1;
        }
    }
    return words;
}

// ---------------------------------------------------------------- TISpeller

TISpeller::TISpeller(quint16 language, quint16 options, const QString &given, const QString &dictName,
                     int timeoutMs)
    : TAbstractSpeller(language, options), FTimeout(timeoutMs)
{
    const QString folder = QFileInfo(given).absoluteFilePath();
    Kind = 1;
    DictName = dictName;
    if (!QFileInfo(folder).isDir()) {
        Unavailable = true;
        return;
    }
    QList<TSpellListObj> dictionaries;
    ListISpellDictionaries(folder, dictionaries);
    bool found = false;
    // A language number other than 0 decides alone and dictName is ignored; only with 0 is the
    // name compared.
    for (const TSpellListObj &entry : std::as_const(dictionaries))
        if (language != 0 ? entry.LangNo == language : entry.Name == dictName) {
            Dictionary = entry;
            found = true;
            break;
        }
    // Failure is reported through Unavailable, not by an exception. Lost stays untouched here, as
    // it marks an engine that failed after it had started.
    if (!found || !Start(folder))
        Unavailable = true;
}

TISpeller::~TISpeller()
{
    Stop();
}

bool TISpeller::Start(const QString &folder)
{
    QStringList argv = QProcess::splitCommand(Dictionary.Cmd);
    if (argv.isEmpty())
        return false;
    // Must be set before the first ReadLine or SendLine, since both convert text with it.
    FCodePage = CharsetCodePage(Dictionary.Charset);
    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(argv.takeFirst());
    FProcess->setArguments(argv);
    FProcess->setWorkingDirectory(folder);
    // HOME points the checker at its personal dictionary in the folder; it
    // is set for the child only, our own environment stays as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    FProcess->setProcessEnvironment(environment);
    // Nothing here reads the error output, so it is discarded instead of piling up in QProcess.
    FProcess->setStandardErrorFile(QProcess::nullDevice());
    FProcess->start(QIODevice::ReadWrite);
    QString banner;
    // An ispell in pipe mode greets with one version line. It has to be read here, or it would be
    // taken as part of the first word's reply.
    if (!FProcess->waitForStarted(FTimeout) || !ReadLine(banner)) {
        Stop();
        return false;
    }
    // Terse mode: a correct word is answered by the blank line alone.
    if (!SendLine(QStringLiteral("!"))) {
        Stop();
        return false;
    }
    return true;
}

// Closing the input lets the child see the end of its work and exit by itself; it is killed only
// after two seconds. A call can therefore block for about four seconds at worst. Calling it again
// does nothing, so the destructor may follow MarkLost.
void TISpeller::Stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->closeWriteChannel();
        if (!FProcess->waitForFinished(2000)) {
            FProcess->kill();
            FProcess->waitForFinished(2000);
        }
    }
    FProcess.reset();
}

qint64 TISpeller::ChildPid() const
{
    return FProcess ? FProcess->processId() : 0;
}

bool TISpeller::SendLine(const QString &text)
{
    return SendBytes(EncodeCharset(FCodePage, text) + '\n');
}

bool TISpeller::SendBytes(const QByteArray &bytes)
{
    if (!FProcess || FProcess->state() != QProcess::Running)
        return false;
    if (FProcess->write(bytes) != bytes.size())
        return false;
    // write() only queues the bytes, so this waits until they are handed over. FTimeout limits
    // each wait, not the whole transfer.
    while (FProcess->bytesToWrite() > 0)
        if (!FProcess->waitForBytesWritten(FTimeout))
            return false;
    return true;
}

// Takes one line out of FBuffer and leaves the rest for the next call, as a single read may bring
// several replies. One deadline covers the whole line, however many pieces it arrives in.
bool TISpeller::ReadLine(QString &line)
{
    const QDeadlineTimer deadline(FTimeout);
    for (;;) {
        const qsizetype end = FBuffer.indexOf('\n');
        if (end >= 0) {
            QByteArray bytes = FBuffer.left(end);
            FBuffer.remove(0, end + 1);
            // Strips the carriage return of Windows line ends; with it, the blank line would not
            // look empty and ReadReply would miss the end of the reply.
            while (bytes.endsWith('\r'))
                bytes.chop(1);
            line = DecodeCharset(FCodePage, bytes);
            return true;
        }
        if (FBuffer.size() > MaxReplyBytes || !FProcess)
            return false;
        if (FProcess->bytesAvailable() == 0) {
            const bool running = FProcess->state() == QProcess::Running;
            // A child that has exited or a wait that failed is not yet the end: output that did
            // arrive is still read, and only with nothing left does the call fail.
            if (!running || deadline.hasExpired() || !FProcess->waitForReadyRead(int(deadline.remainingTime())))
                if (FProcess->bytesAvailable() == 0)
                    return false;
        }
        FBuffer += FProcess->readAllStandardOutput();
    }
}

bool TISpeller::ReadReply(QString &reply)
{
    // A reply is its result lines and a blank line; however the child's
    // writes split it, the blank line ends it.
    reply.clear();
    QString line;
    bool first = true;
    for (;;) {
        if (!ReadLine(line))
            return false;
        if (line.isEmpty())
            return true;
        // Only the first result line is kept, which is enough because each request holds a single
        // word. The others are read and dropped to reach the blank line.
        if (first)
            reply = line;
        first = false;
    }
}

// The order of replies can't be restored after a failure, so the engine is given up for good:
// nothing in this class clears Unavailable again.
void TISpeller::MarkLost()
{
    Unavailable = true;
    Lost = true;
    Stop();
}

// This engine judges words one by one, so the place in the line makes no difference and both entry
// points share Check.
TSpellReturnCode TISpeller::CheckAtLineStart(const QString &text, int &errorLength, int &errorStart)
{
    return Check(text, errorLength, errorStart);
}

TSpellReturnCode TISpeller::CheckContinued(const QString &text, int &errorLength, int &errorStart)
{
    return Check(text, errorLength, errorStart);
}

// Reports the first rejected word as an offset and length within text. An unavailable or failing
// engine also returns srNoErrors with both at 0, so the caller has to look at Unavailable or Lost
// to tell the two apart.
TSpellReturnCode TISpeller::Check(const QString &text, int &errorLength, int &errorStart)
{
    errorLength = errorStart = 0;
    if (Unavailable)
        return srNoErrors;
    const QList<std::pair<int, int>> words = SplitSpellWords(text);
    // The words go out in batches and their replies are read back in order:
    // one blank-terminated reply per word keeps the two in step, and the
    // child works while we read instead of waiting for each word.
    constexpr int Batch = 256;
    for (qsizetype first = 0; first < words.size(); first += Batch) {
        const qsizetype last = std::min<qsizetype>(first + Batch, words.size());
        QByteArray lines;
        for (qsizetype i = first; i < last; ++i) {
            // The leading ^ makes ispell take the rest of the line as text to check, never as one
            // of its commands.
            lines += EncodeCharset(FCodePage, QLatin1Char('^') + text.mid(words[i].first, words[i].second));
            lines += '\n';
        }
        if (!SendBytes(lines)) {
            MarkLost();
            return srNoErrors;
        }
        qsizetype rejected = -1;
        QString rejectedReply;
        // Reading goes on after the first rejection. With 300 words the first batch holds 256; if
        // the third is rejected, the remaining 253 replies are still taken out, or the next check
        // would read them as its own.
        for (qsizetype i = first; i < last; ++i) {
            QString reply;
            if (!ReadReply(reply)) {
                MarkLost();
                return srNoErrors;
            }
            if (rejected < 0 && !Accepts(reply, text.mid(words[i].first, words[i].second))) {
                rejected = i;
                rejectedReply = reply;
            }
        }
        if (rejected < 0)
            continue;
        const auto [start, length] = words[rejected];
        const QString word = text.mid(start, length);
        LastReply = rejectedReply;
        LastWord = word;
        errorStart = start;
        errorLength = length;
        // The list is flat, a word followed by its replacement, hence the step of two. The
        // comparison is case-sensitive and the earliest pair wins. It is consulted only for words
        // the program rejected.
        for (qsizetype i = 0; i + 1 < ChangeAllList.size(); i += 2)
            if (ChangeAllList.at(i) == word) {
                Replacement = ChangeAllList.at(i + 1);
                return srReturningChangeAlways;
            }
        return srUnknownInputWord;
    }
    return srNoErrors;
}

// An empty reply is terse mode's sign for a correct word; *, + and - are ispell's marks for words
// it found. Other replies are rejections unless an option excuses the word. The capitals test
// compares with toUpper(), so "2024" passes as well as "NATO"; the digit test lets "mp3" through.
bool TISpeller::Accepts(const QString &reply, const QString &word) const
{
    if (reply.isEmpty() || reply.startsWith(QLatin1Char('*')) || reply.startsWith(QLatin1Char('+'))
        || reply.startsWith(QLatin1Char('-')))
        return true;
    if ((Options & spoIgnoreAllCaps) && word == word.toUpper())
        return true;
    return (Options & spoIgnoreMixedDigits)
           && std::any_of(word.begin(), word.end(),
                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void TISpeller::ChangeAlways(const QString &word, const QString &replacement)
{
    if (Unavailable)
        return;
    ChangeAllList << word << replacement;
}

// ispell sends no answer to the * command, so nothing is read back; waiting for a reply would end
// in a timeout. The same holds for @ in IgnoreAlways and ! in Start.
void TISpeller::AddWord(const QString &word)
{
    if (!Unavailable && !SendLine(QLatin1Char('*') + word))
        MarkLost();
}

void TISpeller::IgnoreAlways(const QString &word)
{
    if (!Unavailable && !SendLine(QLatin1Char('@') + word))
        MarkLost();
}

// Works from LastReply, not from the word passed in, so it must follow the Check that rejected the
// word. "& wrod 2 0: word, rod" gives "word" and "rod"; a reply that starts with neither & nor ?
// leaves the list empty.
void TISpeller::GetSuggestions(const QString &, QStringList &list)
{
    list.clear();
    if (Unavailable)
        return;
    if (!(LastReply.startsWith(QLatin1Char('&')) || LastReply.startsWith(QLatin1Char('?'))))
        return;
    const qsizetype colon = LastReply.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    for (QString item : LastReply.mid(colon + 1).split(QLatin1Char(','))) {
        while (item.startsWith(QLatin1Char(' ')))
            item.remove(0, 1);
        if (!item.isEmpty())
            list.append(item);
    }
}

} // namespace qx
