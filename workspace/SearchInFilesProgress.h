#pragma once

// The front end of a search in files: the modal progress box with its Abort
// button, and the run that feeds the results tree while the box is up.

#include "workspace/AdvancedSearchDialog.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QPushButton;

namespace qx {

class IQxSearchHost;
class TQxMemo;
class TQxTextSearcher;
class TSearchResultsView;
class TAdvSearchThread;

// "Searching...": the file being searched and Abort. Closing the box in any
// way asks the search to stop.
class TSearchProgress : public QDialog
{
    Q_OBJECT

public:
    TSearchProgress(IQxSearchHost &host, QWidget *parent = nullptr);

    QLabel *lblFile = nullptr;
    QPushButton *TntBitBtn1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// What a finished run did, for the caller and the tests.
struct TQxSearchInFilesStats
{
    int FilesSearched = 0;
    int FilesWritten = 0;
    bool Aborted = false;
    // The longest the event loop waited on the results while the box was up.
    qint64 LongestDrainMs = 0;
};

// Before a folder or project search: when a modified open document is one
// whose file the search reads, asks once whether to save all modified
// documents. True when asked.
bool SaveModifiedBeforeSearch(IQxSearchHost &host, const TAdvSearchOptions &options);

// Searches (or replaces in) the folder tree or the project's files on a
// worker thread behind the modal progress box; hits go into `results` as
// they are found, then the counts, the summary nodes and a node for every
// file passed over. `onShown` runs once the box is up (tests close it).
TQxSearchInFilesStats RunSearchInFiles(IQxSearchHost &host, TSearchResultsView &results,
                                       const TAdvSearchOptions &options, QWidget *parent,
                                       const std::function<void(TSearchProgress &)> &onShown = {});

// The same run of a worker the caller made for a folder or project search,
// which may have been started already (or even have ended): what it found
// meanwhile goes into `results` as soon as the box is up.
TQxSearchInFilesStats RunSearchWorker(IQxSearchHost &host, TSearchResultsView &results, TAdvSearchThread &worker,
                                      QWidget *parent, const std::function<void(TSearchProgress &)> &onShown = {});

// Find in the texts of open documents (the active one, or every one) on the
// worker, behind the same box and with the same results.
TQxSearchInFilesStats RunFindInDocuments(IQxSearchHost &host, TSearchResultsView &results,
                                         const TAdvSearchOptions &options, const QList<TQxMemo *> &memos,
                                         QWidget *parent,
                                         const std::function<void(TSearchProgress &)> &onShown = {});

// Replace All (or Delete All) in one editor. The new text is computed on a
// worker; should that take longer than `showAfterMs`, the progress box comes
// up, whose Abort leaves the document as it was. The window repaints
// meanwhile but takes no input. Then the change goes into the editor as one
// undo step, the hits into `results`. False when nothing changed. Throws
// EQxRegexError, before anything changed, for a pattern that hits a limit.
bool RunReplaceAllInMemo(IQxSearchHost &host, TQxMemo &memo, const TQxTextSearcher &searcher,
                         const QString &replacement, bool deleting, TSearchResultsView &results, QWidget *parent,
                         int showAfterMs = 250, const std::function<void(TSearchProgress &)> &onShown = {});

} // namespace qx
