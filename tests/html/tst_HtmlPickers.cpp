// The character grids, the filler text and the object element, without a
// main window.

#include "html/CharGrid.h"
#include "html/FillerText.h"
#include "html/ObjectPicker.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

// Checks three helpers for composing HTML through their free functions, then drives two of the
// forms built on them without showing a window. Character cells are looked up by grid and index
// and give either an entity or the plain character. Filler text takes its choices from a generator
// passed by reference, so a test that needs a known result starts with a fresh one. The object
// element is first built from plain strings, then from controls read out of a registry store in a
// temporary folder and picked in the form. No fields are shared, so the tests do not depend on
// their order.
class TestHtmlPickers : public QObject
{
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void blankCellsInsertNothing();
    void everyCellHasOneCharacterAndAMatchingEntity();
    void macroKinds();
    void fillerTextShortCounts_data();
    void fillerTextShortCounts();
    void fillerTextIsTheSameOnEveryRun();
    void fillerTextShape();
    void fillerTextOfOneWordRepeatsIt();
    void fillerFormReadsTheWordList();
    void objectMarkup_data();
    void objectMarkup();
    void registeredControlsComeFromTheStore();
};

// Each row fixes one cell by grid number (from 1) and index (from 0). The picks sit at the ends of
// runs, so a cell added or lost inside a run shifts a later row. On grid 2 the index is the offset
// from 0xC0: cell 23 is 0xD7 and cell 63 is 0xFF.
void TestHtmlPickers::cells_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entity");    // tag mode
    QTest::addColumn<QString>("character"); // outside tag mode
    QTest::newRow("quot") << 1 << 0 << "&quot;" << "\"";
    // Here the two modes differ in more than notation: the plain form is an ordinary space, not
    // the character U+00A0.
    QTest::newRow("nbsp is a blank outside tag mode") << 1 << 4 << "&nbsp;" << " ";
    QTest::newRow("copy") << 1 << 13 << "&copy;" << QString(QChar(0xA9));
    QTest::newRow("iquest") << 1 << 35 << "&iquest;" << QString(QChar(0xBF));
    // Grid 1 writes this letter as a number, while grid 2 names the same code point &Agrave; in
    // its cell 0. The entity therefore belongs to the cell and cannot be worked out from the
    // character alone.
    QTest::newRow("grid 1 cell 36") << 1 << 36 << "&#192;" << QString(QChar(0xC0));
    QTest::newRow("one third") << 1 << 42 << "&#8531;" << QString(QChar(0x2153));
    QTest::newRow("estimated") << 1 << 53 << "&#8494;" << QString(QChar(0x212E));
    QTest::newRow("Agrave on grid 2") << 2 << 0 << "&Agrave;" << QString(QChar(0xC0));
    QTest::newRow("times") << 2 << 23 << "&times;" << QString(QChar(0xD7));
    QTest::newRow("divide") << 2 << 55 << "&divide;" << QString(QChar(0xF7));
    QTest::newRow("yuml") << 2 << 63 << "&yuml;" << QString(QChar(0xFF));
    QTest::newRow("plus") << 3 << 0 << "&#43;" << "+";
    // A real cell that holds a space. It must stay distinct from an unused cell, which gives empty
    // text in both modes.
    QTest::newRow("blank on grid 3") << 3 << 24 << "&#32;" << " ";
    QTest::newRow("alpha") << 3 << 42 << "&#945;" << QString(QChar(0x3B1));
    QTest::newRow("omega") << 3 << 66 << "&#969;" << QString(QChar(0x3C9));
    QTest::newRow("dollar") << 4 << 0 << "&#36;" << "$";
    QTest::newRow("euro") << 4 << 10 << "&#8364;" << QString(QChar(0x20AC));
    QTest::newRow("smiley") << 5 << 0 << "&#9786;" << QString(QChar(0x263A));
    QTest::newRow("down triangle") << 5 << 30 << "&#9660;" << QString(QChar(0x25BC));
    QTest::newRow("left guillemet") << 5 << 31 << "&#171;" << QString(QChar(0xAB));
    QTest::newRow("black square") << 5 << 111 << "&#9632;" << QString(QChar(0x25A0));
}

void TestHtmlPickers::cells()
{
    QFETCH(int, grid);
    QFETCH(int, index);
    QFETCH(QString, entity);
    QFETCH(QString, character);
    QCOMPARE(CharGridText(grid, index, true), entity);
    QCOMPARE(CharGridText(grid, index, false), character);
}

