// The spell checker over a real ispell-protocol child (hunspell -a with a
// dictionary folder the test writes), over small fake checkers that split
// or cut their replies, and the in-process engine over Enchant with the
// en_US dictionary.

#include "text/QxMemoStrings.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxMemo.h"
#include "platform/CodePages.h"
#include "platform/Registry.h"
#include "workspace/CSAPISpeller.h"
#include "workspace/SpellChecker.h"
#include "workspace/SpellDialog.h"
#include "workspace/SpellEngines.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QSignalSpy>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;
using qx::test::WriteOrFail;

QString LineOf(TQxMemo &memo, int line)
{
    return memo.Core().CurrentLines()->Get(line);
}

// A checker speaking the protocol from a script: "wrold" is rejected with
// a reply far longer than one pipe read, written in two parts; every other
// word is accepted with its blank line written apart from a "*". With "die"
// and a count it exits after that many words; with "hold" it answers only
// once a file "release" stands in its folder. It notes its HOME.
const char FakeChecker[] = R"(import os, sys, time
mode = sys.argv[1] if len(sys.argv) > 1 else ""
limit = int(sys.argv[2]) if len(sys.argv) > 2 else -1
with open(os.path.join(os.getcwd(), "home.txt"), "w") as f:
    f.write(os.environ.get("HOME", ""))
out = sys.stdout
out.write("@(#) fake checker\n")
out.flush()
words = 0
for line in sys.stdin:
    line = line.rstrip("\n")
    if line[:1] in ("!", "*", "@", "#"):
        continue
    word = line[1:] if line.startswith("^") else line
    words += 1
    if mode == "die" and words > limit:
        sys.exit(3)
    while mode == "hold" and not os.path.exists(os.path.join(os.getcwd(), "release")):
        time.sleep(0.01)
    if word == "wrold":
        suggestions = ["world"] + ["filler%03d" % i for i in range(80)]
        out.write("& wrold %d 0: " % len(suggestions))
        out.flush()
        time.sleep(0.05)
        out.write(", ".join(suggestions) + "\n")
        out.flush()
        time.sleep(0.05)
        out.write("\n")
        out.flush()
    else:
        out.write("*")
        out.flush()
        time.sleep(0.01)
        out.write("\n\n")
        out.flush()
)";

} // namespace

// The engine answers on its own thread: waits until the check stopped at a
// word or ended (a checker program may be slow to start on a loaded machine).
#define SETTLE(checker) QTRY_VERIFY_WITH_TIMEOUT(!(checker)->Busy(), 30000)

class TestSpellChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wordsSplitAtDelimiters_data();
    void wordsSplitAtDelimiters();
    void charsetsByTheirRealNames();
    void dictionariesAreListed();

    void realCheckerWalksTheDocumentInChunks();
    void replySplitAcrossWritesKeepsStep();
    void aWordSoftWrapCutsIsCheckedWhole();
    void checkerDyingMidCheckSaysSoOnce();
    void windowRunsWhileTheCheckerThinks();
    void closingTheDocumentWhileTheDialogWaits();
    void editingTheDocumentWhileTheDialogWaits();
    void shortDocumentIsNotChecked();

    void enchantEngineChecksSuggestsAndAdds();
    void enchantEngineUnavailableWithoutADictionary();
    void checkerUsesTheEnchantEngine();

private:
    // A dictionary folder with one section; returns the dictionaries folder.
    QString MakeDictionary(const QString &folder, const QString &section, const QByteArray &keys);
    QString InstallFakeChecker(const QString &section, const QByteArray &arguments, bool utf8 = false);
    // The checker on the test's folder, messages recorded.
    std::unique_ptr<TSpellChecker> MakeChecker(const QString &dictName);
    // Enchant finds an English dictionary (hunspell-en-us).
    bool HasEnglishForEnchant();
    bool HasPython() const { return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(); }

    QTemporaryDir FConfig;
    std::unique_ptr<QTemporaryDir> FDir;
    QStringList FMessages, FErrors;
};

void TestSpellChecker::initTestCase()
{
    // Enchant keeps its own files in the user's configuration: not ours in a test.
    QVERIFY(FConfig.isValid());
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
}

void TestSpellChecker::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    FMessages.clear();
    FErrors.clear();
}

