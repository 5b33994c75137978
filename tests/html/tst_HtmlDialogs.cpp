// The tag dialog commands in a real main window drawn offscreen: dialogs
// filled by control name and confirmed insert their markup and record their
// macro step; replaying the steps runs the commands again. Also the image
// picker, the CSS hand-over to an outside editor (small scripts), its notice
// and the CSS menus.

#include "tests/app/MainWindowFixture.h"

#include "app/options/Options.h"
#include "app/shell/Main.h"
#include "editor/core/MacroHolder.h"
#include "editor/widget/QxMemo.h"
#include "html/CssMenus.h"
#include "html/DialogCommands.h"
#include "html/FrameEditor.h"
#include "html/ImageDialog.h"
#include "html/OutsideCssEditor.h"
#include "html/TagDialogs.h"
#include "workspace/MacroCommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTest>

using namespace qx;

namespace {

// Counts the paint events of the widget it watches.
class TPaintCounter : public QObject
{
public:
    // Goes up before the paint reaches the widget, so a reader polling from a timer sees a repaint
    // as a higher number than the one it noted earlier.
    int Count = 0;

protected:
    // Sees an event only after installEventFilter() on the watched widget. The filter ends by
    // itself when this object is destroyed, so a counter may live on a test's stack.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        // False passes the event on. Returning true would swallow the paint and change the very
        // behaviour being measured.
        return false;
    }
};

} // namespace

// Each test gets a window of its own from init(). A test sets the hooks of the dialog commands
// (ExecDialog, PickFile, ShowNotice, PickFont), starts an action through Run() and then compares
// the editor's text and the recorded macro steps. The ExecDialog hook stands in for showing a tag
// dialog: it fills the dialog and returns whether it counts as confirmed.
class TestHtmlDialogs : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filledDialogsInsertAndRecord_data();
    void filledDialogsInsertAndRecord();
    void cancelInsertsAndRecordsNothing();
    void selectionLandsBetweenTheTags();
    void tableLeavesTheSelectedText();
    void badTableCountShowsAnErrorAndInsertsNothing();
    void replayRunsDialogCommandsAgain();
    void imagePickerEncodesThePathAndReadsTheSize();
    void anchorProtocolMenuAndPicker();
    void frameEditorKeepsEachFramesSettings();
    void cssEditorShowsTheNoticeAndChangesNothing();
    void cssNoticeLinkOpensTheProgramsPage();
    void cssEditorHandsTheTextOver_data();
    void cssEditorHandsTheTextOver();
    void cssEditorSettingTakesArguments_data();
    void cssEditorSettingTakesArguments();
    void cssEditorWaitsWithTheWindowPainting();
    void styleAttributeWrapsAndUnwraps_data();
    void styleAttributeWrapsAndUnwraps();
    void cssMenusInsertTheirCaptions();
    void pictures();

private:
    TQxMemo *OpenText(const QString &name, const QString &text);
    // Looked up by object name on each call, not kept, so the result follows FForm when a test
    // puts another window in its place.
    THtmlDialogCommands *Commands() const
    {
        return FForm->findChild<THtmlDialogCommands *>(QStringLiteral("HtmlDialogCommands"));
    }
    void Run(const QString &action);
    // Fills controls from "name=value;..." ("grid[r,c]=text" for grid cells,
    // "click=button" to press a button) and presses OK.
    static void Fill(QDialog &dialog, const QString &fields);
    static QString Marked(TQxMemo &memo);
    QString PictureFolder();
    // Names `program` as the outside CSS editor in the window's settings.
    void UseCssEditor(const QString &program);
    // An executable shell script of this test running `body`; its path.
    QString WriteEditorScript(const QString &body);

    // Owns the window of the running test. Commands() and the memos returned by OpenText() belong
    // to it and must not be used after it is reset or replaced.
    std::unique_ptr<TMainForm> FForm;
    // Raised by those ExecDialog hooks that count their runs. It tells a replayed step that opens
    // its dialog from one that only inserts text.
    int FExecCount = 0;
};

void TestHtmlDialogs::initTestCase()
{
    UseTemporaryConfig();
}

void TestHtmlDialogs::init()
{
    // The folders come before the window, and cleanup() takes them down in the opposite order, so
    // the window does not outlive the folders it was opened with.
    InitFolders();
    FForm = ShowActiveForm(FormOptions());
    FExecCount = 0;
}

void TestHtmlDialogs::cleanup()
{
    FForm.reset();
    CleanupFolders();
}

TQxMemo *TestHtmlDialogs::OpenText(const QString &name, const QString &text)
{
    return OpenTextFile(*FForm, name, text);
}

void TestHtmlDialogs::Run(const QString &name)
{
    // A failed QVERIFY2 in here leaves only Run(), not the calling test; the test is marked failed
    // but goes on with its next line.
    QAction *action = FForm->Action(name);
    QVERIFY2(action, qPrintable(name));
    // Refreshes the enabled state for the current memo first. trigger() does nothing on a disabled
    // action, so the check below turns what would be a silent no-op into a failure that names the
    // action.
    Commands()->UpdateActions();
    QVERIFY2(action->isEnabled(), qPrintable(name));
    // The tests read the text and the steps right after this call, so they rely on the command,
    // including its dialog or its wait for an editor, being over when trigger() returns.
    action->trigger();
}

