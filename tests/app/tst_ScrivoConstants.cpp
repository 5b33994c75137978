/*
 * Checks the helpers that recognise file URLs and browser extensions and that build the address of
 * the version file from a server name. Qt Test calls each _data slot first and then runs the slot
 * of the same name once per row, so a new case is a new row. The last test has no table: it fills
 * a TSettingsIni in memory and calls the overloads that take their values from the settings.
 */
#include "app/settings/ScrivoConstants.h"
#include "app/settings/Settings.h"

#include <QTest>

using namespace qx;

class tst_ScrivoConstants : public QObject
{
    Q_OBJECT

private slots:
    void isFileUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("local file") << "file:///home/me/page.html" << true;
        QTest::newRow("host share") << "file://server/share/page.html" << true;
        QTest::newRow("capitals") << "FILE:///tmp/x" << true;
        QTest::newRow("bare scheme") << "file:page.html" << true;
        // The scheme counts only at the start of the text; "file:" at the end of a web address
        // gives false.
        QTest::newRow("web address") << "http://example.org/file:" << false;
        QTest::newRow("longer scheme") << "files:///x" << false;
        QTest::newRow("plain path") << "/home/me/file.html" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isFileUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(IsFileUrl(text), expected);
    }

    void browserExtensions_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("expected");
        QTest::newRow(".htm") << ".htm" << true;
        QTest::newRow(".shtml first") << ".shtml" << true;
        QTest::newRow(".xml last") << ".xml" << true;
        QTest::newRow("capitals") << ".HTML" << true;
        // Parts of listed extensions are not extensions of the list.
        QTest::newRow(".h") << ".h" << false;
        // Matching is by whole entry with its dot, ignoring case. A plain substring search would
        // wrongly find ".x" inside ".xml".
        QTest::newRow(".x") << ".x" << false;
        QTest::newRow(".ml") << ".ml" << false;
        QTest::newRow(".phpx") << ".phpx" << false;
        QTest::newRow("no dot") << "htm" << false;
        QTest::newRow("two extensions") << ".htm .php" << false;
        QTest::newRow("dot only") << "." << false;
    }
    void browserExtensions()
    {
        QFETCH(QString, ext);
        QFETCH(bool, expected);
        QCOMPARE(IsBrowserExtension(ext), expected);
    }

    void updateCheckUrl_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        QTest::newRow("host") << "updates.example.org" << "http://updates.example.org/info/version.txt";
        // Blanks and the closing slash go before "/info/version.txt" is added, so no double slash
        // appears.
        QTest::newRow("blanks and slash") << " updates.example.org/ " << "http://updates.example.org/info/version.txt";
        QTest::newRow("own scheme") << "http://intranet.local" << "http://intranet.local/info/version.txt";
        // No server gives no URL at all, rather than a scheme and path without a host.
        QTest::newRow("none") << "" << "";
    }
    void updateCheckUrl()
    {
        QFETCH(QString, server);
        QFETCH(QString, url);
        QCOMPARE(UpdateCheckUrl(server), url);
    }

    // Installation values come from the settings, never from the code.
    void installationValuesFromSettings()
    {
        // Made without a path, so the values written here are all it holds.
        TSettingsIni settings;
        settings.WriteString(QLatin1String(install::Section), QLatin1String(install::UpdateServer),
                             QStringLiteral("updates.test"));
        settings.WriteString(QLatin1String(install::Section), QLatin1String(install::ProfilePassPhrase),
                             QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        QCOMPARE(UpdateCheckUrl(settings), QStringLiteral("http://updates.test/info/version.txt"));
        QCOMPARE(ProfilePassPhrase(settings), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    }
};

QTEST_GUILESS_MAIN(tst_ScrivoConstants)
#include "tst_ScrivoConstants.moc"
