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
    explicit TWatchdog(int seconds) : FSeconds(seconds), FThread([this] { Watch(); }) {}
    ~TWatchdog()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    void Begin(const QString &what)
    {
        std::lock_guard lock(FMutex);
        FWhat = what.toStdString();
        FStarted = std::chrono::steady_clock::now();
        FRunning = true;
    }
    void End()
    {
        std::lock_guard lock(FMutex);
        FRunning = false;
    }

private:
    void Watch()
    {
        std::unique_lock lock(FMutex);
        while (!FStop) {
            FWake.wait_for(lock, std::chrono::seconds(1));
            if (FRunning && std::chrono::steady_clock::now() - FStarted > std::chrono::seconds(FSeconds)) {
                std::fprintf(stderr, "HANG: %s runs longer than %d s\n", FWhat.c_str(), FSeconds);
                std::fflush(stderr);
                std::abort();
            }
        }
    }
    int FSeconds;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    bool FRunning = false;
    std::string FWhat;
    std::chrono::steady_clock::time_point FStarted;
    std::thread FThread;
};

int EnvInt(const char *name, int fallback)
{
    bool ok = false;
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

class tst_QxMemoSessions : public QObject
{
    Q_OBJECT

private slots:
    void scriptsRoundTrip();
    void shrunkSessions_data();
    void shrunkSessions();
    void randomSessions();
    void scriptFile();
};

// A drawn script written out and read back is the same script.
void tst_QxMemoSessions::scriptsRoundTrip()
{
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        const TSessionScript s = DrawSession(seed);
        TSessionScript back;
        QString error;
        QVERIFY2(TSessionScript::FromLines(s.Lines(), back, &error), qPrintable(error));
        QCOMPARE(back.Lines(), s.Lines());
        QCOMPARE(back.Start, s.Start);
        QCOMPARE(back.Actions.size(), s.Actions.size());
        for (size_t i = 0; i < s.Actions.size(); ++i)
            QCOMPARE(back.Actions[i].Texts, s.Actions[i].Texts);
    }
}

void tst_QxMemoSessions::shrunkSessions_data()
{
    QTest::addColumn<QStringList>("script");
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
    QTest::newRow("soft wrap: a paste that brings the vertical bar reflows to the narrower text") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("paste \"abcdefghij\"*200"),
    };
    QTest::newRow("soft wrap: rows follow a narrower window") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"jumps over the lazy dog.\""),
        QStringLiteral("resize 261"),
    };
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
        for (int i = 0; i < 30; ++i)
            rows << QStringLiteral("text \"word \"*600");
        rows << QStringLiteral("wrap 1");
        QTest::newRow("soft wrap over thousands of rows shows no horizontal bar") << rows;
    }
    QTest::newRow("soft wrap: rows reflowed to the same count drop the horizontal bar") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=480 undo=step"),
        QStringLiteral("text \"beta delta, zeta (eps) x \"*90"),
        QStringLiteral("sel 591 241 3 241 1"),
        QStringLiteral("key 6 0"),
        QStringLiteral("key 4 0"),
    };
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
    QTest::newRow("long-line wrap ends when typing over a selection brings the line under the limit") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("paste \"abcdefghij\"*210"),
        QStringLiteral("key 8 1"),
        QStringLiteral("type \"x\""),
    };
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
    QTest::newRow("soft wrap: a smart Backspace over the indent reflows the rows") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=1 width=220 undo=end"),
        QStringLiteral("text \" aaaa bbbb cccc d eeee\""),
        QStringLiteral("click 0 1 0"),
        QStringLiteral("key 4 0"),
    };
    QTest::newRow("soft wrap off over a line past the long-line limit keeps the caret where it was in the text") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"abcdefghij\"*210"),
        QStringLiteral("cmd 17"),
        QStringLiteral("key 0 1"),
        QStringLiteral("wrap 0"),
    };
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
    QTest::newRow("soft wrap on in a window too narrow to wrap keeps the free caret inside its line") << QStringList{
        QStringLiteral("set html fold=0 wrap=0 over=0 free=1 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"<script>\""),
        QStringLiteral("text \"</p>\""),
        QStringLiteral("resize 156"),
        QStringLiteral("type \"<div>\""),
        QStringLiteral("key 10 0"),
        QStringLiteral("wrap 1"),
    };
    QTest::newRow("long-line wrap stays when a paste brings the line down to just the limit") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("paste \"abcdefghij\"*210"),
        QStringLiteral("key 8 1"),
        QStringLiteral("paste \"wxyz\""),
    };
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
    QTest::newRow("macro: Tab over a selection replays as a block indent") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("sel 0 0 0 2 0"),
        QStringLiteral("macro 1"),
        QStringLiteral("type \"\\t\""),
    };
    QTest::newRow("macro: the undo checks keep the caret's place when an edit rewraps rows") << QStringList{
        QStringLiteral("set c fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=900 undo=step"),
        QStringLiteral("text \"struct S { int a; };\""),
        QStringLiteral("paste \"\\\\(\\r\\n    y();\\r\\n#include <stdio.h>\\r\\n// line }\""),
        QStringLiteral("resize 159"),
        QStringLiteral("macro 2"),
        QStringLiteral("key 3 0"),
        QStringLiteral("type \"a\""),
    };
    QTest::newRow("macro: replay starts on the row the recording started on") << QStringList{
        QStringLiteral("set text fold=0 wrap=1 over=0 free=1 indent=0 smartbs=0 width=220 undo=step"),
        QStringLiteral("text \"The quick brown fox\""),
        QStringLiteral("click 1 0 0"),
        QStringLiteral("macro 2"),
        QStringLiteral("key 1 0"),
        QStringLiteral("type \".\""),
    };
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
    QTest::newRow("macro: a paste over a column block replays as a paste") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=0 free=0 indent=0 smartbs=0 width=640 undo=end"),
        QStringLiteral("text \"ab\""),
        QStringLiteral("text \"cd\""),
        QStringLiteral("sel 0 1 1 1 1"),
        QStringLiteral("macro 1"),
        QStringLiteral("paste \"x\""),
    };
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
    QTest::newRow("more records than the undo list keeps") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=1 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"%1\"").arg(QString(120, QLatin1Char('a'))),
        QStringLiteral("type \"%1\"").arg(QString(110, QLatin1Char('b'))),
    };
    QTest::newRow("more records than the undo list keeps, then fewer after an undo and typing") << QStringList{
        QStringLiteral("set text fold=0 wrap=0 over=1 free=0 indent=0 smartbs=0 width=900 undo=end"),
        QStringLiteral("text \"%1\"").arg(QString(120, QLatin1Char('a'))),
        QStringLiteral("type \"%1\"").arg(QString(110, QLatin1Char('b'))),
        QStringLiteral("undo 3"),
        QStringLiteral("type \"c\""),
    };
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
    QTest::newRow("fold data: a line painted again keeps the end of the outer region closing on it too") << outerEndScript;
    QTest::newRow("fold data: an edit below a start line two regions share gives the inner one its end again")
        << outerEndScript + QStringList{QStringLiteral("type \"\\t\"")};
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
}