void TestHtmlDialogs::Fill(QDialog &dialog, const QString &fields)
{
    // Fields are applied from left to right, so a "click=" that closes the dialog has to stand
    // last. Empty parts are skipped: an empty string changes nothing. A value cannot contain a
    // semicolon, since that ends the field.
    for (const QString &field : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        // Takes all that follows the first equals sign, so a value may hold further ones.
        const QString value = field.section(QLatin1Char('='), 1);
        if (name == QLatin1String("click")) {
            auto *button = dialog.findChild<QPushButton *>(value);
            QVERIFY2(button, qPrintable(value));
            button->click();
            continue;
        }
        if (name.contains(QLatin1Char('['))) {
            auto *grid = dialog.findChild<QTableWidget *>(name.section(QLatin1Char('['), 0, 0));
            QVERIFY2(grid, qPrintable(name));
            // For "TntStringGrid1[0,1]" the part after the bracket is "0,1]"; dropping the last
            // character and splitting at the comma gives row 0, column 1.
            const QStringList rc = name.section(QLatin1Char('['), 1).chopped(1).split(QLatin1Char(','));
            // The grid takes ownership of the new item. It stores nothing for a cell outside its
            // current size, which is why the data rows set txtRows before they name cells.
            grid->setItem(rc[0].toInt(), rc[1].toInt(), new QTableWidgetItem(value));
            continue;
        }
        // The search covers nested children too, so a control is found by name whatever group box
        // or page holds it.
        QObject *control = dialog.findChild<QObject *>(name);
        QVERIFY2(control, qPrintable(name));
        // The order of the casts matters: a colour box that is also a combo box must be given a
        // colour, not a text. For check boxes and radio buttons "1" means checked and any other
        // value unchecked.
        if (auto *colour = qobject_cast<TTagColorBox *>(control))
            colour->SetColor(QColor(value));
        else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // A text missing from the list gives -1. In a combo box that is not editable this
            // clears the choice; an editable one takes the text whether it is listed or not.
            const int index = combo->findText(value);
            if (combo->isEditable())
                combo->setEditText(value);
            else
                combo->setCurrentIndex(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(value);
        else if (auto *spin = qobject_cast<QSpinBox *>(control))
            spin->setValue(value.toInt());
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setChecked(value == QLatin1String("1"));
        else if (auto *list = qobject_cast<QListWidget *>(control))
            list->setCurrentItem(list->findItems(value, Qt::MatchExactly).value(0));
        else
            QFAIL(qPrintable(QStringLiteral("cannot fill ") + name));
    }
}

QString TestHtmlDialogs::Marked(TQxMemo &memo)
{
    auto &core = memo.Core();
    // A selection left over gives a fixed text instead of the content. Rows that expect the
    // document untouched compare with it, and in other tests a forgotten selection shows up as a
    // mismatch.
    if (core.EditView().HasSelection())
        return QStringLiteral("(selection left)");
    QString text = core.GetAllText();
    // The full text ends with a line end of two characters even after the last line, as the
    // "abc\r\n" comparisons show; it is cut so that expected texts need not carry it.
    text.chop(2);
    // Turns the caret's line and column into an offset in the whole text, line ends included. With
    // "<font></font>" and the caret at offset 6 the result is "<font>|</font>".
    const qint64 caret = core.EditView().PosToOffset(
        {core.EditView().Selection().CaretLine, core.EditView().Selection().CaretCol});
    return text.insert(int(caret), QLatin1Char('|'));
}

void TestHtmlDialogs::UseCssEditor(const QString &program)
{
    // The value is the whole setting, so it may carry arguments after the program. It takes effect
    // without a new window: one test changes it several times and asks the commands after each
    // change.
    FForm->Settings()->WriteString(QStringLiteral("Customize"), QStringLiteral("CssEditor"), program);
}

QString TestHtmlDialogs::WriteEditorScript(const QString &body)
{
    // Numbers the scripts across the tests of one run: css-editor-1.sh, css-editor-2.sh and so on,
    // so no two share a file name.
    static int count = 0;
    const QString path = Path(QStringLiteral("css-editor-%1.sh").arg(++count));
    // On a failed write the path is empty, and an empty setting counts as no editor, so a caller
    // checking IsTopStyleInstalled() stops there.
    if (!WriteBytes(path, "#!/bin/sh\n" + body.toUtf8() + "\n"))
        return {};
    // Replaces the permissions as a whole. Without the execute right the script would count as not
    // runnable and the commands would show their notice instead of starting it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString TestHtmlDialogs::PictureFolder()
{
    // QX_PICTURE_DIR keeps the pictures of pictures() in a folder of the caller's choice, which
    // must already exist because saving does not create it. When unset or empty, the test's own
    // folder is used.
    QString folder = QString::fromLocal8Bit(qgetenv("QX_PICTURE_DIR"));
    return folder.isEmpty() ? Path(QString()) : folder;
}

void TestHtmlDialogs::filledDialogsInsertAndRecord_data()
{
    // "fields" is in the form Fill() reads, "marked" is the text with a bar at the caret as
    // Marked() returns it, and "step" is only the start of the recorded step. A step starting with
    // "11 " holds the inserted text itself, and for those rows the test also compares that text.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("step");

    QTest::newRow("button") << "OpenButtonAction" << "txtName=go;cboType=submit"
                            << "<button name=\"go\" type=\"submit\">|</button>" << "12 0 ";
    // With nothing filled in, attributes are left out altogether rather than written empty.
    QTest::newRow("button empty") << "OpenButtonAction" << "" << "<button>|</button>" << "12 0 ";
    QTest::newRow("form post") << "OpenFormAction" << "txtAction=x.php;cboMethod=post"
                               << "<form action=\"x.php\" method=\"post\">|</form>" << "15 0 ";
    // Only the name is filled in; the 30 columns and 5 rows are what the dialog starts with.
    QTest::newRow("textarea") << "OpenTextareaAction" << "txtName=t"
                              << "<textarea name=\"t\" cols=\"30\" rows=\"5\">|</textarea>" << "23 0 ";
    QTest::newRow("input submit") << "OpenInputAction" << "ListBox1=submit" << "<input type=\"submit\">|" << "17 0 ";
    // The size "00" must come out exactly as typed. Going through a number would shorten it to
    // "0".
    QTest::newRow("input file") << "OpenInputAction" << "ListBox1=file;txtName2=f;txtSize2=00"
                                << "<input type=\"file\" name=\"f\" size=\"00\">|" << "17 0 ";
    // Grid column 0 is the shown text and column 1 the value. The second row has no value, so its
    // option gets no value attribute. cboSelected counts from 1, so 2 marks "b". The size
    // attribute is written although the row does not set it.
    QTest::newRow("select") << "OpenSelectAction"
                            << "txtRows=2;TntStringGrid1[0,0]=a;TntStringGrid1[0,1]=1;TntStringGrid1[1,0]=b;cboSelected=2"
                            << "<select name=\"\" size=\"1\">\r\n  <option value=\"1\">a\r\n"
                               "  <option selected=\"selected\">b\r\n</select>|"
                            << "11 ";
    // The revisit-after line comes from the dialog's starting values; only the author and the
    // robots entry are filled here.
    QTest::newRow("meta") << "OpenMetaGeneratorAction" << "txtAuthor=me;cboRobots=noindex"
                          << "<meta name=\"author\" content=\"me\">\r\n<meta name=\"revisit-after\" content=\"30 Days\">"
                             "\r\n<meta name=\"robots\" content=\"noindex\">\r\n|"
                          << "19 0 ";
    QTest::newRow("image") << "OpenImageAction" << "txtImage=a.png;txtAlt=x;chIsmap=1"
                           << "<img src=\"a.png\" alt=\"x\" border=\"0\" ismap=\"ismap\" />|" << "21 0 ";
    // The style is written inside braces, and the attributes come in the dialog's fixed order,
    // href, style, target, whatever the order of filling.
    QTest::newRow("anchor") << "OpenAnchorAction" << "txtHref=b.htm;cboTarget=_top;txtStyle=color: red"
                            << "<a href=\"b.htm\" style=\"{color: red}\" target=\"_top\">|</a>" << "20 0 ";
    // The end tag box puts the caret between the two tags; the next row leaves it alone and gets a
    // single tag with the caret behind it. Colours are written in upper case: #ff0000 becomes
    // #FF0000.
    QTest::newRow("body end tag") << "OpenBodyAction" << "cbEndTag=1;ColorBoxBk=#ff0000;ColorBoxLink=#0000ff"
                                  << "<body bgcolor=\"#FF0000\" link=\"#0000FF\">|</body>" << "11 ";
    QTest::newRow("body") << "OpenBodyAction" << "txtId=b" << "<body id=\"b\">|" << "11 ";
    QTest::newRow("hr") << "OpenHRAction" << "cboAlign=center;cbNoShade=1"
                        << "<hr align=\"center\" noshade=\"noshade\">|" << "11 ";
    QTest::newRow("font empty") << "OpenFontAction" << "" << "<font>|</font>" << "14 0 ";
    QTest::newRow("font") << "OpenFontAction" << "cboFace=serif;cboSize=+2;ColorBox=#008080"
                          << "<font face=\"serif\" size=\"+2\" color=\"#008080\">|</font>" << "14 0 ";
    // The caret goes into the first item, not behind the list, so typing can go on there.
    QTest::newRow("list") << "OpenListEditorAction" << "txtRows=2;StringGrid[0,0]=a;StringGrid[1,0]=b"
                          << "<ul>\r\n  <li>|a</li>\r\n  <li>b</li>\r\n</ul>" << "18 0 ";
    // No row count is given, and the dialog's starting state yields one empty item.
    QTest::newRow("ordered list") << "OpenListEditorAction" << "rbOrdered=1;cboType=i"
                                  << "<ol type=\"i\">\r\n  <li>|</li>\r\n</ol>" << "18 0 ";
    QTest::newRow("table") << "OpenTableEditorAction" << "txtRows=1;txtCols=2"
                           << "<table align=\"left\" frame=\"border\" rules=\"all\">\r\n  <tr>\r\n    <td></td>\r\n"
                              "    <td></td>\r\n  </tr>\r\n</table>|"
                           << "22 0 ";
    // Confirmed untouched, the dialog writes two rows of two cells.
    QTest::newRow("table as it opens") << "OpenTableEditorAction" << ""
                                       << "<table align=\"left\" frame=\"border\" rules=\"all\">\r\n"
                                          "  <tr>\r\n    <td></td>\r\n    <td></td>\r\n  </tr>\r\n"
                                          "  <tr>\r\n    <td></td>\r\n    <td></td>\r\n  </tr>\r\n</table>|"
                                       << "22 0 ";
    // Display has to be pressed before OK here: it builds the frames from the counters, and the
    // one frame gets the name "Frame 1".
    QTest::newRow("frames") << "OpenFrameAction" << "click=btnDisplay"
                            << "<frameset cols=\"100%\" rows=\"*\">\r\n  <frame name=\"Frame 1\" src=\"\" "
                               "scrolling=\"auto\">\r\n</frameset>|"
                            << "16 0 ";
}

void TestHtmlDialogs::filledDialogsInsertAndRecord()
{
    QFETCH(QString, action);
    QFETCH(QString, fields);
    QFETCH(QString, marked);
    QFETCH(QString, step);
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(memo);
    // Sets the depth of the indentation in the inserted markup; the expected texts of the lists
    // and tables count on two blanks a level.
    memo->Core().SetTabSize(2);
    // Switched on only around the command, so the one step counted below is the step of that
    // command.
    memo->Core().EditOptions().MacroRecording = true;
    Commands()->ExecDialog = [this, fields](QDialog &dialog) {
        ++FExecCount;
        Fill(dialog, fields);
        // The dialogs do not agree on the name of their OK button, so both names are tried. With
        // neither found the hook reports a cancel, and the comparisons below fail.
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOk"));
        if (!ok)
            ok = dialog.findChild<QPushButton *>(QStringLiteral("TntBitBtn1"));
        if (!ok)
            return false;
        ok->click();
        // The result is 1 only if the dialog accepted the click. A dialog that refuses its input
        // keeps another result, and the command then takes it as cancelled.
        return dialog.result() == 1;
    };
    Run(action);
    memo->Core().EditOptions().MacroRecording = false;
    // Shows that the command went through the hook exactly once, so the text compared next really
    // comes from the filled dialog.
    QCOMPARE(FExecCount, 1);
    QCOMPARE(Marked(*memo), marked);
    QCOMPARE(memo->Core().Macros().Steps.size(), 1);
    QVERIFY2(memo->Core().Macros().Steps.first().startsWith(step),
             qPrintable(memo->Core().Macros().Steps.first()));
    if (step == QLatin1String("11 ")) { // a literal step keeps the whole text
        int kind = 0;
        std::int32_t value = 0;
        QString text;
        // Splits step 0 into its kind, number and text; only the text is compared. For the row
        // "body" it must be the inserted tag without the bar that marks the caret.
        memo->Core().Macros().GetStep(0, kind, value, text);
        QCOMPARE(text, QString(marked).remove(QLatin1Char('|')));
    }
}

void TestHtmlDialogs::cancelInsertsAndRecordsNothing()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("abc"));
    QVERIFY(memo);
    memo->Core().EditOptions().MacroRecording = true;
    Commands()->ExecDialog = [this](QDialog &dialog) {
        ++FExecCount;
        Fill(dialog, QStringLiteral("click=btnCancel"));
        return dialog.result() == 1;
    };
    // The choice covers both sorts of recorded step: button and image record a command to run
    // again, body and select the literal text.
    for (const char *action : {"OpenButtonAction", "OpenImageAction", "OpenBodyAction", "OpenSelectAction"})
        Run(QString::fromLatin1(action));
    memo->Core().EditOptions().MacroRecording = false;
    QCOMPARE(FExecCount, 4);
    // The line end is part of what GetAllText() returns for an untouched "abc", not something a
    // command added.
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("abc\r\n"));
    QVERIFY(memo->Core().Macros().Steps.isEmpty());
}

