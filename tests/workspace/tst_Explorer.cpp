// The explorer panel: its shell controls, the favourites file and editor,
// and the file and folder commands on temporary folders.

#include "workspace/Explorer.h"
#include "localfiles/Favorites.h"
#include "localfiles/ShellControls.h"
#include "tests/common/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;
using platform::IShellFileOperationUi;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

// Answers the questions of the file operations without showing a dialog. Merging and replacing are
// always accepted, deleting follows DeleteAnswer, and error messages are collected for the tests
// to count.
class TScriptedUi : public IShellFileOperationUi
{
public:
    TAnswer ConfirmFolderMerge(const QString &, const QString &) override { return Yes; }
    TAnswer ConfirmFileReplace(const QString &, const QString &) override { return Yes; }
    TAnswer ConfirmDelete(const QStringList &) override { return DeleteAnswer; }
    void ShowError(const QString &, const QString &message) override { Errors << message; }
    void Progress(const QString &, const QString &) override {}
    TAnswer DeleteAnswer = Yes;
    QStringList Errors;
};

// Stands in for the main program: it replies to the panel from values a test sets beforehand and
// records what the panel asked, showed or opened. The tests create it before the form, so it
// outlives the form that refers to it.
class TFakeExplorerHost : public IQxExplorerHost
{
public:
    // Returning the default makes the panel use its built-in captions, which the tests compare
    // literally.
    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    QString DataFolder() const override { return Data; }
    QString ReadSetting(const QString &, const QString &, const QString &def) const override { return def; }
    // Records the question as "caption=proposed value", for example "Rename=a.txt", and then takes
    // the next scripted input. With none left it acts as a cancelled dialog: it returns false and
    // leaves the value alone.
    bool InputQuery(const QString &caption, const QString &, QString &value) override
    {
        Asked << caption + QLatin1Char('=') + value;
        if (Inputs.isEmpty())
            return false;
        value = Inputs.takeFirst();
        return true;
    }
    void ShowMessage(const QString &, const QString &text, bool) override { Messages << text; }
    void OpenFile(const QString &path) override { Opened << path; }
    void SetSelectedSideFile(const QString &path) override { SideFile = path; }
    // A test that sets no Browse folder gets the default empty path, which plays the part of a
    // cancelled folder dialog.
    QString BrowseForFolder(QWidget *, const QString &) override { return Browse; }
    IShellFileOperationUi *FileOperationUi() override { return &Ui; }

    QString Data, Browse, SideFile;
    QStringList Inputs, Asked, Messages, Opened;
    TScriptedUi Ui;
};

// Writes a separator as "-", so that one list comparison covers the captions, their order and the
// place of the separator.
QStringList MenuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QStringList ListRows(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

} // namespace

class TestExplorer : public QObject
{
    Q_OBJECT
private slots:
    void favoritesFileIsUtf16WithMarkAndCrLf();
    void favoritesAreReadInEveryEncoding_data();
    void favoritesAreReadInEveryEncoding();
    void favoritesSplitAtTheFirstBar();
    void favoritesMenuAndAddKeepOtherLines();
    void favoritesEditorKeepsLinesWithoutBar();
    void folderListShowsThePathThenSubfolders();
    void fileListListsFilesOnlyHiddenIncluded();
    void newFolderRefusesNamesLeavingTheFolder_data();
    void newFolderRefusesNamesLeavingTheFolder();
    void renameKeepsTheFileWhenCancelledOrUnchanged();
    void folderCommands();
    void fileClicksOfferAndOpenTheFile();
    void drivesListTheRootVolume();
    void picture();
};

