// Random editing sessions on the offscreen control, mixing every command
// with every setting (syntax, folding, soft wrap, long-line wrap, overwrite,
// free caret, auto-indent, smart backspace, tabs, tab size, window width);
// after every action the control's invariants are checked (see
// MemoSession.h and the engine beside this file). Faults the sessions found
// stay as table rows of their shrunk scripts.
//
// Seeds: QX_SESSION_STREAM (default 0), QX_SESSION_FIRST (default 1) and
// QX_SESSION_COUNT (default the CI count) choose the sessions of
// randomSessions, QX_SESSION_ASTRAL=0 leaves characters outside the Basic
// Multilingual Plane out of their texts; QX_SESSION_KEEP_GOING=1 runs on past a fault, and
// QX_SESSION_SHRINK_MS bounds the shrinking of each failing session
// (scripts/soak-editor.sh runs long soaks). QX_SESSION_SCRIPT=file runs
// one script file (one script line a line); QX_SESSION_TRACE=1 prints the
// rows, marks and fold data after every action, and the text after every
// redo of the undo checks.

#include "tests/editorwidget/MemoSession.h"

#include <QFile>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace qx::test;

namespace {

// Aborts the run when one session takes longer than `seconds`: a hang is a
// fault, and the soak script reads the session from the last line printed.
class TWatchdog
{
public:
    // FThread is declared last among the members, so the mutex, the condition variable and the
    // flags exist before Watch() can run. The thread may start before this constructor returns. A
    // member declared after FThread and read in Watch() would be read before its construction, so
    // new state belongs above it. The lambda keeps the address of this object, which must
    // therefore stay where it is until the destructor has joined the thread.
    explicit TWatchdog(int seconds) : FSeconds(seconds), FThread([this] { Watch(); }) {}
    // Shuts down in three steps: raise FStop under the mutex, wake the thread, then wait for it. A
    // std::thread destroyed while still joinable ends the program through std::terminate, so the
    // join is required. It also keeps the members alive until Watch() has returned, since they are
    // destroyed after this body. The same path serves an early return from the test, as when QFAIL
    // leaves randomSessions while the watchdog is a local there.
    ~TWatchdog()
    {
        {
            // The inner braces end this lock before the join below. Watch() has to take the mutex
            // again to come back from its wait, so holding it across the join would block both
            // threads for good.
            std::lock_guard lock(FMutex);
            // Set under the mutex, so the change can't fall between the loop's test of FStop and
            // the start of its wait. Watch() either reads true before it waits or is already
            // waiting when the notification comes.
            FStop = true;
        }
        // Cuts the one-second wait short. Without it the thread would still see FStop, but up to a
        // second later, and the end of the test would take that long.
        FWake.notify_all();
        // Returns at once or nearly so, as the loop in Watch() does little besides waiting. After
        // this no other thread reads the members, and they can be destroyed in the usual reverse
        // order.
        FThread.join();
    }
    // Starts the clock for one piece of work and names it for the message. The calls come in pairs
    // with End(): randomSessions brackets the run of a session with one pair and its shrinking
    // with another. A second Begin() without an End() between them simply replaces the name and
    // restarts the time. The watchdog has room for one piece of work at a time.
    void Begin(const QString &what)
    {
        // Name, start time and running flag change together under the lock. Watch() can't see the
        // new session as running while FStarted still holds the time of the one before, which
        // could look like a hang.
        std::lock_guard lock(FMutex);
        // Kept as a std::string, so that Watch() can hand a plain C string to fprintf just before
        // the abort without converting a QString on that thread.
        FWhat = what.toStdString();
        // The steady clock doesn't jump when the system time is set, so a clock correction during
        // a long soak can't be taken for a hang or hide one.
        FStarted = std::chrono::steady_clock::now();
        FRunning = true;
    }
    // Disarms the watchdog without stopping its thread; the next Begin() arms it again. Time spent
    // between the two calls, as on printing a report, doesn't count towards the limit. A caller
    // that left out End() would have the time after its work counted as part of it, and the
    // process would be aborted under the old name.
    void End()
    {
        // Waits for the mutex if Watch() is just testing the time. If that test has found the
        // limit passed, the process ends there, so work that finishes at the very moment of the
        // limit may still be reported as a hang.
        std::lock_guard lock(FMutex);
        // FWhat and FStarted keep their old values, which does no harm: Watch() looks at them only
        // while this flag is true.
        FRunning = false;
    }

private:
    // Runs on the watchdog's own thread, so it goes on while the test thread is stuck inside a
    // session. It looks about once a second whether the current work has passed its limit. With
    // the default of 120 s a hang ends the process between 120 s and roughly 121 s after Begin(),
    // because the test comes after each wait and not at the exact limit.
    void Watch()
    {
        // A unique_lock is needed here, since wait_for has to release the mutex while it waits and
        // take it again before it returns. A lock_guard can't be handed to it. Outside the wait
        // this thread holds the mutex, so the tests below read settled values.
        std::unique_lock lock(FMutex);
        // Tested before the first wait too: if the object is destroyed right after it was made,
        // the thread leaves without waiting at all.
        while (!FStop) {
            // Waits without a predicate. A timeout, the notification of the destructor and a
            // spurious wake-up all lead to the same place: the time is tested and FStop is read
            // again, so an early wake costs one extra test and nothing more.
            FWake.wait_for(lock, std::chrono::seconds(1));
            // FRunning is tested first, so the default value of FStarted is never used before the
            // first Begin(). The comparison is strict: with a limit of 120, work is reported once
            // more than 120 s have gone by. The limit is turned into a duration, so the units of
            // the clock don't matter.
            if (FRunning && std::chrono::steady_clock::now() - FStarted > std::chrono::seconds(FSeconds)) {
                // Names the work as Begin() was given it, for example "session 0:17", or the same
                // with " (shrinking)" behind it. That tells whether the session itself or the
                // search for a smaller script took too long.
                std::fprintf(stderr, "HANG: %s runs longer than %d s\n", FWhat.c_str(), FSeconds);
                // The abort below doesn't promise to write out stdio buffers, so the message is
                // pushed out first.
                std::fflush(stderr);
                // Ends the whole process. The stuck session runs on the test thread and can't be
                // stopped from here, so a normal test failure is not possible. Sessions after this
                // one are not run, even with QX_SESSION_KEEP_GOING set.
                std::abort();
            }
        }
    }
    // Set once in the constructor and only read afterwards, so it needs no lock. It is declared
    // before FThread and has its value when the thread starts.
    int FSeconds;
    // Guards FStop, FRunning, FWhat and FStarted, which the test thread writes and the watchdog's
    // thread reads.
    std::mutex FMutex;
    // Has one waiter, Watch(), and one event worth waking it for, the end of the watchdog. Begin()
    // and End() don't notify: a second's delay before a new session is looked at makes no
    // difference to a limit counted in whole seconds.
    std::condition_variable FWake;
    // Goes from false to true once, in the destructor, and ends the loop of Watch().
    bool FStop = false;
    // True between Begin() and End(). It is what makes FWhat and FStarted valid for Watch().
    bool FRunning = false;
    // A copy owned by the watchdog, so the QString a caller passed may be a temporary, as it is
    // for the shrinking step.
    std::string FWhat;
    // Holds the clock's epoch until the first Begin(), a time that would look long past. FRunning
    // keeps it from being compared before then.
    std::chrono::steady_clock::time_point FStarted;
    // Must stay the last member: members are built in the order of their declaration, and the
    // thread starts to use the ones above as soon as this one is built.
    std::thread FThread;
};

// Reads a whole number from the environment. A variable that is unset, empty, not a number or too
// large for an int gives the fallback, so a mistyped setting acts as if it were not there and says
// nothing. A variable set to 0 is a real value and gives 0: QX_SESSION_SHRINK_MS=0 turns shrinking
// off and doesn't fall back to 30000.
int EnvInt(const char *name, int fallback)
{
    // qEnvironmentVariableIntValue returns 0 both for the text "0" and for a text it can't read.
    // This flag is the only way to tell them apart.
    bool ok = false;
    // Keeps to the range of int. That is wide enough for the stream and the session number, each
    // of which gets its own half of the 64-bit seed in randomSessions.
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// Sessions CI runs on every build: seeds 1 to kCiSessions of stream 0
// (about half a minute), less the ones below.
constexpr int kCiSessions = 100;

// Seeds whose sessions meet faults that are being mended on another branch
// (none at present): back in once they pass.
const QSet<int> kMendedElsewhere{};
// Seeds whose sessions meet faults found and not mended yet (none at present).
const QSet<int> kOpen{};

} // namespace

// Qt Test runs the private slots in the order they are declared: the round trip of the script
// format first, then the table of shrunk sessions, the random ones and last a script from a file.
// The other tests lean on the format checked first, since the table and the file come in as script
// lines and a shrunk session goes out as a table row. scriptsRoundTrip calls the parser and the
// drawing alone; the others go through RunSession, which gives back an empty string or a
// description of what went wrong.
class tst_QxMemoSessions : public QObject
{
    Q_OBJECT

private slots:
    // Needs no control to run: it draws scripts and compares them after a trip through their text
    // form.
    void scriptsRoundTrip();
    // The suffix _data ties this slot to shrunkSessions by name. Qt Test calls it to fill the
    // table and doesn't count it as a test itself, so the two names must change together.
    void shrunkSessions_data();
    // Runs once for each row of the table. The label of a row can be given on the command line
    // after the slot's name and a colon, to run that row alone.
    void shrunkSessions();
    // Covers a range of seeds in one test function and has no data rows, so a failure is told
    // apart by the session name in its message, not by a row label.
    void randomSessions();
    // Does nothing unless QX_SESSION_SCRIPT is set, so it passes in a normal run.
    void scriptFile();
};

// A drawn script written out and read back is the same script.
void tst_QxMemoSessions::scriptsRoundTrip()
{
    // Seeds 1 to 30 are the first sessions of stream 0 as randomSessions numbers them, since a
    // seed there is the session number when the stream is 0. The seeds are fixed, so a failure
    // comes back on the next run.
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        // Drawn without the second argument that randomSessions passes, so the default of
        // DrawSession decides about characters outside the Basic Multilingual Plane.
        // QX_SESSION_ASTRAL has no effect on this test.
        const TSessionScript s = DrawSession(seed);
        // Made anew for each seed, so nothing read for one script can be left over in the next.
        TSessionScript back;
        QString error;
        // The parser's own message becomes the text of the failure. QVERIFY2 returns from the
        // function when the check fails, so the comparisons below don't run on a script that was
        // read halfway.
        QVERIFY2(TSessionScript::FromLines(s.Lines(), back, &error), qPrintable(error));
        // Compares the written form of both scripts. This alone isn't enough: a field that Lines()
        // left out would be missing on both sides and the texts would still be equal. The
        // comparisons of Start, the number of actions and their texts look at the parsed data
        // itself.
        QCOMPARE(back.Lines(), s.Lines());
        // The text the session begins with, compared as data. A character lost by the quoting of
        // the script format shows up here, for example one half of a surrogate pair or a tab.
        QCOMPARE(back.Start, s.Start);
        // Has to come before the loop. The loop runs over s.Actions and uses the same index in
        // back.Actions; with fewer actions read back it would reach past the end. QCOMPARE leaves
        // the function when the sizes differ.
        QCOMPARE(back.Actions.size(), s.Actions.size());
        // Texts are compared action by action, so a failure stops at the first action that
        // changed.
        for (size_t i = 0; i < s.Actions.size(); ++i)
            QCOMPARE(back.Actions[i].Texts, s.Actions[i].Texts);
    }
}