void TestHtmlDialogs::selectionLandsBetweenTheTags()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("Home"));
    QVERIFY(memo);
    // The OK click is the last field here, so the dialog's result is already set when Fill()
    // returns.
    Commands()->ExecDialog = [](QDialog &dialog) {
        Fill(dialog, QStringLiteral("click=btnOk"));
        return dialog.result() == 1;
    };
    memo->Core().EditView().SelectAll();
    Run(QStringLiteral("OpenFontAction"));
    // The body dialog writes an end tag only when its box is ticked, and without one there would
    // be nothing to enclose the selection.
    Commands()->ExecDialog = [](QDialog &dialog) {
        Fill(dialog, QStringLiteral("cbEndTag=1;click=btnOk"));
        return dialog.result() == 1;
    };
    // The caret stands behind the enclosed text and in front of the end tag. The second command
    // then encloses the whole of this result, which gives the nested tags.
    QCOMPARE(Marked(*memo), QStringLiteral("<font>Home|</font>"));
    memo->Core().EditView().SelectAll();
    Run(QStringLiteral("OpenBodyAction"));
    QCOMPARE(Marked(*memo), QStringLiteral("<body><font>Home</font>|</body>"));
}

void TestHtmlDialogs::tableLeavesTheSelectedText()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("abc"));
    QVERIFY(memo);
    // With one blank a level the expected row tags are indented by a single blank.
    memo->Core().SetTabSize(1);
    Commands()->ExecDialog = [](QDialog &dialog) {
        // Zero rows and columns with the header box ticked still give one row, without cells. The
        // weight leaves no trace because there is no cell to carry it.
        Fill(dialog, QStringLiteral("txtRows=0;txtCols=0;cbHeader=1;cboWeight=normal;click=btnOk"));
        return dialog.result() == 1;
    };
    memo->Core().EditView().SelectAll();
    Run(QStringLiteral("OpenTableEditorAction"));
    // Inserted at the caret (the start, after Select All); "abc" stays.
    QCOMPARE(memo->Core().GetAllText(),
             QStringLiteral("<table align=\"left\" frame=\"border\" rules=\"all\">\r\n <tr>\r\n "
                            "</tr>\r\n</table>abc\r\n"));
}