void TestExplorer::favoritesFileIsUtf16WithMarkAndCrLf()
{
    QTemporaryDir dir;
    const QString file = FavoritesFile(dir.path());
    QCOMPARE(file, dir.path() + QStringLiteral("/Data/ExpFavorites.txt"));
    // The temporary folder has no Data subfolder yet, so saving has to create it. An empty result
    // means success.
    QVERIFY(SaveFavoriteLines(file, {QStringLiteral("Web|/srv/www"), QStringLiteral("note")}).isEmpty());
    // The byte order mark for little endian. Each character follows with its low byte first, so
    // "W" becomes 57 00, and the last line ends with CR LF too.
    QByteArray expected("\xff\xfe", 2);
    for (QChar c : QStringLiteral("Web|/srv/www\r\nnote\r\n"))
        expected += QByteArray(1, char(c.unicode() & 0xff)) + QByteArray(1, char(c.unicode() >> 8));
    QCOMPARE(ReadBytes(file), expected);
    QCOMPARE(LoadFavoriteLines(file), (QStringList{"Web|/srv/www", "note"}));
    // A missing file reads as a list without lines, not as an error.
    QVERIFY(LoadFavoriteLines(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
}

void TestExplorer::favoritesAreReadInEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow, and "Caf" consists of such digits.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf" "Caf\xc3\xa9|/d\r\n");
    // The length is needed because of the NUL bytes: 2 for the mark and 2 for each of the 9
    // characters make 20.
    QTest::newRow("UTF-16 BE") << QByteArray("\xfe\xff\0C\0a\0f\0\xe9\0|\0/\0d\0\r\0\n", 20);
    // Without a mark, and with a byte E9 that is not valid UTF-8 here, the text has to be read as
    // one byte per character.
    QTest::newRow("ANSI, LF only") << QByteArray("Caf\xe9|/d\n");
}

void TestExplorer::favoritesAreReadInEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("f.txt")), bytes));
    QCOMPARE(LoadFavoriteLines(dir.filePath(QStringLiteral("f.txt"))), QStringList{QStringLiteral("Caf\u00e9|/d")});
}

// Only the first bar separates the name from the folder, so "a|b|/x" is the name "a" with the
// folder "b|/x". A line without a bar is no favourite, while one with an empty name still is.
void TestExplorer::favoritesSplitAtTheFirstBar()
{
    const QList<TFavorite> favorites = FavoritesOf({"a|b|/x", "no bar", "|/empty caption", "web|/srv"});
    QCOMPARE(favorites.size(), 3);
    QCOMPARE(favorites[0].Name, QStringLiteral("a"));
    QCOMPARE(favorites[0].Folder, QStringLiteral("b|/x"));
    QCOMPARE(favorites[1].Name, QString());
    QCOMPARE(favorites[1].Line, 2);
    QCOMPARE(favorites[2].Line, 3);
}

void TestExplorer::favoritesMenuAndAddKeepOtherLines()
{
    QTemporaryDir dir;
    TFakeExplorerHost host;
    host.Data = dir.path();
    QDir().mkpath(dir.filePath(QStringLiteral("site/pages")));
    // Written before the form is built, because the menu checked right afterwards already shows
    // these entries.
    SaveFavoriteLines(FavoritesFile(dir.path()), {"kept note", "Home|" + dir.path()});
    TQxExplorerForm form(host);
    QCOMPARE(MenuTexts(form.ElFavoritesMenu), (QStringList{"Home", "-", "Add folder", "Configure..."}));
    QCOMPARE(form.ElFavoritesMenu->actions().first()->toolTip(), dir.path());

    QVERIFY(form.SetDirectory(dir.filePath(QStringLiteral("site/pages"))));
    host.Inputs = {QStringLiteral("My pages")};
    form.AddFavorite();
    // The proposed name is the last part of the current folder's path.
    QCOMPARE(host.Asked, QStringList{"Add Item=pages"});
    // The new favourite goes to the end of the file, and the note that the menu does not show is
    // kept in its place.
    QCOMPARE(LoadFavoriteLines(FavoritesFile(dir.path())),
             (QStringList{"kept note", "Home|" + dir.path(), "My pages|" + dir.filePath(QStringLiteral("site/pages"))}));
    QCOMPARE(MenuTexts(form.ElFavoritesMenu), (QStringList{"Home", "My pages", "-", "Add folder", "Configure..."}));

    // A favourite's item changes the panel's folder.
    form.ElFavoritesMenu->actions().first()->trigger();
    QCOMPARE(form.Directory(), dir.path());
}

