// Spell checking from the main window: the language menu built from the
// dictionaries folder, the remembered dictionary and the check command.

#include "tests/common/FormControls.h"
#include "tests/app/MainWindowFixture.h"

#include "app/shell/Main.h"
#include "app/settings/Settings.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/IniFile.h"
#include "workspace/MacroFeature.h"
#include "workspace/SpellChecker.h"
#include "workspace/SpellDialog.h"
#include "tests/common/TestPaths.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using qx::test::Controls;

using namespace qx;

// Drives the spell checking of the main window through the real form, its language menu and an
// installed hunspell. Before each test the shipped dictionaries are moved aside, so a test decides
// for itself what the menu can offer: it restores them, installs its own or leaves none. The
// remembered dictionary has to be in the settings file before the form is shown, because the
// caption is compared right after. A click on the check button then starts work that ends later,
// so the tests wait until the checker is no longer busy before they look at its dialog and the
// selected word.
class TestSpellInMainWindow : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { CleanupFolders(); }
    void shippedDictionaryUsesTheSystemHunspell();
    void rememberedDictionaryChecksTheDocument();
    void unknownSavedDictionaryKeepsTheNoLanguageCaption();
    void checkAsksToStopARecordingFirst();

private:
    void InstallDictionary();
    void SaveDictionarySetting(const QString &name);
    // Path the dictionaries folder has when in use; init() parks the folder beside it under the
    // same name plus ".shipped", and the test of the shipped dictionary moves it back.
    QString FShipped;
};

void TestSpellInMainWindow::init()
{
    UseTemporaryConfig();
    InitFolders();
    FPrompts.DefaultAnswer = mrOk;
    // The tests install their own dictionaries; the shipped one is tested apart.
    FShipped = FData + QStringLiteral("/Dictionaries");
    // QDir::rename does not replace an existing target, so a parked copy left from before has to
    // go first.
    QDir(FShipped + QStringLiteral(".shipped")).removeRecursively();
    QDir().rename(FShipped, FShipped + QStringLiteral(".shipped"));
}

// A fresh data folder offers the English dictionary of the system's hunspell.
void TestSpellInMainWindow::shippedDictionaryUsesTheSystemHunspell()
{
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty()
        || !QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        QSKIP("hunspell with its English dictionary is not installed");
    // Undoes the move made by init(). It works only while nothing exists at the original path, so
    // InstallDictionary() must not run earlier in this test.
    QVERIFY(QDir().rename(FShipped + QStringLiteral(".shipped"), FShipped));
    SaveDictionarySetting(QStringLiteral("English (United States)"));
    const QString file = Path(QStringLiteral("notes.txt"));
    QVERIFY(WriteBytes(file, "Teh line.\r\n"));
    auto form = ShowForm(FormOptions({file}));
    QCOMPARE(Controls(form).ElPopupMenuSpell()->actions().size(), 1);
    QCOMPARE(Controls(form).tbSpellCheck()->text(), QStringLiteral("English (United States)"));
    Controls(form).ElMainPageControl()->setCurrentWidget(Controls(form).ElTabEditor());
    Controls(form).tbSpellCheck()->click();
    // QTRY keeps the event loop running while it polls, so the answers of hunspell can arrive; it
    // fails after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!FSpell->Checker()->Busy(), 30000);
    TSpellerDialog2 *dialog = FSpell->Checker()->Dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(form->ActiveMemo()->Core().EditView().GetSelText(), QStringLiteral("Teh"));
    dialog->close();
    form->ActiveMemo()->Core().SetModified(false);
    QVERIFY(form->close());
}

// Builds a one-language dictionaries folder. The section name in ispell.ini becomes the menu
// caption, here "English test". QFile::copy neither creates folders nor overwrites files, so the
// "en" folder must exist by the time of the copies and hold none from before.
void TestSpellInMainWindow::InstallDictionary()
{
    const QString folder = FData + QStringLiteral("/Dictionaries/en");
    // The -d option takes the path without an extension; hunspell adds .aff and .dic itself, which
    // is why both files are copied below.
    QVERIFY(WriteBytes(folder + QStringLiteral("/ispell.ini"),
              "[English test]\r\nCmd=hunspell -a -i utf-8 -d \"%VodIdi%ispell/en/en_US\"\r\nCharset=UTF-8\r\n"));
    for (const char *ext : {"aff", "dic"})
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.") + QLatin1String(ext),
                            folder + QStringLiteral("/en_US.") + QLatin1String(ext)));
}

// Stores the name as if an earlier session had remembered it. Changes stay in memory until
// UpdateFile(), whose empty result counts as success here.
void TestSpellInMainWindow::SaveDictionarySetting(const QString &name)
{
    platform::TMemIniFile ini(SettingsFilePath(FData));
    ini.WriteString(QStringLiteral("Customize"), QStringLiteral("Dictionary"), name);
    QVERIFY(ini.UpdateFile().isEmpty());
}

