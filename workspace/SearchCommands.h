#pragma once

// The search commands of the main window: the find panel on the message
// area's "Search" page, the results tree on its "Adv Search" page, and the
// commands of the Search menu.

#include "workspace/AdvancedSearchDialog.h"

#include <QObject>

class QWidget;

namespace qx {

class IQxSearchHost;
class TFindPanel;
class TSearchResultsView;

class TQxSearchCommands : public QObject
{
    Q_OBJECT

public:
    // The panel and the tree become children of the two pages.
    TQxSearchCommands(IQxSearchHost &host, QWidget *findPage, QWidget *resultsPage, QObject *parent = nullptr);

    TFindPanel &FindPanel() { return *FFindPanel; }
    TSearchResultsView &Results() { return *FResults; }

    void SearchFindClick();
    // The find panel with the focus in its replacement field.
    void SearchReplaceClick();
    void FindNextActionExecute();
    void FindPreviousActionExecute();
    void NextOccurrence();
    void PreviousOccurrence();
    void SearchAdvancedClick();
    // Runs an advanced search on a worker thread behind the progress box: a
    // folder tree or the project's files, or Find in the active or every open
    // document. Replace in documents changes each here, in one undo step.
    void StartAdvancedSearch(const TAdvSearchOptions &options);
    void ApplyLanguage();
    // Double-click on a result: the document at the hit.
    void SearchListViewDblClick(const QString &fileName, int line, int column);
    // True when the results are of the active document (find panel, or an
    // advanced search of the current document).
    bool ResultsOfCurrent() const { return FCurrent; }

private:
    IQxSearchHost &FHost;
    TFindPanel *FFindPanel = nullptr;
    TSearchResultsView *FResults = nullptr;
    bool FCurrent = true;
    QString FLastAdvancedFind; // for this session only: the settings keep no find text
};

} // namespace qx