void TestHtmlDialogs::badTableCountShowsAnErrorAndInsertsNothing()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("abc"));
    QVERIFY(memo);
    // Answers the message the dialog raises, so the test does not depend on a user closing it.
    FPrompts.DefaultAnswer = mrOk;
    Commands()->ExecDialog = [](QDialog &dialog) {
        // The count field takes free text. "two" is refused on OK, so the result does not become 1
        // and the hook returns false.
        Fill(dialog, QStringLiteral("txtRows=two;click=btnOk"));
        return dialog.result() == 1;
    };
    Run(QStringLiteral("OpenTableEditorAction"));
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("abc\r\n"));
    QCOMPARE(FPrompts.Asked.size(), 1);
    // The message has to name the rejected input, not just report an error.
    QVERIFY(FPrompts.Asked.first().contains(QStringLiteral("two")));
}

void TestHtmlDialogs::replayRunsDialogCommandsAgain()
{
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QString());
    QVERIFY(memo);
    QString fields = QStringLiteral("txtImage=x.gif");
    // The fields are captured by reference, so each run of the dialog, including the one started
    // by the replay, is filled with what the variable holds at that moment.
    Commands()->ExecDialog = [this, &fields](QDialog &dialog) {
        ++FExecCount;
        Fill(dialog, fields + QStringLiteral(";click=btnOk"));
        return dialog.result() == 1;
    };
    memo->Core().EditOptions().MacroRecording = true;
    Run(QStringLiteral("OpenImageAction"));
    fields = QStringLiteral("txtId=b");
    Run(QStringLiteral("OpenBodyAction"));
    memo->Core().EditOptions().MacroRecording = false;
    QCOMPARE(FExecCount, 2);
    QCOMPARE(memo->Core().Macros().Steps.size(), 2);

    // The image step shows its dialog again (filled differently now); the
    // body step inserts its recorded text without one.
    fields = QStringLiteral("txtImage=y.gif");
    // The replay starts at the top of the document, so its output comes before the text of the
    // first round.
    memo->Core().EditView().SetCaretPos({0, 0});
    FMacros->Commands()->tbMacroPlayClick();
    // Three and not four: only the image step opened its dialog again.
    QCOMPARE(FExecCount, 3);
    // In order: the replayed image with the new y.gif, the replayed body tag, then the x.gif image
    // and the body tag of the recording round.
    QCOMPARE(
        memo->Core().GetAllText(),
        QStringLiteral(
            "<img src=\"y.gif\" border=\"0\" /><body id=\"b\"><img src=\"x.gif\" border=\"0\" />"
            "<body id=\"b\">\r\n"));
}

void TestHtmlDialogs::imagePickerEncodesThePathAndReadsTheSize()
{
    TQxMemo *memo = OpenText(QStringLiteral("site/page.html"), QString());
    QVERIFY(memo);
    // An 800 x 600 PNG header in a sub-folder whose name has a blank.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x03\x20\0\0\x02\x58\x08\x06\0\0\0", 29);
    QVERIFY(WriteBytes(Path(QStringLiteral("site/img/a b.png")), png));
    QVERIFY(WriteBytes(Path(QStringLiteral("site/notes.txt")), "text"));
    // The two picks are handed out in this order, one for each press of the button. A third press
    // would find the list empty, which takeFirst() does not allow.
    QStringList picks = {Path(QStringLiteral("site/img/a b.png")), Path(QStringLiteral("site/notes.txt"))};
    Commands()->PickFile = [&picks](QWidget *, bool picture) {
        return picture ? picks.takeFirst() : QString();
    };
    Commands()->ExecDialog = [](QDialog &dialog) {
        // The cast is unchecked and holds only because this hook is used for OpenImageAction
        // alone.
        auto &image = static_cast<THtmlImageDialog &>(dialog);
        image.btnGetImg->click();
        // The path is made relative to the folder of the page: site/img/a b.png seen from
        // site/page.html is img/a b.png. The blank is then written as %20 and the dot as %2E.
        if (image.txtImage->text() != QLatin1String("img/a%20b%2Epng") || image.txtWidth->text() != QLatin1String("800")
            || image.txtHeight->text() != QLatin1String("600"))
            return false;
        // A file that is no picture: the path changes, the size stays.
        image.btnGetImg->click();
        if (image.txtImage->text() != QLatin1String("notes%2Etxt") || image.txtWidth->text() != QLatin1String("800"))
            return false;
        // A mismatch above returns false and so inserts nothing, which makes the comparison after
        // Run() fail; the hook has no other way to report it.
        image.btnOk->click();
        return true;
    };
    Run(QStringLiteral("OpenImageAction"));
    QCOMPARE(Marked(*memo),
             QStringLiteral("<img src=\"notes%2Etxt\" height=\"600\" width=\"800\" border=\"0\" />|"));
}

