// qx-plain-anchor: Qt's QPlainTextEdit as the anchor of the whole-program
// benchmark. Loads FILE into the widget, shows it offscreen and runs the
// steps qxmemo-demo runs under the same names, printing the milliseconds of
// each to the end of its repaint:
//
//   qx-plain-anchor FILE --script "open;type-end;keystrokes"
//
// keystrokes types characters at the end of the text and prints the median
// milliseconds of one, to the end of the paint it causes (bench/whole/
// keystrokes.h, shared with qxmemo-demo so both time the same thing).

#include "bench/whole/keystrokes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using qxbench::SendKey;

void SettleAndPaint(QPlainTextEdit &e)
{
    QApplication::processEvents();
    e.viewport()->repaint();
}

void MoveToEnd(QPlainTextEdit &e)
{
    QTextCursor c = e.textCursor();
    c.movePosition(QTextCursor::End);
    e.setTextCursor(c);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qx-plain-anchor FILE [--script STEPS]\n");
        return 2;
    }
    QStringList steps{QStringLiteral("open")};
    const qsizetype at = args.indexOf(QStringLiteral("--script"));
    if (at > 0 && at + 1 < args.size())
        steps = args.at(at + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);

    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QPlainTextEdit edit;
    // The editor control's own default font.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    edit.setFont(font);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(QString::fromUtf8(file.readAll()));
    file.close();
    edit.resize(800, 600);
    edit.setAttribute(Qt::WA_DontShowOnScreen);
    edit.show();
    SettleAndPaint(edit);
    std::printf("open %.1f\n", double(started.nsecsElapsed()) / 1e6);
    for (const QString &step : steps) {
        QElapsedTimer t;
        t.start();
        if (step == QLatin1String("open")) {
            continue;
        } else if (step == QLatin1String("type-end")) {
            MoveToEnd(edit);
            SendKey(edit, Qt::Key_X, QStringLiteral("x"));
            SettleAndPaint(edit);
        } else if (step == QLatin1String("keystrokes")) {
            MoveToEnd(edit);
            SettleAndPaint(edit);
            qxbench::PrintKeystrokes(edit, *edit.viewport());
            continue;
        } else {
            std::fprintf(stderr, "unknown step: %s\n", qPrintable(step));
            return 2;
        }
        std::printf("%s %.1f\n", qPrintable(step), double(t.nsecsElapsed()) / 1e6);
    }
    std::fflush(stdout);
    return 0;
}
