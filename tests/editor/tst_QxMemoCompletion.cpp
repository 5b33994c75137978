// Completion lists, their selection and acceptance, the parameter hint and
// auto-correct, without a window.

#include "editor/core/QxMemoCompletion.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <QTest>

using namespace qx;

namespace {

// Records what the logic asked the windows to do.
struct TRecordingView : IQxCompletionView
{
    // These are counters, not flags, so a test can tell one call from two: whichListOpens wants
    // ListShown to be exactly 1, and a refused list must leave it at 0.
    int ListShown = 0;
    int ListHidden = 0;
    int HintShown = 0;
    int HintHidden = 0;
    // Collects the characters in the order they were handed on. ForwardChar does not touch the
    // text, so a character that shows up here and not in the lines went to the control and was not
    // inserted.
    QString Forwarded;
    void ShowCompletionList() override { ++ListShown; }
    void HideCompletionList() override { ++ListHidden; }
    void ShowHintWindow() override { ++HintShown; }
    void HideHintWindow() override { ++HintHidden; }
    void ForwardChar(QChar c) override { Forwarded += c; }
};

// Builds a new styles object for each fixture, so a test can't alter the styles of another. With
// userMenu false the user menu stays without any list, which is the case
// userMenuWithoutItemsShowsNothing needs.
std::shared_ptr<TQxCustomMemoStyles> MakeStyles(bool userMenu)
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("Test");
    s->StringDelimiter = QLatin1Char('"');
    // Only known names open a tag.
    auto tags = std::make_unique<TKeyWord>();
    tags->GroupId = QStringLiteral("Tags1");
    for (const char *name : {"a", "b", "img", "td"})
        tags->Words.Add(QLatin1String(name));
    tags->Words.Sort();
    s->Tags.push_back(std::move(tags));
    if (userMenu) {
        // The list has to exist before the items, because AddItem names it by its index 0. An item
        // holds a caption, the text to insert and a number. The caption and the number come back
        // as the entry shown in the list, such as {"link", 11}, and the text goes into the memo.
        s->UserMenu.AddList(QStringLiteral("0"));
        s->UserMenu.AddItem(0, QStringLiteral("link"), QStringLiteral("<a href=\"\"></a>"), 11);
        s->UserMenu.AddItem(0, QStringLiteral("bold"), QStringLiteral("<b></b>"), 20);
    }
    // Two signatures share the name f, so one hint has to gather both. g has a single one, and
    // other(y, z) must not turn up among the entries of either.
    s->HintParameter.Parameters = {QStringLiteral("f(a, b)"), QStringLiteral("f(a, b, c)"),
                                   QStringLiteral("g(x)"), QStringLiteral("other(y, z)")};
    return s;
}

// A memo with its caret placed, the recording view attached and four host events that answer with
// fixed lists. The view is declared before the memo because the memo takes its address. Members
// are destroyed in reverse order, so the view also outlives the memo.
struct TFixture
{
    TQxHeadlessView view{8, 16, 80, 25};
    TQxMemoCore memo{&view};
    TRecordingView popups;
    // Which host event answered, and with what token.
    QString Asked;
    QString AskedToken;