void TestHtmlDialogs::anchorProtocolMenuAndPicker()
{
    TQxMemo *memo = OpenText(QStringLiteral("site/page.html"), QString());
    QVERIFY(memo);
    // Returns a path only when the caller does not ask for a picture, so an anchor dialog asking
    // for the wrong kind of file would get nothing.
    Commands()->PickFile = [this](QWidget *, bool picture) {
        return picture ? QString() : Path(QStringLiteral("other/b.htm"));
    };
    Commands()->ExecDialog = [](QDialog &dialog) {
        auto &anchor = static_cast<THtmlAnchorDialog &>(dialog);
        anchor.btnFile->click();
        // The target lies in a sister folder, so the relative path climbs out of site/ first.
        // Unlike in the image dialog, the dot of the file name stays as it is.
        if (anchor.txtHref->text() != QLatin1String("../other/b.htm"))
            return false;
        anchor.txtHref->setText(QStringLiteral("http://a/b"));
        const QList<QAction *> items = anchor.ProtocolMenu->actions();
        if (items.size() != 10 || items[5]->text() != QLatin1String("ftp://"))
            return false;
        items[5]->trigger();
        anchor.btnOk->click();
        return true;
    };
    Run(QStringLiteral("OpenAnchorAction"));
    QCOMPARE(Marked(*memo), QStringLiteral("<a href=\"ftp://a/b\">|</a>"));
}

void TestHtmlDialogs::frameEditorKeepsEachFramesSettings()
{
    THtmlDialogCommands *commands = Commands();
    // Built directly, without its command, so the test can work on the open editor and read
    // ResultText instead of a document.
    THtmlFrameEd editor(commands->Services());
    editor.TabSize = 1;
    editor.show();
    // The test clicks on frames with the mouse later, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Column mode, two columns with 1 and 2 frames.
    editor.rbCols->click();
    // In column mode the grid has one row per column of the layout: cell 0 is the caption, cell 1
    // the number of frames in that column.
    editor.txtCols->setValue(2);
    QCOMPARE(editor.StringGrid1->item(1, 0)->text(), QStringLiteral(" col 2"));
    editor.StringGrid1->item(1, 1)->setText(QStringLiteral("2"));
    // The other mode's counter changes nothing.
    editor.txtRows->setValue(5);
    QCOMPARE(editor.StringGrid1->rowCount(), 2);
    // Builds the panels from the counts 1 and 2, three in all. Frames() is read only after this,
    // and the first frame is already selected then.
    QVERIFY(editor.btnDisplayClick());
    const QList<TFramePanel *> frames = editor.Frames();
    QCOMPARE(frames.size(), 3);
    QVERIFY(frames[0]->Selected());
    QCOMPARE(editor.txtName->text(), QStringLiteral("Frame 1"));
    editor.txtSrc->setText(QStringLiteral("a.htm"));
    editor.cboFrameborder->setCurrentText(QStringLiteral("0"));
    // Choosing another frame must keep what was typed for the one left behind. The return to frame
    // 1 below shows that its source and border are still there.
    QTest::mouseClick(frames[2], Qt::LeftButton);
    QVERIFY(frames[2]->Selected());
    QCOMPARE(editor.txtSrc->text(), QString()); // frame 3's own settings
    editor.txtName->setText(QStringLiteral("nav"));
    editor.txtWidth->setValue(4);
    QTest::mouseClick(frames[0], Qt::LeftButton);
    QCOMPARE(editor.txtSrc->text(), QStringLiteral("a.htm"));
    QCOMPARE(editor.cboFrameborder->currentText(), QStringLiteral("0"));
    editor.btnOk->click();
    QCOMPARE(editor.result(), 1);
    // The first column holds one frame and is written directly into the outer frameset; the second
    // holds two and gets a nested frameset split "50%,*". Settings left alone, such as the margin
    // of frame 1, are not written, and Frame 2, which was not clicked, keeps its starting values.
    QCOMPARE(editor.ResultText,
             QStringLiteral("<frameset rows=\"100%\" cols=\"50%,*\">\r\n"
                            " <frame name=\"Frame 1\" src=\"a.htm\" scrolling=\"auto\" frameborder=\"0\">\r\n"
                            " <frameset rows=\"50%,*\">\r\n"
                            "  <frame name=\"Frame 2\" src=\"\" scrolling=\"auto\">\r\n"
                            "  <frame name=\"nav\" src=\"\" marginwidth=\"4\" scrolling=\"auto\">\r\n"
                            " </frameset>\r\n</frameset>"));

    // Changing the counter resets the typed counts; a count that is not a
    // number stops Display and OK with a message.
    editor.rbRows->click();
    editor.txtRows->setValue(2);
    editor.StringGrid1->item(0, 1)->setText(QStringLiteral("x"));
    FPrompts.DefaultAnswer = mrOk;
    QVERIFY(!editor.btnDisplayClick());
    // The result is still 1 from the OK above. It is cleared so that the check below can tell a
    // refused OK from the earlier accepted one.
    editor.setResult(0);
    editor.btnOk->click();
    QCOMPARE(editor.result(), 0);
    // One message from Display and one from OK, which checks the counts again by itself.
    QCOMPARE(FPrompts.Asked.size(), 2);
    // A real change of the counter, from 2 to 3, which rebuilds the rows and puts every count back
    // to 1, the "x" included.
    editor.txtRows->setValue(3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(editor.StringGrid1->item(i, 1)->text(), QStringLiteral("1"));
}

void TestHtmlDialogs::cssEditorShowsTheNoticeAndChangesNothing()
{
    // No program named (the default), or one that cannot be run.
    const QString notRunnable = Path(QStringLiteral("not-a-program.sh"));
    // The content is a valid script, but the file is not given the execute right as
    // WriteEditorScript() does. The check has to look at that and not only at whether the file
    // exists.
    QVERIFY(WriteBytes(notRunnable, "#!/bin/sh\nexit 0\n"));
    // The setting of the last round, a file that does not exist, stays in force for the rest of
    // the test.
    for (const QString &program : {QString(), notRunnable, Path(QStringLiteral("missing"))}) {
        UseCssEditor(program);
        QVERIFY(!Commands()->IsTopStyleInstalled());
    }
    TQxMemo *memo = OpenText(QStringLiteral("style.css"), QStringLiteral("p { }"));
    QVERIFY(memo);
    int notices = 0;
    // Takes the place of the notice window, which would otherwise wait for a user.
    Commands()->ShowNotice = [&notices] { ++notices; };
    memo->Core().EditOptions().MacroRecording = true;
    // With everything selected, a command that replaced the selection in spite of the missing
    // editor would show in the text.
    memo->Core().EditView().SelectAll();
    Run(QStringLiteral("OpenCSSAction"));
    Run(QStringLiteral("HtmlStyleAction"));
    QCOMPARE(notices, 2);
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("p { }\r\n"));
    QVERIFY(memo->Core().Macros().Steps.isEmpty());

    // A dialog's Style button shows the notice and keeps the style field.
    Commands()->ExecDialog = [](QDialog &dialog) {
        auto *style = dialog.findChild<QLineEdit *>(QStringLiteral("txtStyle"));
        style->setText(QStringLiteral("kept"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnStyle"))->click();
        // OK is not pressed here; returning true alone makes the command insert the tag.
        return style->text() == QLatin1String("kept");
    };
    // Also drops the selection made above, so the tag goes in front of "p { }" and does not
    // replace it.
    memo->Core().EditView().SetCaretPos({0, 0});
    Run(QStringLiteral("OpenHRAction"));
    QCOMPARE(notices, 3);
    memo->Core().EditOptions().MacroRecording = false;
    QCOMPARE(memo->Core().GetAllText(), QStringLiteral("<hr style=\"{kept}\">p { }\r\n"));
}

void TestHtmlDialogs::cssNoticeLinkOpensTheProgramsPage()
{
    TMainFormOptions options = FormOptions();
    QList<int> pages;
    // Takes the place of running the options dialog: it notes the page the dialog opens on and
    // reports a cancel, so no setting changes.
    options.ShowOptions = [&pages](TOptionDialog &dialog) {
        dialog.show();
        pages << dialog.CurrentPage();
        return int(QDialog::Rejected);
    };
    // Replaces the window from init(), because this hook is handed over when a window is made.
    // ShowNotice is left alone here, so the real notice appears.
    FForm = ShowActiveForm(std::move(options));
    QVERIFY(OpenText(QStringLiteral("style.css"), QStringLiteral("p { }")));
    bool clicked = false;
    // Queued before Run(), which blocks while the notice is open. The notice's own event loop then
    // runs this function and finds the window visible.
    QTimer::singleShot(0, this, [&clicked] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *notice = qobject_cast<TNoTopStyleDlg *>(top); notice && notice->isVisible()) {
                QCOMPARE(notice->TntLabel3->text(), QStringLiteral("Set the CSS editor in the options"));
                notice->TntLabel3Click();
                // Set only after the label was compared: a failed QCOMPARE leaves this function
                // early, and the check of the flag after Run() then fails too.
                clicked = true;
            }
    });
    Run(QStringLiteral("OpenCSSAction"));
    QVERIFY(clicked);
    QCOMPARE(pages, QList<int>{TOptionDialog::pgBrowsers});
}