void TestExplorer::favoritesEditorKeepsLinesWithoutBar()
{
    QStringList list{"zeta|/z", "# hidden", "Alpha|/a", "beta|/b"};
    // The editor works directly on this list: the comparisons below see each change right after
    // the click, with no confirming step between.
    TEditFavoritesForm editor(nullptr, list);
    QCOMPARE(ListRows(editor.lbItems), (QStringList{"zeta", "Alpha", "beta"}));
    QVERIFY(!editor.btnModify->isEnabled());
    QVERIFY(!editor.btnDelete->isEnabled());

    editor.lbItems->setCurrentRow(1);
    QCOMPARE(editor.txtName->text(), QStringLiteral("Alpha"));
    QCOMPARE(editor.txtFolder->text(), QStringLiteral("/a"));
    QVERIFY(editor.btnDelete->isEnabled());
    // The keys go in behind the text already there, so "/a" becomes "/a/new". Only this edit
    // enables the Modify button.
    QTest::keyClicks(editor.txtFolder, QStringLiteral("/new"));
    QVERIFY(editor.btnModify->isEnabled());
    editor.btnModify->click();
    QCOMPARE(list, (QStringList{"zeta|/z", "# hidden", "Alpha|/a/new", "beta|/b"}));

    editor.btnSort->click();
    // Sorting reorders the stored lines themselves, the hidden one included.
    QCOMPARE(list, (QStringList{"# hidden", "Alpha|/a/new", "beta|/b", "zeta|/z"}));
    editor.lbItems->setCurrentRow(2);
    editor.btnDelete->click();
    QCOMPARE(list, (QStringList{"# hidden", "Alpha|/a/new", "beta|/b"}));
    QCOMPARE(ListRows(editor.lbItems), (QStringList{"Alpha", "beta"}));
}

void TestExplorer::folderListShowsThePathThenSubfolders()
{
    QTemporaryDir dir;
    for (const char *name : {"b", "A", ".hidden"})
        QDir().mkpath(dir.filePath(QStringLiteral("top/") + QLatin1String(name)));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("top/file.txt")), "x"));
    TDirectoryListBoxEx list;
    QVERIFY(list.SetDirectory(dir.filePath(QStringLiteral("top"))));
    // The folders from the root down to "top". For a path such as /tmp/x/top these are "tmp", "x"
    // and "top".
    const QStringList parts = dir.filePath(QStringLiteral("top")).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList rows = ListRows(&list);
    QCOMPARE(rows.first(), QStringLiteral("/"));
    QCOMPARE(rows.mid(1, parts.size()), parts);
    // Below the path come the subfolders in sorted order, hidden ones included; file.txt is left
    // out.
    QCOMPARE(rows.mid(1 + parts.size()), (QStringList{".hidden", "A", "b"}));
    // Row 0 is the root, so the current folder stands at the index equal to the number of parts: 3
    // for /tmp/x/top.
    QCOMPARE(list.currentRow(), int(parts.size()));
    // One click opens a folder, going down or up the path.
    emit list.itemClicked(list.item(int(rows.size()) - 1));
    QCOMPARE(list.Directory(), dir.filePath(QStringLiteral("top/b")));
    emit list.itemClicked(list.item(0));
    QCOMPARE(list.Directory(), QStringLiteral("/"));
    // A path that leads to a file is refused, and the result tells the caller so.
    QVERIFY(!list.SetDirectory(dir.filePath(QStringLiteral("top/file.txt"))));
    // The root already ends in a slash, so joining must not add a second one.
    QCOMPARE(JoinPath(QStringLiteral("/"), QStringLiteral("a")), QStringLiteral("/a"));
    QCOMPARE(JoinPath(QStringLiteral("/x"), QStringLiteral("a")), QStringLiteral("/x/a"));
}

void TestExplorer::fileListListsFilesOnlyHiddenIncluded()
{
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("b.txt")), ""));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral(".dot")), ""));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a.htm")), ""));
    QDir().mkpath(dir.filePath(QStringLiteral("folder")));
    TFileListBoxEx list;
    list.SetDirectory(dir.path());
    // The folder is read in the background; until Loaded is true the list may be incomplete.
    QTRY_VERIFY(list.Loaded());
    QStringList items = list.Items();
    // Sorted here because this test is about which files are listed, not about their order.
    items.sort();
    QCOMPARE(items, (QStringList{".dot", "a.htm", "b.txt"}));
    // Semicolons separate the patterns of a mask, and a file that matches one of them stays.
    list.SetMask(QStringLiteral("*.htm;*.html"));
    QTRY_COMPARE(list.Items(), QStringList{"a.htm"});
    // Back to a folder read before: it counts as read at once or soon.
    list.SetDirectory(QDir::tempPath());
    // Follows the other folder at once, without waiting for it, so Loaded has to come true for the
    // folder that is shown in the end.
    list.SetDirectory(dir.path());
    QTRY_VERIFY(list.Loaded());
}

