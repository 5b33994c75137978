// Message box, input boxes and the About box behind the prompts interface.

#include "app/shell/AboutBox.h"
#include "app/shell/Prompts.h"
#include "app/shell/QxInputDialog.h"

#include "ScriptedPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

using namespace qx;

// Covers both answers to the prompts interface: TScriptedPrompts, fed from a queue, and
// TQtPrompts, which opens real modal boxes. The Qt prompts block until their box closes, so those
// tests queue an OnModal action first. It inspects the box, copies what it saw into locals
// captured by reference, and clicks a button so that the prompt can return.
class tst_Prompts : public QObject
{
    Q_OBJECT

private slots:
    void scriptedAnswersComeInOrder();
    void scriptedInputCancelLeavesValue();
    void ansiInputSubstitutesCharactersOutsideCodePage_data();
    void ansiInputSubstitutesCharactersOutsideCodePage();
    void msgBoxMapsButtonsToResults_data();
    void msgBoxMapsButtonsToResults();
    void infoBoxShowsTheInformationIcon();
    void errorBoxShowsTheErrorIcon();
    void maskedInputShowsStarsAndIsWipedAfter();
    void cancelledInputLeavesValue();
    void aboutBoxShowsLinksWithTargets();

private:
    // Runs `action` on the next modal dialog once it is shown.
    template<typename F>
    void OnModal(F action)
    {
        // The timer fires from the event loop that the modal dialog runs, so OnModal must be
        // called before the prompt. `action` is copied into the lambda and outlives this call, but
        // the locals it captures by reference must live until the prompt returns.
        QTimer::singleShot(0, qApp, [action] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            action(QApplication::activeModalWidget());
        });
    }
};

void tst_Prompts::scriptedAnswersComeInOrder()
{
    TScriptedPrompts prompts;
    prompts.PushAnswer(mrYes);
    prompts.PushAnswer(mrNo);
    QCOMPARE(prompts.MsgBox("", "first", mbYes | mbNo), mrYes);
    QCOMPARE(prompts.MsgBox("T", "second", mbYes | mbNo | mbCancel), mrNo);
    QCOMPARE(prompts.MsgBox("T", "third", mbOK), mrCancel); // script ran dry
    // Each entry joins title and text with a bar, so an empty title gives "|first". The third call
    // is recorded although no answer was left for it.
    QCOMPARE(prompts.Asked, (QStringList{"|first", "T|second", "T|third"}));
    QCOMPARE(prompts.AskedButtons.at(1), mbYes | mbNo | mbCancel);
}

void tst_Prompts::scriptedInputCancelLeavesValue()
{
    TScriptedPrompts prompts;
    // A null string scripts a cancel: the first query returns false and leaves "old" alone, and
    // the second takes "new".
    prompts.PushInput(QString());
    prompts.PushInput(QStringLiteral("new"));
    QString value = QStringLiteral("old");
    QVERIFY(!prompts.WideInputQuery("Password", "Enter:", value, true));
    QCOMPARE(value, QStringLiteral("old"));
    QVERIFY(prompts.WideInputQuery("Password", "Enter:", value, true));
    QCOMPARE(value, QStringLiteral("new"));
}

void tst_Prompts::ansiInputSubstitutesCharactersOutsideCodePage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("ansi");
    QTest::newRow("ASCII") << "secret" << QByteArray("secret");
    // The expected bytes put the euro at 0x80, as Windows-1252 does. The literal is split after
    // \xdf because a hex escape swallows every hex digit that follows, and "e" is one.
    QTest::newRow("Latin-1 and euro") << "Grüße €" << QByteArray("Gr\xfc\xdf" "e \x80");
    QTest::newRow("Greek and Cyrillic") << "Ωж" << QByteArray("??");
    // The emoji takes two UTF-16 units in a QString but must give a single question mark, so
    // substitution goes by code point and not by unit.
    QTest::newRow("outside the BMP") << "a😀b" << QByteArray("a?b");
}

void tst_Prompts::ansiInputSubstitutesCharactersOutsideCodePage()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, ansi);
    TScriptedPrompts prompts;
    prompts.PushInput(typed);
    QByteArray value("before");
    QVERIFY(prompts.AnsiInputQuery("c", "p", value, false));
    QCOMPARE(value, ansi);
}

void tst_Prompts::msgBoxMapsButtonsToResults_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("result");
    // The parentheses are needed because << binds tighter than |. The QMessageBox values are cast
    // because a cell's type must match its int column.
    QTest::newRow("yes") << (mbYes | mbNo | mbCancel) << int(QMessageBox::Yes) << mrYes;
    QTest::newRow("no") << (mbYes | mbNo | mbCancel) << int(QMessageBox::No) << mrNo;
    QTest::newRow("cancel") << (mbYes | mbNo | mbCancel) << int(QMessageBox::Cancel) << mrCancel;
    QTest::newRow("ok") << int(mbOK) << int(QMessageBox::Ok) << mrOk;
}

