// qxmemo-demo: one editor control, for trying it by hand, or drawn offscreen.
//
//   qxmemo-demo FILE [--syntax S.syx] [--sample] [--render out.png] [--print out.pdf]
//               [--size WxH] [--select L1:C1-L2:C2] [--column] [--marks] [--ruler]
//               [--line-numbers] [--caret L:C] [--file-colours] [--folding] [--codepage CP]
//               [--script STEPS [--timings] [--rows]]
//
// --sample shows the syntax file's own sample text instead of FILE.
// --script runs semicolon-separated steps on the window (drawn offscreen
// when QT_QPA_PLATFORM=offscreen) and exits; --timings prints the
// milliseconds of each, measured to the end of the repaint that follows it;
// --rows prints the rows the script ends with (each row of a wrapped line).
// The step keystrokes types characters at the end of the text and prints
// the median milliseconds of one, to the end of the paint it causes (timed
// as bench/whole/keystrokes.h does for Qt's plain text widget too).

#include "app/configure/EditorConfig.h"
#include "bench/whole/keystrokes.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"

#include "platform/CodePages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QShortcut>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qx;

namespace {

bool ParsePos(const QString &s, int &line, int &col)
{
    const QStringList p = s.split(QLatin1Char(':'));
    if (p.size() != 2)
        return false;
    bool a = false, b = false;
    line = p[0].toInt(&a) - 1;
    col = p[1].toInt(&b) - 1;
    return a && b && line >= 0 && col >= 0;
}

// The commands a main window binds to keys, so the demo is usable by hand.
void BindKeys(TQxMemo &m)
{
    // The shortcut is a child of the control and the control is also the connection's context, so
    // the captured reference is not used after the control is gone. With WidgetShortcut a key
    // fires only while the control itself has the focus.
    auto bind = [&m](const QKeySequence &k, std::function<void()> f) {
        auto *s = new QShortcut(k, &m);
        s->setContext(Qt::WidgetShortcut);
        QObject::connect(s, &QShortcut::activated, &m, f);
    };
    bind(QKeySequence(Qt::Key_Home), [&m] { m.Core().EditView().MoveHome(0); });
    bind(QKeySequence(Qt::SHIFT | Qt::Key_Home), [&m] { m.Core().EditView().MoveHome(mfExtend); });
    bind(QKeySequence(Qt::Key_End), [&m] { m.Core().EditView().MoveEnd(0); });
    bind(QKeySequence(Qt::SHIFT | Qt::Key_End), [&m] { m.Core().EditView().MoveEnd(mfExtend); });
    bind(QKeySequence(Qt::Key_PageDown), [&m] { m.Core().EditView().MovePage(1, 0); });
    bind(QKeySequence(Qt::Key_PageUp), [&m] { m.Core().EditView().MovePage(-1, 0); });
    bind(QKeySequence(Qt::SHIFT | Qt::Key_PageDown),
         [&m] { m.Core().EditView().MovePage(1, mfExtend); });
    bind(QKeySequence(Qt::SHIFT | Qt::Key_PageUp),
         [&m] { m.Core().EditView().MovePage(-1, mfExtend); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Left),
         [&m] { m.Core().EditView().MoveCaret(-1, 0, mfWord); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Right),
         [&m] { m.Core().EditView().MoveCaret(1, 0, mfWord); });
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left),
         [&m] { m.Core().EditView().MoveCaret(-1, 0, mfWord | mfExtend); });
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right),
         [&m] { m.Core().EditView().MoveCaret(1, 0, mfWord | mfExtend); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Home), [&m] { m.Core().EditView().GotoLineCol({0, 0}); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_End), [&m] {
        m.Core().EditView().GotoLineCol({m.Core().Lines()->Count() - 1, 0});
    });
    bind(QKeySequence::Copy, [&m] { m.CopyToClipboard(); });
    bind(QKeySequence::Cut, [&m] { m.CutToClipboard(); });
    bind(QKeySequence::Paste, [&m] { m.PasteFromClipboard(); });
    bind(QKeySequence::Undo, [&m] { m.Core().UndoList().Undo(); });
    bind(QKeySequence::Redo, [&m] { m.Core().UndoList().Redo(); });
    bind(QKeySequence(Qt::Key_Insert),
         [&m] { m.Core().SetOverwrite(!m.Core().EditOptions().Overwrite); });
    bind(QKeySequence(Qt::ALT | Qt::Key_C), [&m] {
        // The flag is flipped directly in the selection, so the repaint is requested by hand on
        // the next line.
        m.Core().EditView().Selection().ColumnMode = !m.Core().EditView().Selection().ColumnMode;
        m.viewport()->update();
    });
}