void TestHtmlPickers::blankCellsInsertNothing()
{
    // The lists hold gaps inside a grid and positions behind its last character. Grid 1 has a gap
    // at 37 to 41 and ends at 53, so 54 is the first index past it. The -1 covers an index below
    // the range.
    const std::pair<int, QList<int>> blanks[] = {
        {1, {37, 38, 39, 40, 41, 54, 83}}, {2, {64, 83}}, {3, {25, 41, 67, 83}}, {4, {11, 83}}, {5, {112, -1}}};
    for (const auto &[grid, cells] : blanks)
        for (int index : cells) {
            // The message carries grid and index, since a failure inside the loop would otherwise
            // not tell which cell was filled.
            QVERIFY2(!CharGridCell(grid, index), qPrintable(QStringLiteral("%1/%2").arg(grid).arg(index)));
            QVERIFY(CharGridText(grid, index, true).isEmpty());
            QVERIFY(CharGridText(grid, index, false).isEmpty());
        }
    // A grid number past the fifth gives no cell either, rather than failing.
    QVERIFY(!CharGridCell(6, 0));
}

void TestHtmlPickers::everyCellHasOneCharacterAndAMatchingEntity()
{
    // Numeric entities name the cell's own code point; counts per grid.
    const int expected[] = {0, 49, 64, 50, 11, 112};
    // Grids count from 1, so slot 0 of the expected counts is only a filler. The counts agree with
    // the gaps: grid 1 has indexes 0 to 53, less the five blanks at 37 to 41, which makes 49.
    for (int grid = 1; grid <= 5; ++grid) {
        int count = 0;
        for (int index = 0; index < CharGridColumns(grid) * CharGridRows; ++index) {
            const auto cell = CharGridCell(grid, index);
            if (!cell)
                continue;
            ++count;
            // Counting in UCS-4 makes a character outside the basic plane count as one, although
            // QString stores it as two units.
            QCOMPARE(cell->Character().toUcs4().size(), 1);
            // Named entities such as &copy; skip this comparison, because the code point cannot be
            // read from their text.
            if (cell->Entity.startsWith(QLatin1String("&#")))
                QCOMPARE(cell->Entity, QStringLiteral("&#%1;").arg(quint32(cell->Code)));
            QVERIFY(cell->Entity.endsWith(QLatin1Char(';')));
        }
        QCOMPARE(count, expected[grid]);
    }
}

void TestHtmlPickers::macroKinds()
{
    // Grid 1 is the one grid where the flag matters: it gives 0 without the flag and 1 with it.
    // The other four give 1 either way.
    QCOMPARE(CharGridMacroKind(1, false), 0);
    QCOMPARE(CharGridMacroKind(1, true), 1);
    for (int grid = 2; grid <= 5; ++grid) {
        QCOMPARE(CharGridMacroKind(grid, false), 1);
        QCOMPARE(CharGridMacroKind(grid, true), 1);
    }
}

void TestHtmlPickers::fillerTextShortCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

void TestHtmlPickers::fillerTextShortCounts()
{
    QFETCH(int, count);
    const QStringList words = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"),
                               QStringLiteral("last")};
    TFillerRandom random;
    const QString text = FillerText(words, count, random);
    // The two opening words count towards the total. Counts 1 and 2 therefore give the same fixed
    // sentence, and a count of 3 is the first that takes a word from the list.
    if (count < 3) {
        QCOMPARE(text, QStringLiteral("Lorem Ipsum."));
        return;
    }
    // One word, never the list's last line, and never a mark on it.
    const QRegularExpression one(QStringLiteral("^Lorem Ipsum (alpha|beta|gamma)\\.$"));
    QVERIFY2(one.match(text).hasMatch(), qPrintable(text));
}

void TestHtmlPickers::fillerTextIsTheSameOnEveryRun()
{
    const QStringList words = {QStringLiteral("lorem"), QStringLiteral("ipsum"), QStringLiteral("dolor"),
                               QStringLiteral("sit"), QStringLiteral("amet"), QStringLiteral("end")};
    for (int count : {1, 2, 3, 50, 400}) {
        // Two generators are needed because a call may advance the one it uses. Equal texts show
        // that a new generator starts from the same state each time.
        TFillerRandom first;
        TFillerRandom second;
        QCOMPARE(FillerText(words, count, first), FillerText(words, count, second));
    }
    // Without words the result is empty, even without the fixed opening, whatever the count.
    QVERIFY(FillerText({}, 100, ProgramFillerRandom()).isEmpty());
}