void TestExplorer::newFolderRefusesNamesLeavingTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::newRow("plain") << "new one" << true;
    QTest::newRow("../outside") << "../outside" << false;
    QTest::newRow("a/b") << "a/b" << false;
    QTest::newRow("existing") << "sub" << false;
}

void TestExplorer::newFolderRefusesNamesLeavingTheFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, made);
    QTemporaryDir dir;
    // The panel's folder lies one level inside the temporary folder, so a folder made through
    // "../outside" would appear in the outer listing compared below.
    QDir().mkpath(dir.filePath(QStringLiteral("in/sub")));
    TFakeExplorerHost host;
    host.Data = dir.path();
    TQxExplorerForm form(host);
    QVERIFY(form.SetDirectory(dir.filePath(QStringLiteral("in"))));
    // Taken after the form exists, so that anything its construction might create is not mistaken
    // for a result of the command.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    host.Inputs = {name};
    form.ExplorerMenuNewClick();
    QCOMPARE(host.Asked, QStringList{"Create new folder="});
    if (made) {
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("in/") + name)).isDir());
        // The folder list must show the new folder without being told to reload.
        QVERIFY(ListRows(form.DirectoryListBoxEx1).contains(name));
        QVERIFY(host.Messages.isEmpty());
    } else {
        QCOMPARE(host.Messages, QStringList{"ERROR: Unable to create folder!"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("in"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"sub"});
    }
}

void TestExplorer::renameKeepsTheFileWhenCancelledOrUnchanged()
{
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a.txt")), "a"));
    TFakeExplorerHost host;
    host.Data = dir.path();
    TQxExplorerForm form(host);
    QVERIFY(form.SetDirectory(dir.path()));
    QTRY_VERIFY(form.ShellListView1->Loaded());
    // Row 0 under the root index is the only file. The row exists once the listing has been read,
    // hence the wait before it.
    form.ShellListView1->setCurrentIndex(form.ShellListView1->model()->index(0, 0, form.ShellListView1->rootIndex()));
    QCOMPARE(form.ShellListView1->CurrentFile(), dir.filePath(QStringLiteral("a.txt")));

    form.ExplorerMenuRenameClick(); // cancelled
    host.Inputs = {QStringLiteral("a.txt")};
    form.ExplorerMenuRenameClick(); // unchanged
    host.Inputs = {QStringLiteral("../escaped.txt")};
    form.ExplorerMenuRenameClick(); // refused
    QCOMPARE(host.Asked, (QStringList{"Rename=a.txt", "Rename=a.txt", "Rename=a.txt"}));
    // Only the name with a path in it is an error. Cancelling and confirming the same name both
    // end quietly.
    QCOMPARE(host.Ui.Errors.size(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});

    host.Inputs = {QStringLiteral("b c.txt")};
    form.ExplorerMenuRenameClick();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"b c.txt"});
}

void TestExplorer::folderCommands()
{
    QTemporaryDir dir;
    // No other step makes tree/work, so WriteBytes creates the missing folders on its way to the
    // file.
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("tree/work/x.txt")), "x"));
    QDir().mkpath(dir.filePath(QStringLiteral("dest")));
    TFakeExplorerHost host;
    host.Data = dir.path();
    TQxExplorerForm form(host);
    const QString work = dir.filePath(QStringLiteral("tree/work"));
    QVERIFY(form.SetDirectory(work));

    // Cancelling the folder browser does nothing; a folder never goes into itself.
    form.ElFolderCopyClick();
    // A target inside the folder being copied. It must be refused before anything is created,
    // since the copy would have to contain itself.
    host.Browse = work + QStringLiteral("/inner");
    form.ElFolderCopyClick();
    // A count of one also shows that the cancelled copy before it raised no error.
    QCOMPARE(host.Ui.Errors.size(), 1);
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/inner")));
    // The chosen folder receives "work" as a whole, so the file arrives as dest/work/x.txt.
    host.Browse = dir.filePath(QStringLiteral("dest"));
    form.ElFolderCopyClick();
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("dest/work/x.txt"))), QByteArray("x"));

    // Rename follows the folder; delete moves to the parent.
    host.Inputs = {QStringLiteral("renamed")};
    form.ElFolderRenameClick();
    QCOMPARE(form.Directory(), dir.filePath(QStringLiteral("tree/renamed")));
    // With the deletion declined, the panel must stay in the folder and not move to its parent.
    host.Ui.DeleteAnswer = IShellFileOperationUi::No;
    form.ElFolderDeleteClick();
    QCOMPARE(form.Directory(), dir.filePath(QStringLiteral("tree/renamed")));
    host.Ui.DeleteAnswer = IShellFileOperationUi::Yes;
    form.ElFolderDeleteClick();
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tree/renamed"))));
    QCOMPARE(form.Directory(), dir.filePath(QStringLiteral("tree")));

    // Move: the panel goes to the parent of the moved folder.
    QVERIFY(form.SetDirectory(dir.filePath(QStringLiteral("dest/work"))));
    // The tree folder is empty again after the deletion above, so "work" can move there without
    // meeting another folder of that name.
    host.Browse = dir.filePath(QStringLiteral("tree"));
    form.ElFolderMoveClick();
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("tree/work/x.txt"))).isFile());
    QCOMPARE(form.Directory(), dir.filePath(QStringLiteral("dest")));
}