void TestHtmlDialogs::cssEditorHandsTheTextOver_data()
{
    QTest::addColumn<QString>("script"); // what the outside editor does to its file "$1"
    QTest::addColumn<QString>("arguments"); // after the program in the setting
    QTest::addColumn<bool>("select");    // the first line is selected, else the caret is at its start
    QTest::addColumn<QString>("changeWait"); // the wait for a change: "" not shown, "Cancel" pressed, "change" ended by it
    QTest::addColumn<QString>("marked");
    QTest::addColumn<bool>("step");
    // The selection is the five characters "p { }" of the first line; the line end and "rest" must
    // stay.
    QTest::newRow("edits, replaces the selection")
        << "printf 'h1 { color: red }' > \"$1\"" << "" << true << "" << "h1 { color: red }|\r\nrest" << true;
    // The editor gets an empty file. The line end it adds must not come into the document, or the
    // "p { }" behind the caret would move to a new line.
    QTest::newRow("nothing selected: inserted at the caret, its added line end dropped")
        << "printf 'em { }\\n' > \"$1\"" << "" << false << "" << "em { }|p { }\r\nrest" << true;
    // Many editors save by writing a new file and renaming it over the old one. The result
    // therefore has to be read by path; a file kept open would still show the old content.
    QTest::newRow("saved by replacing the file")
        << "printf 'b { }' > \"$1.new\" && mv \"$1.new\" \"$1\"" << "" << true << "" << "b { }|\r\nrest" << true;
    // The file was changed, but a failing exit status means its text is not taken: the selection
    // stays and no step is recorded.
    QTest::newRow("exit status 1: nothing changes")
        << "printf 'h1 { }' > \"$1\"; exit 1" << "" << true << "" << "(selection left)" << false;
    // The program ends at once without touching the file, so the commands cannot tell whether it
    // is done and go on waiting. Cancel gives the wait up without a change.
    QTest::newRow("file left as it was: the wait for a change, cancelled")
        << "true" << "" << true << "Cancel" << "(selection left)" << false;
    // As an editor does that hands the file to a copy already running.
    QTest::newRow("returns at once, saves a second later")
        << "( sleep 1; printf 'h2 { }' > \"$1\" ) >/dev/null 2>&1 &" << " --wait" << true << "change"
        << "h2 { }|\r\nrest" << true;
}