    explicit TFixture(const QStringList &lines, int col = 0, int line = 0, bool tagMode = false,
                      bool userMenu = true)
    {
        memo.SetStyles(MakeStyles(userMenu));
        memo.SetTagMode(tagMode);
        memo.SetLines(lines);
        memo.EditView().SetCaretPos({line, col});
        // Starts the history at the text just set. An Undo in a test then takes back what the test
        // did and not the setup.
        memo.UndoList().Clear();
        TQxCompletion &c = memo.Completion();
        c.View = &popups;
        // Makes one handler per event. It notes which event was asked and the token it got, then
        // overwrites the list with its own copy of the items. The handler holds this, so a fixture
        // must stay where it was built.
        auto answer = [this](const char *name, TCompletionItems items) {
            return [this, name, items](const QString &token, TCompletionItems &list) {
                Asked = QLatin1String(name);
                AskedToken = token;
                list = items;
            };
        };
        c.OnGetAutoCompletionList = answer("words", {{QStringLiteral("Alpha"), 1}, {QStringLiteral("beta"), 2}});
        c.OnGetTagkeyCompletionList = answer("tagnames", {{QStringLiteral("div"), 7}, {QStringLiteral("span"), 7}});
        c.OnGetStopTagCompletionList = answer("stoptags", {{QStringLiteral("b"), 7}});
        c.OnGetTagCompletionList = answer("attributes", {{QStringLiteral("href"), 3}});
    }
    QStringList Lines() const { return memo.Lines()->ToStringList(); }
    TQxCompletion &C() { return memo.Completion(); }
    // Types one character after the other through the same edit operation as a key would, so each
    // is a separate change to the text. Completion keys do not pass through here. Tests send those
    // to CompletionKeyPress.
    void Type(const QString &text)
    {
        for (QChar ch : text)
            TQxEditOps::InsertChar(memo, ch);
    }
};

} // namespace

// Qt Test runs each private slot, and one with a partner ending in _data once per row of it. Apart
// from firstTopLevelSpace, which calls a static function, the tests build their own fixtures, so
// no list, hint or undo step carries over from one row to the next.
class tst_QxMemoCompletion : public QObject
{
    Q_OBJECT

private slots:
    void whichListOpens_data();
    void whichListOpens();
    void userMenuWithoutItemsShowsNothing();
    void selectByPrefix_data();
    void selectByPrefix();
    void typedListStartsAtTheWordItOpenedOn();
    void acceptPlacesCaret_data();
    void acceptPlacesCaret();
    void acceptUserMenuInsertsItsText();
    void listKeys();
    void punctuationClosesAndForwards();
    void timerDecision_data();
    void timerDecision();
    void tagNameAtCaret_data();
    void tagNameAtCaret();
    void hintParameters_data();
    void hintParameters();
    void manualHintHonoursNone();
    void autoCorrectKeepsUndoAligned();
    void autoCorrectOnlyAtWordEnd();
    void tooltips();
    void firstTopLevelSpace_data();
    void firstTopLevelSpace();
};

// ---- which list opens -------------------------------------------------------------

void tst_QxMemoCompletion::whichListOpens_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("tagMode");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("token");

    // The user menu comes from the styles and asks no host event, so asked stays empty. The token
    // column has no meaning here and is compared only for typed lists.
    QTest::newRow("Ctrl+Space: user menu") << "abc" << 3 << false << false << int(ckUserMenu)
                                           << "abc" << "" << "";
    // The header keeps the text as written, "Doc.", while the host gets the token in lower case,
    // "doc.".
    QTest::newRow("typed after a dot: words") << "Doc." << 4 << false << true << int(ckWords)
                                              << "Doc." << "words" << "doc.";
    QTest::newRow("typed after <: tag names") << "<" << 1 << true << true << int(ckTagNames)
                                              << "< ... >" << "tagnames" << "";
    // The token is the whole blank-free run before the caret, "<b>x</", and not just the two
    // characters that opened the list.
    QTest::newRow("typed after </: closing tags") << "<b>x</" << 6 << true << true << int(ckStopTags)
                                                  << "</ ... >" << "stoptags" << "<b>x</";
    // The tag name is folded to lower case for both the header and the token: "<A " gives "<a ...
    // >" and "a".
    QTest::newRow("space inside a tag: attributes") << "<A " << 3 << true << true << int(ckAttributes)
                                                    << "<a ... >" << "attributes" << "a";
    // The tag is already closed by ">", so tag mode alone does not lead to a tag list. The words
    // event is asked, with the run back to the last blank or the line start.
    QTest::newRow("outside a tag in tag mode: words") << "<b>x.y" << 6 << true << true << int(ckWords)
                                                      << "<b>x.y" << "words" << "<b>x.y";
}

