// The tab statistics a load leaves on the control for the main window's
// tab warning.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

QString WriteFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray Utf16Le(const QString &text)
{
    QByteArray out("\xFF\xFE");
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}

} // namespace

class tst_QxMemoTabCount : public QObject
{
    Q_OBJECT

private slots:
    void loadCountsTabs_data();
    void loadCountsTabs();
    void failedLoadKeepsCounts();
};

void tst_QxMemoTabCount::loadCountsTabs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("preserveTabs");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("firstLine");
    QTest::newRow("none") << QByteArray("a\nb\n") << false << 0 << 0;
    QTest::newRow("expanded on load") << QByteArray("a\nb\tc\n\t\td") << false << 3 << 2;
    QTest::newRow("kept") << QByteArray("\tx\r\ny\t") << true << 2 << 1;
    QTest::newRow("CR ends") << QByteArray("a\rb\rc\td") << false << 1 << 3;
    QTest::newRow("UTF-16") << Utf16Le(QStringLiteral("a\r\n\u00E9\tb")) << false << 1 << 2;
    // The first tab lies behind a megabyte of lines, in the second piece read.
    QByteArray big;
    while (big.size() < (1 << 20) + 10)
        big += "0123456789012345678901234567890123456789\n";
    const int bigLines = int(big.count('\n'));
    QTest::newRow("behind a megabyte") << big + "x\ty\n" << false << 1 << bigLines + 1;
}

void tst_QxMemoTabCount::loadCountsTabs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, preserveTabs);
    QFETCH(int, tabs);
    QFETCH(int, firstLine);
    QTemporaryDir dir;
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.SetPreserveTabs(preserveTabs);
    // What an earlier load left: the next load must not keep it.
    memo.Lines()->LoadFromFile(WriteFile(dir, QByteArray(99, '\n') + QByteArray(99, '\t')), std::nullopt);
    QCOMPARE(memo.FileState().TabCount, 99);
    QCOMPARE(memo.FileState().FirstTabLine, 100);
    const QString path = WriteFile(dir, bytes);
    QVERIFY(!path.isEmpty());
    memo.Lines()->LoadFromFile(path, std::nullopt); // detect
    QCOMPARE(memo.FileState().TabCount, tabs);
    QCOMPARE(memo.FileState().FirstTabLine, firstLine);
    if (tabs > 0)
        QCOMPARE(memo.Lines()->Get(firstLine - 1).contains(QLatin1Char('\t')), preserveTabs);
}

// A load that fails leaves the counts of the text still shown.
void tst_QxMemoTabCount::failedLoadKeepsCounts()
{
    QTemporaryDir dir;
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.Lines()->LoadFromFile(WriteFile(dir, "a\tb\n"), std::nullopt); // detect
    QCOMPARE(memo.FileState().TabCount, 1);
    const QString shown = memo.Lines()->Get(0);
    memo.Document().SetEncoding(platform::TTextEncoding::Utf8);  // forced UTF-8 on bytes that are not
    QVERIFY_THROWS_EXCEPTION(EQxStringsError, memo.Lines()->LoadFromFile(WriteFile(dir, "\xFF\xFF\t\t\n")));
    QCOMPARE(memo.FileState().TabCount, 1);
    QCOMPARE(memo.FileState().FirstTabLine, 1);
    QCOMPARE(memo.Lines()->Get(0), shown);
}

QTEST_GUILESS_MAIN(tst_QxMemoTabCount)
#include "tst_QxMemoTabCount.moc"