void TestSpellChecker::cleanup()
{
    FDir.reset();
}

QString TestSpellChecker::MakeDictionary(const QString &folder, const QString &section, const QByteArray &keys)
{
    const QString root = FDir->filePath(QStringLiteral("Dictionaries"));
    WriteOrFail(root + QLatin1Char('/') + folder + QStringLiteral("/ispell.ini"),
                "[" + section.toUtf8() + "]\r\n" + keys);
    return root;
}

// The fake checker as the dictionary `section`, run with `arguments`: the
// dictionaries' folder, empty when it could not be written.
QString TestSpellChecker::InstallFakeChecker(const QString &section, const QByteArray &arguments, bool utf8)
{
    const QString root = MakeDictionary(QStringLiteral("fake"), section,
                                        "Cmd=python3 \"%VodIdi%ispell/fake/fake.py\"" + arguments + "\r\n" +
                                            (utf8 ? QByteArray("Charset=UTF-8\r\n") : QByteArray()));
    return WriteBytes(root + QStringLiteral("/fake/fake.py"), FakeChecker) ? root : QString();
}

std::unique_ptr<TSpellChecker> TestSpellChecker::MakeChecker(const QString &dictName)
{
    auto checker = std::make_unique<TSpellChecker>();
    checker->DictionariesFolder = FDir->filePath(QStringLiteral("Dictionaries"));
    checker->RegistryFile = FDir->filePath(QStringLiteral("registry.ini"));
    checker->ChildTimeout = 30000;
    checker->SetSpellerType(TSpellerType::sptISpell);
    checker->SetLanguage(0);
    checker->DictName = dictName;
    checker->FinishMessage = QStringLiteral("Finished spell checking.");
    checker->ShowMessage = [this](const QString &, const QString &text) { FMessages << text; };
    checker->ShowError = [this](const QString &text) { FErrors << text; };
    return checker;
}

// ---------------------------------------------------------------- pieces

void TestSpellChecker::wordsSplitAtDelimiters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words"); // word@start, ...
    QTest::newRow("apostrophe inside") << QStringLiteral("I don't") << QStringLiteral("I@0,don't@2");
    QTest::newRow("hyphen splits") << QStringLiteral("well-known") << QStringLiteral("well@0,known@5");
    QTest::newRow("tab position") << QStringLiteral("a\tbc") << QStringLiteral("a@0,bc@2");
    QTest::newRow("markup") << QStringLiteral("<html>x</html>") << QStringLiteral("html@1,x@6,html@9");
    QTest::newRow("digits and accents") << QStringLiteral("mp3 caf\u00e9!") << QStringLiteral("mp3@0,caf\u00e9@4");
}

void TestSpellChecker::wordsSplitAtDelimiters()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QStringList found;
    for (const auto &[start, length] : SplitSpellWords(text))
        found << text.mid(start, length) + QLatin1Char('@') + QString::number(start);
    QCOMPARE(found.join(QLatin1Char(',')), words);
}

