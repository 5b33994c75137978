// Links in a line: one rule for the painter's tokens, the export and a
// Ctrl+click.

#include "syntax/QxLineTokens.h"
#include "text/QxLinks.h"
#include "syntax/QxScanner.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qx;

namespace {

// The links drawn as "[...]" in the line.
QString Marked(const QString &line)
{
    QString out = line;
    const QList<TQxLink> links = FindLinks(line);
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        out.insert(links[i].End, QLatin1Char(']'));
        out.insert(links[i].Start, QLatin1Char('['));
    }
    return out;
}

} // namespace

class tst_QxLinks : public QObject
{
    Q_OBJECT

private slots:
    void links_data();
    void links();
    void targets();
    void painterDrawsTheSameLinks();
};

void tst_QxLinks::links_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("marked");
    QTest::newRow("http") << "see http://a.org/x now" << "see [http://a.org/x] now";
    QTest::newRow("https") << "see https://a.org/x now" << "see [https://a.org/x] now";
    QTest::newRow("capitals") << "HTTPS://A.ORG" << "[HTTPS://A.ORG]";
    // A full stop at the end stays in the link, while a comma, quote, closing parenthesis, space
    // or tab in the rows below ends it.
    QTest::newRow("www") << "at www.a.org." << "at [www.a.org.]";
    QTest::newRow("www at the start") << "www.a.org" << "[www.a.org]";
    QTest::newRow("www inside a word") << "awww.a.org" << "awww.a.org";
    QTest::newRow("www inside a host") << "mail.www.a.org" << "mail.www.a.org";
    QTest::newRow("www alone") << "www. x" << "www. x";
    QTest::newRow("mailto") << "mailto:me@a.org, you" << "[mailto:me@a.org], you";
    QTest::newRow("closing parenthesis at the end") << "(http://a.org)" << "([http://a.org])";
    QTest::newRow("closing parenthesis, last character") << "http://a.org)" << "[http://a.org])";
    QTest::newRow("quotes") << "href=\"http://a.org\"" << "href=\"[http://a.org]\"";
    QTest::newRow("tab ends it") << "http://a.org\tx" << "[http://a.org]\tx";
    QTest::newRow("two links") << "http://a.b www.c.d" << "[http://a.b] [www.c.d]";
    QTest::newRow("scheme only") << "http://" << "[http://]";
    QTest::newRow("no link") << "httpx:// ftp://a" << "httpx:// ftp://a";
}

void tst_QxLinks::links()
{
    QFETCH(QString, line);
    QFETCH(QString, marked);
    QCOMPARE(Marked(line), marked);
    // No input line begins with "[" itself, so a leading "[" in the expected text can only mean a
    // link at column 0.
    QCOMPARE(StartsWithLink(line), marked.startsWith(QLatin1Char('[')));
}

void tst_QxLinks::targets()
{
    QCOMPARE(LinkTarget(u"www.a.org/x"), QStringLiteral("http://www.a.org/x"));
    QCOMPARE(LinkTarget(u"WWW.a.org"), QStringLiteral("http://WWW.a.org"));
    QCOMPARE(LinkTarget(u"https://a.org"), QStringLiteral("https://a.org"));
    QCOMPARE(LinkTarget(u"mailto:me@a.org"), QStringLiteral("mailto:me@a.org"));
}

// On random lines the painter's link tokens are exactly the links found.
void tst_QxLinks::painterDrawsTheSameLinks()
{
    auto styles = std::make_shared<TQxCustomMemoStyles>();
    styles->SyntaxName = QStringLiteral("T");
    TQxScanSettings settings;
    settings.UrlAware = true;
    TQxSyntaxIndex index(styles, settings);
    TQxLineTokenizer tokenizer(index, TQxColourSettings());
    const QStringList pieces{"http://", "https://", "www.", "mailto:", "a", "b.", " ", ")", "(", "\"",
                             ",", "x", "W", "/", "-"};
    // A fixed seed gives the same lines on each run, so a failure can be repeated.
    QRandomGenerator rng(105);
    for (int n = 0; n < 3000; ++n) {
        QString line;
        // The count runs from 0 to 11, so empty lines are tried too.
        const int count = int(rng.bounded(12));
        for (int i = 0; i < count; ++i)
            line += pieces[int(rng.bounded(int(pieces.size())))];
        std::vector<TQxToken> tokens;
        // A fresh state for each line keeps anything left open by the previous one out of the
        // comparison.
        TStyle state;
        tokenizer.TokeniseLine(line, state, TQxTokenOptions(), tokens);
        QList<TQxLink> drawn;
        // A link has to come out as one token; split in two, it would already fail the size check.
        for (const TQxToken &t : tokens)
            if (t.Role == TQxTokenRole::Url)
                drawn.append({t.Start, t.Start + t.Length});
        const QList<TQxLink> found = FindLinks(line);
        // QCOMPARE leaves the function on a mismatch, so the loop below can index both lists by
        // the same i.
        QCOMPARE(drawn.size(), found.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            QCOMPARE(drawn[i].Start, found[i].Start);
            QCOMPARE(drawn[i].End, found[i].End);
        }
    }
}

QTEST_GUILESS_MAIN(tst_QxLinks)
#include "tst_QxLinks.moc"