// Fills the table of shrunkSessions. A row is a label and the lines of one script: a "set" line
// with the syntax and the settings, "text" lines for the start text, then the actions in order.
// The label says what the control has to keep right, and its first words often name the area, such
// as "soft wrap", "macro" or "fold data". Rows don't depend on each other, so one can be added or
// moved freely, as long as its label differs from the others.
void tst_QxMemoSessions::shrunkSessions_data()
{
    QTest::addColumn<QStringList>("script");
    // Nine lines, three of which begin with two surrogate pairs. On such a line column 1 or 3 lies
    // in the middle of a character, while the same column is a proper place on a line like "a, b.
    // c; d: e=f". A column block uses the same columns on every row it spans, so its edges have to
    // be settled row by row. The Shift+click after the block was edited moves one end, and neither
    // end may then stand between two halves.
    QTest::newRow("column block: a Shift+click after a block delete leaves no end inside a pair") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end tab=3"),
        QStringLiteral("text \"The quick brown fox\""),
        QStringLiteral("text \"a, b. c; d: e=f\""),
        QStringLiteral("text \"\\ud83d\\ude00\\ud83d\\ude01 emoji\""),
        QStringLiteral("text \"\\ud83d\\ude00\\ud83d\\ude01 emoji\""),
        QStringLiteral("text \"\\u6f22\\u5b57\\u304b\\u306a\""),
        QStringLiteral("text \"\\ud83d\\ude00\\ud83d\\ude01 emoji\""),
        QStringLiteral("text \"    four spaces\""),
        QStringLiteral("text \"a, b. c; d: e=f\""),
        QStringLiteral("text \"a, b. c; d: e=f\""),
        QStringLiteral("longcol 4 200 646 2 616 \"b\""),
        QStringLiteral("click 796 112 1"),
    };
    // The text starts empty and the paste brings 10 x 200 = 2000 characters in one line. That
    // stays under the long-line limit of 2048, so the rows come from soft wrap and not from the
    // wrap of long lines. Once the vertical bar appears it takes width from the text, and rows
    // laid out before it came would be too long. The text has no blank, so the break places depend
    // on the width alone.
    QTest::newRow("soft wrap: a paste that brings the vertical bar reflows to the narrower text") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("paste \"abcdefghij\"*200"),
    };
    // One line of 24 characters, loaded at width 900 and then shown at 261. No edit follows the
    // resize, so the resize alone has to lay the rows out again; nothing later in the script would
    // put old rows right.
    QTest::newRow("soft wrap: rows follow a narrower window") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("resize 261"),
    };
    // Fourteen lines at width 220, with the vertical bar there before the edit. The row with the
    // 2000-character paste covers the other order, in which the edit brings the bar. With the bar
    // already standing, new rows have to be laid out to the width it leaves from the start. The
    // text mixes tabs, wide characters and a surrogate pair, for which the number of characters
    // and the width taken differ.
    QTest::newRow("soft wrap: Enter and a paste in a text with the vertical bar") << QStringList{
        QStringLiteral("set c fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=220 undo=end"),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("enterafter"),
    };
    // One line of repeated words and twelve lines "var", thirteen in all. Going from width 900 to
    // 210 wraps the first line into more rows, and that may call for the vertical bar. The bar
    // narrows the text, which may wrap it further and also bears on the horizontal bar. Deciding
    // one bar first and the other from the old width can give a pair that doesn't fit the final
    // rows.
    QTest::newRow("soft wrap: both bars weighed together when a resize fills the window") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"aaaaaaaaaaaaaaa \"*6"),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("resize 210"),
    };
    {
        // More rows than are measured one by one: the bar is weighed against
        // the wrap width, not the extent of the unwrapped lines.
        QStringList rows{QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=220 undo=step")};
        // Thirty lines of 5 x 600 = 3000 characters, 90000 in all. At width 220 they wrap into the
        // thousands of rows the label speaks of. A few lines wouldn't do, as those would still be
        // measured one by one.
        for (int i = 0; i < 30; ++i)
            rows << QStringLiteral("text \"word \"*600");
        // Comes last, since the "set" line loads the text with soft wrap off. The step under test
        // is the change to soft wrap over a text that is already there, not a load in that mode.
        rows << QStringLiteral("wrap 1");
        QTest::newRow("soft wrap over thousands of rows shows no horizontal bar") << rows;
    }
    // The line has 25 x 90 = 2250 characters, which is over the long-line limit, but soft wrap is
    // on from the start. The keys after the column selection change the text in such a way that
    // the number of rows comes out the same. A check that looked at the bars only when the row
    // count changed would keep a horizontal bar that the new rows no longer need.
    QTest::newRow("soft wrap: rows reflowed to the same count drop the horizontal bar") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=480 undo=step"),
        QStringLiteral("text \"beta delta, zeta (eps) x \"*90"),
        QStringLiteral("sel 591 241 3 241 1"),
        QStringLiteral("key 6 0"),
        QStringLiteral("key 4 0"),
    };
    // Sixteen short lines in a window 220 wide, near the border between fitting and not fitting.
    // Whether the rows fit depends on the width, and the width on whether the bar is there, so two
    // answers can both look consistent: with the bar the rows need it, without it they fit. The
    // control has to give the answer a fresh load of the same text gives. The line deleted at the
    // end brings the text down to that border.
    QTest::newRow("soft wrap: text that fits without the vertical bar shows none, as when loaded") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=220 undo=end"),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"trailing  \""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"    four spaces\""),
        QStringLiteral("text \"    four spaces\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"\\u6f22\\u5b57\\u304b\\u306a\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"\\u6f22\\u5b57\\u304b\\u306a\""),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("text \"    four spaces\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"trailing  \""),
        QStringLiteral("wrap 1"),
        QStringLiteral("type \"(The)\\u6f22The\""),
        QStringLiteral("key 10 1"),
        QStringLiteral("delline"),
    };
    // Thirteen one-letter lines, then a paste of 11 x 250 = 2750 characters without a line break,
    // which passes 2048 and starts the long-line wrap. Switching soft wrap on ends that wrap, but
    // at width 150 there is too little room for soft wrap to break rows. The long line goes back
    // to a single row, the text to thirteen rows, and a vertical bar the many rows needed has to
    // go with them.
    QTest::newRow("soft wrap in a window too narrow to wrap: the long-line rows unwrapped drop the vertical bar") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=150 undo=end"),
        QStringLiteral("text \"a\""),
        QStringLiteral("text \"b\""),
        QStringLiteral("text \"c\""),
        QStringLiteral("text \"d\""),
        QStringLiteral("text \"e\""),
        QStringLiteral("text \"f\""),
        QStringLiteral("text \"g\""),
        QStringLiteral("text \"h\""),
        QStringLiteral("text \"i\""),
        QStringLiteral("text \"j\""),
        QStringLiteral("text \"k\""),
        QStringLiteral("text \"l\""),
        QStringLiteral("text \"m\""),
        QStringLiteral("paste \"alpha beta \"*250"),
        QStringLiteral("wrap 1"),
    };
    // The paste makes 2100 characters, 52 over the limit of 2048. The later row that pastes "wxyz"
    // starts the same way and ends at just the limit, so the stretch selected there is 2100 + 4 -
    // 2048 = 56 characters. Here one "x" replaces the same stretch and leaves 2045. That is below
    // the limit and the wrap has to end, although the edit was a typed character and not a
    // deletion.
    QTest::newRow("long-line wrap ends when typing over a selection brings the line under the limit") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("paste \"abcdefghij\"*210"),
        QStringLiteral("key 8 1"),
        QStringLiteral("type \"x\""),
    };
    // Seventeen lines "x" and one longer line, with the vertical bar standing. The last two keys
    // shorten the long line without changing its number of rows. The bar takes width, so the
    // longer line may need its rows only because of the bar. An edit that leaves the row count
    // alone must therefore still ask whether the text would fit without it.
    QTest::newRow("soft wrap: a line shortened in the same rows drops a vertical bar the text fits without") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\""),
        QStringLiteral("cmd 17"),
        QStringLiteral("key 4 0"),
        QStringLiteral("key 4 0"),
    };
    // Seventeen lines, narrowed from 320 to 224 before the Delete. Joining two lines takes one
    // away but makes the remaining one longer. With one line fewer the bar may go, the text gets
    // wider, and then the joined line may wrap so that the bar is needed again. The rows have to
    // be laid out to the width that holds at the end of this back and forth, not to one in the
    // middle.
    QTest::newRow("soft wrap: a Delete joining lines lets the vertical bar go and come back, and the rows follow it") << QStringList{
        QStringLiteral("set c fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("sel 423 424 3 46 1"),
        QStringLiteral("resize 224"),
        QStringLiteral("click 829 387 0"),
        QStringLiteral("key 5 0"),
    };
    // The line has one blank of indent and 22 characters in all. The click puts the caret at
    // column 1, right behind that blank, where smart Backspace works on the indent and not on a
    // letter. Taking the blank out moves every word one column to the left, so a word that didn't
    // fit may now fit on the row before. That concerns the rows below the caret's row as well.
    QTest::newRow("soft wrap: a smart Backspace over the indent reflows the rows") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=1 width=220 undo=end"),
        QStringLiteral("text \" aaaa bbbb cccc d eeee\""),
        QStringLiteral("click 0 1 0"),
        QStringLiteral("key 4 0"),
    };
    // The line has 2100 characters. While soft wrap is on, its rows come from there; with soft
    // wrap off the line is still over 2048, so the long-line wrap takes over at once. The two may
    // break the rows at different places. The caret therefore has to be carried over as a place in
    // the text, since the same row and column could be another character afterwards.
    QTest::newRow("soft wrap off over a line past the long-line limit keeps the caret where it was in the text") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"abcdefghij\"*210"),
        QStringLiteral("cmd 17"),
        QStringLiteral("key 0 1"),
        QStringLiteral("wrap 0"),
    };
    // With the free caret a selection may end at a column behind the last character of a line. In
    // wrapped rows such a place doesn't exist: the column past a row's end would belong to the
    // next row of the same line. Switching soft wrap on has to bring both ends of the selection
    // inside their lines. The start text is an empty line and "  }", so little is needed to pass a
    // line's end.
    QTest::newRow("soft wrap on under a selection that reaches past a line end with the free caret") << QStringList{
        QStringLiteral("set c fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=220 undo=end"),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("type \"'{#re\""),
        QStringLiteral("key 3 1"),
        QStringLiteral("wrap 1"),
    };
    QTest::newRow("Shift+Page Down stops on the head of a collapsed region at the end") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=220 undo=end"),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("collapse"),
        QStringLiteral("key 10 1"),
    };
    // Twenty lines, and three more from the line breaks in the paste. With the last region
    // collapsed the text ends higher up in the window, and the rows below belong to no line. The
    // selection made at the end comes after the collapse, so drawing it has to cope with rows that
    // have no line behind them. The text holds several begin words, so the collapse has regions to
    // hide.
    QTest::newRow("a selection drawn on the rows past the text's end under a collapsed region at the end") << QStringList{
        QStringLiteral("set pascal fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"{ comment }\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("click 17 595 0"),
        QStringLiteral("paste \"end.\\r\\nend;\\r\\n  case x of\\r\\n\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("collapse"),
        QStringLiteral("sel 526 27 1 57 0"),
    };
    // The window goes from 640 to 156, too narrow for soft wrap to break rows. Soft wrap is then
    // switched on, and the setting counts although the rows look as before. The rule that the
    // caret stays inside its line goes with the setting, so a caret that the free caret mode left
    // behind a line's end has to come back, even where no row was wrapped.
    QTest::newRow("soft wrap on in a window too narrow to wrap keeps the free caret inside its line") << QStringList{
        QStringLiteral("set html fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"<script>\""),
        QStringLiteral("text \"</p>\""),
        QStringLiteral("resize 156"),
        QStringLiteral("type \"<div>\""),
        QStringLiteral("key 10 0"),
        QStringLiteral("wrap 1"),
    };
    // Sister of the row that types "x" over the same selection. The paste makes 2100 characters;
    // replacing 56 of them by the four of "wxyz" leaves 2100 - 56 + 4 = 2048, exactly the limit.
    // The long-line wrap starts above 2048 and ends below it, so at 2048 itself the state before
    // the edit stays. Without that gap an edit at the limit could switch the wrap on and off.
    QTest::newRow("long-line wrap stays when a paste brings the line down to just the limit") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("paste \"abcdefghij\"*210"),
        QStringLiteral("key 8 1"),
        QStringLiteral("paste \"wxyz\""),
    };
    // The number after "macro" is how many of the following actions are recorded, here the eight
    // lines down to the end. Recording and replay have to reach the same text and place. The click
    // lands on a line shorter than the column clicked, and without the free caret it goes to that
    // line's end. The typing after the click depends on it: a replay that ended elsewhere would
    // put the tab in another place.
    QTest::newRow("macro: a click on a shorter line replays to the same place") << QStringList{
        QStringLiteral("set c fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"\""),
        QStringLiteral("macro 8"),
        QStringLiteral("type \";\""),
        QStringLiteral("type \"#\""),
        QStringLiteral("key 3 0"),
        QStringLiteral("key 0 0"),
        QStringLiteral("type \";\""),
        QStringLiteral("key 4 0"),
        QStringLiteral("click 803 765 0"),
        QStringLiteral("type \"\\t\""),
    };
    QTest::newRow("macro: a click on a line of surrogate pairs replays to the same place") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"\\ud83d\\ude00\\ud83d\\ude01 emoji\""),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("text \"The quick brown fox\""),
        QStringLiteral("text \"trailing  \""),
        QStringLiteral("text \"trailing  \""),
        QStringLiteral("macro 2"),
        QStringLiteral("paste \"(\""),
        QStringLiteral("click 427 226 0"),
    };
    QTest::newRow("macro: a click past a line end replays to that line end") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"abcdef\""),
        QStringLiteral("text \"ab\""),
        QStringLiteral("text \"cd\""),
        QStringLiteral("macro 2"),
        QStringLiteral("click 1 4 0"),
        QStringLiteral("type \"x\""),
    };
    // The last line, "var", has three characters; a free caret behind column 3 is what lets blanks
    // come about at that line's end. The script has no undo line, so the undoing in this row comes
    // from the undo checks alone. They work on the same control as the recorded keys, and what
    // they leave at a line's end bears on the comparison of the recorded text with the replayed
    // one.
    QTest::newRow("macro: blanks the undo checks leave at a line end with the free caret") << QStringList{
        QStringLiteral("set pascal fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("key 9 0"),
        QStringLiteral("macro 3"),
        QStringLiteral("key 3 0"),
        QStringLiteral("key 6 0"),
        QStringLiteral("key 3 0"),
    };
    // The selection covers the line from column 0 to 2, so it holds all of "ab". Tab over a
    // selection indents the lines and keeps their text. The script writes it as a typed tab
    // character, and a replay that inserted a character would put it in place of the selection and
    // lose "ab". The recording has to store the command the key led to.
    QTest::newRow("macro: Tab over a selection replays as a block indent") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("sel 0 0 0 2 0"),
        QStringLiteral("macro 1"),
        QStringLiteral("type \"\\t\""),
    };
    // The paste brings three line breaks, and the window is then narrowed from 900 to 159, so
    // lines wrap. A typed character can push a word to the next row, and the undo brings it back.
    // A caret kept as a row and a column would then stand at another character. Going back has to
    // use the place in the text, or the next recorded action starts from somewhere else.
    QTest::newRow("macro: the undo checks keep the caret's place when an edit rewraps rows") << QStringList{
        QStringLiteral("set c fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=900 undo=step"),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("paste \"\\\\(\\r\\n    y();\\r\\n#include <stdio.h>\\r\\n// line }\""),
        QStringLiteral("resize 159"),
        QStringLiteral("macro 2"),
        QStringLiteral("key 3 0"),
        QStringLiteral("type \"a\""),
    };
    // The text is one line of 19 characters, so row 1, where the click goes, can only be the
    // second wrapped row of that line. Its first column is the same place in the text as the end
    // of row 0. A replay that starts from the place in the text alone could begin on row 0, and a
    // key that works on rows would then lead elsewhere.
    QTest::newRow("macro: replay starts on the row the recording started on") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=220 undo=step"),
        QStringLiteral("text \"The quick brown fox\""),
        QStringLiteral("click 1 0 0"),
        QStringLiteral("macro 2"),
        QStringLiteral("key 1 0"),
        QStringLiteral("type \".\""),
    };
    // There is no start text, and the window is 150 wide, too narrow for soft wrap to break rows.
    // The control got there by switching soft wrap on after the load. A fresh load of the macro's
    // start text doesn't reach the same state, so a replay on it would be measured against
    // something else. Such a recording isn't replayed. The four recorded actions still run with
    // the other checks.
    QTest::newRow("macro: a window too narrow to wrap a fresh load does not replay") << QStringList{
        QStringLiteral("set c fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=150 undo=end"),
        QStringLiteral("wrap 1"),
        QStringLiteral("paste \"#region\\r\\n\\tint t = 1;\\t// tab\\r\\n    x();\""),
        QStringLiteral("macro 4"),
        QStringLiteral("paste \"/\""),
        QStringLiteral("click 137 467 0"),
        QStringLiteral("paste \"g\""),
        QStringLiteral("key 2 0"),
    };
    QTest::newRow("macro: Backspace and Delete over a column block replay") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"abcd\""),
        QStringLiteral("text \"efgh\""),
        QStringLiteral("sel 0 1 1 2 1"),
        QStringLiteral("macro 2"),
        QStringLiteral("key 4 0"),
        QStringLiteral("key 5 0"),
    };
    // The block is two lines high and has no width: it stands at column 1 on both. Typing and
    // pasting treat such a block differently, so it matters which of them the recording holds. The
    // text pasted is a single "x", which looks the same as a typed character when one goes by the
    // text alone.
    QTest::newRow("macro: a paste over a column block replays as a paste") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("text \"cd\""),
        QStringLiteral("sel 0 1 1 1 1"),
        QStringLiteral("macro 1"),
        QStringLiteral("paste \"x\""),
    };
    // The paste makes a line of 2100 characters, so the control is in long-line wrap when the
    // caret goes to the view's top. The free caret is on, yet in wrapped rows it has to stay
    // inside its line. If the caret kept a column behind the line's end, the recorded Delete would
    // begin from a place that a replay can't reach. The row checks the caret the move leaves as
    // well as the replay.
    QTest::newRow("macro: Delete after going to the view's top in long-line wrap: the caret stays inside its line") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("text \"cd\""),
        QStringLiteral("text \"ef\""),
        QStringLiteral("cmd 17"),
        QStringLiteral("paste \"abcdefghij\"*210"),
        QStringLiteral("cmd 26"),
        QStringLiteral("macro 1"),
        QStringLiteral("key 5 0"),
    };
    QTest::newRow("macro: a paste in column mode in wrapped rows replays as a paste") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("sel 0 1 0 1 1"),
        QStringLiteral("macro 1"),
        QStringLiteral("paste \"x\""),
    };
    // The paste of 11 x 200 = 2200 characters is over the limit while soft wrap is on. Switching
    // soft wrap off doesn't lead to plain rows but to long-line wrap, and folding stays off in
    // both. The setting asks for folding, and "begin" and "end;" would give a region. Folding may
    // come back only when neither kind of wrap is left, so the switch has to look at the line
    // lengths first.
    QTest::newRow("soft wrap off over a line past the long-line limit keeps folding off") << QStringList{
        QStringLiteral("set pascal fold=1 wrap=1 over=0 free=0 indent=0 smartbs=0 width=220 undo=end"),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("paste \"alpha beta \"*200"),
        QStringLiteral("wrap 0"),
    };
    QTest::newRow("long-line wrap over collapsed regions shows every line") << QStringList{
        QStringLiteral("set html fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=150 undo=end"),
        QStringLiteral("text \"<br/>\""),
        QStringLiteral("text \"<div class=\\\"a\\\">\""),
        QStringLiteral("text \"</div>\""),
        QStringLiteral("collapse"),
        QStringLiteral("paste \"alpha beta \"*200"),
    };
    // The line has 120 characters and 110 are typed in overwrite mode, so the typing stays inside
    // the line and nothing is appended. The label says this makes more records than the undo list
    // keeps. Undoing everything then stops at the oldest record still kept and not at the start
    // text. The undo checks have to allow for that and not expect the 120 letters back.
    QTest::newRow("more records than the undo list keeps") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=1 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"%1\"").arg(QString(120, QLatin1Char('a'))),
        QStringLiteral("type \"%1\"").arg(QString(110, QLatin1Char('b'))),
    };
    // Goes on from the row before it. Three undos and a typed "c" drop the undone records, so the
    // list is shorter than its limit again. The oldest records were dropped earlier all the same,
    // and the start text is still out of reach. That has to be remembered; the present number of
    // records no longer tells it.
    QTest::newRow("more records than the undo list keeps, then fewer after an undo and typing") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=1 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"%1\"").arg(QString(120, QLatin1Char('a'))),
        QStringLiteral("type \"%1\"").arg(QString(110, QLatin1Char('b'))),
        QStringLiteral("undo 3"),
        QStringLiteral("type \"c\""),
    };
    // The paste of 2200 characters starts the long-line wrap and switches folding off; its undo
    // ends the wrap, and folding comes back. Collapse All then needs the region of "<div>" to be
    // known again. The second paste and undo go the same way with that region collapsed. So the
    // change is made twice, once from open and once from collapsed regions.
    QTest::newRow("long-line paste, undo and Collapse All") << QStringList{
        QStringLiteral("set html fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=150 undo=end"),
        QStringLiteral("text \"<br/>\""),
        QStringLiteral("text \"<div class=\\\"a\\\">\""),
        QStringLiteral("text \"</div>\""),
        QStringLiteral("paste \"alpha beta \"*200"),
        QStringLiteral("undo 1"),
        QStringLiteral("collapse"),
        QStringLiteral("paste \"alpha beta \"*200"),
        QStringLiteral("undo 1"),
    };
    // Fold data names lines by their numbers. An Enter adds a line and its undo takes it away
    // again, so a number written in between may point behind the region or at a line that is gone.
    // When the scan after the undo closes the region again, it has to renew the entries of the
    // lines inside and not trust what it finds there. The typed text sets both a start and an end
    // marker.
    QTest::newRow("fold data: a region closed again after undo takes a line left naming a line gone") << QStringList{
        QStringLiteral("set pascal fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=step"),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("type \"{$REGION \""),
        QStringLiteral("cmd 41"),
        QStringLiteral("type \"{$ENDREGION}\\ud83d\\ude00end;\""),
        QStringLiteral("cmd 32"),
        QStringLiteral("enterafter"),
        QStringLiteral("undo 2"),
    };
    QTest::newRow("fold data: a tag region closed again after undo takes a line left naming a line gone") << QStringList{
        QStringLiteral("set html fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=150 undo=step"),
        QStringLiteral("text \"<html>\""),
        QStringLiteral("text \"<!-- c -->\""),
        QStringLiteral("text \"<li>one\""),
        QStringLiteral("text \"</html>\""),
        QStringLiteral("key 6 0"),
        QStringLiteral("undo 3"),
    };
    QTest::newRow("Collapse All over a selection's end, then Tab: the block indented leaves the caret on a shown line") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=480 undo=end"),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"a {\""),
        QStringLiteral("text \"  a;\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"b {\""),
        QStringLiteral("text \"  b;\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("sel 0 0 3 0 0"),
        QStringLiteral("collapse"),
        QStringLiteral("key 7 0"),
    };
    QTest::newRow("Collapse All over a selection's anchor, then Tab: the block indented leaves the caret on a shown line") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=480 undo=end"),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"a {\""),
        QStringLiteral("text \"  a;\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"y\""),
        QStringLiteral("click 3 0 0"),
        QStringLiteral("key 2 1"),
        QStringLiteral("key 2 1"),
        QStringLiteral("key 2 1"),
        QStringLiteral("collapse"),
        QStringLiteral("key 7 0"),
    };
    QTest::newRow("fold data: a bracket match behind an edit keeps a region marker's brackets") << QStringList{
        QStringLiteral("set pascal fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("type \":=\""),
    };
    QTest::newRow("fold data: a line painted again keeps the begin word line a crossing region owns") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=480 undo=end"),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("paste \"'x(\\n#endregion*/\\r\\n}\\n)\\u6f22} else {\""),
        QStringLiteral("paste \"//\\n{\\r\\n\""),
        QStringLiteral("type \"\\\"\""),
        QStringLiteral("type \"\\t\""),
    };
    // The window of 150 is too narrow for soft wrap to break rows, though the setting is on. The
    // paste has three line breaks of two kinds, a lone line feed and carriage return with line
    // feed. Replace All puts ")" for "/", one character for one, so the lines keep their lengths.
    // Undo has to take back the typing between these edits from the places where the text then
    // stands.
    QTest::newRow("a window too narrow to wrap in: a row an edit empties goes, and undo takes back the typing") << QStringList{
        QStringLiteral("set c fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=150 undo=step"),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("paste \"x)\\n\\tint t = 1;\\t// tab\\r\\n    y();\\r\\n#endregion\""),
        QStringLiteral("cmd 15"),
        QStringLiteral("type \"#endregion'{ }\""),
        QStringLiteral("key 0 0"),
        QStringLiteral("type \"return 0;'ababab\""),
        QStringLiteral("replaceall \"/\" \")\""),
    };
    QTest::newRow("redo of a column edit cuts again the blanks the caret left behind") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("text \"trailing  \""),
        QStringLiteral("text \"xyz\""),
        QStringLiteral("sel 0 1 1 1 1"),
        QStringLiteral("type \"T\""),
        QStringLiteral("sel 2 1 0 1 0"),
        QStringLiteral("paste \"abcdefghij\"*210"),
        QStringLiteral("type \"Q\""),
    };
    // Twenty-eight lines, and a paste of 12 x 214 = 2568 characters that starts the long-line
    // wrap. Two undos take back the typing and the paste. The caret then moves on, and leaving a
    // line may cut blanks from its end. No change is in force any more at that point, only records
    // waiting to be redone. Blanks cut in front of the paste move its place, and the redo has to
    // find it all the same.
    QTest::newRow("redo on long-line rows after blanks cut from a line end in front with all records undone") << QStringList{
        QStringLiteral("set pascal fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=900 undo=step"),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"try\""),
        QStringLiteral("cmd 42"),
        QStringLiteral("cmd 44"),
        QStringLiteral("sel 924 177 3 746 0"),
        QStringLiteral("paste \"zeta delta, \"*214"),
        QStringLiteral("type \"{\""),
        QStringLiteral("undo 2"),
        QStringLiteral("key 11 1"),
        QStringLiteral("sel 981 784 1 580 1"),
    };
    // The text typed ends in a blank, so the line has a trailing blank as long as the caret stays
    // on it. The "try" typed next works on that end of the line. Both are undone, and the
    // selection made afterwards takes the caret off the line, which cuts the blank. The redo of
    // overwrite typing expects a character at the place it writes over; it has to set the blank
    // again first.
    QTest::newRow("redo of overwrite typing over a trailing blank cut since the undo") << QStringList{
        QStringLiteral("set pascal fold=0 wrap=0 over=1 free=1 indent=0 smartbs=0 width=320 undo=step"),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("type \"}end;xprocedure P; \""),
        QStringLiteral("key 0 1"),
        QStringLiteral("type \"try\""),
        QStringLiteral("undo 2"),
        QStringLiteral("sel 555 408 0 639 0"),
    };
    // One of the eight lines is "trailing  ", ten characters with two blanks at the end. The typed
    // text has five characters in six 16-bit units, as the last one is a surrogate pair. After the
    // undo a click takes the caret to another line and the blanks are cut. The redo must put them
    // back before it writes over them, or characters and old text no longer match one to one.
    QTest::newRow("redo of overwrite typing over trailing blanks a click cut since the undo") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=1 free=1 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"a, b. c; d: e=f\""),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\ud83d\\ude00\\ud83d\\ude01 emoji\""),
        QStringLiteral("text \"\\ud83d\\ude00\\ud83d\\ude01 emoji\""),
        QStringLiteral("text \"The quick brown fox\""),
        QStringLiteral("text \"trailing  \""),
        QStringLiteral("text \"The quick brown fox\""),
        QStringLiteral("click 582 667 0"),
        QStringLiteral("type \"ab-.\\ud83d\\ude00\""),
        QStringLiteral("undo 3"),
        QStringLiteral("click 772 727 0"),
    };
    // The line has 10 x 204 = 2040 characters, eight below the limit. Typing at its end appends
    // even in overwrite mode, as there is nothing to write over. The eighth character brings the
    // line to exactly 2048, where an unwrapped line stays unwrapped; the ninth makes 2049 and
    // starts the long-line wrap. The tenth is typed in wrapped rows already, so the change happens
    // in the middle of the typing.
    QTest::newRow("overwrite typing past the end takes a line over the long-line limit into long-line wrap") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=1 free=0 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"abcdefghij\"*204"),
        QStringLiteral("key 9 0"),
        QStringLiteral("type \"abcdefghij\""),
    };
    QTest::newRow("soft wrap: Replace All over lines the vertical bar needs keeps the rows of the narrower text") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"p %1\"").arg(QString(1990, QLatin1Char('w'))),
        QStringLiteral("text \"%1>}zzzz q\"").arg(QString(99, QLatin1Char('a'))),
        QStringLiteral("replaceall \" \" \"_\""),
    };
    // On "ab" the caret goes to the line's end and one step further with Shift, so the selection
    // ends at column 3 of a line with two characters. The line command stores that selection with
    // its record. The free caret is then switched off before the undo. The undo gives the
    // selection back under the new rule, with its end at column 2 at most.
    QTest::newRow("undo of a line command gives back a selection made with the free caret inside its line") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("text \"cd\""),
        QStringLiteral("key 9 0"),
        QStringLiteral("key 1 1"),
        QStringLiteral("cmd 24"),
        QStringLiteral("free 0"),
        QStringLiteral("undo 1"),
    };
    // Enter at the head of a soft-wrapped row: the row before ends its line
    // now, so the string that ran to its end closes there.
    QTest::newRow("Enter before a wrapped row ends the string of the row before") << QStringList{
        QStringLiteral("set html fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=220 undo=end"),
        QStringLiteral("text \"<br/>\""),
        QStringLiteral("wrap 1"),
        QStringLiteral("cmd 17"),
        QStringLiteral("type \"<script></div>\\\"-->\""),
        QStringLiteral("enterafter"),
    };
    // The second Collapse All also folds "} else {", hidden in the first
    // region: a hit under it opens both.
    QTest::newRow("find: a hit under a collapsed region whose start is hidden shows") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"if (a) {\""),
        QStringLiteral("text \"  x();\""),
        QStringLiteral("text \"} else {\""),
        QStringLiteral("text \"  y();\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("collapse"),
        QStringLiteral("collapse"),
        QStringLiteral("find \"y\""),
    };
    // The selection's moving end at a soft break: the caret and the
    // tracking end take the same side of it once the rows reflow.
    QTest::newRow("soft wrap: a resize keeps the tracking end at the caret") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"alpha beta \"*20"),
        QStringLiteral("key 9 1"),
        QStringLiteral("resize 147"),
    };
    QTest::newRow("Right at the end of a collapsed region's head line stays off its hidden lines") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=220 undo=end"),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("collapse"),
        QStringLiteral("key 9 0"),
        QStringLiteral("key 1 0"),
    };
    QTest::newRow("fold data: a line painted again keeps the later region a header search started on the same line") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("sel 386 466 1 909 0"),
        QStringLiteral("type \"*/)if (x) {\""),
        QStringLiteral("type \"\\\\\""),
        QStringLiteral("key 4 1"),
    };
    // Two faults in one fold script: the first shows after its last step, the
    // second needs one more.
    const QStringList outerEndScript{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("cmd 20"),
        QStringLiteral("paste \"}\\r\\n\\\"#endregionx\\r\\n*/if (x) {{\\r\\n\\n#include <stdio.h>\""),
        QStringLiteral("type \"if (x) {{retu\""),
        QStringLiteral("click 688 188 1"),
        QStringLiteral("replace \"if (x) {\" \"\""),
        QStringLiteral("key 10 1"),
        QStringLiteral("cmd 4"),
        QStringLiteral("gutter 982"),
        QStringLiteral("type \"} else {*/return 0;\""),
        QStringLiteral("type \"{\""),
        QStringLiteral("type \" ;*/{} else {\""),
        QStringLiteral("key 4 0"),
        QStringLiteral("type \"*/ab} else {}\""),
        QStringLiteral("type \"} else {  \\ud83d\\ude00int\""),
        QStringLiteral("click 406 796 0"),
        QStringLiteral("delline"),
        QStringLiteral("click 120 680 0"),
        QStringLiteral("paste \"\\\"*/ \\r\\n#regionreturn 0;}\\r\\n\""),
        QStringLiteral("type \"\\\\if (x) {\\t\""),
        QStringLiteral("type \"\\t\\ud83d\\ude00(\""),
    };
    // Runs the shared script as it stands. Its last action leaves the outer region ending on the
    // line that is painted again. The list is const and copied into the row, so the next row can
    // build on the same lines.
    QTest::newRow("fold data: a line painted again keeps the end of the outer region closing on it too") << outerEndScript;
    // Adds one typed tab to the same script. The plus binds tighter than the shift operator, so
    // the joined list goes into the row as one value for its single column. With two rows, a
    // failure in this one alone points at the added action. A change to outerEndScript changes
    // both rows.
    QTest::newRow("fold data: an edit below a start line two regions share gives the inner one its end again")
        << outerEndScript + QStringList{QStringLiteral("type \"\\t\"")};
    // Twelve lines. The free caret is switched on for the middle of the script, and the Delete
    // then works from a place behind a line's end: blanks fill the gap before the next line is
    // joined on. At the end the free caret is off again. The script has no redo line, so the redo
    // comes from the undo checks and runs under the later setting. It still has to write the
    // blanks the record was made with.
    QTest::newRow("redo of Delete beyond a line end with the free caret, the notepad caret on again") << QStringList{
        QStringLiteral("set pascal fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("key 10 1"),
        QStringLiteral("key 7 0"),
        QStringLiteral("free 1"),
        QStringLiteral("sel 836 466 2 889 0"),
        QStringLiteral("paste \"{ gamma\""),
        QStringLiteral("key 2 0"),
        QStringLiteral("key 5 0"),
        QStringLiteral("free 0"),
    };
    QTest::newRow("Go to the view's bottom over rows past the text's end stops on the head of a collapsed region at the end") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("collapse"),
        QStringLiteral("cmd 27"),
    };
    // Backspace at the start of a line joins it to the line before. When a collapsed region ends
    // just above, that line is hidden, and joining to the region's head would put the text in the
    // wrong place. The region has to be opened first, and then the line joins the region's real
    // last line. The redo meets the region collapsed or open, whatever the state then is, and has
    // to take the same way.
    QTest::newRow("Backspace below a collapsed region opens it and joins the line to its last line, and redo does the same") << QStringList{
        QStringLiteral("set html fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=step"),
        QStringLiteral("text \"<p>text \\u6f22\\u5b57\""),
        QStringLiteral("text \"<p>text \\u6f22\\u5b57\""),
        QStringLiteral("text \"</p>\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"<script>\""),
        QStringLiteral("text \"<div class=\\\"a\\\">\""),
        QStringLiteral("text \"function f() {\""),
        QStringLiteral("text \"<!-- c -->\""),
        QStringLiteral("text \"/* <li>\""),
        QStringLiteral("collapse"),
        QStringLiteral("sel 528 14 2 796 0"),
        QStringLiteral("key 4 1"),
    };
    QTest::newRow("fold data: a line painted again keeps the line a region from above took back from those closing on it") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"{gamma; \""),
        QStringLiteral("text \"zeta{ { \""),
        QStringLiteral("text \"{ { \""),
        QStringLiteral("text \"} } { \""),
        QStringLiteral("text \"zeta} } \""),
        QStringLiteral("text \"} }{ \""),
        QStringLiteral("cmd 44"),
        QStringLiteral("click 1 2 0"),
        QStringLiteral("paste \"#\""),
    };
    // The paste moves the old start line down whole behind a comment; the
    // new first line opens a region on the same line number.
    QTest::newRow("fold data: a paste splitting a region's start line at its head gives the lines below to the new region") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  y();\""),
        QStringLiteral("text \"  y();\""),
        QStringLiteral("text \"  y();\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("sel 0 0 1 1 0"),
        QStringLiteral("paste \"int f(void) {\\r\\n// \""),
    };
    // The redo of the Enter stops its refresh on line 2, below it the states
    // still count the lines of before; the paste makes line 5 the start
    // again, which the stale state on line 6 seemed to say already.
    QTest::newRow("fold data: an edit below lines an earlier Enter moved rescans states that still count the old lines") << QStringList{
        QStringLiteral("set pascal fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=step"),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("type \"\\u6f22procedure P;{$ENDREGION}{$REGION 'r'}case\""),
        QStringLiteral("enterafter"),
        QStringLiteral("gutter 785"),
        QStringLiteral("paste \"i\""),
    };
    // After the Enter a header search gives the region whose begin word
    // stands on line 8 its start on line 2; the region starting on line 8
    // closes after it, below the rows the painter scans again.
    QTest::newRow("fold data: a line painted again keeps the level a later region gives its start line") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=150 undo=end"),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  int b)\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"n{({} { {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"{ { }\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"abcdefgh\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("key 6 0"),
    };
    // The Delete Line record, made while the long line was wrapped, finds
    // its place by offset: the undo of the join before it must leave the
    // first line as it was.
    QTest::newRow("undo of Delete beyond a line end with the free caret takes out the blanks it put in") << QStringList{
        QStringLiteral("set html fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"<body>\""),
        QStringLiteral("text \"var a\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"y\""),
        QStringLiteral("sel 2 0 0 0 0"),
        QStringLiteral("paste \"abc \"*600"),
        QStringLiteral("delline"),
        QStringLiteral("key 2 0"),
        QStringLiteral("key 2 0"),
        QStringLiteral("key 9 0"),
        QStringLiteral("key 1 0"),
        QStringLiteral("key 1 0"),
        QStringLiteral("key 5 0"),
    };
    // Undo of Delete Line puts the last line back behind the caret, which
    // stands at the start of the line above: that line keeps its text.
    QTest::newRow("undo of Delete Line of the last line gives the line its own state") << QStringList{
        QStringLiteral("set html fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"  return 1;\""),
        QStringLiteral("text \"</div>\""),
        QStringLiteral("replaceall \"<\" \"\\t\""),
        QStringLiteral("type \"<\""),
        QStringLiteral("wrap 0"),
        QStringLiteral("delline"),
        QStringLiteral("undo 3"),
    };
    QTest::newRow("folding: a line starting its own region inside one from a header above keeps no end mark") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("sel 852 695 0 882 0"),
        QStringLiteral("replace \" \" \"} else {#\""),
        QStringLiteral("type \"ab\\t\""),
    };
    QTest::newRow("folding: a header search far above the edit stays within the lines an edit rescans") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=480 undo=end"),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"(eps) gamma; { zeta {beta x (eps) gamma; x x beta zeta gamma; } x gamma; alpha x gamma; delta, delta, gamma; (eps) delta, alpha } zeta{ { beta zeta zeta zeta gamma; x gamma; gamma; delta, alphax zeta } } } beta }zeta delta,} gamma; alpha } delta, x x (eps) (eps)delta,alpha beta zeta { alphaalpha zetadelta, (eps) zeta { beta } zeta (eps) } (eps)x gamma; x }} alpha alpha(eps) zeta } gamma; } delta, delta, alpha gamma;zeta } x beta x alphazetazeta { (eps) x delta, delta, gamma; { delta, delta,(eps)}zeta x(eps) beta} zetaalpha gamma; (eps) x alpha gamma; betaalpha x} beta beta zeta delta,{gamma; (eps) x alpha x delta, { } zetagamma; alpha } x zetagamma;} delta, beta } delta, zeta beta delta,x beta beta alphadelta, { { beta beta(eps) } (eps) (eps) x gamma; delta, alpha }{ gamma;zeta(eps) }} zeta gamma; { delta, (eps) x { gamma; delta, { gamma; }} beta betadelta, xbeta } (eps)beta { }x (eps) (eps) } { delta, gamma; beta{ zeta} gamma;delta, alpha alphagamma; { } gamma; { { gamma; delta,x beta x alpha zeta zetagamma; alpha { gamma; zeta gamma; zeta x beta delta, gamma; zeta beta x alphaalpha x x delta, } { { gamma; gamma; } (eps) {beta alpha beta alpha gamma; zeta } { (eps)} zeta delta,beta (eps) zeta alphax alpha } alpha beta alpha delta, zeta } { } x delta, alpha } delta, { alpha delta, beta } delta,beta xgamma; (eps) } (eps) gamma; gamma; gamma; (eps) beta delta, { zetaalpha delta, gamma;x gamma; gamma; } zeta x gamma; (eps) (eps) x gamma; gamma;zeta alpha { delta, x x delta, alphax delta, {delta, zeta alpha gamma; zetazeta (eps) { beta } zeta alphabetabeta delta, } zeta {delta, x { { (eps) delta, x beta alpha alpha x (eps) beta { zeta { delta, gamma; alpha{ } zeta beta (eps) beta gamma; } zeta gamma; {gamma; zeta gamma; delta, delta, xgamma; (eps) alpha } delta, } } beta(eps) zeta gamma; gamma; gamma; delta, (eps) x zeta } delta,zeta zeta beta beta beta x beta x gamma; gamma; { }beta alpha delta, zeta zeta betazeta gamma; (eps) xx delta, zetabeta } (eps) delta, } } { { gamma; gamma; zeta x x x (eps) beta } { x } { gamma;(eps)beta } alpha (eps) gamma; beta{ beta {beta (eps) beta delta, x delta, delta, (eps) (eps) { (eps) { alpha gamma; } alpha beta alphadelta, gamma; alpha x betabeta alpha (eps) zeta} gamma; gamma; (eps) delta, alpha } } zeta alpha zeta zeta zeta \""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("sel 247 303 3 205 0"),
        QStringLiteral("paste \"xif (x) {} else {\\n#include <stdio.h>\\r\\nif (x) {'*/\\n//\\u6f22\""),
        QStringLiteral("key 2 0"),
        QStringLiteral("type \"({\""),
        QStringLiteral("cmd 44"),
        QStringLiteral("type \"\\\\#region)\""),
    };
    // Seventeen lines, with Delete pressed at a place where blanks stand at a line's end. After
    // the undo the click takes the caret away, and leaving the line cuts those blanks. Take "ab"
    // with one blank: at column 2 there was a blank to delete, and once it is cut the line break
    // stands there. The redo has to bring the blank back and delete that, or it would join two
    // lines the first Delete left apart.
    QTest::newRow("redo of Delete over blanks a click cut from a line end since the undo deletes the blanks, not the line break") << QStringList{
        QStringLiteral("set html fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=150 undo=step"),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  return 1;\""),
        QStringLiteral("text \"var a = \\\"</div>\\\"; // <ul>\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"function f() {\""),
        QStringLiteral("text \"</body>\""),
        QStringLiteral("text \"<ul>\""),
        QStringLiteral("text \"*/ </script>\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"var a = \\\"</div>\\\"; // <ul>\""),
        QStringLiteral("text \"<p>text \\u6f22\\u5b57\""),
        QStringLiteral("text \"<div class=\\\"a\\\">\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"\\t<b>\\ud83d\\ude00</b>\""),
        QStringLiteral("text \"function f() {\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  return 1;\""),
        QStringLiteral("key 5 0"),
        QStringLiteral("key 7 1"),
        QStringLiteral("key 9 0"),
        QStringLiteral("key 5 0"),
        QStringLiteral("type \"-\""),
        QStringLiteral("key 6 0"),
        QStringLiteral("undo 3"),
        QStringLiteral("click 32 612 0"),
    };
    // Line 2 opens a brace nothing closes: no region to toggle there, and
    // Collapse inner then collapses only the region at line 3.
    QTest::newRow("Collapse inner after a toggle on a line that starts no region") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"}{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("foldcmd 0 2"),
        QStringLiteral("foldcmd 2 0"),
    };
    // Collapsed at line 3, the region "}{" starts on its last line, hidden:
    // Collapse inner collapses that one too, and its last line hides.
    QTest::newRow("Collapse inner over a region starting on the last line of a collapsed one") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"}{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("foldcmd 0 3"),
        QStringLiteral("foldcmd 2 0"),
        QStringLiteral("undo 4"),
        QStringLiteral("foldcmd 4 0"),
    };
    QTest::newRow("redo of a paste after blanks in front of it were cut as the caret left the line, the notepad caret on since") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=110 undo=step"),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\u6f22\\u5b57\\u304b\\u306a\""),
        QStringLiteral("type \" \""),
        QStringLiteral("longcol 4 922 36 2 5 \"z\""),
        QStringLiteral("undo 1"),
        QStringLiteral("undo 1"),
        QStringLiteral("key 3 0"),
        QStringLiteral("free 0"),
    };
    // The undo round trip's redo of the "{" on line 2: the store's change
    // report moved the caret, whose bracket match scanned line 2 before the
    // scanner heard of the edit, so the fold refresh met the new state as
    // the old one and kept the region from line 0 to line 3.
    QTest::newRow("redo of an overwrite-typed brace rebuilds the regions though the bracket match scanned its line first") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=1 free=1 indent=0 smartbs=0 width=150 undo=step"),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("key 3 0"),
        QStringLiteral("type \"  {(\""),
        QStringLiteral("type \"'\""),
        QStringLiteral("key 6 0"),
        QStringLiteral("type \"{\""),
        QStringLiteral("paste \";\""),
    };
    // Joined into one line and hard wrapped: line 9 closes the region from
    // line 6 whose "{" stands on line 8, and the one around it, and line 8
    // starts a region closing on line 10. A scan of line 9 again over that
    // fold data put back the "{" mark on line 8 that the region around had
    // written over, passing line 8 by as the start of a later region.
    QTest::newRow("hard wrap then indent: a begin word's line starting a later region keeps the mark the region around left") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("type \"} else {\""),
        QStringLiteral("type \"\\ud83d\\ude00'abif (x) {\""),
        QStringLiteral("cmd 45"),
        QStringLiteral("hardwrapindent 1"),
    };
    // A "}{" line closes a region and starts the next; a region whose
    // header search climbed above it ("       int b)" over "void f(int
    // a,") starts inside a region that closes before that line and closes
    // after it, and written last in a scan from the top it took the "}{"
    // line's end mark away. An edit, Collapse inner or the hard wrap above
    // scanned the "}{" line again over that fold data, and the search for
    // such a region jumped over the earlier region and its start.
    QTest::newRow("folding: hard wrap then unindent keeps no end mark on a line that a region starting inside an earlier one holds") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=110 undo=end"),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("hardwrapindent 1"),
    };
    QTest::newRow("folding: typing above keeps no end mark on a line that a region starting inside an earlier one holds") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("paste \"/\""),
        QStringLiteral("type \"x\""),
    };
    QTest::newRow("folding: hard wrap then indent keeps no end mark on a line that a region starting inside an earlier one holds") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"(eps)alphaalpha beta zeta (eps) (eps) x delta, beta zeta gamma; zeta delta, beta x (eps)beta delta, beta (eps) delta, gamma;alpha gamma; } x delta,gamma; zeta delta, alpha x(eps) beta beta beta delta, gamma;x alpha beta { zeta delta, beta } alpha delta, zeta x beta beta x } zeta gamma; xgamma; } (eps) } alpha x gamma; x alpha zeta alphax x beta alpha beta {gamma; delta,}gamma;delta,} { delta, beta alpha } gamma; {delta,zeta beta x alpha zeta (eps) beta{beta (eps)(eps) alphaalpha delta, delta, x } zeta x }gamma; delta, delta,x alpha gamma;} alpha }} x } (eps) { zeta alpha gamma;x {{delta, beta beta {delta, zeta } (eps) { zeta } }delta, }} } } { { x zeta } beta { zeta (eps) gamma; delta, x } beta (eps) x (eps) } { delta, beta (eps) alpha { } zeta x (eps) gamma; delta,betazeta delta, alpha zeta gamma; gamma; zeta x beta x } { {zetadelta, { x x x(eps) delta, zeta gamma; beta beta (eps) alpha betaalphagamma; beta zeta beta (eps)delta, } alpha gamma; delta, zeta alpha gamma; } gamma; { beta gamma; beta (eps) { { x } (eps) beta delta, } delta, betabeta gamma; } } zetagamma; (eps) beta (eps) betaxdelta, zeta } zeta gamma; } delta, (eps) delta, zeta } x zeta zeta alpha (eps) alpha delta, { delta, { zeta gamma; gamma; } } delta, { delta, gamma; delta,{ delta, beta x zeta } (eps) alpha (eps) xbeta gamma; delta, beta delta, alpha x x{ alpha zetax beta (eps) alpha beta gamma; { zeta (eps) x alpha betadelta, alpha x { x beta beta gamma; delta, zeta delta, delta, (eps) zeta } x delta,alpha zetadelta, alpha alpha{beta } } {zeta delta, (eps) alpha } delta, xzeta } gamma; gamma; } (eps) } beta gamma; { (eps) (eps) alphabeta gamma; alpha (eps) { { x beta (eps) delta, x betadelta,delta, (eps) beta beta gamma; {gamma; zeta (eps) x alphadelta,x gamma;delta, delta, x } delta, delta, (eps) x{ gamma; alphaxdelta, gamma; gamma; gamma; (eps) zeta (eps) x zeta} gamma; (eps) delta, zeta gamma; delta, }delta, alpha delta, gamma; } } { } (eps) (eps) zetax gamma; beta alpha delta,{ delta, delta, delta, beta alpha gamma; gamma; }(eps) delta, } beta zeta(eps)gamma; {x { delta, (eps)(eps) { (eps) beta delta, alpha zeta gamma; x delta, x { (eps) (eps) beta zeta}} (eps){ x gamma; (eps) zetaalpha x gamma;zeta (eps)zeta (eps) } beta gamma; { betadelta, beta zeta } x {x zetabeta } { { gamma; \""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("hardwrapindent 0"),
    };
    // About ninety lines with "} else {", "int b)" and "void f(int a," in many orders, so that
    // regions started by a header search overlap others. Collapse inner doesn't change the text,
    // but it scans lines again to find the regions inside. Such a scan runs over fold data that is
    // already there, and has to come to the same marks as a scan of the text from the top.
    QTest::newRow("folding: Collapse inner keeps no end mark on a line that a region starting inside an earlier one holds") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=1 free=1 indent=1 smartbs=0 width=480 undo=step"),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\\";\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\\";\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("key 10 0"),
        QStringLiteral("key 5 1"),
        QStringLiteral("foldcmd 2 397"),
    };
    // Shrunk from random session 101:6317.
    QTest::newRow("folding: \"#endregion\" typed over a collapsed region's head leaves no end mark on the line that starts the region crossing the one above") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=1 free=0 indent=0 smartbs=0 width=150 undo=end"),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("delline"),
        QStringLiteral("gutter 152"),
        QStringLiteral("type \"#endregion\\\\\""),
    };
    // Shrunk from random session 114:5996.
    QTest::newRow("folding: \"#endregion\" typed in overwrite mode leaves no end mark on the line that starts the region crossing the one above") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=130 undo=step tabs=1 spaces=0"),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("resize 434"),
        QStringLiteral("type \"x)*/#endregion\""),
        QStringLiteral("over 1"),
        QStringLiteral("enterafter"),
        QStringLiteral("delcur"),
        QStringLiteral("type \"{{}\""),
        QStringLiteral("replaceall \"  \" \"(\""),
        QStringLiteral("key 11 0"),
        QStringLiteral("type \"#region} else {\\t'x\""),
        QStringLiteral("cmd 46"),
        QStringLiteral("delcur"),
        QStringLiteral("type \"#endregionab) \""),
    };
    // Shrunk from random session 122:771 (a first mend of the two rows
    // above cleared this end mark in a paint's scan over standing data).
    QTest::newRow("fold data: a line painted again keeps the end mark on a line starting two regions, the inner one closing inside a region that crosses the outer") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=480 undo=end"),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("type \"(\""),
        QStringLiteral("paste \"alpha gamma; alpha delta, (eps) beta delta, delta, gamma;x beta delta, x beta delta, zetazeta alpha zeta gamma; zeta } gamma;{\""),
    };
    // The paste leaves a line of 2048 columns: long-line wrap stays, and
    // typing over the column block does nothing while wrapped. A load of
    // the macro's start text does not wrap, and there the block takes the
    // typing: the replay is not comparable.
    QTest::newRow("macro: recorded while a line of exactly the long-line limit keeps that wrap, where a load of its start text does not wrap") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=320 undo=end"),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("text \" emoji\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"    four spaces\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"x\""),
        QStringLiteral("text \"    four spaces\""),
        QStringLiteral("text \"\\tindented\""),
        QStringLiteral("text \"    four spaces\""),
        QStringLiteral("text \"} (eps) { (eps)x } { zeta delta, beta alphazeta zeta alpha } x zeta { x { gamma; beta(eps) x { alpha gamma; alpha } { alpha (eps) } betaalphazeta delta, delta,x beta } gamma; }delta, gamma; x { delta, }x beta} { } gamma;zetaalpha (eps) { { { x { (eps){ } alpha }gamma; delta, (eps) (eps) {x x zeta } { { x x } zeta{ delta, x delta, (eps) { x beta alpha(eps) } beta} x x } delta, { (eps) delta, delta, beta x { beta betagamma; gamma;gamma; { xx betagamma; gamma; zeta x gamma; delta,delta, zeta} gamma; delta, x (eps) gamma; alpha alpha alpha x {delta, (eps) delta, } alpha } zeta zeta x (eps)alpha x zeta beta x gamma; beta x delta, gamma; { zeta delta, alpha { delta, delta,(eps) zeta zeta gamma; x { beta (eps) } xzeta x } (eps)zeta { zeta } alpha x beta alpha (eps) alphax (eps) gamma; gamma; } delta,delta, gamma; } delta, } beta gamma; zeta xgamma; x xzetadelta,delta, } beta delta,delta, beta zeta (eps) (eps) } delta,} betazetaalpha delta, zeta {delta, (eps)alpha alpha (eps) beta(eps) beta (eps) alpha gamma; {alpha beta } x delta, zeta delta, (eps) {x (eps) { gamma; alpha (eps)delta,{zeta zeta} gamma; } { gamma; x } beta(eps) x x alpha { (eps) {(eps)(eps) gamma; { alphadelta, gamma; gamma; (eps)x gamma; { x{ } gamma;delta, delta, zeta (eps) { (eps) zeta gamma; { beta gamma; (eps) {delta, gamma; } delta,gamma; zeta alpha alpha beta (eps) delta,{x }{ { x alpha gamma; (eps) x zeta {zeta zeta { beta gamma; (eps)} beta x { delta, { gamma; { beta alpha gamma; gamma;} x gamma; gamma; alpha gamma; delta, beta alpha gamma;{ beta beta x { alpha delta, betabeta gamma; (eps)delta, zeta (eps) x alpha delta,gamma; zeta { delta,alpha alpha x gamma; } alpha (eps) { (eps) {{ x} beta delta, delta, } } zeta}x gamma; gamma;delta, } {}x (eps) beta x { gamma; alpha gamma;{ alpha alpha zetagamma; x delta,zeta }beta {(eps) }alphabeta x beta x alpha zetabeta delta,(eps) beta gamma; x } zeta } beta } x{ {gamma; beta { beta x (eps) (eps) delta, delta, alpha beta beta (eps) { gamma;beta zeta gamma; beta delta, zeta delta, gamma; alpha(eps) x gamma; (eps) }x beta beta delta,}gamma; (eps) (eps) gamma; {{(eps) alphagamma; { (eps) } x beta } delta, } (eps) gamma; gamma; gamma; delta, (eps) beta beta alpha { (eps)(eps)x { } } gamma; beta}alpha delta, { alphadelta, gamma; (eps) alpha beta zeta{(eps)gamma; x x delta, zeta delta, delta, zeta beta delta, zeta alpha(eps)x (eps) alpha alpha gamma; }x delta,alpha(eps) beta zeta xdelta, beta x delta, beta delta, (eps)beta x { (eps) } delta, delta, { zeta {gamma; zeta x x { alpha zeta {} gamma;alpha delta, x beta x { { zetaalpha (eps) delta, (eps) delta, gamma; delta,beta delta, (eps) zeta {delta, xzeta beta { delta, beta alpha {delta, alpha \""),
        QStringLiteral("key 10 0"),
        QStringLiteral("type \")\\tword  \""),
        QStringLiteral("find \"(\""),
        QStringLiteral("find \"\\t\""),
        QStringLiteral("paste \"x\\r\\n\""),
        QStringLiteral("sel 35 813 3 65 1"),
        QStringLiteral("macro 2"),
        QStringLiteral("type \"T\""),
        QStringLiteral("key 3 0"),
    };
    // "<!--" opens a comment that nothing closes, so it reaches the end of the text. The line
    // command duplicates the last line, and regions that ran to the old end now run to the new
    // one. The last two undos take back the raw "<" and the duplicate. The text is then a line
    // shorter, and a region that ended on the copy would name a line that is gone. Its end has to
    // move up with the text.
    QTest::newRow("undoing a duplicated last line ends the folds above that reached it")
        << QStringList{
               QStringLiteral(
                   "set html fold=1 wrap=0 over=1 free=1 indent=0 smartbs=0 width=220 undo=end"),
               QStringLiteral("text \"<p>text \\u6f22\\u5b57\""),
               QStringLiteral("text \"<body>\""),
               QStringLiteral("longcol 1 356 822 3 687 \"z\""),
               QStringLiteral("paste \"<\""),
               QStringLiteral("key 4 0"),
               QStringLiteral("undo 3"),
               QStringLiteral("type \"}\""),
               QStringLiteral("type \"<p>\""),
               QStringLiteral("key 8 0"),
               QStringLiteral("type \"<!--\""),
               QStringLiteral("cmd 24"),
               QStringLiteral("raw \"<\""),
               QStringLiteral("undo 2"),
           };
    // The first half takes the line past the long-line limit and wraps it;
    // column mode was still on, and the second half was dropped.
    QTest::newRow("in column mode a pair typed as halves wraps the line and stays whole")
        << QStringList{
               QStringLiteral(
                   "set html fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=220 undo=end"),
               QStringLiteral("text \"%1\"").arg(QString(2048, QLatin1Char('x'))),
               QStringLiteral("sel 0 2048 0 2048 1"),
               QStringLiteral("typehalves \"\\ud83d\\ude00\""),
           };
    // Sessions an outside run of random sessions took down step by step
    // (the text area's width given, places as rows and columns): regions
    // meeting on one line, a caret left on a hidden line by undo, and redo
    // after blanks the free caret cut (one of these rebuilt from the rows
    // its record gives: its long lines were cut short there).
    QTest::newRow("fold: Collapse inner leaves no line hidden by a region whose start a collapsed one hides (regions meeting on a }{ line)") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end spaces=0 area=289"),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"}{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("foldcmd 0 3"),
        QStringLiteral("foldcmd 2 0"),
    };
    QTest::newRow("fold: Collapse all after Collapse inner collapses no region whose start is hidden") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end spaces=0 area=351"),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("foldcmd 2 0"),
        QStringLiteral("foldcmd 3 0"),
    };
    QTest::newRow("fold: four undos after a fold toggle leave the caret on a shown line") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end spaces=0 area=401"),
        QStringLiteral("text \"(){\""),
        QStringLiteral("text \"**/\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("selat 0 3 0 3 0"),
        QStringLiteral("paste \"\\ud83d\\ude00'\\r\""),
        QStringLiteral("selat 6 0 6 0 0"),
        QStringLiteral("key 6 0"),
        QStringLiteral("selat 7 0 7 0 0"),
        QStringLiteral("key 6 0"),
        QStringLiteral("selat 7 0 3 1 0"),
        QStringLiteral("cmd 1"),
        QStringLiteral("selat 14 0 14 0 0"),
        QStringLiteral("key 6 0"),
        QStringLiteral("selat 12 0 10 0 0"),
        QStringLiteral("paste \"Z\""),
        QStringLiteral("selat 9 0 9 0 0"),
        QStringLiteral("key 5 0"),
        QStringLiteral("foldcmd 0 0"),
        QStringLiteral("undo 4"),
    };
    // The blank is typed on an empty line and is then the whole line. Two undos follow, and the
    // caret leaves the line while the undone records wait. Cutting blanks at that moment would
    // change the text under those records, and their columns would no longer fit. Soft wrap is
    // switched off just before, so the rows that the caret's leaving is judged by have changed as
    // well.
    QTest::newRow("free caret: a line left after an undo keeps its blanks while the undone record waits (soft wrap switched off)") << QStringList{
        QStringLiteral("set html fold=1 wrap=1 over=0 free=1 indent=0 smartbs=0 width=640 undo=end spaces=0 area=262"),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"<\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"<p>text \\u4e2d\\u6587 &amp; \\ud83d\\ude00<\\u03a9\""),
        QStringLiteral("selat 7 0 3 1 0"),
        QStringLiteral("raw \" \\r\\n<div> \\r\""),
        QStringLiteral("selat 0 0 0 0 0"),
        QStringLiteral("key 6 0"),
        QStringLiteral("selat 9 0 9 0 0"),
        QStringLiteral("paste \"-->\\r\\n\\ud83d\\ude00\\u6587\\u5b57)\\r)\\ud83d\\ude00\\n\""),
        QStringLiteral("wrap 0"),
        QStringLiteral("selat 5 0 5 0 0"),
        QStringLiteral("type \" \""),
        QStringLiteral("undo 2"),
        QStringLiteral("selat 0 3 0 3 0"),
        QStringLiteral("key 4 0"),
        QStringLiteral("key 4 0"),
        QStringLiteral("key 4 0"),
    };
    // Fifty-two lines of Pascal with many lines ending in a blank. The block indent, the typing
    // and the column delete each leave line ends behind that the free caret would cut. Those cuts
    // have to belong to the record of the edit, so that undo brings the blanks back and redo
    // removes them again. The later paste repeats 87 units 24 times, 2088 in all, which passes the
    // limit of 2048 and puts the end of the script in long-line wrap.
    QTest::newRow("free caret: blanks a block indent leaves behind go with its record, and redo takes them again") << QStringList{
        QStringLiteral("set pascal fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=end spaces=0 area=403"),
        QStringLiteral("text \"program   1: ; program P; (* c *) x := 1;  \""),
        QStringLiteral("text \" 1: ; procedure X; end; end; \\trepeat until \""),
        QStringLiteral("text \"b; // line \\ud83d\\ude00 program P; case i of { \""),
        QStringLiteral("text \"comment case i of     s := 'it''s \\u4e2d'; var \""),
        QStringLiteral("text \"i: Integer;   end; (* c *) x := 1; \""),
        QStringLiteral("text \"procedure X;   if a then begin (* c *) x :=\""),
        QStringLiteral("text \" 1; { comment   end; program P; begin   1: \""),
        QStringLiteral("text \"; var i: Integer;   end; procedure X; { \""),
        QStringLiteral("text \"comment // line \\ud83d\\ude00 } procedure X;     s := \""),
        QStringLiteral("text \"'it''s \\u4e2d'; end; { comment program P; } \""),
        QStringLiteral("text \"case i of   if a then begin end; { comment \""),
        QStringLiteral("text \"end.   end; end; // line \\ud83d\\ude00 } case i of \""),
        QStringLiteral("text \"procedure X;     s := 'it''s \\u4e2d'; { comment \""),
        QStringLiteral("text \"\\trepeat until b;      s := 'it''s \\u4e2d'; \""),
        QStringLiteral("text \"\\trepeat until b; program P; var i: Integer;\""),
        QStringLiteral("text \" program P;   1: ;     s := 'it''s \\u4e2d'; \""),
        QStringLiteral("text \"procedure X; program P;   if a then begin \""),
        QStringLiteral("text \"begin  program P; end.   end;   end;   1: ;\""),
        QStringLiteral("text \" begin (* c *) x := 1; case i of end;   \""),
        QStringLiteral("text \"end;  { comment } var i: Integer; begin   \""),
        QStringLiteral("text \"end; begin var i: Integer; end.   if a \""),
        QStringLiteral("text \"then begin     s := 'it''s \\u4e2d'; begin }     \""),
        QStringLiteral("text \"s := 'it''s \\u4e2d'; end.   if a then begin // \""),
        QStringLiteral("text \"line \\ud83d\\ude00 var i: Integer;     s := 'it''s \\u4e2d';\""),
        QStringLiteral("text \" { comment { comment (* c *) x := 1; end; \""),
        QStringLiteral("text \"{ comment   end;   1: ;   if a then begin }\""),
        QStringLiteral("text \" case i of program P;  { comment   end; { \""),
        QStringLiteral("text \"comment     s := 'it''s \\u4e2d'; // line \\ud83d\\ude00     \""),
        QStringLiteral("text \"s := 'it''s \\u4e2d'; \\trepeat until b;  (* c *) \""),
        QStringLiteral("text \"x := 1; program P; { comment \\trepeat until \""),
        QStringLiteral("text \"i: Integer;   end; (* c *) x := 1; \""),
        QStringLiteral("text \"procedure X;   if a then begin (* c *) x :=\""),
        QStringLiteral("text \" 1; { comment   end; program P; begin   1: \""),
        QStringLiteral("text \"; var i: Integer;   end; procedure X; { \""),
        QStringLiteral("text \"comment // line \\ud83d\\ude00 } procedure X;     s := \""),
        QStringLiteral("text \"'it''s \\u4e2d'; end; { comment program P; } \""),
        QStringLiteral("text \"case i of   if a then begin end; { comment \""),
        QStringLiteral("text \"end.   end; end; // line \\ud83d\\ude00 } case i of \""),
        QStringLiteral("text \"procedure X;     s := 'it''s \\u4e2d'; { comment \""),
        QStringLiteral("text \"\\trepeat until b;      s := 'it''s \\u4e2d'; \""),
        QStringLiteral("text \"\\trepeat until b; program P; var i: Integer;\""),
        QStringLiteral("text \" program P;   1: ;     s := 'it''s \\u4e2d'; \""),
        QStringLiteral("text \"procedure X; program P;   if a then begin \""),
        QStringLiteral("text \"begin  program P; end.   end;   end;   1: ;\""),
        QStringLiteral("text \" begin (* c *) x := 1; case i of end;   \""),
        QStringLiteral("text \"end;  { comment } var i: Integer; begin   \""),
        QStringLiteral("text \"end; begin var i: Integer; end.   if a \""),
        QStringLiteral("text \"then begin     s := 'it''s \\u4e2d'; begin }     \""),
        QStringLiteral("text \"s := 'it''s \\u4e2d'; end.   if a then begin // \""),
        QStringLiteral("text \"line \\ud83d\\ude00 var i: Integer;     s := 'it''s \\u4e2d';\""),
        QStringLiteral("text \" { comment { comment (* c *) x := 1; end; \""),
        QStringLiteral("text \"{ comment   end;   1: ;   if a then begin }\""),
        QStringLiteral("selat 19 24 12 0 0"),
        QStringLiteral("cmd 0"),
        QStringLiteral("selat 48 0 25 28 0"),
        QStringLiteral("type \" \""),
        QStringLiteral("selat 16 30 13 10 1"),
        QStringLiteral("key 5 0"),
        QStringLiteral("undo 2"),
        QStringLiteral("selat 1 38 1 38 0"),
        QStringLiteral("paste \"} \\trepeat until b;   end;   1: ;     s := 'it''s \\u4e2d'; end. } var i: Integer; // line \\ud83d\\ude00 \"*24"),
        QStringLiteral("selat 41 6 41 6 0"),
        QStringLiteral("key 6 0"),
    };
    QTest::newRow("free caret: Down after an undo cuts no blanks under the column insert waiting to be redone") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=end spaces=0 area=510"),
        QStringLiteral("text \"\\ud801\\udc28\\ud801\\udc29\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"The quick brown \""),
        QStringLiteral("text \"The quick brown \""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\ud801\\udc28\\ud801\\udc29\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("hardwrapat 12"),
        QStringLiteral("paste \"Stra\\u00dfe \\ud801\\udc28\\ud801\\udc29\\r\""),
        QStringLiteral("selat 4 9 5 12 0"),
        QStringLiteral("raw \"\\u6587\""),
        QStringLiteral("selat 7 4 3 2 1"),
        QStringLiteral("colinsert \"S\""),
        QStringLiteral("undo 1"),
        QStringLiteral("key 3 0"),
    };
    // A line of some hundred rows is split again only around an edit: the
    // rows everywhere stay those a fresh load gives.
    QTest::newRow("long-line wrap: edits in a line of hundreds of rows split only the rows around them") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"alpha beta, gamma \"*6000"),
        QStringLiteral("text \"short\""),
        QStringLiteral("selat 100 37 100 37 0"),
        QStringLiteral("type \"xyz\""),
        QStringLiteral("key 4 0"),
        QStringLiteral("type \"a very long word that keeps going on and on with more words\""),
        QStringLiteral("selat 100 0 100 0 0"),
        QStringLiteral("type \"   \""),
        QStringLiteral("key 5 0"),
        QStringLiteral("selat 150 511 150 511 0"),
        QStringLiteral("type \"qq\""),
        QStringLiteral("paste \"some pasted text\""),
        QStringLiteral("undo 2"),
        QStringLiteral("redo 1"),
        QStringLiteral("selat 60 10 61 20 0"),
        QStringLiteral("type \"w\""),
        QStringLiteral("key 6 0"),
        QStringLiteral("selat 200 5 200 5 0"),
        QStringLiteral("type \"\\u6f22\\u5b57\\ud83d\\ude00\""),
    };
    QTest::newRow("soft wrap: edits in a line of a thousand rows split only the rows around them") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"alpha beta, gamma \"*6000"),
        QStringLiteral("text \"short\""),
        QStringLiteral("selat 100 37 100 37 0"),
        QStringLiteral("type \"xyz\""),
        QStringLiteral("key 4 0"),
        QStringLiteral("type \"a very long word that keeps going on and on with more words\""),
        QStringLiteral("selat 100 0 100 0 0"),
        QStringLiteral("type \"   \""),
        QStringLiteral("key 5 0"),
        QStringLiteral("selat 150 511 150 511 0"),
        QStringLiteral("type \"qq\""),
        QStringLiteral("paste \"some pasted text\""),
        QStringLiteral("undo 2"),
        QStringLiteral("redo 1"),
        QStringLiteral("selat 60 10 61 20 0"),
        QStringLiteral("type \"w\""),
        QStringLiteral("key 6 0"),
        QStringLiteral("selat 200 5 200 5 0"),
        QStringLiteral("type \"\\u6f22\\u5b57\\ud83d\\ude00\""),
    };
    // The same steps over another text: 21 units repeated 5000 times make 105000. A tab takes as
    // much room as it needs to the next stop, so its width depends on where it stands in the row.
    // The two wide characters take more room than a letter. A place in the row, a number of
    // characters and a width are thus three different things, and splitting a few rows again has
    // to measure from the right start.
    QTest::newRow("long-line wrap: edits among tabs and wide characters split only the rows around them") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=step"),
        QStringLiteral("text \"al\\tpha \\u6f22\\u5b57 beta,gamma;\"*5000"),
        QStringLiteral("text \"short\""),
        QStringLiteral("selat 100 37 100 37 0"),
        QStringLiteral("type \"xyz\""),
        QStringLiteral("key 4 0"),
        QStringLiteral("type \"a very long word that keeps going on and on with more words\""),
        QStringLiteral("selat 100 0 100 0 0"),
        QStringLiteral("type \"   \""),
        QStringLiteral("key 5 0"),
        QStringLiteral("selat 150 511 150 511 0"),
        QStringLiteral("type \"qq\""),
        QStringLiteral("paste \"some pasted text\""),
        QStringLiteral("undo 2"),
        QStringLiteral("redo 1"),
        QStringLiteral("selat 60 10 61 20 0"),
        QStringLiteral("type \"w\""),
        QStringLiteral("key 6 0"),
        QStringLiteral("selat 200 5 200 5 0"),
        QStringLiteral("type \"\\u6f22\\u5b57\\ud83d\\ude00\""),
    };
    // Twelve lines and eight recorded actions. The column edit before the recording clears text
    // and leaves blanks at the end of the line the caret is on. With the free caret they are cut
    // only when the caret leaves, so at the start of the recording they are still there. The text
    // stored for the replay has to hold them. Starting from the line without them, the first
    // recorded key and the typing would begin at another column.
    QTest::newRow("macro: the replay starts with the blanks a column clear left on a line the free caret has not left") << QStringList{
        QStringLiteral("set pascal fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=130 undo=end tab=2"),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("replace \"'\" \"*)\\u6f22\""),
        QStringLiteral("longcol 0 60 444 1 578 \"} gamma; xalphagamma; gamma;\""),
        QStringLiteral("macro 8"),
        QStringLiteral("key 0 0"),
        QStringLiteral("type \":\""),
        QStringLiteral("paste \"{\""),
        QStringLiteral("click 72 320 0"),
        QStringLiteral("key 5 0"),
        QStringLiteral("type \"(\""),
        QStringLiteral("key 5 0"),
        QStringLiteral("type \"{\""),
    };
    // Shrunk from random session 51:209.
    QTest::newRow("collapse inner: regions are taken from the whole text, not from the part a paint has scanned") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=1 free=1 indent=0 smartbs=0 width=640 undo=step tab=2"),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"zeta alpha x delta, \\u6f22\\u5b57 alpha } beta (eps) } (eps) { alpha delta, \\u6f22\\u5b57 } beta { delta, alpha x delta, gamma; beta gamma;zeta { (eps) delta, \\u6f22\\u5b57} alpha delta, x beta (eps) delta,zeta { \\u6f22\\u5b57 (eps) beta \\ud83d\\ude00 zeta (eps) \\t x delta,alpha\\u6f22\\u5b57 delta, { alpha gamma; delta, (eps) gamma;\\t alphabeta alphadelta, } } xgamma; \\ud83d\\ude00{ alpha (eps) gamma;{ alpha gamma; betaalpha gamma; { (eps) alpha x (eps) zeta } xgamma; xalpha { x zeta }beta delta, alpha delta, delta, { beta\\u6f22\\u5b57 } zeta zeta(eps) \\ud83d\\ude00 (eps) gamma; alpha delta, alphaalpha(eps) {\\u6f22\\u5b57 { (eps) beta x beta gamma; alpha (eps) } betaalphagamma; alpha } beta x alpha delta,zeta (eps) (eps) } zeta { delta, alpha x \\t \\t { } \\u6f22\\u5b57delta, (eps) gamma;zeta x \\u6f22\\u5b57 gamma;x \\tzeta { \\u6f22\\u5b57 { x gamma;(eps) x beta (eps) } delta, alpha { \\ud83d\\ude00 x} } { { beta \\ud83d\\ude00 { { } { alpha\\u6f22\\u5b57 beta (eps) beta zeta gamma; } } } x x alpha { x alpha zeta \\t alpha zeta { { \\t} zeta x} \\u6f22\\u5b57 gamma; { } gamma; (eps) gamma; gamma; xdelta, x delta, beta \\t{ \\t x delta, delta, gamma; (eps) gamma; \\u6f22\\u5b57 gamma; alpha \\u6f22\\u5b57 beta { } zetagamma; alpha (eps) (eps) x alpha delta, beta (eps) zeta { \\t beta { }alpha (eps){ gamma; alpha alpha delta, zeta x alpha \\u6f22\\u5b57 } delta, beta }zeta gamma;zetadelta, delta, \\t alphagamma; \\ud83d\\ude00 delta, x \\t alpha delta, alpha beta x \\tbeta xdelta,} } delta, { beta delta, delta,\\u6f22\\u5b57 x beta (eps){ xdelta, gamma; \\ud83d\\ude00 x gamma; x delta, zeta x \\t x gamma; \\t } (eps) x beta (eps) \\u6f22\\u5b57 { zeta \\u6f22\\u5b57 beta x \\t (eps) } betagamma; { { gamma; (eps) (eps) x { (eps) }delta, alpha} { delta, (eps) zeta betagamma; \\t delta, zeta delta, {gamma; (eps) { (eps) { zeta gamma; {(eps) x zeta x alpha} xbeta gamma;beta \\ud83d\\ude00 beta \\ud83d\\ude00 alpha alpha \\t beta delta,} beta gamma; alphabeta } delta, { (eps)beta (eps) { x } beta alpha (eps)x \\u6f22\\u5b57 gamma; { alpha gamma; zeta {} alpha x zeta{ \\ud83d\\ude00(eps) (eps) zeta xbeta zetadelta, (eps) \\u6f22\\u5b57 gamma; { } zeta beta \\ud83d\\ude00 beta \\u6f22\\u5b57 } gamma; {gamma; alpha delta, gamma; (eps) gamma; alpha delta, \\t xalpha \\ud83d\\ude00 betabeta\\ud83d\\ude00 } gamma; alpha alpha } beta (eps) beta betagamma; betax delta, alpha { delta,\\u6f22\\u5b57 (eps) x (eps)beta delta, gamma;beta delta, gamma;zeta \\u6f22\\u5b57x gamma; (eps) } delta,x \\t \\ud83d\\ude00 { { \\ud83d\\ude00 gamma; } } gamma; beta } { delta,{alpha betax alpha \\t gamma; gamma;gamma;x\\t delta, beta zeta {{ beta gamma;gamma; { \\ud83d\\ude00delta, x beta {delta, } betabeta x beta (eps) x gamma; (eps)alpha alpha(eps)x alpha zetax } (eps) (eps) \\u6f22\\u5b57(eps) (eps) (eps) gamma; zeta gamma; delta,x } alpha beta delta, gamma;x {x \\t x beta alpha x { alpha delta, (eps)\\u6f22\\u5b57 x (eps) zeta gamma; x delta, (eps) x delta, gamma; alpha \\ud83d\\ude00 alpha zeta alpha xalpha alphaalpha \\u6f22\\u5b57 alpha (eps) betabeta { \\u6f22\\u5b57 beta \\t \\t \\u6f22\\u5b57 zeta gamma; gamma; { \\t } zeta delta, gamma; gamma;{zeta } gamma; \\t x } x x alpha (eps) gamma; } \\ud83d\\ude00 delta, delta, zeta beta delta, { \\u6f22\\u5b57 alpha\\ud83d\\ude00 (eps) beta alpha beta \\u6f22\\u5b57 zeta (eps) (eps){ (eps)gamma; betaxzeta }zeta\\ud83d\\ude00gamma; {(eps) \\u6f22\\u5b57x \\u6f22\\u5b57 (eps) xbeta zeta xzeta zeta delta, gamma; (eps) } \\t beta} x {alpha x x \\ud83d\\ude00 gamma; } betaalpha \\t { }alpha (eps) alpha { \\ud83d\\ude00 } delta, alpha (eps) gamma; beta } gamma; delta, \\u6f22\\u5b57 \\tzeta x} {alpha delta,x zeta (eps)delta, \\t beta zeta (eps) alpha alpha zeta {zeta x beta {beta } gamma;(eps) beta gamma; \\t alpha (eps) } delta, zeta (eps)delta, delta,beta \\t\\ud83d\\ude00 beta } (eps) (eps) zeta (eps) \\ud83d\\ude00 zeta } } { { } \\ud83d\\ude00{ { beta alpha zeta } betax gamma; beta x zeta zeta } { { delta, alpha(eps) } delta,delta,(eps)beta zeta (eps) delta, zeta \\u6f22\\u5b57 delta, gamma; xgamma; alpha (eps) } (eps) zeta {{ delta, zeta { gamma; delta, \\t x x \\t \\u6f22\\u5b57 { alpha zeta zetax delta, } } gamma; (eps) x \\u6f22\\u5b57 (eps) } alpha zetabeta delta, (eps) (eps) {gamma; beta beta }delta,} gamma;{ (eps) (eps) { delta, alphabeta gamma; gamma; } alpha (eps) x (eps) alpha { gamma; } x x x (eps) alpha (eps) gamma; } alpha alpha x } { \\t delta, \\u6f22\\u5b57 gamma; \\t delta, \\t (eps) } {delta, \\ud83d\\ude00 zeta (eps) gamma; (eps) \\t \\ud83d\\ude00 x alpha alpha (eps) xalpha zeta \\u6f22\\u5b57 x alpha x } \\t\\t{ beta gamma; beta x x alpha beta x \\t gamma; delta, } beta delta, \\tzeta{ delta, delta, alpha} (eps) (eps) zeta delta, beta zeta delta, beta delta,beta gamma; x zeta alpha zeta {x x x } zeta delta, (eps) } gamma;x gamma;\\ud83d\\ude00 } \\ud83d\\ude00 delta, alpha \\ud83d\\ude00{ gamma; zeta beta zeta (eps)x gamma;} beta \\u6f22\\u5b57 gamma; \\ud83d\\ude00 alpha x beta zeta beta alpha betagamma;alpha (eps)} alpha (eps) delta, delta,delta,\\ud83d\\ude00 gamma; zeta beta delta, \\t gamma;{ gamma; alpha (eps)} gamma;{ gamma; } {x }\\u6f22\\u5b57 { delta, {\\ud83d\\ude00x x gamma; \\u6f22\\u5b57{ gamma; delta, }\\u6f22\\u5b57 beta delta, alpha delta,\\ud83d\\ude00 x delta, delta, (eps) \\t gamma; } delta,} } alphabeta alpha delta, \\ud83d\\ude00 betazeta alpha{ beta betazeta gamma; x alpha delta, } beta x {zeta x alpha } zeta \\t delta, x delta, }(eps) \\u6f22\\u5b57\\u6f22\\u5b57 beta delta, alphax \\t\\u6f22\\u5b57 gamma; gamma; gamma; { \\u6f22\\u5b57 { x \\u6f22\\u5b57{ x (eps) alphabeta } \\u6f22\\u5b57 delta,alpha delta, } x } gamma; beta delta,\\t xbetaalphagamma; (eps) alpha delta, delta, } \\u6f22\\u5b57 beta }gamma; beta } (eps) delta, x(eps) zetabetadelta,delta, x\\u6f22\\u5b57 x delta, \\ud83d\\ude00 \\u6f22\\u5b57 beta x\\ud83d\\ude00 x { x x beta \\tzeta delta, alpha { zeta alpha { x (eps) alpha\\ud83d\\ude00 zetabeta \\t x (eps)beta x zetazeta beta }beta x alpha \\ud83d\\ude00 x beta alpha gamma; gamma;alpha gamma; (eps) \\ud83d\\ude00 } x delta,x x beta delta, { (eps) } x (eps) zeta(eps) (eps) xbeta delta, beta alpha x gamma; (eps) beta{beta zeta gamma; {betabeta(eps) delta, beta (eps) delta, (eps) x { } }gamma; }{ }(eps) { (eps) gamma; \\t(eps)alpha } }x { zetagamma; gamma; alpha (eps)beta alphagamma;(eps) x beta \\u6f22\\u5b57 } \\ud83d\\ude00 beta \\t \\ud83d\\ude00 x beta delta, alpha (eps) beta delta, delta,xalpha gamma; { zeta (eps) (eps) } \\u6f22\\u5b57 (eps) (eps) \\tx (eps) zeta beta alpha alphaalpha\\ud83d\\ude00 (eps) { beta \\t gamma; alpha zeta \\u6f22\\u5b57 alpha (eps)delta, { (eps) { alpha zeta \\t delta,alpha beta alphagamma;(eps) gamma; } \\t (eps) alpha delta, (eps) beta beta beta zeta beta(eps)delta,delta, \\u6f22\\u5b57 \\ud83d\\ude00 (eps) zeta x zeta \\t }x gamma; (eps)gamma; delta, delta, beta delta,} { { { { (eps) (eps) { \\u6f22\\u5b57 \\u6f22\\u5b57\\u6f22\\u5b57 (eps) zeta x delta, x{ gamma; (eps) alphaalpha } x \\ud83d\\ude00 gamma;} zeta alpha } x (eps)beta betagamma;x gamma; beta x alpha alpha { gamma; gamma; delta, \\t gamma; delta, \\t delta, gamma; alpha gamma; (eps){ (eps) (eps) } } } zeta (eps) \\u6f22\\u5b57 (eps) (eps) x betadelta, gamma;x delta, alpha (eps) \\ud83d\\ude00 beta {(eps) beta delta, zeta x delta, zetazeta beta beta zeta alpha (eps)gamma; }delta, } gamma;{ zeta delta,delta, } beta beta (eps) beta delta, xalpha gamma; }(eps) { gamma;gamma; { } { x gamma; delta, delta, zeta } gamma; beta alpha (eps)} } gamma; x \\ud83d\\ude00 x gamma; } beta zeta delta, (eps) (eps){ } } } delta,(eps) alpha \\ud83d\\ude00(eps) \\ud83d\\ude00 (eps)(eps){delta, } delta, delta,{ delta, } zeta\\t \\u6f22\\u5b57 gamma; } } \\u6f22\\u5b57 beta { (eps) (eps) \\u6f22\\u5b57 { \\ud83d\\ude00 delta, \\t delta, \\ud83d\\ude00 betagamma; gamma;alpha delta,{ zeta } \\u6f22\\u5b57 gamma;x xbeta { gamma; \\t (eps) delta, gamma;} \\u6f22\\u5b57 x zeta beta } delta, gamma; gamma;\\ud83d\\ude00 (eps) \\u6f22\\u5b57 zetax zeta \\t alpha \\u6f22\\u5b57} \\ud83d\\ude00\\ud83d\\ude00 (eps) } \\u6f22\\u5b57 } alpha zeta x zeta } }delta, x beta \\u6f22\\u5b57 gamma; beta zeta beta } gamma; alpha gamma; }gamma;alpha beta } alpha alpha beta x beta(eps)zeta zetaalpha (eps)} zeta x delta, } } alpha \\u6f22\\u5b57\\t beta } { beta{ beta {beta gamma; beta x (eps) \\t (eps) } beta zeta x delta,x } { {gamma; }gamma; beta beta alpha x zeta betagamma; (eps)(eps) zeta { {gamma; (eps) zeta \\tx alphazeta } \\t \\ud83d\\ude00 zeta {delta,\\t beta delta, gamma; delta, \\tdelta, }beta x delta,{ { alpha { beta gamma;delta, x \\u6f22\\u5b57 \\t alpha } delta, \\ud83d\\ude00\\ud83d\\ude00 alpha \\ud83d\\ude00 zeta delta, zeta } x{delta, delta, { delta, } zeta delta, { gamma; delta, (eps) { delta,delta, } beta alpha beta } alpha (eps) (eps) gamma; (eps) x { delta, zeta (eps) \\t (eps) } \\u6f22\\u5b57beta xzeta } \\t \\u6f22\\u5b57x gamma; gamma;{ x } \\tgamma; beta { xx { alpha beta { } (eps) beta { beta { zeta } } \\ud83d\\ude00 zeta gamma; alpha \\u6f22\\u5b57 beta } beta beta{ alpha } x \\u6f22\\u5b57 zetabeta (eps) zetabeta} betadelta, \\u6f22\\u5b57 zeta} { (eps)delta,zeta { \\t zeta{ } { beta { gamma; delta,\\ud83d\\ude00 { zeta alpha } } gamma;delta, \\ud83d\\ude00 alpha gamma; } } { }x \\u6f22\\u5b57 { \\t }} zeta delta, (eps) beta { \\u6f22\\u5b57 zeta } beta } (eps) beta betagamma; delta,{ { alpha x (eps)alpha zeta x delta, zeta\\t \\u6f22\\u5b57alpha x beta } \\u6f22\\u5b57\\u6f22\\u5b57 (eps)alpha x alpha zeta (eps)\\t alpha delta, \\t { alpha alpha \\t beta } \\u6f22\\u5b57 alpha alpha alpha (eps)\\u6f22\\u5b57 \\t beta x{} { \\t delta, x alpha alpha \\u6f22\\u5b57 alpha \\ud83d\\ude00 { (eps) beta{ alpha \\t } gamma; delta, beta { alpha delta, alphabetabeta \\talphabeta { \\t \\u6f22\\u5b57 x alpha x betax \\ud83d\\ude00} gamma; \\u6f22\\u5b57 beta zeta \\t beta} zeta delta, gamma;beta \\talpha \\t } delta, (eps) } alpha alpha (eps) \\t } betazeta alpha x delta, (eps) (eps)alpha alphabeta (eps) {\\u6f22\\u5b57 { alpha beta delta, (eps) gamma; delta, zeta{ \\t alpha \\u6f22\\u5b57 { delta, { gamma; { (eps)beta delta, (eps) \\t x zeta gamma; \\ud83d\\ude00}(eps) } x beta beta gamma; gamma; delta, zeta delta, {(eps) {\\t alpha } zeta } gamma; \\u6f22\\u5b57 { alpha x x beta alpha { } } gamma; delta, beta alpha alpha alpha beta \\ud83d\\ude00 alpha(eps) delta, xdelta,\\u6f22\\u5b57 zetabeta beta gamma; (eps) (eps)(eps) \\u6f22\\u5b57 } { delta, { delta, beta zetax zeta delta, delta, (eps) { (eps) zeta x x x gamma; x } zeta { alpha { }x (eps) zeta (eps){ x { } \\ud83d\\ude00 }} zeta } gamma; alpha \\t zetaalpha \\u6f22\\u5b57 gamma; gamma; { \\t }x{ delta, alphabetazeta(eps) zeta gamma; alpha \\u6f22\\u5b57 (eps) delta, } alpha } { gamma;gamma; } alpha} (eps) { (eps) beta gamma; { zeta delta, delta,\\ud83d\\ude00 alpha { zeta \\t beta } x zetazeta zeta alpha gamma;zeta { alpha zeta zeta { zeta beta betadelta, \\u6f22\\u5b57 \\ud83d\\ude00 beta alpha delta, beta } alpha delta, \\u6f22\\u5b57beta (eps) gamma; { } zeta } (eps)delta, delta, delta, {zeta (eps) { } zeta alphazetadelta,(eps) zeta (eps) x zeta } gamma;alpha \\tbeta alpha } \\t gamma; gamma; beta alpha (eps)x beta delta, delta, } x alpha alpha x } { alpha zeta alpha } x beta {{ (eps) x \\t { (eps)} x beta \\t delta, { delta,delta, x beta beta (eps) delta, alpha \\u6f22\\u5b57 { alpha } (eps) \\u6f22\\u5b57 gamma;(eps) x { beta beta zetax (eps) } zeta delta, beta beta alpha { } x (eps) beta zeta { (eps) } \\ud83d\\ude00{ alpha zeta beta (eps) delta, x alpha alpha } zeta alpha} alpha { (eps) delta, { zeta { alpha beta beta\\ud83d\\ude00 { } (eps) gamma; delta, gamma; zetadelta, alpha zeta delta, gamma; x } {alpha } \\u6f22\\u5b57\\t \\u6f22\\u5b57 \\ud83d\\ude00 (eps)beta (eps)zeta\\tzeta} } alpha (eps) gamma; x zeta gamma; x { {} { zeta zeta gamma; gamma; beta x delta, } gamma; alpha } beta gamma; delta, x zeta alpha beta beta x{x gamma; beta gamma; { gamma;}{ {{ { } \\u6f22\\u5b57(eps) \\ud83d\\ude00 zeta { x {gamma; alpha alpha gamma; alpha alpha zeta x zeta beta gamma;alpha } \\u6f22\\u5b57zeta { alpha \\u6f22\\u5b57 betaalphabeta \\ud83d\\ude00 (eps) x (eps) gamma; (eps) } xzeta alphazeta \\t x { alpha } zeta zeta \\ud83d\\ude00 beta } zeta x alphadelta, } }\\tgamma; (eps) zeta \\u6f22\\u5b57 { { \\u6f22\\u5b57 delta, gamma; delta, gamma; delta,zeta x gamma; zeta \\t alpha delta, delta, alphabeta beta gamma; beta zeta gamma; alpha beta { x zeta x alpha \\t }} { \\ud83d\\ude00} zetazeta \\t gamma; (eps) beta { zeta beta alpha beta delta, zeta delta,{ beta { { zetax zeta x \\u6f22\\u5b57 beta x zeta { \\u6f22\\u5b57}alpha }alpha zeta gamma; alpha (eps) delta, } gamma; { zetaalpha } beta (eps) xdelta, alpha zeta gamma; } zeta zeta (eps) delta, gamma; { x { alpha gamma; \\t gamma; beta delta, beta zeta x alpha } \\u6f22\\u5b57 beta } } beta alpha gamma; gamma; \\ud83d\\ude00 zeta { zeta beta zeta delta, x \\u6f22\\u5b57\\u6f22\\u5b57(eps){\\u6f22\\u5b57 (eps)(eps) beta delta,} beta \\u6f22\\u5b57 (eps) gamma; } } zeta beta delta, delta, x \\t delta, alpha delta,alpha zeta delta, } gamma; zeta { betadelta, zeta \\u6f22\\u5b57 x {delta, \\u6f22\\u5b57{beta delta, gamma; \\u6f22\\u5b57 (eps) beta { beta (eps) alpha } zeta gamma; {{ zeta delta,}zeta { } alpha delta, gamma; zeta delta, \\u6f22\\u5b57 (eps)\\u6f22\\u5b57 delta, beta (eps) zeta zeta } zetadelta, beta zeta beta xx zeta beta{ \\u6f22\\u5b57 (eps) \\u6f22\\u5b57 alpha {gamma;} \\t zeta gamma; alpha {} { x (eps) gamma; delta, { zeta gamma; \\u6f22\\u5b57 } (eps) delta, x (eps) x \\t \\ud83d\\ude00 } x } gamma; zeta delta, alphabetabeta } gamma; } zeta beta } beta } zeta gamma;gamma; } (eps) } zeta (eps)zetax xalpha beta x gamma; delta, (eps)} { zeta delta, x gamma; (eps) gamma; zeta gamma; { alpha alpha zeta delta, delta, delta, { beta }delta, (eps) beta } \\t\\t x \\ud83d\\ude00 gamma; { x } beta { (eps) delta, zeta x {zeta zeta zeta delta, x } } { alpha } \\t x delta,zeta \\u6f22\\u5b57beta gamma;zeta { alpha \\t betagamma; delta, alpha (eps) zeta { \\u6f22\\u5b57 delta, \\u6f22\\u5b57 } alpha gamma; \\t alpha alpha x beta alpha gamma;(eps) delta, { (eps) alpha } gamma; \\u6f22\\u5b57 zeta xalpha beta zeta alpha delta, beta beta zeta{ (eps) alphaxx x gamma; alpha \\u6f22\\u5b57 gamma; (eps) (eps) (eps)alpha (eps)gamma; gamma; \\ud83d\\ude00} delta, (eps) \\u6f22\\u5b57} beta delta,} { } (eps) beta } x zeta } { \\t xx gamma; zeta alpha { alpha xdelta, alphabeta gamma; beta gamma; beta zeta delta, beta delta, } } { alpha zeta (eps)beta } gamma;gamma; alpha \\tzeta \\ud83d\\ude00delta, x beta { alpha x{ { alpha } (eps) zetaalpha{ \\u6f22\\u5b57 (eps) \\u6f22\\u5b57(eps) beta} beta } alpha } \\u6f22\\u5b57zeta \\u6f22\\u5b57 delta, beta beta {beta x \\u6f22\\u5b57 x \\t alpha zeta alpha gamma; delta, delta, delta, zeta beta delta, \\t zeta delta,gamma;{ delta,x alphazetabeta }(eps) delta, gamma; { \\t zeta }zeta zeta \\t\\tgamma;(eps) \\ud83d\\ude00 { beta\\t gamma; \\u6f22\\u5b57 x alpha { }delta, gamma; alpha(eps) alpha beta } zeta beta x { \\u6f22\\u5b57 gamma; gamma;}gamma; } {zeta { \\t}(eps) alpha delta, beta zeta zeta gamma; { beta delta, (eps)alpha } \\ud83d\\ude00 alpha delta, x beta x x \\t zeta x delta, (eps) x \\ud83d\\ude00 gamma; zeta } \\u6f22\\u5b57 } alpha x zetazeta x { beta } \\u6f22\\u5b57 { } alpha beta xalpha gamma; } betazeta \\tzeta (eps)gamma; delta, beta x \\u6f22\\u5b57 gamma; x \\t delta,x { delta, (eps) (eps)alpha alpha alpha alpha gamma; zeta } }alpha (eps) zeta {alpha alpha zeta \\u6f22\\u5b57 zeta x { beta delta, x (eps) alphagamma;{ gamma; x zeta x { } { gamma; alpha gamma; beta } zeta gamma;} \\ud83d\\ude00 delta, \\u6f22\\u5b57 gamma; alpha beta } alpha beta { (eps) beta { alpha x delta, alpha \\t beta alpha gamma; alpha (eps) delta, x \\u6f22\\u5b57x zeta zeta x zeta delta,(eps) (eps) gamma; gamma; alpha gamma; { x gamma; zeta beta delta,(eps) zeta gamma; (eps) (eps) beta beta { gamma; gamma; (eps)\\ud83d\\ude00 { \\u6f22\\u5b57 \\t \\t x beta\\t (eps) } (eps) { beta \\u6f22\\u5b57gamma; zeta { delta,(eps) beta gamma; \\t }} zeta (eps) zetadelta, gamma; (eps){ zeta \\u6f22\\u5b57\\u6f22\\u5b57 zeta xzetax { gamma; x {zeta x delta, \\ud83d\\ude00 x zeta{delta, \\u6f22\\u5b57 zeta alpha gamma;x delta, \\t alpha x zeta \\u6f22\\u5b57 } (eps) beta (eps)\\u6f22\\u5b57 x gamma; beta }delta, \\t(eps) {gamma;zeta \\ud83d\\ude00 (eps) \\t beta { } \\t beta \\ud83d\\ude00 } }x} \\talpha xgamma; alphagamma; gamma; zeta beta zeta } x } (eps)\\ud83d\\ude00 betagamma; \\t alpha delta, zeta gamma; betadelta, \\t delta, alpha beta zeta (eps) \\u6f22\\u5b57 delta, } delta, \\ud83d\\ude00 alpha delta, (eps) beta (eps) (eps) zeta betaalpha (eps)alpha} x \\ud83d\\ude00gamma; alpha alphax beta \\u6f22\\u5b57 alpha gamma; delta, (eps) \\u6f22\\u5b57 zetadelta, } {gamma; { zeta x zeta x zeta (eps) delta, gamma; zeta \\u6f22\\u5b57 beta x beta delta,{ betagamma; gamma; beta{ zeta x gamma;{ delta, delta, x gamma;(eps){ { x } \\u6f22\\u5b57 x gamma; zeta } \\u6f22\\u5b57 } (eps) beta x beta zeta alpha(eps) { zeta gamma; (eps) delta,delta, alpha { gamma;\\ud83d\\ude00 beta betazeta delta, {x alpha\\u6f22\\u5b57 beta } zeta } alpha (eps) alpha gamma; \\u6f22\\u5b57 zeta x betadelta, alpha alpha xbeta gamma; gamma; gamma; beta \\u6f22\\u5b57 alpha beta zeta zeta (eps) delta, delta,\\u6f22\\u5b57 (eps)x zetax gamma; } x beta \\u6f22\\u5b57 \\t(eps) (eps) delta, beta gamma; (eps) } x delta, \\ud83d\\ude00 beta alphax { { beta alpha (eps) betabeta (eps) zeta gamma; beta \\t betadelta, beta delta, x alpha gamma; gamma; delta, alpha (eps) alpha alphazeta alpha zeta gamma; delta, zeta zeta (eps) x \\t beta zeta{ zeta gamma; alpha } \\u6f22\\u5b57 delta, { betax (eps) x zeta } \\t gamma; \\u6f22\\u5b57 (eps) (eps)} \\t delta, gamma; \\ud83d\\ude00 beta (eps) delta,beta beta \\ud83d\\ude00}zeta{beta \\u6f22\\u5b57 alpha \\u6f22\\u5b57 \\ud83d\\ude00 xdelta, (eps) { (eps)\\ud83d\\ude00 beta(eps) x zetaalpha gamma; } x delta, \\t beta beta { alpha { delta, alpha x delta, \\t zeta \\u6f22\\u5b57 beta zeta } x gamma;{betabeta alpha x\\t } { } { zeta { beta beta beta gamma; beta zeta { { betax beta (eps) } \\t delta, delta, zeta gamma; (eps) delta, alpha beta xzeta zeta delta, { delta, alpha alpha delta, delta, \\ud83d\\ude00 beta delta, delta, } \\t gamma; alpha {gamma; gamma; { \\ud83d\\ude00delta, \\ud83d\\ude00 beta xbeta delta, \\t x} gamma;x }zeta delta, (eps) { (eps) { (eps) } alpha x delta, (eps) xdelta, (eps) (eps) beta zeta \\t \\u6f22\\u5b57 delta, zeta gamma; x (eps) { \\u6f22\\u5b57 delta, { \\u6f22\\u5b57zeta } } } delta, alpha beta {(eps) x \\u6f22\\u5b57beta (eps) alpha alpha \\ud83d\\ude00 \\ud83d\\ude00\\u6f22\\u5b57 \\t x\\t delta, beta alpha } alphabeta delta,delta, } \\t} beta (eps) beta (eps) }} delta, alpha delta, gamma;alpha } x \\t gamma; zeta gamma; {(eps) \\ud83d\\ude00 \\u6f22\\u5b57 betagamma; beta { (eps) { (eps) delta, delta, \\t { delta,\\ud83d\\ude00 delta, } { zeta alpha \\t gamma; alpha { x (eps) delta, delta, x gamma;zeta(eps) beta { { gamma; delta,alpha { zetax delta, }gamma; (eps) delta, { gamma; x (eps) \\u6f22\\u5b57 zeta zeta x gamma; betazeta } (eps) gamma; delta,zeta { (eps)gamma; xzeta zeta gamma;zeta delta, delta, (eps) x alpha (eps) \\t} beta alpha x gamma; (eps) beta delta, } zetaalpha \\ud83d\\ude00 {zeta (eps) \\ud83d\\ude00 \\u6f22\\u5b57 (eps) zeta alpha \\t alpha { \\ud83d\\ude00 (eps) gamma;(eps)beta delta, { delta, \\t delta, x alpha gamma;beta beta \\t zetaalpha(eps) \\t beta (eps)zeta beta (eps) zeta (eps) { } alphaalpha } { beta betaxdelta,(eps) \\t (eps) gamma;gamma; \\t betazeta (eps) alpha{ (eps)gamma; { delta, gamma; delta,zeta } beta } (eps) \\u6f22\\u5b57 } x delta, betax { x (eps) {x (eps) alpha {\\ud83d\\ude00 }x { x x (eps)\\t zeta x zeta \\t zeta { { x betax alpha } \\u6f22\\u5b57 beta (eps) x zeta (eps) beta {delta, zeta{ xdelta, }delta, delta, zeta gamma; x } x } zeta { delta, alpha gamma;beta \\t zeta (eps)delta, } } delta, (eps) \\ud83d\\ude00 gamma;zetaalpha x (eps) delta, (eps) zeta alpha delta, { { (eps) } beta delta,zetabeta \\ud83d\\ude00(eps) { (eps) delta, zeta } xx gamma; { gamma;\\ud83d\\ude00 beta\\ud83d\\ude00 delta, zeta gamma; } \\ud83d\\ude00 gamma; (eps) (eps) zeta zeta\\t } delta, } \\ud83d\\ude00 zeta alpha }{ delta,\\t } alpha } x gamma; gamma;alpha } } zeta { gamma; delta, {} beta alpha betazeta gamma;zeta (eps) x { x x alpha alpha \\u6f22\\u5b57(eps) (eps) delta, betabeta (eps) { x \\t delta, } x \\t { alpha \\t delta, zeta { \\t x (eps) { {beta \\u6f22\\u5b57 } x zeta } (eps) gamma; x beta x alpha (eps) \\u6f22\\u5b57zeta delta,beta beta (eps) { x \\t delta, gamma; zeta delta, x delta, x beta delta, delta, { delta, gamma;} (eps) { } delta, x delta, \\u6f22\\u5b57 gamma; } \\tbeta gamma; (eps) alpha betadelta, gamma;x { gamma; delta, \\ud83d\\ude00 xalpha \\t zeta(eps)beta delta, delta, \\t \\ud83d\\ude00 \\t beta gamma; \\ud83d\\ude00 gamma; \\t }zeta beta (eps) \\ud83d\\ude00 } gamma; } gamma; x delta, delta, delta, (eps)}zeta { { } \\u6f22\\u5b57 gamma; alpha x delta,gamma; x gamma;delta, \\t } delta, } \\ud83d\\ude00 \\ud83d\\ude00 } zeta gamma; \\u6f22\\u5b57{ alphadelta, alphax (eps) delta, \\u6f22\\u5b57 gamma; \\t gamma; { gamma; alpha }gamma; delta, x { alpha { delta, beta zeta } delta, } x zeta } \\t {{ {} gamma; } (eps) \\t } zeta { zeta gamma; gamma; (eps) delta, alpha beta (eps)alpha } { \\t gamma; \\t \\ud83d\\ude00 { gamma;x alpha{ } beta alpha zeta zeta{ zeta (eps) { { {x alpha gamma; (eps) alpha delta, delta, zeta alpha alpha zeta \\t alpha } zeta beta (eps) {\\t \\u6f22\\u5b57 alpha \\t (eps) beta gamma; delta, zeta gamma; delta, alpha { zeta alpha x zeta (eps) }(eps) delta, x{ delta,} xbeta \\u6f22\\u5b57 (eps) x (eps) zeta} {x zeta beta delta,delta, alpha { { x zeta x xgamma; beta }zeta gamma;\\t delta, beta { gamma;delta, x beta gamma; gamma;delta, { } zeta beta } (eps) \\u6f22\\u5b57 delta, x gamma; \\t } alpha {(eps) }(eps) { x gamma;zeta } delta, beta x} xdelta, gamma; delta, { beta alpha gamma; x x } { (eps) x (eps) delta, } x gamma; } beta (eps) { x beta gamma;alpha x (eps)zeta \\u6f22\\u5b57 beta beta gamma; zetax (eps) delta, (eps)\\ud83d\\ude00 } \\u6f22\\u5b57 xzeta \\u6f22\\u5b57 gamma; alpha{ \\u6f22\\u5b57 delta, \\t (eps)zeta alpha (eps) } \\u6f22\\u5b57 gamma; gamma; zeta{ gamma; \\ud83d\\ude00 betabeta{ \\ud83d\\ude00 delta, x \\u6f22\\u5b57beta zeta \\t gamma;beta beta zeta betabeta \\ud83d\\ude00\\ud83d\\ude00 alphax\\ud83d\\ude00 delta, { } (eps) (eps) \\ud83d\\ude00 beta (eps) gamma; } }zeta (eps)x { } x gamma; alpha} (eps) \\ud83d\\ude00 \\u6f22\\u5b57 }{zeta beta { alphax gamma;alpha (eps) beta} delta, delta, alpha gamma; \\u6f22\\u5b57 delta, { beta alpha alpha { { \\t gamma; zeta{(eps) alpha } betadelta, zetazeta alpha x { \\t x\\t x alpha gamma; } }delta, } gamma; delta, xbeta beta }beta { delta,(eps) zeta (eps) gamma; delta, beta beta } alpha \\ud83d\\ude00 zeta (eps) zetazeta x\\ud83d\\ude00 zeta { } alpha } gamma; gamma; x beta x { delta,\\ud83d\\ude00 delta, }\\ud83d\\ude00 }beta { gamma; (eps) delta, (eps){ gamma;gamma; (eps) { alpha delta, \\t beta \\ud83d\\ude00 beta zeta } zetaalpha delta, zeta alpha { { beta\\t x \\ud83d\\ude00 alphadelta, (eps) \\u6f22\\u5b57 zeta { } gamma; beta beta beta x zeta \\ud83d\\ude00 \\u6f22\\u5b57 zeta gamma; \\ud83d\\ude00 gamma; alpha betaalpha alpha gamma;beta (eps) (eps) delta, { }delta, (eps) \\tx x{delta, alphazeta zeta (eps) \\u6f22\\u5b57beta\\ud83d\\ude00 x zeta \\t\\t zeta \\u6f22\\u5b57 alpha } zeta { { { \\t beta \\u6f22\\u5b57 } zeta zeta alpha alpha { \\t } zeta { (eps) \\u6f22\\u5b57x } \\u6f22\\u5b57 delta,zeta alpha (eps) \\txgamma; { \\ud83d\\ude00 delta, \\t zeta delta,x { alpha zeta zetagamma; } gamma; alpha beta beta \\ud83d\\ude00 alpha(eps) x zeta zeta } x } delta, \\t \\ud83d\\ude00 delta, gamma; x(eps) {\\t x \\t zeta (eps) zeta(eps) gamma; \\t gamma; { } gamma; } { (eps) beta }{gamma; } gamma; (eps) (eps) } { x { \\u6f22\\u5b57 x { } { x zeta delta, } gamma; zeta\\u6f22\\u5b57 gamma; (eps) x gamma;beta { { \\u6f22\\u5b57 x gamma; beta { beta x beta gamma; (eps) zeta \\u6f22\\u5b57 (eps) } x alpha \\u6f22\\u5b57delta, alpha gamma; { delta, } gamma; beta (eps)gamma;{} alphax zeta alpha alpha alpha gamma; \\u6f22\\u5b57 } (eps) gamma; { gamma; x delta, beta \\u6f22\\u5b57 zeta beta alpha } alphax(eps) \\t \\tdelta, beta x \\ud83d\\ude00 { beta { beta beta alpha } alphax {zetagamma; beta delta, delta, \\ud83d\\ude00 { \\u6f22\\u5b57 {{ } \\t \\ud83d\\ude00}} alphabeta x (eps) delta, { \\ud83d\\ude00 delta, } (eps) beta { (eps) x \\t } beta gamma; beta alpha zeta zeta (eps) }} beta gamma;alphagamma;x x zeta delta, (eps) zeta (eps) x alpha {gamma; x alpha gamma; gamma; gamma; gamma;betazeta x gamma; (eps) \\ud83d\\ude00 beta delta,gamma; { alpha \\t } \\t beta (eps) \\u6f22\\u5b57 zeta zeta }(eps) alphax alpha gamma; alpha beta alpha \\t } (eps) } gamma; (eps) \\ud83d\\ude00 }{} } \\u6f22\\u5b57 \\t alpha zeta x (eps) gamma; \\ud83d\\ude00 gamma; } zeta gamma; \\u6f22\\u5b57 beta x \\ud83d\\ude00 beta x } x \\t \\ud83d\\ude00 delta, beta delta, alpha(eps) alphazeta zeta } gamma; betagamma; delta, \\t x alpha { (eps) \\u6f22\\u5b57 zeta delta, \\ud83d\\ude00 xbeta } alpha zeta } delta, alpha zeta { x \\u6f22\\u5b57 \\u6f22\\u5b57 x { zeta zeta (eps) beta \\u6f22\\u5b57beta\\u6f22\\u5b57 gamma; zeta \\u6f22\\u5b57zetazeta alpha { alpha (eps)} }delta, zeta\\u6f22\\u5b57 alphadelta, zeta } x }gamma; zeta beta gamma; delta, alphagamma; { beta zeta beta gamma; alpha \\t delta, gamma; (eps){alpha alpha { x }alpha x zeta }delta,\\u6f22\\u5b57zetabeta{ zetagamma; gamma; alpha alpha{\\u6f22\\u5b57 delta, { alphazeta gamma; delta, gamma; gamma; {{ delta,delta, zetagamma; beta alpha beta beta x alpha \\ud83d\\ude00 alphabeta \\t x {delta,\\t gamma; x gamma; delta, { x xgamma; delta, delta, gamma; } (eps) zeta alpha zeta gamma; { { (eps) alpha gamma; delta, gamma; beta zeta \\t betazeta beta delta, delta, beta (eps) (eps)beta gamma; x delta,{ { delta, \\u6f22\\u5b57} x } zeta zeta delta, alpha delta, } x x }beta (eps)delta,beta \\u6f22\\u5b57 alpha x gamma;(eps) gamma; gamma; { alpha alpha beta { } gamma;(eps) }} delta, (eps) \\u6f22\\u5b57(eps) zeta (eps) (eps) gamma;delta,}gamma; gamma;{ delta, x gamma; alpha gamma; x { delta, \\t \\u6f22\\u5b57 (eps) (eps) \\t (eps) gamma; x xgamma; x alpha alphabeta x (eps) beta gamma; x { alpha alpha gamma; gamma; \\ud83d\\ude00 delta, alpha { alphazeta { alpha delta,alphagamma; { gamma;gamma; (eps) } delta, x {x gamma; x alpha gamma; x alpha beta gamma; {x (eps){ zeta \\u6f22\\u5b57gamma; zetazeta \\ud83d\\ude00 x \\u6f22\\u5b57 x x { delta, xdelta, \\u6f22\\u5b57beta beta { (eps) {beta x \\t \\ud83d\\ude00 zeta zeta beta alpha \\ud83d\\ude00 gamma;} beta } \\u6f22\\u5b57 (eps) { \\u6f22\\u5b57 beta { beta beta gamma; alpha beta zeta \\t\\u6f22\\u5b57 x alpha delta, x alpha gamma;{ (eps) beta { { (eps) \\u6f22\\u5b57 zeta x \\u6f22\\u5b57 { delta,delta, \\t { zeta {zeta alpha \\t { zeta{ x (eps) zeta { delta, x zeta x gamma; alpha }delta, zeta beta zeta delta, delta, alpha delta, gamma; gamma; alpha } \\ud83d\\ude00 { x gamma; \\t\\t beta gamma; alpha \\u6f22\\u5b57 zeta } x zeta x (eps) alpha gamma; gamma; zeta alphabeta delta, x \\u6f22\\u5b57 alpha alpha { gamma; \\ud83d\\ude00 delta,zeta gamma; \\ud83d\\ude00 \\ud83d\\ude00 delta, x { alphabeta alpha alpha \\t \\t zeta \\u6f22\\u5b57x gamma; x \\u6f22\\u5b57 betaalpha (eps) (eps) \\u6f22\\u5b57 } \\t } xgamma; gamma; beta zeta delta, gamma; x gamma; alpha \\u6f22\\u5b57 zetadelta, delta, x { \\u6f22\\u5b57 \\u6f22\\u5b57 x { x x beta \\t delta, alpha }{\\ud83d\\ude00 alpha zeta gamma; delta, {beta gamma; zeta x \\tdelta, x x gamma; gamma; x} } zeta { alpha alpha betaalpha } beta delta, gamma; } x }gamma; gamma; alpha xbeta\\ud83d\\ude00 zeta { { zeta zeta\\t zeta } gamma; gamma;delta, x} delta, zeta\\u6f22\\u5b57 gamma; gamma; (eps) } (eps) }\\u6f22\\u5b57x {} x \\ud83d\\ude00 { gamma; \\u6f22\\u5b57 \\t } \\u6f22\\u5b57 zeta x gamma; { \\ud83d\\ude00 gamma; zeta zeta (eps) }zetazeta zeta beta gamma;delta,(eps) x gamma; x {x x (eps)\\tzeta zeta betadelta, alpha gamma; delta,(eps) zeta zeta alpha \\u6f22\\u5b57 } delta,alpha betabeta zeta zeta delta, } gamma; beta (eps) alpha delta,zetazeta x alpha delta, gamma;beta } \\u6f22\\u5b57 delta, zeta \\u6f22\\u5b57 gamma; \\ud83d\\ude00 \\u6f22\\u5b57 { zeta {{ delta, x(eps)delta, alpha } \\t delta, \\ud83d\\ude00 \\ud83d\\ude00 } beta zeta zetax alpha alpha delta, zeta zeta { (eps) alpha(eps) gamma; x \\u6f22\\u5b57 x (eps) beta delta, \\t x (eps)beta delta,(eps) } gamma; (eps)} \\u6f22\\u5b57 \\ud83d\\ude00x (eps) \\talpha { \\u6f22\\u5b57x(eps) } gamma; beta delta, (eps) delta, x x \\u6f22\\u5b57 { delta, (eps) alpha zeta delta, gamma;delta, alpha \\u6f22\\u5b57 (eps) alpha } betabeta (eps) alpha \\u6f22\\u5b57 \\ud83d\\ude00 zeta zeta beta } { zeta}{ {\\u6f22\\u5b57 delta, { (eps) zeta zeta {gamma; gamma;{ beta(eps)delta, } alpha zeta delta, alpha \\t } \\u6f22\\u5b57 x } alpha (eps) { } \\ud83d\\ude00gamma; x } alpha x alpha delta, } delta, (eps) xx delta, \\t zeta \\ud83d\\ude00x delta, \\t x (eps) gamma; \\t (eps) delta, { beta zeta \\ud83d\\ude00 x{ zeta }beta alpha x (eps) zeta gamma; zeta gamma; alpha beta(eps) { gamma; (eps)\\t } (eps) } zeta zeta\\t zeta beta alpha } { zeta beta}\\u6f22\\u5b57beta \\u6f22\\u5b57 beta zeta xzeta delta, zeta \\u6f22\\u5b57 gamma; } gamma; { alphabeta (eps) delta,alpha(eps) delta, \\u6f22\\u5b57 } \\ud83d\\ude00 { x delta, gamma;delta, alphabeta \\ud83d\\ude00 { } betazeta delta, x alpha gamma; } xgamma; \\t { } (eps)alphax alpha alpha beta x} \\u6f22\\u5b57 } (eps) (eps)betax } alpha} (eps) gamma; zeta xx delta, delta, gamma; x { (eps) beta x gamma; x alpha gamma; \\u6f22\\u5b57 (eps) alpha \\ud83d\\ude00 { delta, delta, alpha \\t beta alpha \\u6f22\\u5b57 (eps)delta, { betagamma; x { alpha{ \\t zeta \\ud83d\\ude00 zeta { delta, beta \\ud83d\\ude00 { } zeta (eps) }alpha x x { (eps) betazeta { \\u6f22\\u5b57{\\ud83d\\ude00 alpha delta, delta, zeta gamma; x\\ud83d\\ude00 (eps)gamma;delta, delta, gamma; betadelta, zeta beta (eps) \\t zeta gamma; delta, { beta x }} delta, x { }{ delta, delta,\\t \\t gamma; alpha alpha beta \\t alpha beta { { { } \\t\\talphaalpha x beta{beta gamma; (eps) { { zeta \\ud83d\\ude00} gamma; } gamma; delta, x x beta beta xalpha (eps)(eps)delta, { alpha alpha \\ud83d\\ude00 beta alpha \\u6f22\\u5b57 \\u6f22\\u5b57 beta }alpha (eps) x beta { {(eps) x (eps) } gamma; delta, (eps) } { gamma; gamma;{ xalpha }\\ud83d\\ude00 x (eps) (eps) } alpha betadelta, delta, \\t delta, delta, {{ zeta \\t { gamma;alpha zetadelta, (eps) gamma; { } (eps)\\ud83d\\ude00 alpha \\u6f22\\u5b57 (eps) delta, beta\\ud83d\\ude00 gamma; zeta \\ud83d\\ude00x beta delta, zeta \\tbeta { zeta(eps) (eps) zeta alpha (eps) x { \\t } beta betax delta,alpha zeta x \\t x zeta (eps) \\t alpha \\ud83d\\ude00 gamma; (eps) beta { delta, x gamma; (eps) beta alpha beta (eps)gamma; gamma; { zeta beta alpha { } (eps) delta, delta,zeta \\u6f22\\u5b57 { gamma; { { xzeta beta zeta (eps)delta, delta, zeta {x(eps) delta,x(eps) { x } }alpha zeta beta \\u6f22\\u5b57 alpha x zeta { alpha delta, { delta,gamma; delta, beta gamma; zeta alphabeta { zeta zeta x \\t gamma; (eps) \\u6f22\\u5b57 x betagamma; delta, }beta \\t \\t gamma; zeta delta, gamma; beta (eps) { xzetax gamma; delta, beta{ alpha \\u6f22\\u5b57gamma; delta, alpha } { \\ud83d\\ude00 x x (eps) gamma; gamma; gamma; betabeta x alphaalpha beta \\u6f22\\u5b57 (eps) alpha delta,{ x } gamma; delta, delta, x}} beta x { gamma; \\t} { delta, gamma; xgamma; } \\t x alphabeta alpha delta, beta \\u6f22\\u5b57beta betaxx(eps) gamma;x alpha gamma; beta \\u6f22\\u5b57 } delta, { gamma;x alpha \\u6f22\\u5b57 alpha alpha gamma; (eps) zeta gamma; } \\u6f22\\u5b57 alpha { (eps)\\t beta gamma; x delta,x alpha betadelta, { gamma; gamma; { { { x alpha (eps) delta,{ beta gamma; zeta \\ud83d\\ude00 \\t gamma; beta {{ \\ud83d\\ude00 beta zeta alphazeta alpha(eps) (eps) { { {{ }{ { delta,alpha } (eps) beta gamma; \\t alpha { (eps) beta gamma; delta, x\\u6f22\\u5b57 alpha alpha delta,xdelta, } { { gamma; \\u6f22\\u5b57 delta, { zeta (eps) beta alpha alpha { \\t alphadelta, gamma; } gamma; } delta, gamma; beta delta, { beta }x (eps) zeta } (eps) xzeta alpha \\u6f22\\u5b57delta, } delta, } } x beta gamma; delta, beta { (eps) alpha gamma; \\t(eps)}\\t alpha gamma; gamma; (eps) gamma; betagamma; delta, { x x delta, gamma; } \\t { delta,} gamma;\\ud83d\\ude00 alpha (eps) delta, (eps) { delta,{ zeta (eps) beta (eps) alpha x gamma; gamma; zetadelta, } \\u6f22\\u5b57 { { delta, alpha \\ud83d\\ude00 { beta } alpha beta x \\t } beta delta,} beta x \\u6f22\\u5b57 delta, beta beta zeta alpha alpha x x {(eps) { gamma; x { \\u6f22\\u5b57 \\t delta,(eps) zetabeta }delta,(eps) { zeta gamma;beta delta, delta, gamma; { (eps) zeta \\u6f22\\u5b57 (eps) gamma;} beta (eps) beta x zeta x } {zeta gamma; (eps) delta, delta, zeta x } } zeta } x zeta zeta \\u6f22\\u5b57 {gamma; alpha (eps) delta, } gamma; (eps) } delta, gamma; x beta { x gamma; \\u6f22\\u5b57 betabeta zeta zeta gamma; } {(eps) \\u6f22\\u5b57 }(eps) (eps){ zeta gamma; } beta x beta { } } x (eps)gamma; zetax } alpha zeta (eps)gamma; } (eps) alpha alpha beta delta, delta,gamma;{ { zeta x { (eps) (eps) x (eps) \\u6f22\\u5b57 (eps) beta { { \\t (eps) { delta, delta,{ delta, (eps)} gamma;zeta gamma;(eps) zeta\\u6f22\\u5b57 \\u6f22\\u5b57gamma; alpha delta, { } \\u6f22\\u5b57 delta, \\u6f22\\u5b57 alphadelta, (eps) x x beta x zeta { { \\ud83d\\ude00 delta, zeta zeta \\ud83d\\ude00 x (eps) zeta} x (eps)alpha{ zeta } x gamma;delta,zeta } delta, delta, x } \\t} zeta xx delta, } beta gamma; x gamma;\\t gamma; gamma;beta alpha{ \\t zeta delta,zeta { \\t } { alpha x x } xalpha xx gamma; } delta, \\u6f22\\u5b57 gamma;{ { { (eps) beta (eps)gamma; alpha beta gamma;alpha { }\\u6f22\\u5b57 x \\t { zeta delta, zeta delta,alpha } \\t zeta zeta x } {x alphagamma; } \\t { delta, { alpha }\\t { delta, beta { betabeta \\u6f22\\u5b57beta }beta zeta (eps) \\u6f22\\u5b57 {beta } zeta { beta beta } alpha alpha \\u6f22\\u5b57xbeta x delta, zeta} zeta gamma;zeta \\t } zeta x \\ud83d\\ude00 { zeta zeta zeta beta zeta alpha\\u6f22\\u5b57gamma; \\t } alpha zeta alphaalpha { gamma; zeta gamma;alpha {} } delta, alpha (eps)(eps) } x { delta, gamma; x \\t }(eps) (eps) gamma; gamma; beta{ (eps)} zeta delta, delta, x beta gamma; alpha alpha alpha gamma; gamma; } gamma;x }beta{ (eps) (eps) delta, xdelta, } gamma; } x alpha \\tzeta } alpha } delta, beta x (eps) alpha delta, delta, x gamma;zeta gamma; delta, (eps) alpha \\ud83d\\ude00alpha (eps) beta }beta x zeta alpha \\u6f22\\u5b57 zeta (eps) { \\u6f22\\u5b57 \\t (eps) x (eps)beta \\t beta \\ud83d\\ude00 x \\u6f22\\u5b57 } { {{xx gamma; (eps) (eps) alpha alpha gamma; gamma;zeta }} zeta { delta,} zeta delta, beta x beta gamma; {delta,(eps) alpha } { alpha zeta x\\t gamma; (eps) x zeta alpha gamma; alpha gamma; beta delta, alpha (eps) (eps) x zeta gamma; alpha alpha gamma; alpha } delta, beta } delta, gamma; delta, x zeta { alpha zeta } \\ud83d\\ude00 { alpha(eps) (eps) { delta, { x beta beta alpha { beta gamma; \\t { zeta { gamma;beta { zeta (eps) xgamma; x gamma; alpha \\u6f22\\u5b57 beta } betaalpha zeta zeta x} { alpha zeta gamma; delta, zeta beta x zeta delta, zeta {delta, alpha{ { zetadelta, beta delta, zeta delta, zetabeta gamma; gamma; beta } delta, delta, delta, x beta beta beta(eps){ } x alpha delta, }x \\ud83d\\ude00 { { \\talpha alpha }} } x } { \\t beta \\ud83d\\ude00 beta } { (eps) gamma; \\t beta alpha alpha delta, delta, x alpha (eps) delta, beta zeta zeta beta delta, delta, x alpha } gamma;gamma; } delta, beta gamma;alphax beta (eps) alpha gamma; (eps) xgamma; gamma; x zetazeta x beta } delta, } } (eps) x (eps)\\t } (eps) delta, zeta(eps)x delta, delta, beta beta \\ud83d\\ude00 { \\ud83d\\ude00delta, gamma; gamma; }beta \\t x \\ud83d\\ude00 alpha x\\tgamma; \\tgamma; delta, (eps) (eps) beta alpha \\u6f22\\u5b57 (eps) (eps) gamma;(eps) alpha zeta \\u6f22\\u5b57 delta, { \\u6f22\\u5b57 { delta, alpha gamma; delta, gamma; \\u6f22\\u5b57 (eps) (eps) delta, \\u6f22\\u5b57 zeta delta, (eps) \\t beta \\t zeta \\ud83d\\ude00 \\talpha } x } gamma; beta \\u6f22\\u5b57gamma;alpha { \\u6f22\\u5b57 \\u6f22\\u5b57 (eps) betabeta beta} x \\u6f22\\u5b57 x }alpha zeta{ { \\ud83d\\ude00 \\u6f22\\u5b57 (eps) (eps) alpha x (eps) \\t zeta gamma; } { x \\u6f22\\u5b57 { (eps) x alpha beta x x } zeta (eps)alpha beta (eps)} {x (eps) alpha gamma; \\u6f22\\u5b57{ zeta} (eps) } gamma; } zeta } (eps) gamma;beta delta, alpha xbetadelta, }gamma;\\u6f22\\u5b57 gamma;alpha delta, {x (eps) { gamma; gamma; delta, x alpha alpha x gamma;alpha } \\u6f22\\u5b57 delta,alpha beta{ } gamma; delta, alpha \\ud83d\\ude00 x (eps) beta } x beta gamma; (eps) { \\t} {delta,zeta delta,(eps) { } x \\u6f22\\u5b57xbeta gamma;} } zeta x x (eps)\\u6f22\\u5b57 gamma; beta zeta beta {beta x x } gamma; }alpha {\\u6f22\\u5b57 zeta \\tgamma; \\u6f22\\u5b57 delta, x alphadelta, \\ud83d\\ude00 \\t }x gamma;x beta gamma; \\t beta xx \\u6f22\\u5b57 alpha gamma; }alpha \\ud83d\\ude00 zeta \\t alpha gamma; zeta} beta alpha { gamma; zeta delta, (eps)x beta zeta \\ud83d\\ude00 x{ alphax zeta x} zeta} x x(eps) alpha gamma; zeta (eps) (eps) (eps)} gamma; { x x alpha \\u6f22\\u5b57 \\t xdelta, \\ud83d\\ude00 {delta, (eps)zeta} \\t x zeta alpha (eps) beta{ delta,}delta, gamma; { \\t } alpha delta, x x zeta x beta } delta,x alpha (eps)(eps) delta, gamma; \\t(eps) } zeta betabeta delta, x zeta (eps) gamma; \\u6f22\\u5b57 (eps)zeta alpha { gamma; \\tbetadelta, x {{gamma; } \\t (eps)x delta,x alpha alpha alpha x } gamma; alpha } alpha zeta x { x } delta, alphaalpha x \\ud83d\\ude00 gamma; } beta beta \\t \\t delta, delta, (eps)\\t (eps) \\u6f22\\u5b57 delta, zetax delta, { \\u6f22\\u5b57 { xx \\t \\t \\ud83d\\ude00 delta, (eps) zeta alpha delta,zeta{ betadelta, beta gamma; { delta, \\t { betazeta { } { alpha alphagamma; delta, x beta { x x{ beta \\ud83d\\ude00 { beta beta betazeta \\t \\ud83d\\ude00 beta alpha} x(eps) { } (eps) zeta x delta, \\ud83d\\ude00alpha delta, \\t } beta { delta, (eps) delta, { }gamma;x zeta {}} x \\u6f22\\u5b57 \\t } gamma; gamma; } alpha delta,\\ud83d\\ude00zeta} { x alpha x beta gamma;alpha alpha delta, }alpha {{ beta zeta beta alpha zeta gamma; x gamma; delta, alpha} alpha (eps) beta { alpha zeta } \\t (eps) delta,beta { zeta delta,gamma; gamma; xx delta, (eps) } \\u6f22\\u5b57 zeta (eps)\\t delta, \\ud83d\\ude00 } \\t \\ud83d\\ude00 x gamma; gamma; alphazeta } zeta zeta\\u6f22\\u5b57 zeta x x betazeta x \\tdelta, gamma; zeta zeta \\ud83d\\ude00 beta beta zeta beta { \\u6f22\\u5b57 \\ud83d\\ude00 gamma; { zeta { } (eps) alphaalpha}beta \\u6f22\\u5b57 \\ud83d\\ude00beta zeta delta, beta betagamma; \\t \\t{ beta (eps) { x gamma;alpha beta zeta{ \\u6f22\\u5b57 beta} xzeta (eps) delta, \\ud83d\\ude00 } (eps) {x \\ud83d\\ude00 beta (eps) x (eps) x gamma; delta, \\u6f22\\u5b57 gamma; zetazeta zeta alphadelta, { beta x zeta x delta,delta, zeta gamma; \\tbeta x } { (eps) beta alpha } alpha x zeta delta, \\ud83d\\ude00 } delta, \\u6f22\\u5b57delta, { (eps) gamma; { { \\t alpha \\u6f22\\u5b57gamma; gamma; { alpha (eps) zeta delta, \\u6f22\\u5b57 \\u6f22\\u5b57 } beta { beta gamma; x beta delta, (eps) {zeta (eps)\\u6f22\\u5b57\\u6f22\\u5b57alpha delta, (eps) \\ud83d\\ude00 delta, gamma;\\t x} gamma; gamma; zeta \\t x gamma; x{ gamma; { x alpha alpha (eps) { (eps) delta, { (eps) beta } zeta \\ud83d\\ude00 \\ud83d\\ude00alpha }zeta (eps) beta { zeta gamma; \\ud83d\\ude00 zeta } beta zeta {betazeta zeta gamma; alpha delta, zeta alpha zeta delta, } (eps) delta, delta,{ delta, (eps) (eps) alpha { gamma; x { {{ delta, } \\t { } beta zeta \\t alphadelta, alpha(eps) delta,\\ud83d\\ude00 \\tgamma; gamma; } } \\t\\ud83d\\ude00\\t delta, zeta \\tgamma; (eps) { }x { x\\tbeta x delta, \\ud83d\\ude00 alpha delta, alpha delta, alpha { x gamma; \\u6f22\\u5b57 { gamma; delta, { (eps) beta (eps)} zeta gamma; } { delta,x\\t (eps) zeta {beta gamma;delta, delta,alpha x \\ud83d\\ude00 { \\ud83d\\ude00} \\t zeta \\t gamma; zeta \\u6f22\\u5b57(eps) (eps) } (eps) alpha beta} zeta delta, \\ud83d\\ude00 beta beta\\t alpha gamma; \\tzeta gamma; delta,(eps) { gamma; (eps) x }xzeta \\u6f22\\u5b57 alpha(eps) zeta zeta (eps) (eps) delta,\\t delta, zeta alpha zeta beta gamma;\\u6f22\\u5b57 gamma;zeta { zeta x x } {zeta xxzeta delta, \\t { gamma; beta\\t x x \\ud83d\\ude00alpha (eps) { \\u6f22\\u5b57 { beta { gamma; zeta \\u6f22\\u5b57 zeta gamma; { beta alpha zeta \\t betagamma; zeta { (eps) \\u6f22\\u5b57 alpha\\u6f22\\u5b57 zeta alpha beta{ beta \\t delta, { gamma; x alpha beta\\t alpha gamma; zeta beta beta (eps) beta zeta \\t \\t beta delta, \\u6f22\\u5b57 (eps)\\t alpha zeta alpha} }beta{ delta, alpha x delta, zeta gamma; beta zeta }alpha{ }(eps) x beta zeta{ \\t (eps) x gamma; beta \\talpha{ beta gamma; zeta \\u6f22\\u5b57 beta \\t \\ud83d\\ude00 beta (eps) zeta gamma; beta zetax (eps) x } zeta beta beta \\t delta, } } zeta xzeta {gamma; } delta, alpha delta,} { (eps) (eps)alpha gamma;x x beta \\u6f22\\u5b57 xgamma; beta{ gamma; } zeta { { alpha\\u6f22\\u5b57 x } gamma; (eps) delta,alphabetaalpha x } { } \\ud83d\\ude00 (eps) delta, delta,beta delta, alpha gamma; beta beta zeta { gamma; {zeta }alpha \\t { {gamma; gamma;(eps) alpha zeta\\u6f22\\u5b57 \\u6f22\\u5b57 }delta, gamma; { \\t xbeta gamma; delta, gamma; gamma;alpha }delta, } zeta\\t alphabeta zetadelta, { { x { } alpha {zeta { } \\t zeta delta, zeta delta,x zeta beta x x (eps)gamma; zeta beta (eps) gamma; } \\u6f22\\u5b57 beta x{ (eps) (eps) } x } \\ud83d\\ude00 delta, \\ud83d\\ude00 (eps) beta delta, { x (eps) { } zeta } gamma; beta(eps) }zeta \\t (eps) } alpha alpha x gamma;}{ delta, x beta } }x (eps) gamma; zeta delta, alpha }beta } { zeta} alpha x{ alpha alpha{ xzeta alpha x beta \\t \\u6f22\\u5b57 \\ud83d\\ude00 \\u6f22\\u5b57 } zeta(eps) x {\\t(eps) alpha \\t zeta \\u6f22\\u5b57 alpha zeta { }{ (eps) }zeta\\t x zeta gamma; alpha gamma; alpha delta, (eps) } (eps)gamma; beta } gamma; alpha x gamma;zeta beta zeta x delta, gamma;(eps) zeta \\t { gamma; alpha delta, { beta } } beta (eps) beta x x } { { alpha x x }alpha (eps) (eps) }alphagamma; \\ud83d\\ude00 delta, zeta alpha(eps) beta { (eps) alpha { x } } \\u6f22\\u5b57 zeta zeta(eps) beta zeta beta x zeta \\u6f22\\u5b57 \\u6f22\\u5b57 zeta (eps) }} zeta alpha delta, beta gamma; alphagamma;gamma;alphax} { beta gamma; x (eps) beta alpha beta (eps) xbeta zeta (eps) alpha gamma; gamma; x } gamma; delta, (eps) x (eps) } alpha alpha { } zeta x alpha(eps) } beta delta, gamma; zeta delta, beta delta, x gamma; zeta (eps)x x zetabeta zeta \\ud83d\\ude00 xgamma; x delta, gamma; (eps) \\ud83d\\ude00{x x beta x \\ud83d\\ude00 (eps) { delta, gamma; zetagamma;gamma; (eps) { zeta { betazeta { beta } (eps) { gamma; zeta beta } \\t alpha (eps) delta, alpha} } gamma; delta,xx { zeta delta, \\t alpha beta x gamma;alpha { zeta } { (eps) {(eps) delta, zeta \\t delta,\\t x\\u6f22\\u5b57 delta, beta delta, }\\ud83d\\ude00 beta delta, gamma; gamma; \\ud83d\\ude00 zeta(eps) \\ud83d\\ude00 } delta, beta { } (eps) beta } (eps) { delta, alpha \\u6f22\\u5b57alpha gamma; x delta, beta beta beta { \\t delta, \\ud83d\\ude00 { alpha alpha \\t \\u6f22\\u5b57 beta beta{ } x delta, (eps) alpha gamma; zeta (eps)zeta delta, }beta alpha \\t beta \\u6f22\\u5b57 (eps)zeta }alpha x\\u6f22\\u5b57 beta(eps) x } zeta{ (eps) }beta alpha } zeta { delta, delta, alpha \\t } {(eps) delta, \""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"  char *u = \\\"\\u6f22\\u5b57\\ud83d\\ude00\\\";\""),
        QStringLiteral("text \"  if (a) {\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("hardwrapindent 1"),
        QStringLiteral("paste \"{ x beta alpha \\u6f22\\u5b57 (eps) x (eps)} zeta (eps) delta, zeta alpha (eps) zeta zeta zeta (eps) } gamma; gamma; \\u6f22\\u5b57 \\t alpha} (eps) } beta x delta, zeta alpha gamma;gamma; { zeta(eps)}gamma; beta beta alpha xdelta, (eps)zeta{ gamma; alpha alphagamma;x}beta alpha x (eps)beta { alpha gamma; gamma; beta\\u6f22\\u5b57 gamma; beta {(eps) (eps) delta, \\u6f22\\u5b57 alpha gamma; \\u6f22\\u5b57zeta gamma; gamma; \\ud83d\\ude00 { { (eps) beta \\u6f22\\u5b57 } zeta {beta gamma; zeta { { delta,\\ud83d\\ude00 } alpha} zeta } (eps) x alpha \\ud83d\\ude00 beta zeta zeta zeta \\u6f22\\u5b57 beta delta, gamma; zeta beta \\ud83d\\ude00 \\t delta, delta,beta zeta zeta \\ud83d\\ude00 alpha xdelta,\\tx} \\u6f22\\u5b57 zeta gamma;{ (eps) zeta zeta beta } {{ \\u6f22\\u5b57 zeta alpha gamma; (eps) \\u6f22\\u5b57 (eps) zeta {gamma; (eps) alpha \\ud83d\\ude00 (eps)\\ud83d\\ude00 \\ud83d\\ude00 betaalpha beta\\u6f22\\u5b57 zeta \\ud83d\\ude00 delta, } (eps) alpha alpha gamma; xalpha { } gamma;delta, alpha alpha delta, (eps)alpha } beta delta,{delta, { gamma; x zeta alphazetadelta, alpha { \\u6f22\\u5b57delta, alpha zetaxalpha{ }delta, gamma; { zeta { }{ delta, \\t x \\t \\ud83d\\ude00 betabeta zeta x alpha } (eps) \\u6f22\\u5b57zeta (eps) \\ud83d\\ude00 \\ud83d\\ude00 (eps) { xgamma;{} x }{} \\u6f22\\u5b57(eps) x } } \\u6f22\\u5b57delta, \\u6f22\\u5b57zetaalpha (eps) x { alpha {{ gamma; (eps) delta, beta } beta beta (eps) zeta (eps) { gamma; beta } (eps) (eps) \\ud83d\\ude00 (eps) zeta \\ud83d\\ude00 zeta \\ud83d\\ude00 \\ud83d\\ude00 alpha beta beta beta \\u6f22\\u5b57 \\t zetaalpha{\\t (eps) delta, { { delta, xx (eps) { { beta alpha \\t beta gamma; beta } x } x alpha { alpha gamma; delta, betabeta \\tbeta \\u6f22\\u5b57 \\ud83d\\ude00 { beta alpha } \\ud83d\\ude00 \\t (eps) alpha {x (eps)(eps) { zeta delta, zeta } \\ud83d\\ude00 x gamma; alpha gamma; xalpha delta, x{ beta alpha } zeta x alpha alpha x alpha delta, } x {gamma;(eps) alpha alpha alpha gamma; \\ud83d\\ude00 beta delta, { alpha betax (eps) gamma; beta } betadelta, } \\t beta gamma; delta,alpha { zeta gamma;zeta gamma; } { x alphaalpha beta \\t zeta zeta gamma; alpha zeta \\t {beta beta alpha { zeta beta } beta gamma; gamma; delta,\\t} alpha { zeta zeta alpha } zeta gamma;delta, alpha zeta alpha (eps) \\u6f22\\u5b57 \\ud83d\\ude00{ \\u6f22\\u5b57 \\u6f22\\u5b57 alpha delta, } gamma;{ beta gamma; (eps)x{\\u6f22\\u5b57 beta(eps) }beta gamma; } xzeta beta betax }x { beta zeta(eps) alphax zeta { delta, gamma; zeta { (eps)x { gamma; (eps) x } { zetagamma;} } (eps) beta xzeta {zeta { (eps) (eps) alpha zeta gamma; \\tdelta, {\\t alpha } beta alpha x } xx \\u6f22\\u5b57 gamma;(eps) gamma;zeta { delta, xgamma; alpha gamma; beta delta, \\u6f22\\u5b57{ gamma; gamma; delta, (eps) gamma; beta alpha delta, x gamma; gamma; (eps) alpha alpha { zeta (eps) { } (eps) } } } zeta delta, (eps) \\u6f22\\u5b57 } beta } zeta \\ud83d\\ude00 alphazeta beta beta beta delta,beta} alpha\\ud83d\\ude00 zeta zetax gamma; { alpha (eps) \\t \\u6f22\\u5b57(eps) { (eps) gamma; { delta, delta,beta { { delta, delta, gamma; alpha } { \\ud83d\\ude00 x (eps) (eps) (eps)delta, (eps) zeta (eps) \\t {x x alpha } xgamma; x \\u6f22\\u5b57 \\t \""),
        QStringLiteral("delline"),
        QStringLiteral("find \"\\u6f22\""),
        QStringLiteral("paste \"alpha } zeta {\\u6f22\\u5b57 x { gamma; \\tx \\t{ (eps) (eps) gamma; delta, }zeta } delta, beta } delta,alpha {x \\t beta gamma; zeta{ } alpha beta } alpha(eps) gamma; \\u6f22\\u5b57 delta, zeta \""),
        QStringLiteral("foldcmd 2 762"),
    };
    // Shrunk from random session 51:3589.
    QTest::newRow("delete line: its undo puts the line back where it stood when a collapsed region grows over the caret") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=1 free=1 indent=0 smartbs=0 width=640 undo=end tab=8"),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"void f(int a,\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"    x();\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"#include <stdio.h>\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("sel 952 737 4 582 0"),
        QStringLiteral("type \"*\""),
        QStringLiteral("paste \"} alpha delta, gamma; } beta beta x alpha x { x gamma; } } xdelta, alpha alpha alpha alpha alpha(eps) } x alpha (eps) x zeta alphaalpha x (eps) x x zeta } { gamma; alpha delta, (eps){ beta { (eps) beta } xzeta { alpha{ alpha { gamma; x delta, delta, } (eps) { x beta gamma; zeta (eps) alpha (eps) zeta { (eps) gamma; delta,betax gamma; zeta alphagamma; zeta(eps) betax x zeta zeta alpha zeta { zeta beta { alpha } (eps) gamma; gamma;} betadelta, delta, zeta (eps){{ alpha zeta delta, beta }zeta xzeta zeta alpha alpha { { delta,x delta, gamma; (eps) beta gamma;zeta beta{ }beta delta, } delta, alpha delta, } alpha beta beta (eps) { zeta gamma;beta alpha { zeta gamma; alpha gamma; } { }{ zetax zeta { zeta alpha alpha{ alpha x delta, delta, }beta beta delta, zeta delta, gamma; beta zeta} (eps) beta zeta zeta beta delta, xgamma; alpha zeta gamma; beta delta, alpha (eps) beta delta, beta delta, x beta zeta zeta {zeta gamma; delta, x zeta zeta zetax} } delta, alpha } (eps) beta gamma; betax gamma; beta gamma; beta (eps) } beta(eps) { } xbeta (eps) alpha }(eps) { alpha (eps) beta beta (eps) beta zeta{ { zeta delta, zetadelta, (eps)} beta zeta x delta, { x gamma; (eps) alpha delta, delta, gamma; delta, (eps) beta} beta (eps) } x } beta zeta (eps) { } alpha (eps){ {x gamma;delta, }alpha { { } zeta gamma; gamma; x beta { }{ gamma;alpha (eps) zeta } { x alpha } alpha (eps) beta x delta, } x zeta beta x} { x (eps) delta, gamma; alpha delta,}gamma; zeta x(eps) x{ zeta (eps) (eps) (eps) x delta, delta,zeta zeta { zeta (eps) (eps) alpha } beta (eps) gamma; beta {{ alpha gamma;gamma; alpha (eps) }delta, delta, gamma; {alphaalphaalphadelta, { { { delta, alpha alpha zeta delta, alpha delta, alpha (eps) alpha delta, x { { x x zetabetaalpha x delta, (eps) delta, x alpha beta alpha delta, alpha (eps) alpha {x beta gamma; delta, beta betaalpha { delta,x x } (eps) (eps) beta (eps) { beta beta { (eps) x delta,gamma; gamma; (eps)} gamma; alphadelta,(eps) alpha delta, alpha x { zetabeta alpha } x gamma; zeta zeta { }alphabetax (eps) alpha delta, (eps) gamma; { zeta gamma; {gamma; zetabetax beta alpha} {x x betadelta, alpha { delta, delta, x delta, } { (eps) gamma; {zeta zeta delta,(eps) (eps) gamma;} (eps) beta(eps) (eps) x } } } delta, beta }alpha (eps) alpha { alpha} delta, gamma; beta zeta gamma;delta, zeta delta, alpha alpha zeta x gamma; gamma;zeta alpha (eps) delta, zeta x alpha x x { x beta beta } { {beta beta zeta beta alpha zeta delta, zeta gamma; } { (eps) beta zeta gamma; delta, gamma; x gamma; } (eps) delta,zeta gamma; beta delta, (eps) alphagamma; delta,delta, gamma; x delta, delta, delta, } \""),
        QStringLiteral("hardwrapindent 1"),
        QStringLiteral("key 10 0"),
        QStringLiteral("sel 99 10 0 995 1"),
        QStringLiteral("paste \"{#endregion/*\\r\\n*/\\r\\n\\tint t = 1;\\t// tab\\r\\n  s = \\\"str}\\\";\\r\\n       int b)\""),
        QStringLiteral("type \" \""),
        QStringLiteral("foldcmd 2 549"),
        QStringLiteral("undo 1"),
        QStringLiteral("delcur"),
    };
    // Shrunk from random session 104:7038.
    QTest::newRow("backspace: its undo puts the character back where it stood when a collapsed region grows over the caret") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=130 undo=step"),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"// line }\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"  } else {\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  while (i < n) i++;\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"#endregion\""),
        QStringLiteral("text \"/* note { */\""),
        QStringLiteral("text \"\\tint t = 1;\\t// tab\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"       int b)\""),
        QStringLiteral("text \"int main(void) {\""),
        QStringLiteral("text \"  s = \\\"str}\\\";\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("text \"{\""),
        QStringLiteral("text \"    y();\""),
        QStringLiteral("text \"#region\""),
        QStringLiteral("text \"  }\""),
        QStringLiteral("text \"}\""),
        QStringLiteral("free 0"),
        QStringLiteral("sel 920 961 2 514 0"),
        QStringLiteral("key 10 0"),
        QStringLiteral("editfold 2 1 145"),
        QStringLiteral("sel 242 342 1 130 1"),
        QStringLiteral("macro 8"),
        QStringLiteral("key 2 0"),
        QStringLiteral("key 4 0"),
        QStringLiteral("key 1 0"),
        QStringLiteral("type \"return 0;i\""),
        QStringLiteral("paste \"} else {\""),
        QStringLiteral("key 3 0"),
        QStringLiteral("key 5 0"),
        QStringLiteral("type \"#endregion if (x) {\""),
        QStringLiteral("sel 267 988 3 869 1"),
        QStringLiteral("macro 3"),
        QStringLiteral("paste \")/*\\u6f22\\n\\\"if (x) {#region\\r\\n*/return 0;\\n{\""),
        QStringLiteral("foldcmd 2 77"),
        QStringLiteral("sel 226 433 1 180 0"),
        QStringLiteral("key 3 0"),
        QStringLiteral("key 4 1"),
    };
    // Shrunk from random session 94:1484.
    QTest::newRow("collapse all: an empty selection left on a line it hides comes along with the caret") << QStringList{
        QStringLiteral("set c fold=1 wrap=0 over=0 free=0 indent=0 smartbs=0 width=320 undo=end tab=3"),
        QStringLiteral("text \"}\""),
        QStringLiteral("paste \"\\t gam\""),
        QStringLiteral("editfold 2 1 86"),
        QStringLiteral("cmd 1"),
    };
    // Shrunk from random session 94:803.
    QTest::newRow("undo check: the caret goes back without cutting the blanks of the line the last redo left it on") << QStringList{
        QStringLiteral("set pascal fold=1 wrap=0 over=0 free=0 indent=0 smartbs=1 width=900 undo=step tabs=1 spaces=0"),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"{ comment }\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"finally\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"try\""),
        QStringLiteral("text \"{ comment }\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"{ comment }\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"{ comment }\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"  x := 1;\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"try\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"try\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"  i: Integer; // \\u6f22\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"end;\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"try\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"    1: y;\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"\""),
        QStringLiteral("text \"{$ENDREGION}\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"program P;\""),
        QStringLiteral("text \"try\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"  end;\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"begin\""),
        QStringLiteral("text \"{$REGION 'a'}\""),
        QStringLiteral("text \"\\tx := '\\ud83d\\ude00';\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"procedure A;\""),
        QStringLiteral("text \"try\""),
        QStringLiteral("text \"  case x of\""),
        QStringLiteral("text \"function B: Integer;\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("text \"end.\""),
        QStringLiteral("text \"(* c *)\""),
        QStringLiteral("text \"var\""),
        QStringLiteral("text \"{ comment }\""),
        QStringLiteral("text \"  s := 'end';\""),
        QStringLiteral("paste \"x beta \\tbeta (eps) } } x}{ delta, { \\u6f22\\u5b57 zetabetaalpha \\u6f22\\u5b57 (eps) \\ud83d\\ude00 (eps) zeta (eps) alpha gamma; delta,gamma; \\t gamma; x x gamma; } x zeta (eps) gamma;gamma; betadelta, delta, alpha { (eps) (eps) beta gamma; delta, \\u6f22\\u5b57 alphadelta, alpha (eps) x alpha \""),
        QStringLiteral("hardwrapindent 0"),
        QStringLiteral("sel 216 992 2 536 1"),
        QStringLiteral("free 1"),
        QStringLiteral("undo 2"),
    };
    // Shrunk from random session 161:6373.
    QTest::newRow("collapse at caret: the empty selection comes along to the region's head, so unindent keeps the caret off the lines it hides") << QStringList{
        QStringLiteral("set html fold=1 wrap=0 over=0 free=1 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"<div class=\\\"a\\\">\""),
        QStringLiteral("text \"var a = \\\"</div>\\\"; // <ul>\""),
        QStringLiteral("key 3 0"),
        QStringLiteral("cmd 22"),
        QStringLiteral("cmd 1"),
    };
}

// Faults the random sessions found, as their shrunk scripts.
void tst_QxMemoSessions::shrunkSessions()
{
    // Fetches by the column name given in shrunkSessions_data and declares a local QStringList of
    // that name. A wrong name or type ends the test with Qt Test's own message.
    QFETCH(QStringList, script);
    // Filled through a reference by FromLines, which reports success as its return value. It is
    // used only after that check has passed.
    TSessionScript s;
    QString error;
    // A row that can't be read fails with the parser's message. A mistyped line in the table
    // therefore shows as an unreadable script and not as a wrong behaviour of the control.
    QVERIFY2(TSessionScript::FromLines(script, s, &error), qPrintable(error));
    // Runs the actions and checks the control after each one. The text that comes back is empty
    // when all of them passed; otherwise it describes what was found.
    const QString fault = RunSession(s);
    // The description becomes the failure message, next to the row's label in Qt Test's output.
    // The script isn't shrunk again here, as the rows are small scripts already.
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Runs a range of drawn sessions and stops at the first one that fails, or counts them all with
// QX_SESSION_KEEP_GOING. For each session the order is fixed: print its name, arm the watchdog,
// draw, run, disarm. A failing session is then shrunk under the watchdog again, and its report
// goes to stderr with a row ready for the table above. The exact words of the "SESSION" and "HANG"
// lines matter to the soak script, which reads them.
void tst_QxMemoSessions::randomSessions()
{
    // Becomes the upper half of each seed below. Runs with different streams therefore draw from
    // different seeds, even where their session numbers are the same.
    const quint64 stream = quint64(EnvInt("QX_SESSION_STREAM", 0));
    // With the defaults of 1 for the first and 100 for the count the loop covers sessions 1 to
    // 100. To run one session again, set this to its number, the count to 1, and the stream to the
    // one in its name.
    const int first = EnvInt("QX_SESSION_FIRST", 1);
    // A count of 0 or less runs no session at all, and the test passes with "SESSIONS RUN 0,
    // FAULTS 0".
    const int count = EnvInt("QX_SESSION_COUNT", kCiSessions);
    // The CI run leaves out the seeds of known faults; a soak runs them all.
    const bool ciRun = !qEnvironmentVariableIsSet("QX_SESSION_STREAM") && !qEnvironmentVariableIsSet("QX_SESSION_FIRST")
        && !qEnvironmentVariableIsSet("QX_SESSION_COUNT");
    // Counts the sessions really started. It can be smaller than the count asked for, since a CI
    // run passes over the seeds in the two sets, so the last line printed shows how much was
    // covered.
    int run = 0;
    // Any number but 0 switches it on. A value that isn't a number, such as "yes", gives the
    // fallback and leaves it off.
    const bool keepGoing = EnvInt("QX_SESSION_KEEP_GOING", 0) != 0;
    // In milliseconds, while the watchdog's limit is in seconds. The shrinking runs under that
    // limit as well: the defaults are 30 s of shrinking against 120 s. Raising this above
    // QX_SESSION_HANG_S lets the watchdog abort a long search as if it were a hang, so the two
    // should be raised together. With 0 or less the shrinking is left out.
    const int shrinkMs = EnvInt("QX_SESSION_SHRINK_MS", 30000);
    // Handed to DrawSession with the seed. The same session number can give another script with
    // this switched off, so a failure has to be run again with the same setting.
    const bool astral = EnvInt("QX_SESSION_ASTRAL", 1) != 0;
    // One watchdog serves the whole loop and is armed anew for each session, so the limit holds
    // for one session and not for the run. Its thread ends when this function is left, on the
    // early return of QFAIL too.
    TWatchdog watchdog(EnvInt("QX_SESSION_HANG_S", 120));
    // Stays at 0 or goes to 1 without QX_SESSION_KEEP_GOING, since the first failing session
    // leaves the function. With it, the number is judged at the end.
    int faults = 0;
    // The number i is what appears behind the colon in a session's name. It is also the lower half
    // of its seed, so it must not be replaced by a count that skips seeds.
    for (int i = first; i < first + count; ++i) {
        // The sets apply to CI runs alone. As soon as the stream, the first session or the count
        // is set in the environment, a listed seed runs like any other, which is how one sees
        // whether it passes again. Both sets are empty now, so nothing is left out.
        if (ciRun && (kMendedElsewhere.contains(i) || kOpen.contains(i)))
            continue;
        // Stands behind the skip, so the seeds passed over aren't counted as run.
        ++run;
        // The stream fills the upper 32 bits and the session number the lower 32, so two different
        // pairs give two different seeds. In stream 0 the seed is the session number itself.
        // Session 101:6317 has the seed 101 x 4294967296 + 6317 = 433791703213. The cast through
        // quint32 keeps a negative number from filling the upper half with ones and wiping out the
        // stream.
        const std::uint64_t seed = (stream << 32) | quint64(quint32(i));
        // The same form as the numbers in the notes on the table, "stream:session". It goes into
        // the watchdog's message, the report, the failure text and the table row that AsTableRow
        // writes.
        const QString name = QStringLiteral("session %1:%2").arg(stream).arg(i);
        // The soak script finds a crashed session by this line.
        std::fprintf(stderr, "SESSION %llu %d\n", static_cast<unsigned long long>(stream), i);
        // Pushed out before the session starts. If the process dies inside RunSession, nothing
        // later would write the line, and the session couldn't be told from the output.
        std::fflush(stderr);
        // Armed before DrawSession, so the time to draw the script counts too, and a drawing that
        // never ends is caught as well.
        watchdog.Begin(name);
        // The script follows from the seed and the astral setting. Kept in a const local, since a
        // failing session needs the very same script again for the shrinking.
        const TSessionScript script = DrawSession(seed, astral);
        // An empty text means the session passed. Otherwise it is kept, because ShrinkSession gets
        // it along with the script.
        const QString fault = RunSession(script);
        // Called right after the run and before the result is looked at, so that the paths for a
        // pass and for a failure both leave the watchdog disarmed.
        watchdog.End();
        if (fault.isEmpty())
            continue;
        // Counted before the shrinking and the report, and once for a session, whatever the
        // shrinking brings up.
        ++faults;
        // Both texts go into one call of arg(), which fills the two places in a single pass. With
        // two calls in a row, a "%2" inside the first text would be taken for a place to fill. The
        // description of a failure may contain text from a script, so that can happen.
        QString report = QStringLiteral("FAULT %1: %2\n").arg(name, fault);
        // With shrinking off the report is the first line alone, with the name and the
        // description. The session can still be run again from its number.
        if (shrinkMs > 0) {
            // Armed a second time with a name of its own, since the shrinking runs sessions too
            // and one of them may hang. The time starts from 0 again and isn't added to that of
            // the first run.
            watchdog.Begin(name + QStringLiteral(" (shrinking)"));
            // Gets the description of the failure next to the script, and the time it may take.
            // What comes back is again a whole script, which the report below runs once more and
            // writes out.
            const TSessionScript small = ShrinkSession(script, fault, shrinkMs);
            // Disarmed before the report is put together.
            watchdog.End();
            report += QStringLiteral("shrunk (%1): %2\n%3")
                          .arg(small.Actions.size())
                          .arg(RunSession(small), small.AsTableRow(name));
        }
        // The report is passed as an argument and not as the format, so a percent sign in a
        // script's text is printed as it is. The report goes to stderr like the session lines and
        // stands between the right ones.
        std::fprintf(stderr, "%s\n", qPrintable(report));
        // Pushed out at once, so that a crash or a hang in a later session of a long soak doesn't
        // take this report with it.
        std::fflush(stderr);
        // QFAIL returns from the function, so the summary line below isn't printed on this path.
        // The failure text has the name and the description alone; the shrunk script is in the
        // report printed just before.
        if (!keepGoing)
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(name, fault)));
    }
    // Reached when the loop ran to its end: no session failed, or QX_SESSION_KEEP_GOING was set. A
    // log without this line thus belongs to a run that stopped early.
    std::fprintf(stderr, "SESSIONS RUN %d, FAULTS %d\n", run, faults);
    // Decides the result for runs that go on past failures. Without QX_SESSION_KEEP_GOING it
    // compares 0 with 0, as the first failure has already left the function.
    QCOMPARE(faults, 0);
}

void tst_QxMemoSessions::scriptFile()
{
    // A relative path counts from the directory the test is started in.
    const QString path = qEnvironmentVariable("QX_SESSION_SCRIPT");
    // True for an unset variable and for one set to nothing. The test then passes without running
    // anything, which is the normal case.
    if (path.isEmpty())
        return;
    QFile f(path);
    // A path that is set but can't be opened fails the test, so a mistyped name doesn't pass as a
    // script that ran well. Text mode turns carriage return with line feed into a line feed, so a
    // file written on Windows gives the same lines and no stray character at their ends.
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // The file is read as UTF-8. Empty parts are dropped, so the line break at the end of the file
    // and blank lines between the steps don't reach the parser. An empty line of the start text
    // isn't lost by this: it is written as text "" and so is not an empty line of the file.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Filled by FromLines below, in the same way as for a table row.
    TSessionScript s;
    QString error;
    // Checked before the run, with the parser's message as the failure text. A script with a line
    // that can't be read isn't run in part.
    QVERIFY2(TSessionScript::FromLines(lines, s, &error), qPrintable(error));
    // Runs the script once as it is. There is no shrinking here, and no watchdog is armed, so a
    // script that hangs has to be stopped by hand or by Qt Test's own time limit.
    const QString fault = RunSession(s);
    // Shows the description of what went wrong. With QX_SESSION_TRACE=1 the output before it has
    // the state after every action.
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Writes the main function: it makes the Qt application object the control needs, then runs the
// slots of the class. Q_OBJECT stands in a class defined in this source file and not in a header,
// so the code moc generates has to be included here, below the class definition. Without that
// include the program wouldn't link.
QTEST_MAIN(tst_QxMemoSessions)
#include "tst_QxMemoSessions.moc"