void TestHtmlPickers::fillerTextShape()
{
    // Seeded word lists of random lengths: the word count holds, lines stay
    // near 70 characters, marks are followed by capitals except after ",".
    for (quint32 seed : {1u, 7u, 42u}) {
        // A fixed seed repeats the same words and count on each run, so a failure can be
        // reproduced.
        QRandomGenerator generator(seed);
        QStringList words;
        for (int i = 0; i < 30; ++i) {
            QString word;
            // The upper bound is exclusive, so words have 1 to 13 letters. With one mark behind it
            // the longest takes 14 characters, which is the slack added to 70 in the line check
            // below.
            const int length = generator.bounded(1, 14);
            for (int c = 0; c < length; ++c)
                word += QChar(char16_t('a' + generator.bounded(26)));
            words << word;
        }
        const int count = generator.bounded(3, 600);
        TFillerRandom random;
        const QString text = FillerText(words, count, random);
        QVERIFY(text.startsWith(QLatin1String("Lorem Ipsum")));
        QVERIFY(text.endsWith(QLatin1Char('.')));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 70 + 14, qPrintable(line));
        // A line break stands between two words just as a space does, so it becomes a space before
        // counting. Skipping empty parts keeps a blank beside a break from counting as a word.
        const QStringList all = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(all.size(), count);
        // The last piece ends in the closing full stop, so the character before it is at size - 2.
        // It must be a letter: an ending such as "word,." would mean that a mark was set before
        // the stop. Words have at least one letter, so the index stays in range.
        const QString last = all.last();
        QVERIFY(!QStringLiteral(",.;!?").contains(last.at(last.size() - 2)));
    }
}

// With a single entry the rule that the last line is not picked cannot hold, so that entry has to
// be used.
void TestHtmlPickers::fillerTextOfOneWordRepeatsIt()
{
    TFillerRandom random;
    const QString text = FillerText({QStringLiteral("echo")}, 6, random);
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("[,.;!?\\r\\n]")));
    // Six words less the two of the opening leave four. The comparison is case-sensitive and runs
    // after the marks are removed.
    QCOMPARE(plain.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(2), QStringList(4, QStringLiteral("echo")));
}

