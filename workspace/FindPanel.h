#pragma once

// The find and replace panel ("Search" page of the message area). It works
// on the editor control of the active document only.

#include "workspace/TextSearch.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QLabel;

namespace qx {

class IQxSearchHost;
class TQxMemo;
class TSearchResultsView;

// Flags of FSearchOptions (8 is the panel's own regular-expression flag).
enum TSearchOptionFlag {
    soMatchCase = 0x01,
    soWholeWord = 0x02,
    soSkipTags = 0x04,
    soRegex = 0x08,
    soForward = 0x10,
    soBackward = 0x20,
};

class TFindPanel : public QWidget
{
    Q_OBJECT

public:
    TFindPanel(IQxSearchHost &host, TSearchResultsView &results, QWidget *parent = nullptr);

    // Ctrl+F: fills the find box from the selection and shows the panel.
    void SearchFindClick();
    // Ctrl+H: the same, with the focus in the replacement box.
    void SearchReplaceClick();
    // One find step (F3, Shift+F3); true when a hit is selected.
    bool FindInDocument(bool backward);
    void btnFindNextClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void FindAllInDocument();
    void ReplaceAllInDocument();
    void DeleteAllInDocument();
    void ApplyLanguage();

    int SearchOptions() const { return FSearchOptions; }
    bool NewSearch() const { return FNewSearch; }
    // True while the button shows "Find Next": the last button search succeeded.
    bool ContinuedSearch() const { return FContinued; }
    // Set whenever a Find All, Replace All or Delete All ran (results are of the active document).
    bool ResultsOfCurrent() const { return FResultsOfCurrent; }

    QLineEdit *txtFind = nullptr;
    QLineEdit *txtReplace = nullptr;
    QPushButton *btnFindNext = nullptr, *btnReplace = nullptr, *btnFindAll = nullptr,
                *btnReplaceAll = nullptr, *btnDelete = nullptr, *btnDeleteAll = nullptr;
    QGroupBox *ElRadioGroup1 = nullptr;
    QRadioButton *ElRadioBeginning = nullptr, *ElRadioCursor = nullptr;
    QCheckBox *ElCheckCase = nullptr, *ElCheckWord = nullptr, *ElCheckRegular = nullptr,
              *ElCheckTags = nullptr;

private:
    void BuildControls();
    // Fills the find box and shows the panel with the focus in `field`;
    // false when there is no document to search or the user declined.
    bool OpenPanel(QLineEdit *field);
    void UpdateSearchOptions(bool newSearch);
    // passEmptyHit: an empty hit found last under the caret is not found again.
    bool RegexFindFromCaret(TQxMemo &memo, bool passEmptyHit);
    bool PlainFind(TQxMemo &memo);
    void SetFindCaption(bool continued);
    void UpdateButtons(bool fromReplaceBox);
    // Replace All and Delete All: the new text in one step, then the hits.
    void ReplaceAllWith(bool deleting);
    bool StartRun(TQxMemo *&memo);
    void EndRun(TQxMemo &memo, bool changed);
    // Shows a pattern error; false when the query does not compile.
    bool Compile(std::unique_ptr<TQxTextSearcher> &searcher, const TQxSearchQuery &query);
    TQxSearchQuery Query() const;
    QString NotFoundText() const;

    IQxSearchHost &FHost;
    TSearchResultsView &FResults;
    QLabel *FFindLabel = nullptr;
    QLabel *FReplaceLabel = nullptr;
    int FSearchOptions = 0;
    QString FFindText;
    QString FReplaceText;
    bool FNewSearch = true;
    bool FContinued = false;
    bool FResultsOfCurrent = false;
    // Where the last regular-expression hit was empty (-1: it was not).
    QPointer<TQxMemo> FEmptyHitMemo;
    qsizetype FEmptyHitOffset = -1;
};

} // namespace qx
