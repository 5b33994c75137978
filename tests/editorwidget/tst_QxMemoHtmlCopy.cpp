// Copying the selected lines as HTML onto the system clipboard.

#include "editor/widget/QxMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace qx;

// Runs both copy commands on a three-line text and compares the clipboard with the fragment the
// exporter builds for the same selection.
class tst_QxMemoHtmlCopy : public QObject
{
    Q_OBJECT

private slots:
    void offersHtmlAndItsSource_data();
    void offersHtmlAndItsSource();
};

void tst_QxMemoHtmlCopy::offersHtmlAndItsSource_data()
{
    QTest::addColumn<bool>("coloured");
    QTest::newRow("coloured") << true;
    QTest::newRow("plain") << false;
}

// Rich-text programs get text/html, text editors the same fragment as text.
void tst_QxMemoHtmlCopy::offersHtmlAndItsSource()
{
    QFETCH(bool, coloured);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        QSKIP("no clipboard on this platform");
    TQxMemo memo;
    memo.Core().SetLines(
        {QStringLiteral("first"), QStringLiteral("a < b & c"), QStringLiteral("last")});
    // The end column is then moved to 3, so only part of "a < b & c" is selected; the checks below
    // still expect that whole line in the fragment, and nothing of "first".
    memo.Core().EditView().SetSelectionRange({1, 1}, 1);
    TQxSelection &selState = memo.Core().EditView().Selection();
    selState.SelEndCol = 3;
    if (coloured)
        memo.CopyAsHtml();
    else
        memo.CopyAsPlainHtml();
    // Built after the copy from the unchanged selection, so both results describe the same text.
    const QString expected = TQxMemoExport::HtmlFragment(memo.Core(), coloured);
    QVERIFY(expected.contains(QLatin1String("a <samp>&lt;</samp> b &amp; c")));
    QVERIFY(!expected.contains(QLatin1String("first")));
    const QMimeData *data = clipboard->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasHtml());
    QCOMPARE(data->html(), expected);
    QCOMPARE(data->text(), expected);
}

// The clipboard and the widget need a GUI application object, which this main creates.
QTEST_MAIN(tst_QxMemoHtmlCopy)
#include "tst_QxMemoHtmlCopy.moc"