void tst_QxMemoCompletion::whichListOpens()
{
    QFETCH(QString, line);
    QFETCH(int, col);
    QFETCH(bool, tagMode);
    QFETCH(bool, typed);
    QFETCH(int, kind);
    QFETCH(QString, header);
    QFETCH(QString, asked);
    QFETCH(QString, token);

    TFixture f({line}, col, 0, tagMode);
    // The two ways in: a tick of the timer stands for a typed character, the direct call for the
    // shortcut. Nothing waits for a real timer.
    if (typed)
        f.C().CompletionTimerTick();
    else
        f.C().ShowUserMenu();
    QCOMPARE(int(f.C().Kind), kind);
    QCOMPARE(f.C().Header, header);
    QCOMPARE(f.Asked, asked);
    if (typed)
        QCOMPARE(f.AskedToken, token);
    QCOMPARE(f.popups.ListShown, 1);
    // The view's popup state counts only a typed list as an open completion. The user menu is told
    // apart by IsUserMenu, so the two flags are opposites here.
    QCOMPARE(f.memo.EditView().PopupState().CompletionOpen, typed);
    QCOMPARE(f.C().IsUserMenu, !typed);
    QVERIFY(f.C().Selected >= 0);
}

void tst_QxMemoCompletion::userMenuWithoutItemsShowsNothing()
{
    TFixture f({QStringLiteral("abc")}, 3, 0, false, false);
    f.C().ShowUserMenu();
    QCOMPARE(f.popups.ListShown, 0);
    QVERIFY(f.C().Items.isEmpty());

    // A typed list never falls back to the user menu.
    TFixture g({QStringLiteral("abc.")}, 4, 0, false, true);
    // The styles do hold a user menu of two items in this fixture, so a fallback to it would show
    // up as one ListShown.
    g.C().OnGetAutoCompletionList = nullptr;
    g.C().CompletionTimerTick();
    QCOMPARE(g.popups.ListShown, 0);
    QVERIFY(!g.memo.EditView().PopupState().CompletionOpen);

    // The host may refuse.
    TFixture h({QStringLiteral("abc.")}, 4);
    // The refusal comes before the list is asked for: Asked is still empty afterwards, so a host
    // can save itself the work of building the list.
    h.C().OnBeforeAutoCompletion = [](const QString &, bool &show) { show = false; };
    h.C().CompletionTimerTick();
    QCOMPARE(h.popups.ListShown, 0);
    QVERIFY(h.Asked.isEmpty());
}

// ---- selection -----------------------------------------------------------------------

void tst_QxMemoCompletion::selectByPrefix_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("selected");
    QTest::newRow("empty: first") << "" << 0;
    QTest::newRow("BE: beta, whatever the case") << "BE" << 1;
    QTest::newRow("A: Alpha") << "A" << 0;
    QTest::newRow("no match: first") << "ZZ" << 0;
    // "B" fits both beta and bEtter, and the lower index wins. The list is searched in its own
    // order and is not sorted by how well an entry fits.
    QTest::newRow("first of several") << "B" << 1;
}

void tst_QxMemoCompletion::selectByPrefix()
{
    QFETCH(QString, prefix);
    QFETCH(int, selected);
    TFixture f({QString()});
    f.C().Items = {{QStringLiteral("Alpha"), 1}, {QStringLiteral("beta"), 2}, {QStringLiteral("bEtter"), 2}};
    f.C().SelectCompletionItem(prefix);
    QCOMPARE(f.C().Selected, selected);

    // With no entries there is nothing to select, not even the first. The -1 is set by hand, so a
    // fallback to index 0 would be noticed.
    f.C().Items.clear();
    f.C().Selected = -1;
    f.C().SelectCompletionItem(prefix);
    QCOMPARE(f.C().Selected, -1);
}

