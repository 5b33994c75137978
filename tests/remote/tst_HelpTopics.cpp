// The help the profile editor and the SSH-tunnel wizard open: the topic each
// asks for is a page we ship.

#include "platform/AppPaths.h"
#include "remote/RemoteContext.h"
#include "remote/ui/FtpEntry.h"
#include "remote/ui/SshWizard.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace qx;

class tst_HelpTopics : public QObject
{
    Q_OBJECT

private slots:
    void helpButtonsOpenShippedPages();
};

void tst_HelpTopics::helpButtonsOpenShippedPages()
{
    QStringList topics;
    TRemoteContext context;
    context.ShowHelp = [&topics](const QString &topic) { topics << topic; };
    TFTPEntry editor(context);
    TSSHWizard wizard(context);
    for (QDialog *dialog : {static_cast<QDialog *>(&editor), static_cast<QDialog *>(&wizard)}) {
        const qsizetype before = topics.size();
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("Help"))
                button->click();
        QCOMPARE(topics.size(), before + 1);
    }
    const QString folder = platform::ShippedDataFolder() + QStringLiteral("/help/");
    for (const QString &topic : topics) {
        QFile page(folder + topic);
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        QVERIFY(page.readAll().contains("<title>"));
    }
    // The profiles' page says how to trust a server with a self-signed certificate.
    QFile profiles(folder + QStringLiteral("ManageyourFTPprofiles.htm"));
    QVERIFY(profiles.open(QIODevice::ReadOnly));
    const QByteArray page = profiles.readAll();
    QVERIFY(page.contains("self-signed certificate"));
    QVERIFY(page.contains("update-ca-certificates"));
    QVERIFY(page.contains("SSL_CERT_FILE"));
}

QTEST_MAIN(tst_HelpTopics)
#include "tst_HelpTopics.moc"
