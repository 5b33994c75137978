/*
 * Connects the search commands to the find panel, the advanced search dialog and the results list.
 * The panel and the list are built together by MakePanels, either when one of their pages is first
 * shown or when a command first needs them. An advanced search goes from the dialog's options
 * through StartAdvancedSearch, to a worker or straight to the open documents, and its hits land in
 * the results list. FCurrent links a search to a later double click: it records whether the hits
 * belong to the active document or must be opened by file name.
 */
#include "workspace/SearchCommands.h"

#include "editor/core/QxEditView.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxMemo.h"
#include "platform/FileNames.h"
#include "workspace/DocumentSearch.h"
#include "workspace/FindPanel.h"
#include "workspace/SearchHost.h"
#include "workspace/SearchInFilesProgress.h"
#include "workspace/SearchResults.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace qx {

namespace {

// The page's layout holds a caption bar and a stretch; the widget takes the stretch's place.
void PlaceOnPage(QWidget *page, QWidget *widget)
{
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // spacerItem() is null for anything but a spacer, so a page without a closing stretch loses
    // nothing. takeAt hands the item over to the caller, hence the delete.
    if (layout->count() > 0 && layout->itemAt(layout->count() - 1)->spacerItem())
        delete layout->takeAt(layout->count() - 1);
    layout->addWidget(widget, 1);
}

} // namespace

TQxSearchCommands::TQxSearchCommands(IQxSearchHost &host, QWidget *findPage, QWidget *resultsPage,
                                     QObject *parent)
    : QObject(parent), FHost(host), FFindPage(findPage), FResultsPage(resultsPage)
{
    // A start shows neither page: the panel and the tree wait for theirs.
    findPage->installEventFilter(this);
    resultsPage->installEventFilter(this);
}

bool TQxSearchCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The Show event is passed on afterwards, so the page is still shown as usual.
    if (event->type() == QEvent::Show && (watched == FFindPage || watched == FResultsPage))
        MakePanels();
    return QObject::eventFilter(watched, event);
}