void tst_QxMemoCompletion::typedListStartsAtTheWordItOpenedOn()
{
    // The word starts behind the dot: of "x.BE" only "BE" is matched, which picks beta at index 1
    // of the fixture's list.
    TFixture f({QStringLiteral("x.BE")}, 4);
    f.C().CompletionTimerTick();
    QCOMPARE(f.C().Selected, 1);  // beta

    // After "doc." the word is empty: the first one; typing u selects the
    // first beginning with u.
    TFixture g({QStringLiteral("doc.")}, 4);
    g.C().OnGetAutoCompletionList = [](const QString &, TCompletionItems &list) {
        list = {{QStringLiteral("body"), 1}, {QStringLiteral("URL"), 1}, {QStringLiteral("update"), 1}};
    };
    g.C().CompletionTimerTick();
    QCOMPARE(g.C().Selected, 0);
    // The key press does two things in one call: it inserts the character and selects anew by the
    // word typed since the dot. "u" fits URL at index 1 before update at index 2, since case does
    // not count.
    g.C().CompletionKeyPress(QLatin1Char('u'));
    QCOMPARE(g.Lines(), QStringList{QStringLiteral("doc.u")});
    QCOMPARE(g.C().Selected, 1);
}

// ---- accepting -------------------------------------------------------------------------

void tst_QxMemoCompletion::acceptPlacesCaret_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    // The word starts at column 4, behind "  x.". The caret lands at 4 plus the characters in
    // front of the place: alert(" has 7, which gives 11. For <b></b> it is 4 + 3 = 7, for max() 4
    // + 4 = 8.
    QTest::newRow("between the quotes") << "alert(\"\")" << "  x.alert(\"\");" << 11;
    QTest::newRow("between the tags") << "<b></b>" << "  x.<b></b>;" << 7;
    QTest::newRow("behind the parenthesis") << "max()" << "  x.max();" << 8;
    QTest::newRow("behind the bracket") << "items[]" << "  x.items[];" << 10;
    QTest::newRow("none: at the end") << "length" << "  x.length;" << 10;
}

void tst_QxMemoCompletion::acceptPlacesCaret()
{
    QFETCH(QString, entry);
    QFETCH(QString, result);
    QFETCH(int, caret);
    // "al" typed after "x." is replaced by the entry.
    TFixture f({QStringLiteral("  x.al;")}, 6);
    // The list is filled and marked visible by hand. The test then depends only on the accept step
    // and not on what a timer tick would have found.
    f.C().Items = {{entry, 20}};
    f.C().Selected = 0;
    f.C().ListVisible = true;
    QString mapped;
    // The event gets the entry by reference, so a host could change what is inserted. Here it only
    // notes that it was shown the entry as it stands in the list.
    f.C().OnInsertAutoCompletionEntry = [&mapped](QString &e) { mapped = e; };
    f.C().AcceptCompletion();
    QCOMPARE(mapped, entry);
    QCOMPARE(f.Lines(), QStringList{result});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, caret);
    QVERIFY(!f.C().ListVisible);
    QCOMPARE(f.popups.ListHidden, 1);
    // One step back restores the typed word.
    f.memo.UndoList().Undo();
    // Removing "al" and inserting the entry count as a single undo step. As two steps, the first
    // Undo would leave "  x.;".
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("  x.al;")});
}

void tst_QxMemoCompletion::acceptUserMenuInsertsItsText()
{
    TFixture f({QStringLiteral("go ")}, 3);
    f.C().ShowUserMenu();
    QCOMPARE(f.C().Items.size(), 2);
    QCOMPARE(f.C().Items.at(0), (TCompletionItem{QStringLiteral("link"), 11}));
    QVERIFY(f.C().ShowImages);
    // Return accepts the entry selected when the menu opened, the first one. Its text is inserted
    // and not its caption "link". As no word stands before the caret in "go ", nothing is
    // replaced.
    f.C().CompletionKeyDown(ckvReturn);
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("go <a href=\"\"></a>")});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 3 + 9); // between the quotes
    QVERIFY(!f.C().IsUserMenu);
}