void TestSpellChecker::charsetsByTheirRealNames()
{
    QCOMPARE(CharsetCodePage(QStringLiteral("UTF-8")), 65001u);
    QCOMPARE(CharsetCodePage(QStringLiteral("koi8-r")), 20866u);
    QCOMPARE(CharsetCodePage(QStringLiteral("ISO-8859-2")), 28592u);
    QCOMPARE(CharsetCodePage(QStringLiteral("something")), platform::SystemAnsiCodePage());
    // KOI8-R "привет" is not Windows-1251.
    QCOMPARE(DecodeCharset(20866, QByteArray("\xd0\xd2\xc9\xd7\xc5\xd4")), QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442"));
    QCOMPARE(EncodeCharset(65001, QStringLiteral("\u00e9")), QByteArray("\xc3\xa9"));
}

void TestSpellChecker::dictionariesAreListed()
{
    const QString root = FDir->filePath(QStringLiteral("Dictionaries"));
    QVERIFY(WriteBytes(root + QStringLiteral("/b/ispell.ini"),
             "[British]\r\nLangNo=2057\r\nCmd=x %VODIDI%ispell/b %vodidi%ISPELL/c\r\n"
             "[Plain]\r\nCharset=koi8-r\r\nSurrogate=\r\n"));
    QVERIFY(WriteBytes(root + QStringLiteral("/a/ispell.ini"), "[Own]\r\nLangNo=abc\r\nFlag=F\r\n"));
    QDir().mkpath(root + QStringLiteral("/c")); // no ispell.ini: nothing
    QList<TSpellListObj> list;
    QCOMPARE(ListISpellDictionaries(root, list), 3);
    QCOMPARE(list.at(0).Name, QStringLiteral("Own"));
    QCOMPARE(list.at(0).LangNo, quint16(0));
    QCOMPARE(list.at(0).Flag, QStringLiteral("F"));
    QCOMPARE(list.at(1).Name, QStringLiteral("English (United Kingdom)"));
    QCOMPARE(list.at(1).Cmd, QStringLiteral("x %1/b %1/c").arg(root));
    QCOMPARE(list.at(1).Flag, QStringLiteral("b"));
    QCOMPARE(list.at(2).Name, QStringLiteral("Plain"));
    QCOMPARE(list.at(2).Surrogate, QStringLiteral("-"));
    QList<TSpellListObj> none;
    QCOMPARE(ListISpellDictionaries(FDir->filePath(QStringLiteral("missing")), none), 0);
}

// ---------------------------------------------------------------- checks

void TestSpellChecker::realCheckerWalksTheDocumentInChunks()
{
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty()
        || !QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        QSKIP("hunspell with its English dictionary is not installed");
    const QString root = MakeDictionary(QStringLiteral("en"), QStringLiteral("English test"),
                                        "Cmd=hunspell -a -i utf-8 -d \"%VodIdi%ispell/en/en_US\"\r\nCharset=UTF-8\r\n");
    for (const char *ext : {"aff", "dic"})
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.") + QLatin1String(ext),
                            root + QStringLiteral("/en/en_US.") + QLatin1String(ext)));
    const QByteArray home = qgetenv("HOME");

    TQxMemo memo;
    memo.Core().SetLines(
        {QStringLiteral("Hello wrold, this is HTML."), QStringLiteral("I don't like mp3 files."),
         QStringLiteral("Teh cat and teh dog."), QStringLiteral("Another wrold here."),
         QStringLiteral("A recieve test, recieve again."), QStringLiteral("Plain words only."),
         QStringLiteral("Final qzxv line.")});
    auto checker = MakeChecker(QStringLiteral("English test"));
    checker->CheckMemo(&memo);
    SETTLE(checker);

    // Chunk 1 (lines 1-3): "wrold" is the first stop; HTML, don't and mp3 pass.
    TSpellerDialog2 *dialog = checker->Dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    QCOMPARE(checker->NextLine, 3);
    QCOMPARE(memo.Core().EditView().GetSelText(), QStringLiteral("wrold"));
    QCOMPARE(memo.Core().EditView().Selection().CaretLine, 0);
    QVERIFY(dialog->Variants->count() > 0);
    QCOMPARE(dialog->Variants->item(0)->text(), QStringLiteral("world"));
    QVERIFY(dialog->ChangeAllButton->isEnabled());
    dialog->ChangeAllButton->click();
    SETTLE(checker);
    QCOMPARE(LineOf(memo, 0), QStringLiteral("Hello world, this is HTML."));

    // "Teh": a longer replacement keeps the rest of the line in place.
    QCOMPARE(checker->MisspelledWord, QStringLiteral("Teh"));
    dialog->Variants->insertItem(0, QStringLiteral("Thereupon"));
    dialog->Variants->setCurrentRow(0);
    dialog->ChangeButton->click();
    SETTLE(checker);
    QCOMPARE(LineOf(memo, 2), QStringLiteral("Thereupon cat and teh dog."));
    QCOMPARE(checker->MisspelledWord, QStringLiteral("teh"));
    QCOMPARE(memo.Core().EditView().GetSelText(), QStringLiteral("teh"));
    QCOMPARE(memo.Core().EditView().Selection().CaretLine, 2);
    dialog->SkipButton->click();
    SETTLE(checker);

    // Chunk 2 (lines 4-6): the second "wrold" is changed without a stop.
    QCOMPARE(checker->NextLine, 6);
    QCOMPARE(LineOf(memo, 3), QStringLiteral("Another world here."));
    QCOMPARE(checker->MisspelledWord, QStringLiteral("recieve"));
    QVERIFY(dialog->AddButton->isEnabled());
    dialog->AddButton->click();
    SETTLE(checker);

    // Add Word resumed at the word, which passes now, like its second copy.
    QCOMPARE(checker->NextLine, 9);
    QCOMPARE(checker->MisspelledWord, QStringLiteral("qzxv"));
    QCOMPARE(memo.Core().EditView().Selection().CaretLine, 6);
    QVERIFY(FMessages.isEmpty());
    dialog->SkipButton->click();
    SETTLE(checker);
    QCOMPARE(FMessages, QStringList{QStringLiteral("Finished spell checking.")});
    QVERIFY(!checker->Dialog());
    QCOMPARE(qgetenv("HOME"), home); // the child's HOME never became ours
    QVERIFY(FErrors.isEmpty());
}

