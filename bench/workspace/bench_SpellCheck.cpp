// Spell checking a whole document through the checker and its ispell child,
// as the Spell Check command does it; every stop is answered with Ignore All.
//
//   bench_SpellCheck FILE DICTIONARIES NAME   checks the UTF-8 text FILE with
//                                             the dictionary NAME of the folder
//                                             DICTIONARIES (run_spell.sh sets one up)

#include "editor/widget/QxMemo.h"
#include "workspace/SpellChecker.h"
#include "workspace/SpellDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

#include <sys/resource.h>

using namespace qx;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_SpellCheck FILE DICTIONARIES NAME\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    qsizetype words = 0;
    for (const QString &line : lines)
        words += SplitSpellWords(line).size();

    TQxMemo memo;
    memo.Core().SetLines(lines);
    TSpellChecker checker;
    checker.DictionariesFolder = QString::fromLocal8Bit(argv[2]);
    checker.DictName = QString::fromLocal8Bit(argv[3]);
    checker.SetLanguage(0);
    checker.SetSpellerType(TSpellerType::sptISpell);
    checker.FinishMessage = QStringLiteral("done");
    bool finished = false;
    checker.ShowMessage = [&](const QString &, const QString &text) {
        finished = text == QLatin1String("done");
        if (!finished)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    };
    checker.ShowError = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    int stops = 0;

    QElapsedTimer timer;
    timer.start();
    // The engine answers on its own thread: the events bring the check on.
    auto settle = [&checker] {
        while (checker.Busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    checker.CheckMemo(&memo);
    settle();
    while (TSpellerDialog2 *dialog = checker.Dialog()) {
        ++stops;
        dialog->SkipAllButtonClick();
        settle();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!finished)
        std::fprintf(stderr, "engine %s\n", checker.EngineAvailable ? "available" : "unavailable");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("words %lld, stops %d, %.2f s, %.0f words/s, peak %ld KB%s\n", static_cast<long long>(words),
                stops, seconds, words / seconds, usage.ru_maxrss, finished ? "" : ", NOT FINISHED");
    return finished ? 0 : 1;
}