void tst_QxMemoCompletion::listKeys()
{
    // Backspace past the place where the list opened closes it.
    TFixture f({QStringLiteral("doc.")}, 4);
    f.C().CompletionTimerTick();
    QVERIFY(f.C().ListVisible);
    // The list opened at column 4. "b" moves the caret to 5 and the first Backspace back to 4,
    // which still keeps the list open. The second goes to 3, left of the opening column: it closes
    // the list and deletes the dot as well.
    f.C().CompletionKeyPress(QLatin1Char('b'));
    f.C().CompletionKeyDown(ckvBack);
    QVERIFY(f.C().ListVisible);
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("doc.")});
    f.C().CompletionKeyDown(ckvBack);
    QVERIFY(!f.C().ListVisible);
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("doc")});

    // Esc and Tab close without inserting; Left closes and moves.
    TFixture g({QStringLiteral("doc.")}, 4);
    g.C().CompletionTimerTick();
    // True means the key is used up. The text is unchanged, so the next tick finds the same dot
    // before the caret and opens the list again for the Left key.
    QVERIFY(g.C().CompletionKeyDown(ckvEscape));
    QVERIFY(!g.C().ListVisible);
    QCOMPARE(g.Lines(), QStringList{QStringLiteral("doc.")});
    g.C().CompletionTimerTick();
    g.C().CompletionKeyDown(ckvLeft);
    QVERIFY(!g.C().ListVisible);
    QCOMPARE(g.memo.EditView().Selection().CaretCol, 3);
    // Keys the list box keeps (arrows, pages) are not the logic's.
    QVERIFY(!g.C().CompletionKeyDown(38));

    // The 5 key accepts; its digit then goes in behind the entry.
    TFixture h({QStringLiteral("doc.")}, 4);
    h.C().CompletionTimerTick();
    // One keystroke arrives as two events. The key down accepts Alpha and closes the list, and the
    // character that follows is then inserted at the caret, behind the entry.
    h.C().CompletionKeyDown(ckvMain5);
    h.C().CompletionKeyPress(QLatin1Char('5'));
    QCOMPARE(h.Lines(), QStringList{QStringLiteral("doc.Alpha5")});
}

void tst_QxMemoCompletion::punctuationClosesAndForwards()
{
    TFixture f({QStringLiteral("doc.")}, 4);
    int cancelled = 0;
    f.C().OnCancelAutoCompletion = [&cancelled] { ++cancelled; };
    f.C().CompletionTimerTick();
    // An opening parenthesis is not written by the logic: it closes the list, reports the cancel
    // and passes the character on. The text is still "doc.", which is why the tick below can open
    // the list a second time.
    f.C().CompletionKeyPress(QLatin1Char('('));
    QVERIFY(!f.C().ListVisible);
    QCOMPARE(cancelled, 1);
    QCOMPARE(f.popups.Forwarded, QStringLiteral("("));  // the control types it
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("doc.")});

    f.C().CompletionTimerTick();
    f.C().CompletionKeyPress(QLatin1Char(';'));
    QCOMPARE(cancelled, 2);
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("doc.;")});  // inserted directly

    // Space and control characters do nothing in the list.
    f.C().CompletionKeyPress(QLatin1Char(' '));
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("doc.;")});
}

// Two separate decisions are listed for each text. starts tells whether the typed character sets
// the timer going, opens whether a tick at that caret then shows a list.
void tst_QxMemoCompletion::timerDecision_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("tagMode");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("opens");
    QTest::newRow("dot") << "doc." << 4 << false << true << true;
    // A lone dot starts the timer, because that choice looks at little more than the character,
    // but the tick finds no word in front of it. The "->" at the line end fails at the same second
    // stage.
    QTest::newRow("lone dot") << "." << 1 << false << true << false;
    QTest::newRow("-> at the line end") << "a->" << 3 << false << true << false;
    QTest::newRow("-> in front of a word") << "a->foo" << 3 << false << true << true;
    QTest::newRow("> alone") << "a>" << 2 << false << false << false;
    QTest::newRow("< in tag mode") << "<" << 1 << true << true << true;
    // Outside tag mode "<" does not start the timer. If a tick comes anyway, it opens a list, so
    // the tick does not repeat the first check.
    QTest::newRow("< outside tag mode") << "<" << 1 << false << false << true;
    QTest::newRow("space in a tag") << "<a " << 3 << true << true << true;
    QTest::newRow("space outside a tag") << "<a>x " << 5 << true << false << false;
    QTest::newRow("/ after <") << "</" << 2 << true << true << true;
}