void TestSpellChecker::replySplitAcrossWritesKeepsStep()
{
    if (!HasPython())
        QSKIP("python3 is not installed");
    const QString root = InstallFakeChecker(QStringLiteral("Fake"), QByteArray(), true);
    QVERIFY(!root.isEmpty());
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("wrold fine wrold fine"), QStringLiteral("fine")});
    auto checker = MakeChecker(QStringLiteral("Fake"));
    checker->CheckMemo(&memo);
    SETTLE(checker);
    TSpellerDialog2 *dialog = checker->Dialog();
    QVERIFY(dialog);
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    QCOMPARE(checker->WordStart, 0);
    QCOMPARE(dialog->Variants->count(), 81);
    dialog->SkipButton->click();
    SETTLE(checker);
    // The next reply belongs to the next word: the second "wrold", not "fine".
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    QCOMPARE(checker->WordStart, 11);
    QCOMPARE(dialog->Variants->count(), 81);
    dialog->SkipButton->click();
    SETTLE(checker);
    QCOMPARE(FMessages, QStringList{QStringLiteral("Finished spell checking.")});
    // HOME was set for the child alone.
    QFile homeFile(root + QStringLiteral("/home.txt"));
    QVERIFY(homeFile.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(homeFile.readAll()), root + QLatin1Char('/'));
    QVERIFY(QString::fromLocal8Bit(qgetenv("HOME")) != root + QLatin1Char('/'));
}

void TestSpellChecker::aWordSoftWrapCutsIsCheckedWhole()
{
    if (!HasPython())
        QSKIP("python3 is not installed");
    const QString root = InstallFakeChecker(QStringLiteral("Fake"), QByteArray(), true);
    QVERIFY(!root.isEmpty());
    TQxMemo memo;
    // Words joined by dashes, which split words but not rows: the row is cut
    // at its last column, inside "wrold".
    const int cut = memo.Core().EditView().WrapRows().WrapWidth(0) - 1;
    QString line;
    while (line.size() + 5 <= cut - 2)
        line += QStringLiteral("fine-");
    line += QString(cut - 2 - line.size(), u'-') + QStringLiteral("wrold-fine");
    memo.Core().SetLines({line, QStringLiteral("fine")});
    memo.Core().EditView().WrapRows().SetWordWrap(true);
    memo.Core().EditView().WrapRows().FinishWrap();
    const TQxRowMap &rows = memo.Core().EditView().Rows();
    QVERIFY2(rows.Text(0).endsWith(QLatin1String("-wr")), qPrintable(rows.Text(0)));
    auto checker = MakeChecker(QStringLiteral("Fake"));
    checker->CheckMemo(&memo);
    SETTLE(checker);
    QVERIFY(checker->Dialog());
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    QCOMPARE(memo.Core().EditView().GetSelText(), QStringLiteral("wrold"));
    checker->Dialog()->SkipButton->click();
    SETTLE(checker);
    QCOMPARE(FMessages, QStringList{QStringLiteral("Finished spell checking.")});
}