void tst_Prompts::msgBoxMapsButtonsToResults()
{
    QFETCH(int, buttons);
    QFETCH(int, click);
    QFETCH(int, result);
    TQtPrompts prompts;
    // Starts non-empty so that the comparison with an empty string at the end shows the title was
    // really read from the box.
    QString title = QStringLiteral("unset");
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        QCOMPARE(box->icon(), QMessageBox::Question);
        // button() returns null for a button the box lacks, so `click` in a row has to be one of
        // that row's `buttons`.
        box->button(QMessageBox::StandardButton(click))->click();
    });
    QCOMPARE(prompts.MsgBox(QString(), QStringLiteral("Save?"), buttons), result);
    QCOMPARE(title, QString()); // an empty title stays empty
}

void tst_Prompts::infoBoxShowsTheInformationIcon()
{
    TQtPrompts prompts;
    // Starts as NoIcon, so the check after the call passes only with a value the action took from
    // the box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        QCOMPARE(box->buttons().size(), 1);
        box->button(QMessageBox::Ok)->click();
    });
    prompts.InfoBox(QStringLiteral("Message"), QStringLiteral("Finished."));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(title, QStringLiteral("Message"));
    QCOMPARE(text, QStringLiteral("Finished."));
}

void tst_Prompts::errorBoxShowsTheErrorIcon()
{
    TQtPrompts prompts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    int buttons = 0;
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        icon = box->icon();
        text = box->text();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    prompts.ErrorBox(QString(), QStringLiteral("The passwords do not match."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(text, QStringLiteral("The passwords do not match."));
    QCOMPARE(buttons, 1);
}

void tst_Prompts::maskedInputShowsStarsAndIsWipedAfter()
{
    TQtPrompts prompts;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    QString okCaption;
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<TInputQ *>(modal);
        QVERIFY(box);
        mode = box->Edit->echoMode();
        okCaption = box->btnOk->text();
        QCOMPARE(box->Prompt->text(), QStringLiteral("Password:"));
        // The edit opens with the caller's current value, which the test then types over.
        QCOMPARE(box->Edit->text(), QStringLiteral("old"));
        box->Edit->setText(QStringLiteral("s3cret"));
        box->btnOk->click();
    });
    QString value = QStringLiteral("old");
    QVERIFY(prompts.WideInputQuery(QStringLiteral("Encrypted"), QStringLiteral("Password:"), value, true));
    QCOMPARE(value, QStringLiteral("s3cret"));
    QCOMPARE(mode, QLineEdit::Password);
    QCOMPARE(okCaption, QStringLiteral("OK"));

    // Wipe is tried on a separate box that is filled by hand and never shown. It has to clear
    // title, prompt and text and also put the echo mode back to Normal.
    TInputQ box;
    box.Edit->setEchoMode(QLineEdit::Password);
    box.setWindowTitle(QStringLiteral("c"));
    box.Prompt->setText(QStringLiteral("p"));
    box.Edit->setText(QStringLiteral("s3cret"));
    box.Wipe();
    QCOMPARE(box.Edit->text(), QString());
    QCOMPARE(box.Edit->echoMode(), QLineEdit::Normal);
    QCOMPARE(box.Prompt->text(), QString());
    QCOMPARE(box.windowTitle(), QString());
}

void tst_Prompts::cancelledInputLeavesValue()
{
    TQtPrompts prompts;
    OnModal([](QWidget *modal) {
        auto *box = qobject_cast<TInputQ *>(modal);
        QVERIFY(box);
        // Text is entered before Cancel so that the test would notice if it reached `value`.
        box->Edit->setText(QStringLiteral("typed"));
        box->btnCancel->click();
    });
    QByteArray value("keep");
    QVERIFY(!prompts.AnsiInputQuery(QStringLiteral("c"), QStringLiteral("p"), value, false));
    QCOMPARE(value, QByteArray("keep"));
}

void tst_Prompts::aboutBoxShowsLinksWithTargets()
{
    TAboutBox box(nullptr, QStringLiteral("https://example.org/"), QStringLiteral("help@example.org"));
    QCOMPARE(box.size(), QSize(465, 299));
    QCOMPARE(box.windowTitle(), QStringLiteral(" About"));
    QCOMPARE(box.BitBtn1->text(), QStringLiteral("OK"));
    QCOMPARE(box.WebLabel->text(), QStringLiteral("https://example.org/"));
    QCOMPARE(box.WebLabel->toolTip(), QStringLiteral("https://example.org/"));
    QCOMPARE(box.EMailLabel->text(), QStringLiteral("help@example.org"));
    // Only the tooltip carries the mailto: target; the label shows the bare address. For the web
    // link both are the same.
    QCOMPARE(box.EMailLabel->toolTip(), QStringLiteral("mailto:help@example.org"));
}

// Creates the QApplication that the dialogs and OnModal's qApp rely on. The .moc include below is
// needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(tst_Prompts)
#include "tst_Prompts.moc"