void tst_QxMemoCompletion::timerDecision()
{
    QFETCH(QString, line);
    QFETCH(int, col);
    QFETCH(bool, tagMode);
    QFETCH(bool, starts);
    QFETCH(bool, opens);
    TFixture f({line}, col, 0, tagMode);
    // The typed character already stands in the line, just left of the caret, hence col - 1. The
    // tick below is called whatever the answer, so both columns of the table are tested on their
    // own.
    QCOMPARE(f.C().TypedCharStartsTimer(line.at(col - 1)), starts);
    f.C().CompletionTimerTick();
    QCOMPARE(f.C().ListVisible, opens);
    if (opens) {
        // The place where the list opened is kept, as later keys are judged by it: Backspace
        // closes the list once the caret is left of this column.
        QCOMPARE(f.memo.EditView().PopupState().CompletionCol, col);
        QCOMPARE(f.memo.EditView().PopupState().CompletionLine, 0);
    }
}

void tst_QxMemoCompletion::tagNameAtCaret_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("same line") << QStringList{"<img src"} << 8 << 0 << "img";
    // A closing tag yields just the slash. The letters "di" behind it are not part of the result.
    QTest::newRow("closing") << QStringList{"x</di"} << 5 << 0 << "/";
    QTest::newRow("> first") << QStringList{"<a>x"} << 4 << 0 << "";
    QTest::newRow("right after <") << QStringList{"<"} << 1 << 0 << "";
    // The search for "<" goes on into the line above, so attributes may stand on a line of their
    // own. An empty line in between ends it, as the next row shows.
    QTest::newRow("line above") << QStringList{"<td", "  width=1"} << 9 << 1 << "td";
    QTest::newRow("empty line between") << QStringList{"<td", "", "  width=1"} << 9 << 2 << "";
}

void tst_QxMemoCompletion::tagNameAtCaret()
{
    QFETCH(QStringList, lines);
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(QString, name);
    TFixture f(lines, col, line, true);
    QCOMPARE(f.C().TagNameAtCaret(), name);
    f.memo.SetTagMode(false);
    QCOMPARE(f.C().TagNameAtCaret(), QString());
}

// ---- the parameter hint ------------------------------------------------------------------

void tst_QxMemoCompletion::hintParameters_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("mode");

    // Both signatures of f are listed without the name, the longer one first, although the styles
    // hold them the other way round. Prefix, Current and Suffix are cut from the first entry.
    const QStringList fEntries{"(a, b, c)", "(a, b)"};
    QTest::newRow("first parameter") << "f(" << true << fEntries << "" << "a," << " b, c" << 2;
    // One comma before the caret makes b the current parameter. The three pieces join up to the
    // full text again: "a," + " b," + " c" is "a, b, c". The comma belongs to the piece before it
    // and the blank to the piece after it.
    QTest::newRow("second parameter") << "f(1, " << true << fEntries << "a," << " b," << " c" << 2;
    QTest::newRow("last parameter") << "x = f(1, 2, " << true << fEntries << "a, b," << " c" << "" << 2;
    // Three commas lead past the last of three parameters. The hint still shows, but with nothing
    // emphasised: all the text is in Prefix, and Mode is 1 where the other shown rows have 2.
    QTest::newRow("past the last") << "f(1, 2, 3, " << true << fEntries << "a, b, c" << "" << "" << 1;
    QTest::newRow("case folded") << "F(" << true << fEntries << "" << "a," << " b, c" << 2;
    QTest::newRow("single signature") << "g(" << true << QStringList{"(x)"} << "" << "x" << "" << 2;
    QTest::newRow("five spaces") << "f(a,     " << false << QStringList{} << "" << "" << "" << 0;
    QTest::newRow("closed call") << "f(a) " << false << QStringList{} << "" << "" << "" << 0;
    QTest::newRow("space before (") << "f (" << false << QStringList{} << "" << "" << "" << 0;
    QTest::newRow("unknown name") << "h(" << false << QStringList{} << "" << "" << "" << 0;
}