void TestHtmlPickers::fillerFormReadsTheWordList()
{
    QTemporaryDir dir;
    // Opening a file for writing does not create its folder, so Data has to exist first.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Data"))));
    QFile file(dir.filePath(QStringLiteral("Data/Lorem.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The byte E9 is é in Latin-1 but is not valid UTF-8 in this place, so the expected list holds
    // only if the file is read as a single-byte encoding. The line break at the end must not add a
    // fourth, empty word.
    file.write("caf\xE9\r\nsol\r\nmar\r\n");
    file.close();
    TLoremIpsumForm form(dir.path(), nullptr, nullptr);
    QCOMPARE(form.Words(), QStringList({QStringLiteral("caf\u00E9"), QStringLiteral("sol"), QStringLiteral("mar")}));
    // Three is the smallest count that puts a word behind the opening, hence the blank after
    // "Ipsum" in the expected start.
    form.Edit1->setValue(3);
    form.btnCreateClick();
    QVERIFY(form.Text().startsWith(QLatin1String("Lorem Ipsum ")));
    // Without the file the memo stays empty.
    TLoremIpsumForm empty(dir.filePath(QStringLiteral("none")), nullptr, nullptr);
    empty.btnCreateClick();
    QVERIFY(empty.Text().isEmpty());
}

// The id and classid lines are written even when empty, while codebase, align, width and height
// vanish with an empty value. The closing bracket follows whichever attribute comes last, so each
// omission moves it.
void TestHtmlPickers::objectMarkup_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QString>("codeBase");
    QTest::addColumn<QString>("align");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("markup");
    QTest::newRow("nothing chosen") << "" << "" << "" << "" << "120" << "100"
                                    << "<object\r\n  id=\"\"\r\n  classid=\"clsid:\"\r\n  width=\"120\"\r\n  height=\"100\">\r\n</object>";
    QTest::newRow("no size") << "" << "" << "" << "" << "" << ""
                             << "<object\r\n  id=\"\"\r\n  classid=\"clsid:\">\r\n</object>";
    QTest::newRow("chosen control")
        << "Ctl" << "{AB-12}" << "x.ocx#version=1" << "left" << "1" << "2"
        << "<object\r\n  id=\"Ctl\"\r\n  classid=\"clsid:AB-12\"\r\n  codebase=\"x.ocx#version=1\"\r\n  align=\"left\"\r\n  width=\"1\"\r\n  height=\"2\">\r\n</object>";
    // Braces come off an id like {AB-12}, but a text of just two characters is left as it is.
    QTest::newRow("two-character class id kept") << "" << "{}" << "" << "" << "" << ""
                                                 << "<object\r\n  id=\"\"\r\n  classid=\"clsid:{}\">\r\n</object>";
}

void TestHtmlPickers::objectMarkup()
{
    QFETCH(QString, id);
    QFETCH(QString, classId);
    QFETCH(QString, codeBase);
    QFETCH(QString, align);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, markup);
    // The final 2 is the number of blanks before each attribute.
    QCOMPARE(ObjectMarkup(id, classId, codeBase, align, width, height, 2), markup);
}

void TestHtmlPickers::registeredControlsComeFromTheStore()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("reg.ini"));
    {
        // A store on a file that does not exist yet has no controls. The block ends its life
        // before a second store opens the same path.
        platform::TRegistryStore empty(file);
        QVERIFY(RegisteredControls(empty).isEmpty());
    }
    platform::TRegistryStore store(file);
    const QString base = QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\");
    // The value named "@" holds a key's main text: on the class key it becomes the control's name,
    // on ProgID and LocalServer32 the matching field.
    store.WriteString(base + QStringLiteral("{B}"), QStringLiteral("@"), QStringLiteral("Zeta Control"));
    store.WriteString(base + QStringLiteral("{B}\\Control"), QStringLiteral("x"), QStringLiteral("1"));
    store.WriteString(base + QStringLiteral("{B}\\LocalServer32"), QStringLiteral("@"), QStringLiteral("/opt/zeta"));
    store.WriteString(base + QStringLiteral("{A}"), QStringLiteral("@"), QStringLiteral("Alpha Control"));
    store.WriteString(base + QStringLiteral("{A}\\Control"), QStringLiteral("x"), QStringLiteral("1"));
    store.WriteString(base + QStringLiteral("{A}\\ProgID"), QStringLiteral("@"), QStringLiteral("Alpha.1"));
    // This class has a name but no Control subkey, which is what keeps it out of the list and the
    // size at 2.
    store.WriteString(base + QStringLiteral("{C}"), QStringLiteral("@"), QStringLiteral("Not a control"));
    QVERIFY(store.Flush().isEmpty());
    const QList<TRegType> controls = RegisteredControls(store);
    QCOMPARE(controls.size(), 2);
    // {A} comes first although {B} was written first, so the order written does not decide.
    QCOMPARE(controls.at(0).Name, QStringLiteral("Alpha Control"));
    QCOMPARE(controls.at(0).ProgId, QStringLiteral("Alpha.1"));
    QCOMPARE(controls.at(1).ClassId, QStringLiteral("{B}"));
    QCOMPARE(controls.at(1).ServerPath, QStringLiteral("/opt/zeta"));

    TActiveXForm form(controls, nullptr, nullptr);
    // The form passes its tab size on as the attribute indent, so the result has one blank where
    // the markup table has two.
    form.TabSize = 1;
    // Selecting the row fills the detail fields, so it must come before they are read or changed.
    form.ListBox1->setCurrentRow(0);
    QCOMPARE(form.lblCLSID->text(), QStringLiteral("{A}"));
    QCOMPARE(form.cbCodeBase->itemText(2), QStringLiteral("#version="));
    // Emptying both sizes drops their lines from the markup. This has to happen before the click,
    // which builds the result.
    form.txtWidth->clear();
    form.txtHeight->clear();
    form.btnOkClick();
    // The id is the control's display name, blank included, and not its ProgID.
    QCOMPARE(form.ResultText, QStringLiteral("<object\r\n id=\"Alpha Control\"\r\n classid=\"clsid:A\">\r\n</object>"));
}

// The forms are widgets and need a full application object, which this macro creates before the
// tests run. The moc file is included below because the Q_OBJECT class is declared in a source
// file.
QTEST_MAIN(TestHtmlPickers)
#include "tst_HtmlPickers.moc"