void TestExplorer::fileClicksOfferAndOpenTheFile()
{
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("page.htm")), "p"));
    TFakeExplorerHost host;
    host.Data = dir.path();
    TQxExplorerForm form(host);
    QVERIFY(form.SetDirectory(dir.path()));
    QTRY_VERIFY(form.ShellListView1->Loaded());
    form.ShellListView1->setCurrentIndex(form.ShellListView1->model()->index(0, 0, form.ShellListView1->rootIndex()));
    // A single click only offers the file to the host as the side file; opening it takes the
    // double click below.
    form.ShellListView1Click();
    QCOMPARE(host.SideFile, dir.filePath(QStringLiteral("page.htm")));
    QVERIFY(host.Opened.isEmpty());
    form.ShellListView1DblClick();
    QCOMPARE(host.Opened, QStringList{dir.filePath(QStringLiteral("page.htm"))});
    // The file commands need a selected current row.
    form.ShellListView1->clearSelection();
    // Clearing the selection leaves the view's current index in place, so the menu has to look at
    // the selection too. Refresh needs no file and stays enabled.
    form.UpdateFileMenu();
    QVERIFY(!form.findChild<QAction *>(QStringLiteral("ExplorerMenuDelete"))->isEnabled());
    QVERIFY(form.findChild<QAction *>(QStringLiteral("ExplorerMenuRefresh"))->isEnabled());
}

void TestExplorer::drivesListTheRootVolume()
{
    TDriveComboBoxEx drives;
    // The items carry the root path of their volume as data, and the lookup goes by that, not by
    // the visible text.
    QVERIFY(drives.findData(QStringLiteral("/")) >= 0);
    QCOMPARE(drives.VolumeOf(QStringLiteral("/")), QStringLiteral("/"));
    // The temporary folder may lie on a volume of its own, so the test asks only that some drive
    // is chosen.
    drives.SetDriveOf(QDir::tempPath());
    QVERIFY(!drives.Drive().isEmpty());
}

// Draws the panel with sample files into a picture for a person to look at. The test itself checks
// only that the listing loads and the picture can be saved, not how it looks.
void TestExplorer::picture()
{
    QTemporaryDir dir;
    for (const char *name : {"css", "images", "scripts"})
        QDir().mkpath(dir.filePath(QStringLiteral("site/") + QLatin1String(name)));
    for (const char *name : {"index.html", "about.html", "style.css", "notes.txt", "logo.png", "build.sh"})
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("site/") + QLatin1String(name)), "x"));
    TFakeExplorerHost host;
    host.Data = dir.path();
    TQxExplorerForm form(host);
    form.resize(240, 460);
    QVERIFY(form.SetDirectory(dir.filePath(QStringLiteral("site"))));
    form.ApplyColors(QColor(0xd4d0c8), QColor(0xd4d0c8));
    form.show();
    QTRY_VERIFY(form.ShellListView1->Loaded());
    // Lets pending layout and paint events run before the panel is grabbed.
    QTest::qWait(100);
    // The environment variable chooses the picture's file; without it the picture goes to the
    // temporary folder.
    QString target = QString::fromLocal8Bit(qgetenv("QX_EXPLORER_PICTURE"));
    if (target.isEmpty())
        target = QDir::temp().filePath(QStringLiteral("explorer-panel.png"));
    QVERIFY(form.grab().save(target));
}

QTEST_MAIN(TestExplorer)
#include "tst_Explorer.moc"
