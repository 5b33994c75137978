/*
 * Drives the move wizard's form by clicking its own buttons, with real files in a temporary
 * program folder and data folder. A test fills the folders, opens the form, presses Next and then
 * Move, and checks the picture of each item against what is on disk before and after. Clicking
 * Move returns only when the move has ended, so results are read straight after it. Whatever must
 * happen during a move, such as answering a question, has to be put on a timer before that click.
 */
#include "homeshift/MoveForm.h"
#include "tests/common/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using qx::TMoveForm;

namespace {

using qx::test::WriteBytes;

// Files under `root` with their contents, folders as "<dir>".
QMap<QString, QByteArray> Snapshot(const QString &root)
{
    // A sorted map, so two snapshots compare equal whatever order the folders were read in. A root
    // that is missing or is itself a file gives an empty map.
    QMap<QString, QByteArray> out;
    // Hidden files are included and folders get entries of their own, so a leftover dot file or
    // empty folder makes a comparison fail.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray value = "<dir>";
        if (it.fileInfo().isFile()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            value = f.readAll();
        }
        // Paths are relative to the root, so Syntax/mine.syx has the same key in the program
        // folder and in the data folder, and the two can be compared or joined.
        out.insert(QDir(root).relativeFilePath(path), value);
    }
    return out;
}

// The eight items with a little content each.
void FillProgramFolder(const QString &prog)
{
    // A QVERIFY that fails in here returns from this helper only; the calling test is marked as
    // failed but runs on.
    QVERIFY(WriteBytes(prog + "/Scrivo.ini", "[Customize]\nLoadInTab=1\n"));
    QVERIFY(WriteBytes(prog + "/Data/Scrivo.kbd", "keys"));
    // The nested folder matters to the failure test, which puts a file at Data/Clips/html in the
    // target.
    QVERIFY(WriteBytes(prog + "/Data/Clips/html/a.txt", "clip"));
    QVERIFY(WriteBytes(prog + "/Home/home.xml", "<home/>"));
    QVERIFY(WriteBytes(prog + "/Language/German.ini", "[Messages]"));
    QVERIFY(WriteBytes(prog + "/skins/dark.skn", "skin"));
    QVERIFY(WriteBytes(prog + "/Syntax/mine.syx", "syntax"));
    QVERIFY(WriteBytes(prog + "/Templates/page.html", "<html/>"));
    QVERIFY(WriteBytes(prog + "/Dictionaries/de/ispell.ini", "dict"));
}