void TestSpellChecker::checkerDyingMidCheckSaysSoOnce()
{
    if (!HasPython())
        QSKIP("python3 is not installed");
    const QString root = InstallFakeChecker(QStringLiteral("Dying"), QByteArray(" die 2"));
    QVERIFY(!root.isEmpty());
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("one two three four"), QStringLiteral("wrold five")});
    auto checker = MakeChecker(QStringLiteral("Dying"));
    checker->CheckMemo(&memo);
    SETTLE(checker);
    QCOMPARE(FMessages.size(), 1);
    QVERIFY(FMessages.first().contains(QStringLiteral("stopped")));
    QVERIFY(!checker->Dialog());
    // The engine is unavailable now: a second check passes silently.
    checker->CheckMemo(&memo);
    SETTLE(checker);
    QCOMPARE(FMessages.size(), 1);
    QVERIFY(!checker->Dialog());
    QCOMPARE(LineOf(memo, 1), QStringLiteral("wrold five"));
}

// The window's thread never waits for the checker program: while the
// program holds its answer, CheckMemo has returned and events run; the
// stop comes once the answer does.
void TestSpellChecker::windowRunsWhileTheCheckerThinks()
{
    if (!HasPython())
        QSKIP("python3 is not installed");
    const QString root = InstallFakeChecker(QStringLiteral("Holding"), QByteArray(" hold"));
    QVERIFY(!root.isEmpty());
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("fine wrold")});
    auto checker = MakeChecker(QStringLiteral("Holding"));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);
    checker->CheckMemo(&memo);
    QVERIFY(checker->Busy());
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(checker->Busy());
    QVERIFY(FMessages.isEmpty());
    QVERIFY(WriteBytes(root + QStringLiteral("/release"), "go"));
    SETTLE(checker);
    QVERIFY(FMessages.isEmpty());
    QVERIFY(checker->Dialog() && checker->Dialog()->isVisible());
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    QCOMPARE(memo.Core().EditView().GetSelText(), QStringLiteral("wrold"));
}

void TestSpellChecker::closingTheDocumentWhileTheDialogWaits()
{
    if (!HasPython())
        QSKIP("python3 is not installed");
    const QString root = InstallFakeChecker(QStringLiteral("Fake"), QByteArray());
    QVERIFY(!root.isEmpty());
    auto memo = std::make_unique<TQxMemo>();
    memo->Core().SetLines({QStringLiteral("a wrold b"), QStringLiteral("wrold")});
    auto checker = MakeChecker(QStringLiteral("Fake"));
    QSignalSpy finished(checker.get(), &TSpellChecker::Finished);
    checker->CheckMemo(memo.get());
    SETTLE(checker);
    QPointer<TSpellerDialog2> dialog = checker->Dialog();
    QVERIFY(dialog && dialog->isVisible());
    memo.reset();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!checker->Dialog());
    QTRY_VERIFY(!dialog);
    checker->CheckNext(); // a late call finds no document and does nothing
    QVERIFY(FMessages.isEmpty());

    // The next check on another document works as before.
    TQxMemo other;
    other.Core().SetLines({QStringLiteral("wrold")});
    checker->CheckMemo(&other);
    SETTLE(checker);
    QVERIFY(checker->Dialog());
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    checker->Dialog()->CancelButton->click();
    QVERIFY(!checker->Dialog());
}

void TestSpellChecker::editingTheDocumentWhileTheDialogWaits()
{
    if (!HasPython())
        QSKIP("python3 is not installed");
    const QString root = InstallFakeChecker(QStringLiteral("Fake"), QByteArray());
    QVERIFY(!root.isEmpty());
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("a wrold b"), QStringLiteral("wrold")});
    auto checker = MakeChecker(QStringLiteral("Fake"));
    checker->CheckMemo(&memo);
    SETTLE(checker);
    TSpellerDialog2 *dialog = checker->Dialog();
    QVERIFY(dialog);
    // The user types before the word while the dialog waits: a Change then
    // leaves the text it no longer finds alone instead of overwriting others.
    memo.Core().EditView().GotoLineCol({0, 0});
    TQxEditOps::SetSelText(memo.Core(), QStringLiteral("XY"));
    QCOMPARE(LineOf(memo, 0), QStringLiteral("XYa wrold b"));
    dialog->ChangeButton->click();
    SETTLE(checker);
    QCOMPARE(LineOf(memo, 0), QStringLiteral("XYa wrold b"));
    // The scan went on: the word of the next line is where it was and is changed.
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    dialog->ChangeButton->click();
    SETTLE(checker);
    QCOMPARE(LineOf(memo, 1), QStringLiteral("world"));
}