// Sends one key press to the control as the window system would.
void SendKey(TQxMemo &m, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers at once and returns after the handlers have run, so the event can live on
    // the stack and the edit is done before the next statement.
    QApplication::sendEvent(&m, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&m, &release);
}

// Pending events, among them the paint of what the step changed; a repaint
// when they painted nothing, so the step ends with the screen drawn.
void SettleAndPaint(TQxMemo &m)
{
    // Has to exist before the events run, or the paints they cause would not be counted.
    const qxbench::TPaintCounter counter(m.viewport());
    QApplication::processEvents();
    // repaint draws before it returns; update would only queue a paint, and the caller's timing
    // would stop too early.
    if (counter.Count == 0)
        m.viewport()->repaint();
}

// Runs one scripted step; false for an unknown one.
bool RunStep(TQxMemo &m, const QString &step)
{
    if (step == QLatin1String("open")) {
        // The window is shown before the script starts; its first paint.
    } else if (step == QLatin1String("enter-top")) {
        m.Core().EditView().GotoLineCol({0, 0});
        SendKey(m, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else if (step == QLatin1String("ctrl-end")) {
        // The first call reaches the last line at column 0, and MoveEnd then goes to its end, so
        // the line's length need not be known here.
        m.Core().EditView().GotoLineCol({m.Core().Lines()->Count() - 1, 0});
        m.Core().EditView().MoveEnd(0);
    } else if (step == QLatin1String("middle")) {
        // The caret halfway through the text (by characters), on whatever
        // row holds that place.
        const int last = m.Core().Lines()->Count() - 1;
        // The offset of the end of the text, from the last line and its length. Chars gives that
        // length without widening or copying the line. Half of it is an integer division, so an
        // end of 1001 leads to offset 500.
        const qint64 end =
            m.Core().EditView().PosToOffset({last, int(m.Core().Lines()->Chars(last).Size)});
        m.Core().EditView().GotoLineCol(m.Core().EditView().OffsetToPos(end / 2));
    } else if (step == QLatin1String("ctrl-home")) {
        m.Core().EditView().GotoLineCol({0, 0});
    } else if (step == QLatin1String("type-end")) {
        // No line is chosen first: the x goes to the end of where the earlier steps left the
        // caret, while "type" puts it right at the caret.
        m.Core().EditView().MoveEnd(0);
        SendKey(m, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    } else if (step == QLatin1String("type")) {
        SendKey(m, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    } else if (step == QLatin1String("undo")) {
        m.Core().UndoList().Undo();
    } else if (step == QLatin1String("wrap")) {
        m.Core().EditView().WrapRows().SetWordWrap(true);
    } else if (step == QLatin1String("unwrap")) {
        m.Core().EditView().WrapRows().SetWordWrap(false);
    } else if (step == QLatin1String("resize")) {
        // Three quarters of the present width, so repeated steps keep shrinking the control: 800,
        // 600, 450.
        m.resize(m.width() * 3 / 4, m.height());
    } else if (step == QLatin1String("select-all-delete")) {
        // Only the selection is made by a direct call; the deletion goes through the key handler,
        // as it would for a user.
        m.Core().EditView().SelectAll();
        SendKey(m, Qt::Key_Delete);
    } else {
        // main checks the names against its own list before it starts and ignores this result. A
        // step added here must be added there too, or the program stops with code 2 before running
        // anything.
        return false;
    }
    // Runs inside the time that main measures around RunStep, so the step's first number includes
    // the paint.
    SettleAndPaint(m);
    return true;
}

// Types characters at the end of the text, each timed to the end of the
// paint it causes.
void TimeKeystrokesAtEnd(TQxMemo &m)
{
    // The caret is put at the end and the screen settled before the timing, so neither the jump
    // nor its paint is counted as typing.
    m.Core().EditView().GotoLineCol({m.Core().Lines()->Count() - 1, 0});
    m.Core().EditView().MoveEnd(0);
    SettleAndPaint(m);
    // Background work left from loading would otherwise fall into the first keystrokes. The full
    // states are waited for only here; the check handed to PrintKeystrokes asks about the other
    // two. processEvents does not block, so this loop spins until the work is done.
    while (m.Core().States().StatesPending() || m.Core().EditView().PaintState().CatchUpQueued ||
           m.Core().States().FullStatesPending())
        QApplication::processEvents();
    qxbench::PrintKeystrokes(m, *m.viewport(), [&m] {
        return m.Core().States().StatesPending() || m.Core().EditView().PaintState().CatchUpQueued;
    });
}

// Prints the lines in order to an A4 PDF, one row at a time, starting a page when the next row
// would not fit. The result is used as part of the exit code: 0 when printed, 1 when the file
// cannot be written.
int PrintDocument(TQxMemo &memo, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(memo.Core().FileState().FileName);
    QPainter p;
    if (!p.begin(&writer)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(fileName));
        return 1;
    }
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    p.setFont(font);
    // Measured for the writer and not for the screen, so that the row height is in the same units
    // as the page rectangle.
    const QFontMetrics fm(font, &writer);
    const QRect page = p.viewport();
    const int rowHeight = fm.height();
    int y = 0;
    // One state object goes through the PrintLine calls of all lines, so the lines have to be
    // printed in order from the first.
    TStyle state;
    const int count = memo.Core().Lines()->Count();
    for (int line = 0; line < count; ++line) {
        // How far the current line has been printed; the loop below ends only because PrintLine
        // moves it forward.
        int printed = 0;
        // The length is taken after tab expansion, as printed counts expanded characters. With a
        // tab size of 4, a tab followed by "ab" is 3 characters in the list but 6 here; the
        // shorter figure could end a wrapped line too early.
        const int length = int(
            ExpandTabs(memo.Core().Lines()->At(line), memo.Core().EditOptions().TabSize).size());
        // The test comes last so that an empty line, with length 0, still takes up one row.
        do {
            // Checked before drawing, so no row is cut at the bottom. With rows of 100 on a page
            // of 1050, ten rows fit: the eleventh would end at 1100 and goes to the top of a new
            // page.
            if (y + rowHeight > page.height()) {
                writer.newPage();
                y = 0;
            }
            memo.PrintLine(p, line, true, state, printed, QRect(0, y, page.width(), rowHeight));
            y += rowHeight;
        } while (printed < length);
    }
    p.end();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Started before the application object, so the "open" time covers Qt's start-up, the loading
    // of the files and the first paint.
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("One editor control, by hand or rendered offscreen."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Text file to show."));
    const QCommandLineOption syntax(QStringLiteral("syntax"), QStringLiteral("Syntax file."), QStringLiteral("syx"));
    const QCommandLineOption sample(QStringLiteral("sample"), QStringLiteral("Show the syntax file's sample text."));
    const QCommandLineOption render(QStringLiteral("render"), QStringLiteral("Draw to a PNG and exit."), QStringLiteral("png"));
    const QCommandLineOption print(QStringLiteral("print"), QStringLiteral("Print to a PDF and exit."), QStringLiteral("pdf"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Control size WxH."), QStringLiteral("size"), QStringLiteral("800x600"));
    const QCommandLineOption select(QStringLiteral("select"), QStringLiteral("Selection L1:C1-L2:C2 (1-based)."), QStringLiteral("range"));
    const QCommandLineOption column(QStringLiteral("column"), QStringLiteral("Column selection."));
    const QCommandLineOption marks(QStringLiteral("marks"), QStringLiteral("Show tab and line-break marks."));
    const QCommandLineOption ruler(QStringLiteral("ruler"), QStringLiteral("Show the ruler."));
    const QCommandLineOption numbers(QStringLiteral("line-numbers"), QStringLiteral("Show line numbers."));
    const QCommandLineOption caret(QStringLiteral("caret"), QStringLiteral("Caret at L:C (1-based)."), QStringLiteral("pos"));
    const QCommandLineOption fileColours(QStringLiteral("file-colours"), QStringLiteral("The syntax file's own colours, not the settings'."));
    const QCommandLineOption folding(QStringLiteral("folding"), QStringLiteral("Switch folding on (needs a syntax with fold rules)."));
    const QCommandLineOption codePage(QStringLiteral("codepage"), QStringLiteral("Code page of ANSI text."), QStringLiteral("cp"));
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Run steps and exit: open, enter-top, ctrl-end, ctrl-home, middle, type-end, type, "
                                                   "undo, wrap, unwrap, resize, select-all-delete, keystrokes "
                                                   "(separated by ;)."),
                                    QStringLiteral("steps"));
    const QCommandLineOption timings(QStringLiteral("timings"), QStringLiteral("Print the milliseconds of each scripted step."));
    const QCommandLineOption rowCount(QStringLiteral("rows"), QStringLiteral("Print the rows the script ends with."));
    parser.addOptions({syntax, sample, render, print, size, select, column, marks, ruler, numbers, caret, fileColours, folding,
                       codePage, script, timings, rowCount});
    // Ends the program by itself for --help or an unknown option, so the code below sees only
    // options that were declared above.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // The file arguments are checked before the control is made. isFile is false for a folder as
    // well, and the message tells the two cases apart.
    if (!args.isEmpty() && !QFileInfo(args.first()).isFile()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(args.first()),
                     QFileInfo(args.first()).isDir() ? "it is a folder" : "no such file");
        return 1;
    }
    if (parser.isSet(syntax) && !QFileInfo(parser.value(syntax)).isFile()) {
        std::fprintf(stderr, "cannot read the syntax file %s: no such file\n", qPrintable(parser.value(syntax)));
        return 1;
    }
    // Without --script the value is empty and so is the list. Empty parts are dropped, so a
    // trailing semicolon does no harm.
    const QStringList steps = parser.value(script).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        static const QStringList known{"open", "enter-top", "ctrl-end", "ctrl-home", "middle", "type-end", "type",
                                       "undo", "wrap", "unwrap", "resize", "select-all-delete", "keystrokes"};
        // All names are checked before the first step runs, so a typing error in the last one does
        // not cost a long run. Spaces around a name are accepted, but a part made of spaces alone
        // is rejected as unknown.
        if (!known.contains(step.trimmed())) {
            std::fprintf(stderr, "unknown script step: %s\n", qPrintable(step));
            return 2;
        }
    }

    // Declared after the application object and so destroyed before it, as Qt requires of widgets.
    TQxMemo memo;
    QStringList sampleLines, infoLines;
    if (parser.isSet(syntax)) {
        TQxSyntax reader;
        // A model without a name colours nothing: the file's base name serves.
        const QString name = QFileInfo(parser.value(syntax)).completeBaseName();
        try {
            // With --sample the reader also fills sampleLines, which become the text further down;
            // infoLines is only there because the call needs it.
            if (parser.isSet(sample))
                reader.LoadSyntaxForOptions(memo.Core(), parser.value(syntax), name, sampleLines,
                                            infoLines);
            else
                reader.LoadSyntax(memo.Core(), parser.value(syntax), name);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "cannot read the syntax file: %s\n", e.what());
            return 1;
        }
        // Colours as a fresh settings file gives them in the main window.
        if (!parser.isSet(fileColours))
            ApplyShippedSyntaxColors(memo, parser.value(syntax));
    }
    // Set before the text is loaded, because ANSI bytes are decoded with this code page during the
    // load. The number is stored only after it has parsed and the page is known to be available.
    if (parser.isSet(codePage)) {
        bool ok = false;
        const unsigned number = parser.value(codePage).toUInt(&ok);
        if (!ok || !platform::TCodePage::IsAvailable(number)) {
            std::fprintf(stderr, "Code page %s is not available\n", qPrintable(parser.value(codePage)));
            return 1;
        }
        memo.Core().Document().File().Format.CodePage = number;
    }
    if (parser.isSet(folding))
        memo.Core().Folding().SetAllowFolding(true);
    // The sample takes precedence: a FILE given along with it is checked above but not loaded.
    if (parser.isSet(sample)) {
        memo.Core().SetLines(sampleLines);
        memo.Core().Document().File().FileName = parser.value(syntax);
    } else if (!args.isEmpty()) {
        try {
            memo.Core().Document().File().EncodingUnknown = true; // detect
            memo.Core().Lines()->LoadFromFile(args.first());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(args.first()), e.what());
            return 1;
        }
        // Reached only after a successful load, as a failed one has already ended the program.
        memo.Core().Document().File().FileName = args.first();
    }
    // A copy is changed and written back whole, so the style's other settings keep their values.
    TQxViewStyle viewStyle = memo.Core().Look().ViewStyle();
    viewStyle.LineNumbers = parser.isSet(numbers);
    memo.Core().Look().Style() = viewStyle;
    memo.Core().Look().SetShowRuler(parser.isSet(ruler));
    {
        // Takes the current style again and hides the outer copy, so that line numbers, or
        // anything the ruler call changed, are not overwritten with older values.
        TQxViewStyle viewStyle = memo.Core().Look().ViewStyle();
        viewStyle.ShowTabs = viewStyle.ShowLineBreak = parser.isSet(marks);
        memo.Core().Look().Style() = viewStyle;
    }
    memo.Core().EditView().Selection().ColumnMode = parser.isSet(column);

    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    // "1024x768" gives those numbers, while a value without exactly one x falls back to 800 by
    // 600. A part that is not a number reads as 0 and is raised to the minimum, so "axb" gives 100
    // by 60.
    const int w = wh.size() == 2 ? std::max(100, wh[0].toInt()) : 800;
    const int h = wh.size() == 2 ? std::max(60, wh[1].toInt()) : 600;
    memo.resize(w, h);

    if (parser.isSet(caret)) {
        int l = 0, c = 0;
        // A malformed position is ignored without a message and the caret stays where it was.
        if (ParsePos(parser.value(caret), l, c))
            memo.Core().EditView().GotoLineCol({l, c});
    }
    if (parser.isSet(select)) {
        const QStringList r = parser.value(select).split(QLatin1Char('-'));
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        // Both ends have to parse before anything is changed, so a bad range leaves the caret and
        // the selection alone.
        if (r.size() == 2 && ParsePos(r[0], l1, c1) && ParsePos(r[1], l2, c2)) {
            memo.Core().EditView().SetCaretLine(l2);
            memo.Core().EditView().SetCaretCol(c2);
            TQxSelection &range = memo.Core().EditView().Selection();
            range.SelStartLine = l1;
            range.SelStartCol = c1;
            range.SelEndLine = range.TrackLine = l2;
            range.SelEndCol = range.TrackCol = c2;
        }
    }

    if (parser.isSet(script)) {
        // Has to be set before show: the control is then laid out and painted as if visible, but
        // no window appears.
        memo.setAttribute(Qt::WA_DontShowOnScreen);
        memo.show();
        SettleAndPaint(memo);
        const bool report = parser.isSet(timings);
        if (report)
            std::printf("open %.1f\n", double(started.nsecsElapsed()) / 1e6);
        for (const QString &step : steps) {
            // Its work, the first paint, is already done and reported above.
            if (step.trimmed() == QLatin1String("open"))
                continue;
            // Prints its own figures and waits for pending work itself, so the timing below does
            // not apply to it.
            if (step.trimmed() == QLatin1String("keystrokes")) {
                TimeKeystrokesAtEnd(memo);
                continue;
            }
            QElapsedTimer t;
            t.start();
            RunStep(memo, step.trimmed());
            const double painted = double(t.nsecsElapsed()) / 1e6;
            // Work left for the event loop (line states computed, rows
            // wrapped in slices): run it to the end, noting the longest
            // single pass.
            // With folding on, the fold data follows the colours: the time
            // the screen was coloured is noted apart.
            double longest = 0, coloured = -1;
            while (memo.Core().States().StatesPending() ||
                   memo.Core().EditView().PaintState().CatchUpQueued ||
                   memo.Core().EditView().WrapRows().WrapPending() ||
                   memo.Core().States().FullStatesPending()) {
                // Each pass is timed alone because the longest one shows how long the window would
                // have been unable to react to input.
                QElapsedTimer pass;
                pass.start();
                QApplication::processEvents();
                longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
                // Noted once, after the first pass that leaves the line states finished and the
                // full states still pending. If both finish in the same pass, or nothing was
                // pending, it stays at -1 and the shorter report is printed.
                if (coloured < 0 && !memo.Core().States().StatesPending() &&
                    memo.Core().States().FullStatesPending())
                    coloured = double(t.nsecsElapsed()) / 1e6;
            }
            // Above 0 only if the loop ran. The repaint then shows the finished work, and its cost
            // is part of the settled time.
            if (longest > 0)
                memo.viewport()->repaint();
            // The first number, coloured and settled all count from the start of the step and are
            // not to be added up: "wrap 12.0 settled 80.0" means 68 ms passed after the first
            // paint. Only longest-pass is a duration of its own.
            if (report && coloured >= 0)
                std::printf("%s %.1f coloured %.1f settled %.1f longest-pass %.1f\n", qPrintable(step.trimmed()),
                            painted, coloured, double(t.nsecsElapsed()) / 1e6, longest);
            else if (report)
                std::printf("%s %.1f settled %.1f longest-pass %.1f\n", qPrintable(step.trimmed()), painted,
                            double(t.nsecsElapsed()) / 1e6, longest);
        }
        // Counted after the last step has settled; rows still being wrapped in slices would give a
        // number that is too low.
        if (parser.isSet(rowCount))
            std::printf("rows %d\n", memo.Core().EditView().Rows().Count());
        std::fflush(stdout);
        // The screen the script ends on, when asked for.
        if (parser.isSet(render) && !memo.RenderToImage().save(parser.value(render))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(render)));
            return 1;
        }
        // A script run ends here, so --print has no effect together with --script.
        return 0;
    }
    if (parser.isSet(render) || parser.isSet(print)) {
        memo.setAttribute(Qt::WA_DontShowOnScreen);
        memo.show();
        // Lets the events queued by show and resize take effect before the control is drawn or
        // printed.
        QApplication::processEvents();
        int rc = 0;
        if (parser.isSet(render)) {
            const QImage image = memo.RenderToImage();
            if (!image.save(parser.value(render))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(render)));
                // A failed image is remembered but does not return, so that a PDF asked for in the
                // same run is still written; the exit code is 1 if either fails.
                rc = 1;
            }
        }
        if (parser.isSet(print))
            rc |= PrintDocument(memo, parser.value(print));
        return rc;
    }
    // Bound only for use by hand. The scripted steps call the editor or send keys straight to the
    // control, so they do not depend on these shortcuts.
    BindKeys(memo);
    memo.setWindowTitle(memo.Core().FileState().FileName.isEmpty()
                            ? QStringLiteral("qxmemo-demo")
                            : memo.Core().FileState().FileName);
    memo.show();
    // The shortcuts react only while the control has the focus, so it is given the focus at the
    // start.
    memo.setFocus();
    return app.exec();
}
