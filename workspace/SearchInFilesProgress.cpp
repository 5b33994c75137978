#include "workspace/SearchInFilesProgress.h"

#include "editor/widget/QxMemo.h"
#include "workspace/DocumentSearch.h"
#include "workspace/SearchHost.h"
#include "workspace/SearchInFiles.h"
#include "workspace/SearchResults.h"
#include "workspace/TextSearch.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <optional>

namespace qx {

namespace {

// Hits are handed to the tree in lots of whole files until a turn of the
// event loop has spent this long, so the window stays responsive however
// many there are.
constexpr size_t HitsPerLot = 20000;
constexpr qint64 MsPerTurn = 8;
// Each hand-over relays out and repaints the tree, which costs the window
// more than taking the hits: while hits keep coming they are taken at most
// this often (the first at once), so the window keeps up with the workers.
constexpr qint64 MsBetweenLots = 15;
// The tree takes its hit rows in turns of its own; no more than this many
// are kept waiting there, the rest wait with the worker.
constexpr int MaxWaitingInTree = 200000;

QString FileNameOnly(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

bool SaveModifiedBeforeSearch(IQxSearchHost &host, const TAdvSearchOptions &options)
{
    if (!options.Folder && !options.Project)
        return false;
    const QStringList projectFiles = options.Project ? host.ProjectFiles() : QStringList();
    for (TQxMemo *memo : host.OpenMemos()) {
        // Only a document whose file the search reads: the others are searched
        // nowhere, however modified.
        if (!memo->Core().GetModified() ||
            !SearchReadsFile(options, projectFiles, memo->Core().FileState().FileName))
            continue;
        // Asked once, at the first such document, whatever the answer.
        const QString text = host.Text(QStringLiteral("Messages"), QStringLiteral("062"),
                                       QStringLiteral("Some documents have not been saved. Save them before the search?"));
        if (host.AskYesNo(host.Text(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")), text))
            host.SaveAllDocuments();
        return true;
    }
    return false;
}

TSearchProgress::TSearchProgress(IQxSearchHost &host, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSearchProgress"));
    setWindowTitle(QStringLiteral("Searching..."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("Processing"), this);
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->setMinimumWidth(320);
    TntBitBtn1 = new QPushButton(host.Text(QStringLiteral("Buttons"), QStringLiteral("107"), QStringLiteral("Abort")), this);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    layout->addWidget(caption);
    layout->addWidget(lblFile);
    layout->addWidget(TntBitBtn1, 0, Qt::AlignHCenter);
    connect(TntBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

void TSearchProgress::closeEvent(QCloseEvent *event)
{
    // Closing by the window's button asks for the abort, as the button does.
    event->accept();
    reject();
}

namespace {

// Runs the worker behind the modal box, moving its hits into the tree.
TQxSearchInFilesStats RunBehindProgressBox(IQxSearchHost &host, TSearchResultsView &results, TAdvSearchThread &worker,
                                           QWidget *parent, const std::function<void(TSearchProgress &)> &onShown)
{
    TQxSearchInFilesStats stats;
    // The worker runs while the box is made and first drawn.
    if (!worker.isRunning() && !worker.isFinished())
        worker.start();
    TSearchProgress box(host, parent);
    std::vector<TQxFileNote> allNotes;
    bool drainScheduled = false;
    bool workerDone = false;
    QElapsedTimer sinceDrain; // invalid until the first hand-over

    // Moves what the worker found into the tree, a bounded amount per turn;
    // the box closes once the worker has ended and everything is in.
    std::function<void()> drain = [&] {
        drainScheduled = false;
        if (results.PendingCount() >= MaxWaitingInTree) {
            drainScheduled = true;
            QTimer::singleShot(5, &box, drain);
            return;
        }
        QElapsedTimer took;
        took.start();
        std::vector<TQxFileHits> files;
        std::vector<TQxFileNote> notes;
        QString current, lastHitFile;
        bool more = false;
        do {
            more = worker.TakeResults(files, notes, current, HitsPerLot);
            if (!files.empty())
                lastHitFile = files.back().FileName;
            for (TQxFileHits &hits : files)
                results.AddFileHits(std::move(hits));
            allNotes.insert(allNotes.end(), notes.begin(), notes.end());
        } while (more && took.elapsed() < MsPerTurn && results.PendingCount() < MaxWaitingInTree);
        const QString shown = FileNameOnly(lastHitFile.isEmpty() ? current : lastHitFile);
        if (box.isVisible() && box.lblFile->text() != shown)
            box.lblFile->setText(shown);
        stats.LongestDrainMs = std::max(stats.LongestDrainMs, took.elapsed());
        if (more && !drainScheduled) {
            drainScheduled = true;
            // A timer, not a queued call: the window answers between lots.
            QTimer::singleShot(1, &box, drain);
        }
        if (!more && workerDone && box.isVisible())
            box.done(QDialog::Accepted);
        sinceDrain.start();
    };
    QObject::connect(&worker, &TAdvSearchThread::ResultsReady, &box, [&] {
        if (drainScheduled)
            return;
        const qint64 wait = sinceDrain.isValid() ? MsBetweenLots - sinceDrain.elapsed() : 0;
        if (wait <= 0) {
            drain();
            return;
        }
        drainScheduled = true;
        QTimer::singleShot(int(wait), &box, drain);
    }, Qt::QueuedConnection);
    // The last hits go in at once, whatever hand-over waits: the box closes
    // as soon as the worker is done.
    QObject::connect(&worker, &QThread::finished, &box, [&] {
        workerDone = true;
        drain();
    }, Qt::QueuedConnection);
    // The file name follows the search also where nothing is found.
    QTimer label;
    QObject::connect(&label, &QTimer::timeout, &box, [&] {
        if (!drainScheduled)
            drain();
    });
    label.start(100);
    if (onShown)
        QTimer::singleShot(0, &box, [&] { onShown(box); });
    // What the worker sent before the box was there to hear it, and its end
    // should it have come already, are taken at the box's first turn.
    QTimer::singleShot(0, &box, [&] {
        if (worker.isFinished())
            workerDone = true;
        if (!drainScheduled)
            drain();
    });

    if (box.exec() != QDialog::Accepted) {
        worker.Abort();
        stats.Aborted = true;
    }
    label.stop();
    worker.wait();
    // What is left goes in before the counts.
    for (;;) {
        std::vector<TQxFileHits> files;
        std::vector<TQxFileNote> notes;
        QString current;
        const bool more = worker.TakeResults(files, notes, current);
        for (TQxFileHits &hits : files)
            results.AddFileHits(std::move(hits));
        allNotes.insert(allNotes.end(), notes.begin(), notes.end());
        if (!more)
            break;
    }
    results.AddSummary();
    for (const TQxFileNote &note : allNotes) {
        const QString where = note.FileName.isEmpty() ? QString() : note.FileName + QStringLiteral(": ");
        results.AddNote(where + note.Reason);
    }
    host.ShowMessagePage(1);
    stats.FilesSearched = worker.FilesSearched();
    stats.FilesWritten = worker.FilesWritten();
    return stats;
}

} // namespace

TQxSearchInFilesStats RunSearchInFiles(IQxSearchHost &host, TSearchResultsView &results,
                                       const TAdvSearchOptions &options, QWidget *parent,
                                       const std::function<void(TSearchProgress &)> &onShown)
{
    SaveModifiedBeforeSearch(host, options);
    TAdvSearchThread worker(options, options.Folder ? QStringList() : host.ProjectFiles());
    return RunSearchWorker(host, results, worker, parent, onShown);
}

TQxSearchInFilesStats RunSearchWorker(IQxSearchHost &host, TSearchResultsView &results, TAdvSearchThread &worker,
                                      QWidget *parent, const std::function<void(TSearchProgress &)> &onShown)
{
    const TQxSearchInFilesStats stats = RunBehindProgressBox(host, results, worker, parent, onShown);
    // A tab must not go on showing the text a file had before the replacement.
    if (stats.FilesWritten > 0)
        host.FilesRewritten();
    return stats;
}

TQxSearchInFilesStats RunFindInDocuments(IQxSearchHost &host, TSearchResultsView &results,
                                         const TAdvSearchOptions &options, const QList<TQxMemo *> &memos,
                                         QWidget *parent, const std::function<void(TSearchProgress &)> &onShown)
{
    // The texts are taken here: no editor control is read off the main thread.
    std::vector<TQxDocumentText> documents;
    for (TQxMemo *memo : memos)
        documents.push_back({memo->Core().FileState().FileName, DocumentText(*memo)});
    TAdvSearchOptions find = options;
    find.Replace = false;
    TAdvSearchThread worker(find, {}, std::move(documents));
    return RunBehindProgressBox(host, results, worker, parent, onShown);
}

bool RunReplaceAllInMemo(IQxSearchHost &host, TQxMemo &memo, const TQxTextSearcher &searcher,
                         const QString &replacement, bool deleting, TSearchResultsView &results, QWidget *parent,
                         int showAfterMs, const std::function<void(TSearchProgress &)> &onShown)
{
    std::atomic<bool> abort{false}, done{false};
    TQxReplaceAll change;
    std::optional<EQxRegexError> error;
    QString subject = DocumentText(memo);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            change = ComputeReplaceAll(std::move(subject), searcher, replacement, deleting, &abort);
        } catch (const EQxRegexError &e) {
            error = e;
        }
        done = true;
    }));
    TSearchProgress box(host, parent);
    box.lblFile->setText(FileNameOnly(memo.Core().FileState().FileName));
    bool applied = false;
    // With the box up, the change goes in while it still shows, then it closes.
    QObject::connect(worker.get(), &QThread::finished, &box, [&] {
        if (!box.isVisible())
            return;
        box.TntBitBtn1->setEnabled(false);
        box.repaint();
        if (!error && !change.Hits.empty()) {
            ApplyReplaceAll(memo, change, deleting, results);
            applied = true;
        }
        box.done(QDialog::Accepted);
    });
    QEventLoop wait;
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(std::max(0, showAfterMs), &wait, &QEventLoop::quit);
    worker->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        if (onShown)
            QTimer::singleShot(0, &box, [&] { onShown(box); });
        if (box.exec() != QDialog::Accepted)
            abort = true; // nothing went in: the worker's text is dropped
    }
    worker->wait();
    if (error)
        throw *error;
    if (abort || change.Hits.empty())
        return applied;
    if (!applied)
        ApplyReplaceAll(memo, change, deleting, results);
    return true;
}

} // namespace qx