// Faults the random sessions found, as their shrunk scripts.
void tst_QxMemoSessions::shrunkSessions()
{
    QFETCH(QStringList, script);
    TSessionScript s;
    QString error;
    QVERIFY2(TSessionScript::FromLines(script, s, &error), qPrintable(error));
    const QString fault = RunSession(s);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void tst_QxMemoSessions::randomSessions()
{
    const quint64 stream = quint64(EnvInt("QX_SESSION_STREAM", 0));
    const int first = EnvInt("QX_SESSION_FIRST", 1);
    const int count = EnvInt("QX_SESSION_COUNT", kCiSessions);
    // The CI run leaves out the seeds of known faults; a soak runs them all.
    const bool ciRun = !qEnvironmentVariableIsSet("QX_SESSION_STREAM") && !qEnvironmentVariableIsSet("QX_SESSION_FIRST")
        && !qEnvironmentVariableIsSet("QX_SESSION_COUNT");
    int run = 0;
    const bool keepGoing = EnvInt("QX_SESSION_KEEP_GOING", 0) != 0;
    const int shrinkMs = EnvInt("QX_SESSION_SHRINK_MS", 30000);
    const bool astral = EnvInt("QX_SESSION_ASTRAL", 1) != 0;
    TWatchdog watchdog(EnvInt("QX_SESSION_HANG_S", 120));
    int faults = 0;
    for (int i = first; i < first + count; ++i) {
        if (ciRun && (kMendedElsewhere.contains(i) || kOpen.contains(i)))
            continue;
        ++run;
        const std::uint64_t seed = (stream << 32) | quint64(quint32(i));
        const QString name = QStringLiteral("session %1:%2").arg(stream).arg(i);
        // The soak script finds a crashed session by this line.
        std::fprintf(stderr, "SESSION %llu %d\n", static_cast<unsigned long long>(stream), i);
        std::fflush(stderr);
        watchdog.Begin(name);
        const TSessionScript script = DrawSession(seed, astral);
        const QString fault = RunSession(script);
        watchdog.End();
        if (fault.isEmpty())
            continue;
        ++faults;
        QString report = QStringLiteral("FAULT %1: %2\n").arg(name, fault);
        if (shrinkMs > 0) {
            watchdog.Begin(name + QStringLiteral(" (shrinking)"));
            const TSessionScript small = ShrinkSession(script, fault, shrinkMs);
            watchdog.End();
            report += QStringLiteral("shrunk (%1): %2\n%3")
                          .arg(small.Actions.size())
                          .arg(RunSession(small), small.AsTableRow(name));
        }
        std::fprintf(stderr, "%s\n", qPrintable(report));
        std::fflush(stderr);
        if (!keepGoing)
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(name, fault)));
    }
    std::fprintf(stderr, "SESSIONS RUN %d, FAULTS %d\n", run, faults);
    QCOMPARE(faults, 0);
}

void tst_QxMemoSessions::scriptFile()
{
    const QString path = qEnvironmentVariable("QX_SESSION_SCRIPT");
    if (path.isEmpty())
        return;
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    TSessionScript s;
    QString error;
    QVERIFY2(TSessionScript::FromLines(lines, s, &error), qPrintable(error));
    const QString fault = RunSession(s);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(tst_QxMemoSessions)
#include "tst_QxMemoSessions.moc"