void TestSpellChecker::shortDocumentIsNotChecked()
{
    TQxMemo memo;
    memo.Core().SetLines({QStringLiteral("a"), QStringLiteral("b")});
    auto checker = MakeChecker(QStringLiteral("none"));
    checker->CheckMemo(&memo);
    SETTLE(checker);
    QVERIFY(!checker->Dialog());
    QVERIFY(FMessages.isEmpty());
    QVERIFY(FErrors.isEmpty());
}

bool TestSpellChecker::HasEnglishForEnchant()
{
    TCSAPISpeller probe(1033, 15, FDir->filePath(QStringLiteral("probe.ini")),
                        FDir->filePath(QStringLiteral("probe.dic")));
    return !probe.Unavailable;
}

void TestSpellChecker::enchantEngineChecksSuggestsAndAdds()
{
    if (!HasEnglishForEnchant())
        QSKIP("Enchant has no en_US dictionary here");
    const QString store = FDir->filePath(QStringLiteral("registry.ini"));
    int length = -1, start = -1;
    {
        // en_NZ has no dictionary of its own: its primary language's default,
        // en_US, serves it. The user dictionary goes beside the registry store,
        // which remembers it.
        TCSAPISpeller engine(5129, 15, store);
        QVERIFY(!engine.Unavailable);
        QCOMPARE(engine.Kind, quint8(0));
        QCOMPARE(engine.DictionaryPath, QStringLiteral("en_US"));
        QCOMPARE(engine.UserDictionaryPath, FDir->filePath(QStringLiteral("CUSTOM.DIC")));
        QCOMPARE(platform::TRegistryStore(store).ReadString(QString::fromLatin1(CustomDictionariesKey),
                                                            QStringLiteral("1")),
                 engine.UserDictionaryPath);

        // HTML (capitals) and mp3 (a digit) pass by the options; quotes are no part of a word.
        QCOMPARE(engine.CheckAtLineStart(QStringLiteral("Hello HTML mp3, this is 'wrold'."), length, start),
                 srUnknownInputWord);
        QCOMPARE(start, 25);
        QCOMPARE(length, 5);
        QCOMPARE(engine.GetMisspelledWord(), QStringLiteral("wrold"));
        QStringList suggestions{QStringLiteral("stale")};
        engine.GetSuggestions(QStringLiteral("wrold"), suggestions);
        QVERIFY2(suggestions.contains(QStringLiteral("world")), qPrintable(suggestions.join(u',')));
        QCOMPARE(suggestions.removeDuplicates(), 0);
        QVERIFY(!suggestions.contains(QStringLiteral("stale")));
        QCOMPARE(engine.CheckContinued(QStringLiteral("all words known"), length, start), srNoErrors);

        // Ignore All lasts for the engine's life; Add Word goes to the user dictionary.
        engine.IgnoreAlways(QStringLiteral("wrold"));
        engine.AddWord(QStringLiteral("Scrivoqz"));
        QCOMPARE(engine.CheckContinued(QStringLiteral("wrold Scrivoqz"), length, start), srNoErrors);

        // The change lists answer before the library.
        engine.ChangeAlways(QStringLiteral("teh"), QStringLiteral("the"));
        engine.ChangeOnce(QStringLiteral("recieve"), QStringLiteral("receive"));
        QCOMPARE(engine.CheckContinued(QStringLiteral("we teh"), length, start), srReturningChangeAlways);
        QCOMPARE(start, 3);
        QCOMPARE(engine.GetReplacement(), QStringLiteral("the"));
        QCOMPARE(engine.CheckContinued(QStringLiteral("Teh recieve"), length, start), srUnknownInputWord);
        QCOMPARE(engine.GetMisspelledWord(), QStringLiteral("Teh"));
        QCOMPARE(engine.CheckContinued(QStringLiteral("recieve"), length, start), srReturningChangeOnce);
        QCOMPARE(engine.GetReplacement(), QStringLiteral("receive"));
    }
    QVERIFY(ReadBytes(FDir->filePath(QStringLiteral("CUSTOM.DIC"))).contains("Scrivoqz"));

    // A new engine: the added word is still known (the store names the same
    // file), the ignored one is asked about again; no options, no free pass.
    TCSAPISpeller again(1033, 0, store);
    QCOMPARE(again.UserDictionaryPath, FDir->filePath(QStringLiteral("CUSTOM.DIC")));
    QCOMPARE(again.CheckAtLineStart(QStringLiteral("Scrivoqz wrold"), length, start), srUnknownInputWord);
    QCOMPARE(again.GetMisspelledWord(), QStringLiteral("wrold"));
    QCOMPARE(again.CheckAtLineStart(QStringLiteral("QZXW"), length, start), srUnknownInputWord);

    // The checker's own CustomDict wins over the store.
    TCSAPISpeller custom(1033, 15, store, FDir->filePath(QStringLiteral("mine.dic")));
    QCOMPARE(custom.UserDictionaryPath, FDir->filePath(QStringLiteral("mine.dic")));
    QCOMPARE(custom.CheckAtLineStart(QStringLiteral("Scrivoqz"), length, start), srUnknownInputWord);
}