void TestHtmlDialogs::cssEditorHandsTheTextOver()
{
    QFETCH(QString, script);
    QFETCH(QString, arguments);
    QFETCH(bool, select);
    QFETCH(QString, changeWait);
    QFETCH(QString, marked);
    QFETCH(bool, step);
    // The editor notes its arguments, what it was given and how its file
    // and folder may be read.
    const QString seen = Path(QStringLiteral("seen"));
    // Notes are taken before the row's own script edits the file. The arguments are written first,
    // then a leading --wait is shifted away so that "$1" is the file in every row. The row's
    // script is added after arg(), so its text is not searched for placeholders.
    UseCssEditor(WriteEditorScript(QStringLiteral("printf '%s\\n' \"$@\" > '%1.args'; [ \"$1\" = --wait ] && shift; "
                                                  "cp \"$1\" '%1.css'; stat -c %a \"$1\" > '%1.mode'; "
                                                  "stat -c %a \"$(dirname \"$1\")\" > '%1.dirmode'; "
                                                  "printf '%s' \"$1\" > '%1.name'\n")
                                       .arg(seen)
                                   + script)
                 + arguments);
    QVERIFY(Commands()->IsTopStyleInstalled());
    TQxMemo *memo = OpenText(QStringLiteral("style.css"), QStringLiteral("p { }\r\nrest"));
    QVERIFY(memo);
    memo->Core().EditView().SetCaretPos({0, 0});
    if (select)
        memo->Core().EditView().SetSelLength(5);
    bool waitShown = false;
    QTimer poll;
    // Run() blocks while the editor works, so the wait box can be watched only by a timer that
    // fires inside that wait. For "change" the function just notes the box and presses nothing.
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("CssEditorChangeWait") && top->isVisible() && !waitShown) {
                waitShown = true;
                if (changeWait == QLatin1String("Cancel"))
                    top->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            }
    });
    poll.start(20);
    memo->Core().EditOptions().MacroRecording = true;
    Run(QStringLiteral("OpenCSSAction"));
    memo->Core().EditOptions().MacroRecording = false;
    poll.stop();

    QCOMPARE(waitShown, !changeWait.isEmpty());
    // With nothing selected the editor must be given an empty file, not the whole document.
    QCOMPARE(ReadBytes(seen + QStringLiteral(".css")), QByteArray(select ? "p { }" : ""));
    // Only the owner may read the handed-over text; the folder around it, checked next, is closed
    // to others as well.
    QCOMPARE(ReadBytes(seen + QStringLiteral(".mode")).trimmed(), QByteArray("600"));
    QCOMPARE(ReadBytes(seen + QStringLiteral(".dirmode")).trimmed(), QByteArray("700"));
    const QString handed = QString::fromUtf8(ReadBytes(seen + QStringLiteral(".name")));
    QVERIFY2(handed.endsWith(QStringLiteral(".css")), qPrintable(handed));
    // One argument a line, those of the setting before the file: "--wait", then the path. This
    // also shows that nothing further is passed.
    QCOMPARE(QString::fromUtf8(ReadBytes(seen + QStringLiteral(".args"))),
             (arguments.isEmpty() ? QString() : arguments.trimmed() + QLatin1Char('\n')) + handed + QLatin1Char('\n'));
    QVERIFY(!QFileInfo::exists(handed)); // the temporary file is gone, and its folder
    QVERIFY(!QFileInfo::exists(QFileInfo(handed).path()));
    // Compared before the undo below, which changes the text again.
    QCOMPARE(Marked(*memo), marked);
    QCOMPARE(memo->Core().Macros().Steps.size(), step ? 1 : 0);
    if (step) {
        QVERIFY2(memo->Core().Macros().Steps.first().startsWith(QStringLiteral("13 ")),
                 qPrintable(memo->Core().Macros().Steps.first()));
        // The replacement is one undoable edit.
        memo->Core().UndoList().Undo();
        QCOMPARE(memo->Core().GetAllText(), QStringLiteral("p { }\r\nrest\r\n"));
    }
}

void TestHtmlDialogs::cssEditorSettingTakesArguments_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a name on PATH with an argument") << "sh --wait" << "sh" << QStringList{"--wait"};
    // Quotes keep "a b" together as one argument and are themselves removed.
    QTest::newRow("double quotes group") << "sh -c \"a b\" \"c d\"" << "sh" << QStringList{"-c", "a b", "c d"};
    QTest::newRow("blanks around") << "  sh  " << "sh" << QStringList{};
    // When the program cannot be found the arguments are dropped too, so a command without a
    // program is empty as a whole.
    QTest::newRow("no program") << "no-such-program-here --wait" << "" << QStringList{};
    QTest::newRow("empty") << "" << "" << QStringList{};
}

void TestHtmlDialogs::cssEditorSettingTakesArguments()
{
    QFETCH(QString, setting);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const TCssEditorCommand command = CssEditorCommand(setting);
    // Only the file name is compared, since the folder in which sh is found differs between
    // systems.
    QCOMPARE(QFileInfo(command.Program).fileName(), program);
    QCOMPARE(command.Arguments, arguments);
    // A program's path with a blank in it is taken whole.
    const QString folder = Path(QStringLiteral("My Editor"));
    QVERIFY(QDir().mkpath(folder));
    // Both the folder and the file name hold a blank, so splitting the setting at blanks would cut
    // the path in two places.
    const QString blank = folder + QStringLiteral("/edit css");
    QVERIFY(WriteBytes(blank, "#!/bin/sh\nexit 0\n"));
    // Made executable, so that the path counts as a program that can be run.
    QFile::setPermissions(blank, QFile::ReadOwner | QFile::ExeOwner);
    QCOMPARE(CssEditorCommand(blank).Program, blank);
    // Arguments can follow such a path when it is quoted: the quoted part is the program and "-n"
    // the only argument.
    QCOMPARE(CssEditorCommand(QLatin1Char('"') + blank + QStringLiteral("\" -n")).Arguments, QStringList{"-n"});
}