// Looks a button up by its object name. An unknown name gives null, which the callers dereference,
// so these names must be kept in step with the form.
QPushButton *Button(TMoveForm &form, const char *name)
{
    return form.findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class TestMoveForm : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves all tests of the class; init() empties the parts they use, so no
    // test may rely on files from another.
    QTemporaryDir FTemp;
    QString FProg;
    QString FData;

    // The window on page 2, ready to move.
    std::unique_ptr<TMoveForm> OpenOnSelectPage()
    {
        // Fill the program folder before calling this, since page 2 ticks only what is found
        // there.
        auto form = std::make_unique<TMoveForm>(FProg, FData);
        // Without a delay the move does not pause for its pictures; a test that needs the pause
        // sets its own value afterwards.
        form->SetStepDelay(0);
        form->show();
        Button(*form, "btnNext")->click();
        return form;
    }

private slots:
    // Runs before every test and every data row.
    void init()
    {
        QVERIFY(FTemp.isValid());
        FProg = FTemp.filePath(QStringLiteral("prog"));
        // The configuration folder itself is missing, as on a fresh account.
        FData = FTemp.filePath(QStringLiteral("config/Qx Scrivo"));
        QDir(FProg).removeRecursively();
        // Removes the parent, not just FData. This makes the parent missing as well, and it also
        // clears the case where a test left a plain file at FData, which removing FData as a
        // folder would not do.
        QDir(FTemp.filePath(QStringLiteral("config"))).removeRecursively();
        QDir().mkpath(FProg);
    }

    void closesAtOnceWhenNothingIsThere()
    {
        // Names alone do not count: the settings must be a file, the others folders.
        QVERIFY(WriteBytes(FProg + "/homeshift", "program"));
        // Both names exist but are of the wrong kind: Data is a file here and Scrivo.ini a folder.
        QVERIFY(WriteBytes(FProg + "/Data", "a file, not the data folder"));
        QDir().mkpath(FProg + "/Scrivo.ini");
        TMoveForm form(FProg, FData);
        form.show();
        // Retried for a while, as the form may close only once the event loop runs.
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(!QFileInfo::exists(FData));
    }

    void startsOnFirstPageWithConfirmationsOff()
    {
        QVERIFY(WriteBytes(FProg + "/Syntax/mine.syx", "syntax"));
        TMoveForm form(FProg, FData);
        form.show();
        // Waiting runs the event loop, so a form that was going to close itself as in the test
        // above gets the chance to do so before the next check.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("Move wizard..."));
        QCOMPARE(form.CurrentPage(), 0);
        QVERIFY(!form.findChild<QCheckBox *>("cbConfirm")->isChecked());
        QVERIFY(Button(form, "btnNext")->isVisible());
        QVERIFY(!Button(form, "btnMove")->isVisible());
        QVERIFY(!Button(form, "btnDone")->isVisible());
        // Only Syntax exists, yet all items are still ticked on the first page. Absent ones are
        // unticked by the time page 2 shows.
        for (int i = 0; i < TMoveForm::ItemCount; ++i) {
            QVERIFY(form.ItemCheckBox(i)->isChecked());
            QCOMPARE(form.ItemPicture(i), TMoveForm::PictureNone);
        }
    }

    void absentItemsAreUntickedAndDisabled()
    {
        QVERIFY(WriteBytes(FProg + "/Syntax/mine.syx", "syntax"));
        auto form = OpenOnSelectPage();
        QCOMPARE(form->CurrentPage(), 1);
        QVERIFY(!Button(*form, "btnNext")->isVisible());
        QVERIFY(Button(*form, "btnMove")->isVisible());
        for (int i = 0; i < TMoveForm::ItemCount; ++i) {
            // Tick and enabled state both follow presence, so an absent item cannot be ticked by
            // the user.
            const bool present = TMoveForm::ItemName(i) == QLatin1String("Syntax");
            QCOMPARE(form->ItemCheckBox(i)->isChecked(), present);
            QCOMPARE(form->ItemCheckBox(i)->isEnabled(), present);
        }
    }

    void movesTickedItemsAndLeavesUntickedOnes()
    {
        FillProgramFolder(FProg);
        const auto before = Snapshot(FProg);
        auto form = OpenOnSelectPage();
        const int home = 2;
        // Pins the index to the name, so a changed item order fails here and not in a confusing
        // way further down.
        QCOMPARE(TMoveForm::ItemName(home), QStringLiteral("Home"));
        form->ItemCheckBox(home)->setChecked(false);

        Button(*form, "btnMove")->click();

        QVERIFY(QFileInfo(FData).isDir()); // created, with its missing parent
        for (int i = 0; i < TMoveForm::ItemCount; ++i) {
            const QString name = TMoveForm::ItemName(i);
            if (i == home) {
                QCOMPARE(form->ItemPicture(i), TMoveForm::PictureNone);
                QVERIFY(QFileInfo::exists(FProg + "/Home/home.xml"));
                QVERIFY(!QFileInfo::exists(FData + "/Home"));
                continue;
            }
            QCOMPARE(form->ItemPicture(i), TMoveForm::PictureDone);
            QVERIFY2(!QFileInfo::exists(FProg + "/" + name), qPrintable(name));
        }
        // Everything arrived as it was; what was not ticked is still at home.
        auto after = Snapshot(FData);
        // Home exists only in the program folder and the other seven only in the data folder, so
        // the joined maps equal the old snapshot if nothing was lost, altered or added. An item
        // left in both places would not show here; the loop above catches that.
        after.insert(Snapshot(FProg));
        QCOMPARE(after, before);

        QVERIFY(!Button(*form, "btnMove")->isVisible());
        QVERIFY(Button(*form, "btnDone")->isVisible());
        Button(*form, "btnDone")->click();
        QVERIFY(!form->isVisible());
    }

    void mergesIntoExistingDataFolder()
    {
        QVERIFY(WriteBytes(FProg + "/Syntax/mine.syx", "new"));
        QVERIFY(WriteBytes(FData + "/Syntax/mine.syx", "old"));
        QVERIFY(WriteBytes(FData + "/Syntax/html.syx", "kept"));
        auto form = OpenOnSelectPage();
        Button(*form, "btnMove")->click();
        QCOMPARE(form->ItemPicture(5), TMoveForm::PictureDone);
        // The file of the same name is replaced without a question, as confirmations are off, and
        // the file only the target had stays.
        const QMap<QString, QByteArray> expected{{"mine.syx", "new"}, {"html.syx", "kept"}};
        QCOMPARE(Snapshot(FData + "/Syntax"), expected);
        QVERIFY(!QFileInfo::exists(FProg + "/Syntax"));
    }

    void showsWorkingPictureWhileAnItemMoves()
    {
        QVERIFY(WriteBytes(FProg + "/Scrivo.ini", "settings"));
        auto form = OpenOnSelectPage();
        // Must come after OpenOnSelectPage(), which sets the delay to 0. The timer below fires at
        // 100 ms, inside the 300 ms pause before the item is moved.
        form->SetStepDelay(300);
        TMoveForm::TPicture seen = TMoveForm::PictureNone;
        bool stillInProgramFolder = false;
        QTimer::singleShot(100, form.get(), [&] {
            seen = form->ItemPicture(0);
            stillInProgramFolder = QFileInfo::exists(FProg + "/Scrivo.ini");
            form->close(); // refused while the move runs
        });
        Button(*form, "btnMove")->click();
        // `seen` starts as PictureNone, so this also fails if the timer never ran during the move.
        QCOMPARE(seen, TMoveForm::PictureWorking);
        QVERIFY(stillInProgramFolder);
        QVERIFY(form->isVisible());
        QCOMPARE(form->ItemPicture(0), TMoveForm::PictureDone);
    }

    void confirmationBoxLetsTheUserAnswer()
    {
        QVERIFY(WriteBytes(FProg + "/Syntax/mine.syx", "new"));
        QVERIFY(WriteBytes(FData + "/Syntax/mine.syx", "old"));
        auto form = std::make_unique<TMoveForm>(FProg, FData);
        form->SetStepDelay(0);
        form->show();
        // Ticked on the first page before going on, which is why the form is built here and not by
        // OpenOnSelectPage().
        form->findChild<QCheckBox *>("cbConfirm")->setChecked(true);
        Button(*form, "btnNext")->click();

        QStringList questions;
        // The question box is modal and holds up the click on Move, so the answer has to come from
        // a timer. It looks again every 10 ms until a box is open. It is a std::function because
        // it passes itself to the next timer.
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, form.get(), answer);
                return;
            }
            questions << box->windowTitle();
            box->button(QMessageBox::YesToAll)->click();
        };
        QTimer::singleShot(0, form.get(), answer);
        Button(*form, "btnMove")->click();

        // The title is recorded once and no further answer is scheduled. "Yes to all" on the
        // folder therefore has to cover mine.syx inside it too, or a second box would stay open
        // and block the test.
        QCOMPARE(questions, QStringList{"Confirm Folder Replace"});
        QCOMPARE(form->ItemPicture(5), TMoveForm::PictureDone);
        QCOMPARE(Snapshot(FData + "/Syntax"), (QMap<QString, QByteArray>{{"mine.syx", "new"}}));
    }

    // "No" to a replacement leaves the item (or that part of it) behind: its
    // row says skipped, not done.
    void declinedReplacementShowsSkipped_data()
    {
        QTest::addColumn<QString>("item"); // in both folders, relative
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("question");
        // The settings file meets its question directly. For Syntax/mine.syx the folder question
        // comes first and is answered with Yes, and then the file question gets the No.
        QTest::newRow("the settings file") << "Scrivo.ini" << 0 << "Confirm File Replace";
        QTest::newRow("a file in a merged folder") << "Syntax/mine.syx" << 5 << "Confirm File Replace";
    }

    void declinedReplacementShowsSkipped()
    {
        QFETCH(QString, item);
        QFETCH(int, row);
        QFETCH(QString, question);
        QVERIFY(WriteBytes(FProg + "/" + item, "new"));
        QVERIFY(WriteBytes(FData + "/" + item, "old"));
        // Home is not in the data folder, so it raises no question and has to be moved whatever is
        // answered for the other item.
        QVERIFY(WriteBytes(FProg + "/Home/home.xml", "<home/>"));
        auto form = std::make_unique<TMoveForm>(FProg, FData);
        form->SetStepDelay(0);
        form->show();
        form->findChild<QCheckBox *>("cbConfirm")->setChecked(true);
        Button(*form, "btnNext")->click();

        QStringList questions;
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, form.get(), answer);
                return;
            }
            questions << box->windowTitle();
            // A folder is merged; the file in the way is kept.
            box->button(box->windowTitle() == question ? QMessageBox::No : QMessageBox::Yes)->click();
            // Keeps answering only until the expected question has had its No; after that no more
            // boxes are expected.
            if (box->windowTitle() != question)
                QTimer::singleShot(10, form.get(), answer);
        };
        QTimer::singleShot(0, form.get(), answer);
        Button(*form, "btnMove")->click();

        // Only the last title is compared, because a folder question may come before it.
        QCOMPARE(questions.last(), question);
        QCOMPARE(form->ItemPicture(row), TMoveForm::PictureSkipped);
        QCOMPARE(form->ItemPicture(2), TMoveForm::PictureDone); // Home went
        // value() gives an empty array for a missing key, so a file that vanished fails here just
        // like one with changed contents.
        QCOMPARE(Snapshot(FProg).value(item), QByteArray("new"));
        QCOMPARE(Snapshot(FData).value(item), QByteArray("old"));
    }

    void failedMoveShowsErrorPictureAndLosesNothing_data()
    {
        QTest::addColumn<QString>("blocker"); // a file put in the way, relative to the data folder
        QTest::addColumn<QStringList>("failing");

        QTest::newRow("a file where the Data folder goes") << "Data" << QStringList{"Data"};
        // The program folder has a folder at Data/Clips/html and the target a file. The clash is
        // two levels down, yet Data as a whole must count as failed.
        QTest::newRow("a file deep inside a merged folder")
            << "Data/Clips/html" << QStringList{"Data"};
        // The data folder itself cannot be created, so all eight items fail.
        QTest::newRow("a file where the data folder goes")
            << "." << QStringList{"Scrivo.ini", "Data",   "Home",      "Language",
                                  "skins",      "Syntax", "Templates", "Dictionaries"};
    }

    void failedMoveShowsErrorPictureAndLosesNothing()
    {
        QFETCH(QString, blocker);
        QFETCH(QStringList, failing);

        FillProgramFolder(FProg);
        if (blocker == ".") {
            QVERIFY(WriteBytes(FData, "in the way"));
        } else {
            // Gives the target's Data folder a file of its own, to see that a failed merge leaves
            // it alone. In the "Data" row that path is the blocking file, so nothing can be put
            // below it.
            if (blocker != "Data")
                QVERIFY(WriteBytes(FData + "/Data/ftp_profiles.ini", "profiles"));
            QVERIFY(WriteBytes(FData + "/" + blocker, "in the way"));
        }
        const auto progBefore = Snapshot(FProg);
        // Taken from the parent, because a snapshot of FData would be empty when FData is a file.
        // From here it appears under the key "Qx Scrivo" with its contents.
        const auto dataBefore = Snapshot(FTemp.filePath("config"));
        const auto targetDataBefore = Snapshot(FData + "/Data");
        // For the "Data" row the snapshot of the target's Data is empty before and after, so this
        // is what shows that the blocking file kept its contents. If it cannot be opened, the
        // empty result fails the comparison.
        auto ReadBlocker = [&] {
            QFile f(blocker == "." ? FData : FData + "/" + blocker);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };

        auto form = OpenOnSelectPage();
        Button(*form, "btnMove")->click();

        for (int i = 0; i < TMoveForm::ItemCount; ++i) {
            const QString name = TMoveForm::ItemName(i);
            const bool fails = failing.contains(name);
            // Items succeed or fail on their own: with only Data blocked, the other seven must
            // still be done.
            QCOMPARE(form->ItemPicture(i),
                     fails ? TMoveForm::PictureError : TMoveForm::PictureDone);
            if (fails) {
                // The whole item is still in the program folder, unchanged.
                QMap<QString, QByteArray> itemBefore;
                for (auto it = progBefore.begin(); it != progBefore.end(); ++it) {
                    // Takes the item itself and what lies below it. The slash keeps out names that
                    // merely begin the same, as "Database" would for "Data".
                    if (it.key() == name || it.key().startsWith(name + "/"))
                        itemBefore.insert(it.key(), it.value());
                }
                QMap<QString, QByteArray> itemAfter;
                const auto progAfter = Snapshot(FProg);
                for (auto it = progAfter.begin(); it != progAfter.end(); ++it) {
                    if (it.key() == name || it.key().startsWith(name + "/"))
                        itemAfter.insert(it.key(), it.value());
                }
                // Also catches a half-done move: Data/Scrivo.kbd has nothing in its way, but must
                // still be in the program folder when Data/Clips/html stops the item.
                QCOMPARE(itemAfter, itemBefore);
            }
        }
        // Only in the "." row must the whole configuration folder be unchanged; in the others the
        // remaining items have arrived there, so just Data is compared.
        if (blocker == ".")
            QCOMPARE(Snapshot(FTemp.filePath("config")), dataBefore);
        else // what was in the target's Data before is untouched
            QCOMPARE(Snapshot(FData + "/Data"), targetDataBefore);
        QCOMPARE(ReadBlocker(), QByteArray("in the way"));
        QVERIFY(Button(*form, "btnDone")->isVisible());
    }

    // Pictures of both pages for a person to look at.
    void renderPages()
    {
        // Skipped in ordinary runs. The folder named must exist already, as saving a picture does
        // not create it.
        const QString folder = qEnvironmentVariable("QX_HOMESHIFT_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("set QX_HOMESHIFT_SCREENSHOTS to a folder to render the pages");
        FillProgramFolder(FProg);
        // Together with the blocked Templates and the unticked Home below, this puts an absent, a
        // failed, a left-out and several moved items on one picture of page 2.
        QDir(FProg + "/Dictionaries").removeRecursively();
        QVERIFY(WriteBytes(FData + "/Templates", "in the way"));
        TMoveForm form(FProg, FData);
        form.SetStepDelay(0);
        form.show();
        QVERIFY(form.grab().save(folder + "/homeshift-page1.png"));
        Button(form, "btnNext")->click();
        form.ItemCheckBox(2)->setChecked(false);
        Button(form, "btnMove")->click();
        QVERIFY(form.grab().save(folder + "/homeshift-page2.png"));
    }
};

// The form is made of widgets, so this needs the main function that creates a QApplication, not
// the one without a GUI.
QTEST_MAIN(TestMoveForm)
#include "tst_MoveForm.moc"