void TestSpellChecker::enchantEngineUnavailableWithoutADictionary()
{
    // Icelandic, whose primary language is itself: no dictionary for it here.
    TCSAPISpeller engine(1039, 15, FDir->filePath(QStringLiteral("registry.ini")));
    if (!engine.Unavailable && engine.DictionaryPath == QStringLiteral("is_IS"))
        QSKIP("an Icelandic dictionary is installed");
    QVERIFY(engine.Unavailable);
    int length = -1, start = -1;
    QCOMPARE(engine.CheckAtLineStart(QStringLiteral("xqzv wrold"), length, start), srNoErrors);
    QCOMPARE(engine.GetMisspelledWord(), QString());
    QStringList suggestions{QStringLiteral("x")};
    engine.GetSuggestions(QStringLiteral("wrold"), suggestions);
    QVERIFY(suggestions.isEmpty());
    engine.AddWord(QStringLiteral("wrold"));
    QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("CUSTOM.DIC"))));

    // A language number we have no tag for is unavailable too.
    TCSAPISpeller unknown(1100, 15, FDir->filePath(QStringLiteral("registry.ini")));
    QVERIFY(unknown.Unavailable);
}

void TestSpellChecker::checkerUsesTheEnchantEngine()
{
    if (!HasEnglishForEnchant())
        QSKIP("Enchant has no en_US dictionary here");
    TQxMemo memo;
    memo.Core().SetLines(
        {QStringLiteral("Some wrold here."), QStringLiteral("And Scrivoqz there.")});
    auto checker = MakeChecker(QString());
    checker->SetSpellerType(TSpellerType::sptMSOffice);
    checker->SetLanguage(1033);
    checker->CustomDict = FDir->filePath(QStringLiteral("user.dic"));
    checker->CheckMemo(&memo);
    SETTLE(checker);
    TSpellerDialog2 *dialog = checker->Dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(checker->MisspelledWord, QStringLiteral("wrold"));
    QCOMPARE(memo.Core().EditView().GetSelText(), QStringLiteral("wrold"));
    const QList<QListWidgetItem *> world = dialog->Variants->findItems(QStringLiteral("world"), Qt::MatchExactly);
    QCOMPARE(world.size(), 1);
    dialog->Variants->setCurrentItem(world.first());
    dialog->ChangeAllButton->click();
    SETTLE(checker);
    QCOMPARE(LineOf(memo, 0), QStringLiteral("Some world here."));
    QCOMPARE(checker->MisspelledWord, QStringLiteral("Scrivoqz"));
    dialog->AddButton->click();
    SETTLE(checker);
    QCOMPARE(FMessages, QStringList{QStringLiteral("Finished spell checking.")});
    QVERIFY(FErrors.isEmpty());
    QVERIFY(ReadBytes(FDir->filePath(QStringLiteral("user.dic"))).contains("Scrivoqz"));

    // Without a dictionary for the language: no stop, no error, no finish message.
    FMessages.clear();
    checker->SetLanguage(1039);
    memo.Core().SetLines({QStringLiteral("xqzv wrold"), QStringLiteral("more xqzv")});
    checker->CheckMemo(&memo);
    SETTLE(checker);
    QVERIFY(!checker->Dialog() || !checker->Dialog()->isVisible());
    QVERIFY(FErrors.isEmpty());
    QVERIFY(!checker->EngineAvailable);
}

QTEST_MAIN(TestSpellChecker)
#include "tst_SpellChecker.moc"