void tst_QxMemoCompletion::hintParameters()
{
    QFETCH(QString, line);
    QFETCH(bool, shown);
    QFETCH(QStringList, entries);
    QFETCH(QString, prefix);
    QFETCH(QString, current);
    QFETCH(QString, suffix);
    QFETCH(int, mode);
    TFixture f({line}, int(line.size()));
    f.C().ShowParameterHint();
    QCOMPARE(f.C().HintVisible, shown);
    QCOMPARE(f.memo.EditView().PopupState().ParamHintOpen, shown);
    if (!shown)
        return;
    QCOMPARE(f.C().Entries, entries);
    QCOMPARE(f.C().Prefix, prefix);
    QCOMPARE(f.C().Current, current);
    QCOMPARE(f.C().Suffix, suffix);
    QCOMPARE(f.C().Mode, mode);
    // The anchor is the caret column at the moment the hint opens, which is the line's length in
    // these rows.
    QCOMPARE(f.C().AnchorCol, int(line.size()));
}

void tst_QxMemoCompletion::manualHintHonoursNone()
{
    TFixture f({QStringLiteral("f(")}, 2);
    // hpNone silences the manual call only. ShowParameterHint does not ask for the setting, as the
    // second half of this test shows.
    f.memo.EditView().PopupState().AutoHintParameters = hpNone;
    f.C().ManualParameterHint();
    QVERIFY(!f.C().HintVisible);
    // Typing "(" still shows it (the control refreshes the hint).
    f.memo.EditView().SetCaretPos({0, 0});
    f.memo.SetLines({QString()});
    f.Type(QStringLiteral("f"));
    TQxEditOps::InsertChar(f.memo, QLatin1Char('('));
    f.C().ShowParameterHint();
    QVERIFY(f.C().HintVisible);
    // A comma moves the bold part; the anchor stays.
    f.Type(QStringLiteral("1,"));
    // The hint is worked out again from "f(1,": one comma, so the current piece is " b,". The
    // caret is now at column 4, yet the anchor keeps the 2 from the first showing. Hiding resets
    // it to -1, so that the next hint can set its own.
    f.C().ShowParameterHint();
    QCOMPARE(f.C().Current, QStringLiteral(" b,"));
    QCOMPARE(f.C().AnchorCol, 2);
    f.C().HideParameterHint();
    QVERIFY(!f.C().HintVisible);
    QCOMPARE(f.C().AnchorCol, -1);
}

// ---- auto-correct --------------------------------------------------------------------------

void tst_QxMemoCompletion::autoCorrectKeepsUndoAligned()
{
    TFixture f({QString()});
    // The two lists are read in pairs: the word at an index of AutoCorrectOld is replaced by the
    // one at the same index of AutoCorrectNew.
    f.C().AutoCorrectOld = {QStringLiteral("teh")};
    f.C().AutoCorrectNew = {QStringLiteral("the")};
    f.Type(QStringLiteral("x teh"));
    // Has to run before the separator is inserted, while the caret still stands at the end of
    // "teh". The blank then goes in behind the corrected word, which makes column 6.
    QVERIFY(f.C().WordComplete());
    TQxEditOps::InsertChar(f.memo, QLatin1Char(' '));
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("x the ")});
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 6);
    // Undo walks back through the replacement to the typed text.
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("x the")});
    f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("x teh")});
    while (f.memo.UndoList().CanUndo())
        f.memo.UndoList().Undo();
    QCOMPARE(f.Lines(), QStringList{QString()});

    // OnWordComplete has the last word.
    TFixture g({QStringLiteral("teh")}, 3);
    g.C().AutoCorrectOld = {QStringLiteral("teh")};
    g.C().AutoCorrectNew = {QStringLiteral("the")};
    // The event runs after the lookup: newWord arrives as "the", and what the handler leaves there
    // is inserted, "THE".
    g.C().OnWordComplete = [](const QString &word, QString &newWord) {
        QCOMPARE(word, QStringLiteral("teh"));
        newWord = newWord.toUpper();
    };
    QVERIFY(g.C().WordComplete());
    QCOMPARE(g.Lines(), QStringList{QStringLiteral("THE")});
    // Matching is exact, case included.
    TFixture h({QStringLiteral("Teh")}, 3);
    h.C().AutoCorrectOld = {QStringLiteral("teh")};
    h.C().AutoCorrectNew = {QStringLiteral("the")};
    QVERIFY(!h.C().WordComplete());
}

