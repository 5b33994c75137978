#pragma once

// The search commands of the main window: the find panel on the message
// area's "Search" page, the results tree on its "Adv Search" page, and the
// commands of the Search menu.

#include "workspace/AdvancedSearchDialog.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace qx {

class IQxSearchHost;
class TFindPanel;
class TSearchResultsView;

class TQxSearchCommands : public QObject
{
    Q_OBJECT

public:
    // The panel and the tree become children of the two pages, made when
    // either page is first shown or a command first needs them.
    TQxSearchCommands(IQxSearchHost &host, QWidget *findPage, QWidget *resultsPage, QObject *parent = nullptr);

    TFindPanel &FindPanel();
    TSearchResultsView &Results();
    bool PanelsMade() const { return FFindPanel != nullptr; }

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MakePanels();

    IQxSearchHost &FHost;
    QPointer<QWidget> FFindPage;
    QPointer<QWidget> FResultsPage;
    TFindPanel *FFindPanel = nullptr;
    TSearchResultsView *FResults = nullptr;
    bool FCurrent = true;
    QString FLastAdvancedFind; // for this session only: the settings keep no find text
};

} // namespace qx