void TestHtmlDialogs::cssEditorWaitsWithTheWindowPainting()
{
    // The editor runs until the test, running from the window's event loop,
    // lets it go; a bounded wait so a stuck loop fails instead of hanging.
    const QString release = Path(QStringLiteral("release"));
    // Up to 600 rounds of 0.05 seconds, about 30 seconds in all, then the script ends with status
    // 3. The text it writes has two lines and no rule around it.
    UseCssEditor(WriteEditorScript(QStringLiteral("i=0; while [ ! -e '%1' ]; do i=$((i+1)); "
                                                  "[ $i -gt 600 ] && exit 3; sleep 0.05; done\n"
                                                  "printf 'color: red;\\n  margin: 0' > \"$1\"")
                                       .arg(release)));
    TQxMemo *memo = OpenText(QStringLiteral("page.html"), QStringLiteral("x"));
    QVERIFY(memo);
    // While the wait box shows, the window is asked to repaint and does.
    TPaintCounter paints;
    FForm->installEventFilter(&paints);
    // Below zero means no repaint was requested yet; afterwards it holds the paint count at the
    // time of the request.
    int asked = -1;
    bool released = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("CssEditorWait") && top->isVisible())
                box = top;
        if (released || !box)
            return;
        // Works over two ticks or more. If the count is 7 when the box is first seen, asked
        // becomes 7 and a repaint is requested; only when a later tick finds 8 or more is the
        // script released. A window that did not paint during the wait would leave it running
        // until its limit.
        if (asked < 0) {
            asked = paints.Count;
            FForm->update();
        } else if (paints.Count > asked) {
            // True only if the file was really written, so a failed write is tried again at the
            // next tick.
            released = WriteBytes(release, "go");
        }
    });
    poll.start(20);
    // A tag dialog's Style button: one attribute, handed over as a rule.
    QString style;
    Commands()->ExecDialog = [&style](QDialog &dialog) {
        // Returns only after the outside editor has ended, so the style field read next already
        // holds its result.
        dialog.findChild<QPushButton *>(QStringLiteral("btnStyle"))->click();
        style = dialog.findChild<QLineEdit *>(QStringLiteral("txtStyle"))->text();
        // Reported as cancelled: the test is about the field, and nothing needs to be inserted.
        return false;
    };
    Run(QStringLiteral("OpenHRAction"));
    QVERIFY(released);
    // The two lines are joined into one attribute value with a single blank in place of the line
    // end and the indentation.
    QCOMPARE(style, QStringLiteral("color: red; margin: 0"));
}

void TestHtmlDialogs::styleAttributeWrapsAndUnwraps_data()
{
    QTest::addColumn<QString>("returned");
    QTest::addColumn<QString>("attribute");
    // Wrapping and unwrapping must give back the same text, here and for the empty style further
    // down.
    QTest::newRow("one line") << WrapStyleAttribute(QStringLiteral("color: red")) << "color: red";
    // The selector and the braces go, each line loses its indentation, the empty line disappears,
    // and the rest is joined with single blanks.
    QTest::newRow("lines joined") << "element.style {\n  color: red;\n\n  margin: 0;\n}\n"
                                  << "color: red; margin: 0;";
    QTest::newRow("empty rule") << WrapStyleAttribute(QString()) << "";
    // Without braces there is no rule to take apart, so the text is used as it is.
    QTest::newRow("rule removed by the user") << "color: blue" << "color: blue";
    // Only the outer pair of braces belongs to the rule; the one inside the quotes is part of the
    // value and must stay.
    QTest::newRow("braces inside a value") << "x { content: \"{\"; }" << "content: \"{\";";
}

void TestHtmlDialogs::styleAttributeWrapsAndUnwraps()
{
    QFETCH(QString, returned);
    QFETCH(QString, attribute);
    QCOMPARE(UnwrapStyleAttribute(returned), attribute);
}

void TestHtmlDialogs::cssMenusInsertTheirCaptions()
{
    TQxMemo *memo = OpenText(QStringLiteral("style.css"), QStringLiteral("color: x;"));
    QVERIFY(memo);
    THtmlDialogCommands *commands = Commands();
    QCOMPARE(commands->ElCSSColorMenu->actions().size(), 16);
    QCOMPARE(commands->ElCSSFontMenu->actions().size(), 11);
    memo->Core().EditOptions().MacroRecording = true;
    // Offset 7 in "color: x;" is the "x", so the length of 1 selects just the placeholder and
    // leaves the semicolon.
    memo->Core().EditView().SetSelStart(7);
    memo->Core().EditView().SetSelLength(1);
    // Menu entries are picked by position, so the counts checked above also guard against entries
    // being added or moved unnoticed.
    commands->ElCSSColorMenu->actions().at(13)->trigger(); // Teal
    QCOMPARE(Marked(*memo), QStringLiteral("color: Teal|;"));
    // Nothing is selected any more, so the caption is inserted at the caret, directly behind
    // "Teal".
    commands->ElCSSFontMenu->actions().at(5)->trigger();
    QCOMPARE(Marked(*memo), QStringLiteral("color: Teal\"Courier New\",Courier,monospace|;"));
    // Takes the place of the font dialog. The family name is inserted bare, without quotes,
    // although it has a blank.
    commands->PickFont = [](QWidget *) { return std::optional<QString>(QStringLiteral("DejaVu Sans")); };
    Run(QStringLiteral("CSSFontAction"));
    QCOMPARE(Marked(*memo), QStringLiteral("color: Teal\"Courier New\",Courier,monospaceDejaVu Sans|;"));
    memo->Core().EditOptions().MacroRecording = false;
    // Recording was on during all three insertions, yet these commands add no macro step.
    QVERIFY(memo->Core().Macros().Steps.isEmpty());
}

void TestHtmlDialogs::pictures()
{
    const QString folder = PictureFolder();
    // Lent by the window's commands, so the dialogs here, built directly and not through their
    // actions, must go before the window does. They live on the stack and end with the test.
    const TTagDialogServices &services = Commands()->Services();
    THtmlTableDialog table(services);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Saving is checked, so a folder that does not exist or cannot be written fails the test; the
    // look of the pictures is not compared.
    QVERIFY(table.grab().save(folder + QStringLiteral("/dialog-table.png")));
    THtmlInputDialog input(services);
    input.ListBox1->setCurrentRow(1);
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    QVERIFY(input.grab().save(folder + QStringLiteral("/dialog-input.png")));
    THtmlImageDialog image(services);
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    QVERIFY(image.grab().save(folder + QStringLiteral("/dialog-image.png")));
    THtmlSelectDialog select(services);
    select.txtRows->setValue(3);
    select.show();
    QVERIFY(QTest::qWaitForWindowExposed(&select));
    QVERIFY(select.grab().save(folder + QStringLiteral("/dialog-select.png")));
    THtmlFrameEd frames(services);
    frames.txtRows->setValue(2);
    // This cell exists only because the counter was set to 2 first. With counts of 1 and 3,
    // Display builds four frames, and the one clicked below is the second frame of the second row.
    frames.StringGrid1->item(1, 1)->setText(QStringLiteral("3"));
    frames.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frames));
    QVERIFY(frames.btnDisplayClick());
    QTest::mouseClick(frames.Frames().at(2), Qt::LeftButton);
    QVERIFY(frames.grab().save(folder + QStringLiteral("/frame-editor.png")));
    TNoTopStyleDlg notice(services.Text);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QVERIFY(notice.grab().save(folder + QStringLiteral("/css-notice.png")));
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// generated code for the Q_OBJECT class, needed because that class is declared in a source file
// and not in a header.
QTEST_MAIN(TestHtmlDialogs)
#include "tst_HtmlDialogs.moc"