void TQxSearchCommands::MakePanels()
{
    // Both page events and both accessors end up here; after the first successful run the call
    // does nothing.
    if (FFindPanel || !FFindPage || !FResultsPage)
        return;
    // The filters served only to catch the first Show.
    FFindPage->removeEventFilter(this);
    FResultsPage->removeEventFilter(this);
    // The list has to exist before the panel, whose constructor takes a reference to it.
    FResults = new TSearchResultsView(FHost, FResultsPage);
    PlaceOnPage(FResultsPage, FResults);
    // The panel scrolls rather than making the message area taller than the user left it.
    auto *scroll = new QScrollArea(FFindPage);
    scroll->setObjectName(QStringLiteral("ElPanelFindScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    FFindPanel = new TFindPanel(FHost, *FResults, scroll);
    scroll->setWidget(FFindPanel);
    PlaceOnPage(FFindPage, scroll);
    // The activated hit arrives with its file, line and column.
    connect(FResults, &TSearchResultsView::HitActivated, this, &TQxSearchCommands::SearchListViewDblClick);
    // Searches started from these buttons mark their hits as belonging to the active document.
    // StartAdvancedSearch sets the flag from its own options instead.
    for (QPushButton *b : {FFindPanel->btnFindAll, FFindPanel->btnReplaceAll, FFindPanel->btnDeleteAll})
        connect(b, &QPushButton::clicked, this, [this] { FCurrent = true; });
    // Made as its page shows: shown with it, in the same paint.
    for (QWidget *made : {static_cast<QWidget *>(FResults), static_cast<QWidget *>(scroll)})
        if (made->parentWidget()->isVisible())
            made->show();
}

// Commands reach the panel through this accessor rather than the field, because they can come
// before any page was shown. Results() does the same for the list.
TFindPanel &TQxSearchCommands::FindPanel()
{
    MakePanels();
    return *FFindPanel;
}

TSearchResultsView &TQxSearchCommands::Results()
{
    MakePanels();
    return *FResults;
}

void TQxSearchCommands::SearchFindClick()
{
    FindPanel().SearchFindClick();
}

void TQxSearchCommands::SearchReplaceClick()
{
    FindPanel().SearchReplaceClick();
}

void TQxSearchCommands::FindNextActionExecute()
{
    FindPanel().FindInDocument(false);
}

void TQxSearchCommands::FindPreviousActionExecute()
{
    FindPanel().FindInDocument(true);
}

// Acts only while the editor itself has the focus, so the command does nothing when the user is
// typing elsewhere. It works on the editor core directly and does not cause the panels to be made.
void TQxSearchCommands::NextOccurrence()
{
    if (TQxMemo *memo = FHost.ActiveMemo(); memo && memo->hasFocus())
        TQxMemoFind::FindSelectionNext(memo->Core());
}

void TQxSearchCommands::PreviousOccurrence()
{
    if (TQxMemo *memo = FHost.ActiveMemo(); memo && memo->hasFocus())
        TQxMemoFind::FindSelectionPrev(memo->Core());
}

void TQxSearchCommands::SearchAdvancedClick()
{
    // A refusal ends the command before any dialog is built.
    if (!FHost.ConfirmStopMacroRecording())
        return;
    TAdvancedSearchDialog dialog(FHost, FindPanel().window());
    // The settings are loaded first, so that the last search text set below is what the field ends
    // up with.
    dialog.LoadSettings();
    // The text of the last search is offered again, ready to be typed over.
    dialog.FindMemo->setText(FLastAdvancedFind);
    dialog.FindMemo->selectAll();
    const int result = dialog.exec();
    // Any other way of closing the dialog leaves both the remembered text and the stored settings
    // as they were.
    if (result != TAdvancedSearchDialog::mrFind && result != TAdvancedSearchDialog::mrReplace)
        return;
    FLastAdvancedFind = dialog.FindMemo->text();
    TAdvSearchOptions options = dialog.Options();
    // Which button closed the dialog decides between find and replace.
    options.Replace = result == TAdvancedSearchDialog::mrReplace;
    dialog.SaveSettings();
    StartAdvancedSearch(options);
}

// Chooses the way to search. Folder and project searches, and finds in open documents, go to the
// worker; replacing in open documents is done here in a loop. With Current set but no active
// editor, or with an empty text in the loop's case, only the summary is added.
void TQxSearchCommands::StartAdvancedSearch(const TAdvSearchOptions &options)
{
    // Stored before the search begins, as double clicks on its hits depend on it.
    FCurrent = options.Current;
    Results().ClearSearchResults();
    QList<TQxMemo *> memos;
    if (options.Current) {
        if (TQxMemo *memo = FHost.ActiveMemo())
            memos << memo;
    } else if (options.Open) {
        memos = FHost.OpenMemos();
    }
    // Current goes before Open, and either goes before Folder and Project, so the file search runs
    // only when neither is set.
    const bool inFiles = !options.Current && !options.Open && (options.Folder || options.Project);
    if (inFiles || (!options.Replace && !memos.isEmpty())) {
        // Searched on the worker behind the progress box; a pattern that does
        // not compile is reported here first.
        if (!options.FindText.isEmpty())
            try {
                // Built only to see whether the constructor throws; the object is dropped at once.
                TQxTextSearcher check(TQxSearchQuery{options.FindText, options.RegExp, options.Case, false, false});
            } catch (const EQxRegexError &e) {
                FHost.ShowError(QStringLiteral("Error in the regular expression at offset %1: %2")
                                    .arg(e.Offset())
                                    .arg(e.Message()));
                Results().AddSummary();
                return;
            }
        if (inFiles)
            RunSearchInFiles(FHost, Results(), options, FindPanel().window());
        else
            RunFindInDocuments(FHost, Results(), options, memos, FindPanel().window());
        // The worker paths end here and do not reach the summary and page switch at the bottom.
        return;
    }
    TQxSearchQuery query;
    query.Text = options.FindText;
    query.Regex = options.RegExp;
    query.MatchCase = options.Case;
    query.WholeWord = options.MatchWord;
    query.SkipTags = options.SkipTags;
    if (!query.Text.isEmpty() && !memos.isEmpty()) {
        try {
            // Compiled once and used for all documents. An error that leaves the loop ends it, so
            // the documents after that point are not searched.
            const TQxTextSearcher searcher(query);
            for (TQxMemo *memo : memos) {
                if (options.Replace)
                    RunReplaceAllInMemo(FHost, *memo, searcher, options.ReplaceText, false, Results(),
                                        FindPanel().window());
                else
                    FindAllInMemo(*memo, searcher, Results());
            }
        } catch (const EQxRegexError &e) {
            // An offset of -1 means that matching failed, not compiling; there is no pattern
            // position to name, so the message stands alone.
            FHost.ShowError(e.Offset() >= 0 ? QStringLiteral("Error in the regular expression at offset %1: %2")
                                                  .arg(e.Offset())
                                                  .arg(e.Message())
                                            : e.Message());
        }
    }
    Results().AddSummary();
    FHost.ShowMessagePage(1);
}

void TQxSearchCommands::ApplyLanguage()
{
    // A panel not made yet takes the language when it is.
    if (FFindPanel)
        FFindPanel->ApplyLanguage();
}

void TQxSearchCommands::SearchListViewDblClick(const QString &fileName, int line, int column)
{
    TQxMemo *memo = nullptr;
    // With FCurrent set, the active editor is used without comparing its file name, which also
    // covers a document that has no file yet. The file is opened only if no editor is active and
    // the file still exists.
    if (FCurrent) {
        memo = FHost.ActiveMemo();
        if (!memo && platform::FileKindOf(fileName) != platform::TFileKind::Missing)
            memo = FHost.ShowDocument(fileName, false);
    } else {
        memo = FHost.ShowDocument(fileName, true);
    }
    if (!memo)
        return; // the file is gone and not open
    // Hits are in the file's lines; soft wrap may have split them into rows.
    TQxEditView &view = memo->Core().EditView();
    // RowPos turns a position in file lines into one in rows, the form in which the caret is
    // moved; using the hit's line directly would land too high once lines above it are wrapped.
    const TQxPos start = view.Rows().RowPos({line, column});
    memo->Core().EditView().MoveCaretTo({start.Line, start.Col});
    // The text may have been edited since the search: a line that no longer exists gets no
    // selection, and the end is held within the line. With column 10, length 8 and a line of 15
    // characters the end is min(18, 15) = 15.
    if (const int length = Results().ActivatedLength(); length > 0 && line < view.Rows().LineCount()) {
        // The hit is selected, as a find selects it; it ends on its line.
        const TQxPos end = view.Rows().RowPos({line, std::min(column + length, int(view.Rows().LineText(line).size()))});
        // The order matters: the old selection is dropped while the caret stands at the hit's
        // start, then the caret goes to its end and the selection is extended there.
        memo->Core().EditView().ClearSelection(false);
        memo->Core().EditView().SetCaretPos({end.Line, end.Col});
        memo->Core().EditView().ExtendSelectionToCaret();
    }
    // Takes the focus from the results list, so typing goes to the text, and NextOccurrence and
    // PreviousOccurrence, which require the focus, work right away.
    memo->setFocus();
}

} // namespace qx