void tst_QxMemoCompletion::autoCorrectOnlyAtWordEnd()
{
    // The caret stands between "teh" and "x". Both the whole word and its left half are in the
    // list, so replacing either of them would change the text.
    TFixture f({QStringLiteral("tehx")}, 3);
    f.C().AutoCorrectOld = {QStringLiteral("tehx"), QStringLiteral("teh")};
    f.C().AutoCorrectNew = {QStringLiteral("a"), QStringLiteral("the")};
    QVERIFY(!f.C().WordComplete());
    QCOMPARE(f.Lines(), QStringList{QStringLiteral("tehx")});
}

void tst_QxMemoCompletion::tooltips()
{
    TFixture f({QStringLiteral("a.b(c) next")});
    QString hint;
    QVERIFY(!f.C().HintFor({0, 2}, hint));  // no host events
    QStringList asked;
    bool wordShows = true;
    // The hint text arrives filled with the word itself, "a.b(c)", and the handler puts its mark
    // in front. wordShows is captured by reference, so the test can make the same handler decline
    // later.
    f.C().OnHintForWord = [&](TQxPos, const QString &value, QString &h, bool &show) {
        asked << QStringLiteral("word:") + value;
        h = QStringLiteral("W ") + h;
        show = wordShows;
    };
    f.C().OnHintForToken = [&](TQxPos, const QString &value, QString &h, bool &show) {
        asked << QStringLiteral("token:") + value;
        h = QStringLiteral("T ") + h;
        (void)show;
    };
    QVERIFY(f.C().HintFor({0, 2}, hint));
    QCOMPARE(hint, QStringLiteral("W a.b(c)"));
    QCOMPARE(f.memo.EditView().PopupState().HintCol, 2);
    // The word's event declines: the token's runs, and Show stays false.
    wordShows = false;
    asked.clear();
    // The word event is asked first and the token event only after it declined. The second handler
    // leaves show alone, so the false from the first is the final answer.
    QVERIFY(!f.C().HintFor({0, 2}, hint));
    QCOMPARE(asked, (QStringList{QStringLiteral("word:a.b(c)"), QStringLiteral("token:b")}));
    // Over blanks there is nothing to ask about.
    asked.clear();
    TFixture g({QStringLiteral("   ")});
    g.C().OnHintForWord = f.C().OnHintForWord;
    QVERIFY(!g.C().HintFor({0, 1}, hint));

    // A new hint mode hides an open hint.
    TFixture h({QStringLiteral("f(")}, 2);
    h.C().ShowParameterHint();
    QVERIFY(h.C().HintVisible);
    h.C().SetAutoHintParameters(hpManual);
    QVERIFY(!h.C().HintVisible);
    QCOMPARE(h.memo.EditView().PopupState().AutoHintParameters, hpManual);
}

void tst_QxMemoCompletion::firstTopLevelSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    // Positions count from 1, so 0 is free to mean that there is none: the blank in "name rest"
    // has index 4 and gives 5. In "f(a b) c" the blank at index 3 is inside the parentheses and is
    // passed over, the one at index 6 gives 7.
    QTest::newRow("none") << "name" << 0;
    QTest::newRow("plain") << "name rest" << 5;
    QTest::newRow("inside parentheses") << "f(a b) c" << 7;
    QTest::newRow("only inside") << "f(a b)" << 0;
}

void tst_QxMemoCompletion::firstTopLevelSpace()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QCOMPARE(TQxCompletion::FirstTopLevelSpace(text), pos);
}

// Runs without a GUI application. This works because the popups are a recording object and the
// view is headless.
QTEST_GUILESS_MAIN(tst_QxMemoCompletion)
#include "tst_QxMemoCompletion.moc"