void TestSpellInMainWindow::rememberedDictionaryChecksTheDocument()
{
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty()
        || !QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        QSKIP("hunspell with its English dictionary is not installed");
    InstallDictionary();
    // Differs from the installed "English test" in case and by an ampersand, yet must still select
    // it. After closing, the file holds the spelling of the dictionary, not this one.
    SaveDictionarySetting(QStringLiteral("english &TEST"));
    const QString file = Path(QStringLiteral("notes.txt"));
    QVERIFY(WriteBytes(file, "Hello wrold, this line is checked.\r\nA second line.\r\n"));
    auto form = ShowForm(FormOptions({file}));
    form->resize(900, 600);
    QCOMPARE(Controls(form).ElPopupMenuSpell()->actions().size(), 1);
    QCOMPARE(Controls(form).tbSpellCheck()->text(), QStringLiteral("English test"));
    QVERIFY(Controls(form).ElPopupMenuSpell()->actions().first()->isChecked());

    // Not on the start page.
    Controls(form).ElMainPageControl()->setCurrentWidget(Controls(form).ElTabHome());
    FSpell->CheckSpelling();
    QVERIFY(!FSpell->Checker()->Dialog());

    Controls(form).ElMainPageControl()->setCurrentWidget(Controls(form).ElTabEditor());
    QVERIFY(Controls(form).tbSpellCheck()->isEnabled());
    Controls(form).tbSpellCheck()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!FSpell->Checker()->Busy(), 30000);
    TSpellerDialog2 *dialog = FSpell->Checker()->Dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Spell Check"));
    QCOMPARE(form->ActiveMemo()->Core().EditView().GetSelText(), QStringLiteral("wrold"));
    QCOMPARE(dialog->Variants->item(0)->text(), QStringLiteral("world"));
    // Gives the new dialog time to handle pending layout and paint events before it is grabbed.
    QTest::qWait(50);
    // The picture goes to the path in QX_SPELL_SCREENSHOT, or into the build folder when that is
    // unset or empty.
    QString target = QString::fromLocal8Bit(qgetenv("QX_SPELL_SCREENSHOT"));
    if (target.isEmpty())
        target = (qx::test::BinaryDir() + QStringLiteral("/tests/spell-dialog.png"));
    QVERIFY(dialog->grab().toImage().save(target));

    dialog->ChangeButton->click();
    // The change lets the check run on; "wrold" was the only misspelling, so the next stop is the
    // closing message.
    QTRY_VERIFY_WITH_TIMEOUT(!FSpell->Checker()->Busy(), 30000);
    QCOMPARE(FPrompts.Asked, QStringList{QStringLiteral("Message|Finished spell checking.")});
    // An information to acknowledge, not a question.
    QCOMPARE(FPrompts.Informed, FPrompts.Asked);
    QCOMPARE(form->ActiveMemo()->Core().CurrentLines()->Get(0),
             QStringLiteral("Hello world, this line is checked."));
    // The correction modified the text; with the flag cleared, closing has no unsaved change to
    // deal with.
    form->ActiveMemo()->Core().SetModified(false);
    QVERIFY(form->close());
    // Opened only after the form has closed, so that it reads what the session left on disk.
    const platform::TMemIniFile ini(SettingsFilePath(FData));
    QCOMPARE(ini.ReadString(QStringLiteral("Customize"), QStringLiteral("Dictionary"), QString()),
             QStringLiteral("English test"));
}

void TestSpellInMainWindow::unknownSavedDictionaryKeepsTheNoLanguageCaption()
{
    // No dictionary is installed here, so the menu stays empty and no name could match. Closing
    // replaces "Klingon" with "(none)" in the settings.
    SaveDictionarySetting(QStringLiteral("Klingon"));
    auto form = ShowForm(FormOptions());
    QVERIFY(Controls(form).ElPopupMenuSpell()->actions().isEmpty());
    QCOMPARE(Controls(form).tbSpellCheck()->text(), QStringLiteral("(none)"));
    QVERIFY(form->close());
    const platform::TMemIniFile ini(SettingsFilePath(FData));
    QCOMPARE(ini.ReadString(QStringLiteral("Customize"), QStringLiteral("Dictionary"), QString()),
             QStringLiteral("(none)"));
}

// A check while a macro records asks first: "No" leaves the recording and
// checks nothing, "Yes" stops the recording and checks.
void TestSpellInMainWindow::checkAsksToStopARecordingFirst()
{
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty()
        || !QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        QSKIP("hunspell with its English dictionary is not installed");
    InstallDictionary();
    SaveDictionarySetting(QStringLiteral("English test"));
    const QString file = Path(QStringLiteral("notes.txt"));
    QVERIFY(WriteBytes(file, "Hello wrold.\r\n"));
    auto form = ShowForm(FormOptions({file}));
    Controls(form).ElMainPageControl()->setCurrentWidget(Controls(form).ElTabEditor());
    // The fixture logs a prompt as title, bar, text, as in "Message|Finished spell checking."
    // above.
    const QString alert = QStringLiteral("Macro recording alert!|This action will stop the macro recording! "
                                         "Do you wish to continue and stop the recording?");
    FMacros->SetRecording(true);
    FPrompts.Answers = {mrNo};
    Controls(form).tbSpellCheck()->click();
    QCOMPARE(FPrompts.Asked, QStringList{alert});
    QVERIFY(form->Services().Find<IQxMacroRecording>()->Recording());
    // Needs no waiting: a refused check must not even have started when click() returns.
    QVERIFY(!FSpell->Checker()->Busy());
    QVERIFY(!FSpell->Checker()->Dialog());

    // Drops the first prompt from the log, so the comparison below proves that the second click
    // asked again, exactly once.
    FPrompts.Asked.clear();
    FPrompts.Answers = {mrYes};
    Controls(form).tbSpellCheck()->click();
    QCOMPARE(FPrompts.Asked, QStringList{alert});
    QVERIFY(!form->Services().Find<IQxMacroRecording>()->Recording());
    QTRY_VERIFY_WITH_TIMEOUT(!FSpell->Checker()->Busy(), 30000);
    TSpellerDialog2 *dialog = FSpell->Checker()->Dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(form->ActiveMemo()->Core().EditView().GetSelText(), QStringLiteral("wrold"));
    dialog->close();
    form->ActiveMemo()->Core().SetModified(false);
    QVERIFY(form->close());
}

// Supplies main() with the application object that widgets need. The moc file is included because
// the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestSpellInMainWindow)
#include "tst_SpellInMainWindow.moc"
