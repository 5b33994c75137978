/*
 * Builds the find and replace controls and turns their state into searches of the active editor.
 * UpdateSearchOptions copies the controls into FSearchOptions, FFindText and FReplaceText, which
 * the searches read. Single steps go through FindInDocument, which picks RegexFindFromCaret or
 * PlainFind and wraps around once; whole-document commands run between StartRun and EndRun and
 * fill the results view. FNewSearch makes the next step reload the options, while FContinued
 * records that the button's last search had a hit, so the two flags are not interchangeable.
 */
#include "workspace/FindPanel.h"

#include "editor/core/QxRowMap.h"
#include "editor/widget/QxMemo.h"
#include "workspace/DocumentSearch.h"
#include "workspace/SearchHost.h"
#include "workspace/SearchInFilesProgress.h"
#include "workspace/SearchResults.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qx {

namespace {

const QString sFindReplace = QStringLiteral("FindReplace");

// The hourglass while a whole-document command runs.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The controls must exist before ApplyLanguage and UpdateButtons touch them. Both also ask the
// host, so it has to be ready when the panel is created.
TFindPanel::TFindPanel(IQxSearchHost &host, TSearchResultsView &results, QWidget *parent)
    : QWidget(parent), FHost(host), FResults(results)
{
    setObjectName(QStringLiteral("FindPanel"));
    BuildControls();
    ApplyLanguage();
    UpdateButtons(false);
}

void TFindPanel::BuildControls()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    FFindLabel = new QLabel(this);
    FReplaceLabel = new QLabel(this);
    txtFind = static_cast<QLineEdit *>(named(new QLineEdit(this), "txtFind"));
    txtReplace = static_cast<QLineEdit *>(named(new QLineEdit(this), "txtReplace"));
    txtFind->setMinimumWidth(120);
    txtReplace->setMinimumWidth(120);
    FFindLabel->setBuddy(txtFind);
    FReplaceLabel->setBuddy(txtReplace);
    grid->addWidget(FFindLabel, 0, 0);
    grid->addWidget(txtFind, 0, 1);
    grid->addWidget(FReplaceLabel, 1, 0);
    grid->addWidget(txtReplace, 1, 1);

    auto button = [&](const char *name) {
        return static_cast<QPushButton *>(named(new QPushButton(this), name));
    };
    btnFindNext = button("btnFindNext");
    btnFindAll = button("btnFindAll");
    btnDelete = button("btnDelete");
    btnReplace = button("btnReplace");
    btnReplaceAll = button("btnReplaceAll");
    btnDeleteAll = button("btnDeleteAll");
    grid->addWidget(btnFindNext, 0, 2);
    grid->addWidget(btnFindAll, 0, 3);
    grid->addWidget(btnDelete, 0, 4);
    grid->addWidget(btnReplace, 1, 2);
    grid->addWidget(btnReplaceAll, 1, 3);
    grid->addWidget(btnDeleteAll, 1, 4);

    ElRadioGroup1 = static_cast<QGroupBox *>(named(new QGroupBox(this), "ElRadioGroup1"));
    auto *radios = new QVBoxLayout(ElRadioGroup1);
    ElRadioBeginning = static_cast<QRadioButton *>(named(new QRadioButton(ElRadioGroup1), "ElRadioBeginning"));
    ElRadioCursor = static_cast<QRadioButton *>(named(new QRadioButton(ElRadioGroup1), "ElRadioCursor"));
    ElRadioBeginning->setChecked(true);
    radios->addWidget(ElRadioBeginning);
    radios->addWidget(ElRadioCursor);
    ElRadioGroup1->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    grid->addWidget(ElRadioGroup1, 0, 5, 3, 1, Qt::AlignTop);

    auto check = [&](const char *name) { return static_cast<QCheckBox *>(named(new QCheckBox(this), name)); };
    ElCheckCase = check("ElCheckCase");
    ElCheckWord = check("ElCheckWord");
    ElCheckRegular = check("ElCheckRegular");
    ElCheckTags = check("ElCheckTags");
    auto *checks = new QGridLayout;
    checks->addWidget(ElCheckCase, 0, 0);
    checks->addWidget(ElCheckWord, 0, 1);
    checks->addWidget(ElCheckRegular, 1, 0);
    checks->addWidget(ElCheckTags, 1, 1);
    grid->addLayout(checks, 2, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    // A changed find text ends the running search: the next step starts anew, and Replace and
    // Delete stay disabled until then.
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        SetFindCaption(false);
        FNewSearch = true;
        UpdateButtons(false);
    });
    connect(txtReplace, &QLineEdit::textChanged, this, [this] { UpdateButtons(true); });
    connect(txtFind, &QLineEdit::returnPressed, this, &TFindPanel::btnFindNextClick);
    // Qt does not emit clicked for setChecked, so only a real click starts a new search here.
    // FContinued is left as it is.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ElCheckCase), static_cast<QAbstractButton *>(ElCheckWord),
                               static_cast<QAbstractButton *>(ElCheckTags), static_cast<QAbstractButton *>(ElRadioBeginning),
                               static_cast<QAbstractButton *>(ElRadioCursor)})
        connect(b, &QAbstractButton::clicked, this, [this] { FNewSearch = true; });
    // toggled also follows changes made in code, so the three boxes match this one however it is
    // set. They keep their check marks while disabled.
    connect(ElCheckRegular, &QCheckBox::toggled, this, [this](bool on) {
        // The pattern alone decides case and word boundaries.
        ElCheckCase->setEnabled(!on);
        ElCheckWord->setEnabled(!on);
        ElCheckTags->setEnabled(!on);
        FNewSearch = true;
    });
    connect(btnFindNext, &QPushButton::clicked, this, &TFindPanel::btnFindNextClick);
    connect(btnReplace, &QPushButton::clicked, this, &TFindPanel::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFindPanel::btnDeleteClick);
    connect(btnFindAll, &QPushButton::clicked, this, &TFindPanel::FindAllInDocument);
    connect(btnReplaceAll, &QPushButton::clicked, this, &TFindPanel::ReplaceAllInDocument);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TFindPanel::DeleteAllInDocument);
}

void TFindPanel::ApplyLanguage()
{
    auto text = [this](const char *key, const char *def) {
        return FHost.Text(sFindReplace, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    FFindLabel->setText(text("003", "Text to find"));
    FReplaceLabel->setText(text("004", "Replace with"));
    SetFindCaption(FContinued);
    btnReplace->setText(text("002", "Replace"));
    btnFindAll->setText(text("010", "Find All"));
    btnReplaceAll->setText(text("103", "Replace All"));
    btnDelete->setText(text("105", "Delete"));
    btnDeleteAll->setText(text("106", "Delete All"));
    ElRadioGroup1->setTitle(text("007", "Start from"));
    ElRadioBeginning->setText(text("008", "Beginning"));
    ElRadioCursor->setText(text("009", "Cursor"));
    ElCheckCase->setText(text("006", "Match case"));
    ElCheckWord->setText(text("005", "Match whole word"));
    ElCheckRegular->setText(text("015", "Regular expressions"));
    ElCheckTags->setText(text("016", "Skip tags"));
}

// Caption and FContinued change together, because the flag also steers the click handlers: while
// it is false they first read the options as for a new search.
void TFindPanel::SetFindCaption(bool continued)
{
    FContinued = continued;
    const QString caption = continued ? FHost.Text(sFindReplace, QStringLiteral("101"), QStringLiteral("Find Next"))
                                      : FHost.Text(sFindReplace, QStringLiteral("001"), QStringLiteral("Find"));
    btnFindNext->setText(caption + QStringLiteral(" (F3)"));
}

// Replace and Delete act on the selected hit, so they need FContinued and turn off unless the call
// comes from the replacement box. After a button hit with an empty replacement only Delete is
// enabled; typing "b" then enables Replace as well.
void TFindPanel::UpdateButtons(bool fromReplaceBox)
{
    const bool find = !txtFind->text().isEmpty() && FHost.ActiveMemo();
    const bool replace = find && !txtReplace->text().isEmpty();
    for (QPushButton *b : {btnFindNext, btnFindAll, btnDeleteAll})
        b->setEnabled(find);
    btnReplaceAll->setEnabled(replace);
    if (!fromReplaceBox || !find) {
        btnDelete->setEnabled(false);
        btnReplace->setEnabled(false);
    } else {
        btnDelete->setEnabled(FContinued);
        btnReplace->setEnabled(replace && FContinued);
    }
}

void TFindPanel::SearchFindClick()
{
    OpenPanel(txtFind);
}

void TFindPanel::SearchReplaceClick()
{
    if (!OpenPanel(txtReplace))
        return;
    // With nothing to find yet, the find text is the first thing to type.
    if (txtFind->text().isEmpty())
        txtFind->setFocus();
    else
        txtReplace->selectAll();
}

bool TFindPanel::OpenPanel(QLineEdit *field)
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo || memo->Core().SyncState().SyncEditActive)
        return false;
    if (!FHost.ConfirmStopMacroRecording())
        return false;
    // The find text is one line: a selection of several lines cannot be
    // found (the search looks within lines), so it gives none.
    QString selected = memo->Core().EditView().HasSelection() ? memo->Core().EditView().GetSelText() : QString();
    if (selected.contains(QLatin1Char('\n')) || selected.contains(QLatin1Char('\r')))
        selected.clear();
    // Without a usable selection the box is emptied, not left with the earlier text.
    txtFind->setText(selected);
    FHost.ShowMessagePage(2);
    field->setFocus();
    // setText signals only a real change. When the selection equals the text already in the box,
    // the textChanged handler does not run, so the reset is repeated here.
    SetFindCaption(false);
    UpdateButtons(false);
    return true;
}

// Starting from 0 also drops the direction flags, which FindInDocument adds afterwards. With
// newSearch and Beginning chosen the caret moves to the top; otherwise it stays. Without an active
// editor the earlier options remain in force.
void TFindPanel::UpdateSearchOptions(bool newSearch)
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo)
        return;
    FSearchOptions = 0;
    FFindText = txtFind->text();
    FReplaceText = txtReplace->text();
    if (ElCheckWord->isChecked())
        FSearchOptions |= soWholeWord;
    if (ElCheckCase->isChecked())
        FSearchOptions |= soMatchCase;
    if (ElRadioBeginning->isChecked() && newSearch)
        memo->Core().EditView().SetCaretPos({0, 0});
    if (newSearch)
        FEmptyHitOffset = -1; // a new search may find the empty hit at the caret
    if (ElCheckTags->isChecked())
        FSearchOptions |= soSkipTags;
    if (ElCheckRegular->isChecked())
        FSearchOptions |= soRegex;
    memo->Core().EditView().HiddenRows().ExpandAll();
}

TQxSearchQuery TFindPanel::Query() const
{
    TQxSearchQuery q;
    q.Text = FFindText;
    q.Regex = FSearchOptions & soRegex;
    // A regular expression is matched as written: case-sensitive unless it says otherwise.
    q.MatchCase = q.Regex || (FSearchOptions & soMatchCase);
    // Disabled boxes may still be checked, so their options are dropped for a regular expression:
    // with soRegex and soWholeWord both set, WholeWord comes out false.
    q.WholeWord = !q.Regex && (FSearchOptions & soWholeWord);
    q.SkipTags = !q.Regex && (FSearchOptions & soSkipTags);
    return q;
}

bool TFindPanel::Compile(std::unique_ptr<TQxTextSearcher> &searcher, const TQxSearchQuery &query)
{
    try {
        searcher = std::make_unique<TQxTextSearcher>(query);
        return true;
    } catch (const EQxRegexError &e) {
        FHost.ShowError(QStringLiteral("Error in the regular expression at offset %1: %2")
                            .arg(e.Offset())
                            .arg(e.Message()));
        return false;
    }
}

QString TFindPanel::NotFoundText() const
{
    return FHost.Text(QStringLiteral("Messages"), QStringLiteral("010"), QStringLiteral("The text was not found."));
}

// Searches the document as one string, forward from the caret, and selects the hit. Wrapping
// around is left to FindInDocument.
bool TFindPanel::RegexFindFromCaret(TQxMemo &memo, bool passEmptyHit)
{
    auto &core = memo.Core();
    std::unique_ptr<TQxTextSearcher> searcher;
    // Throwing instead of returning false keeps the caller from wrapping and compiling the same
    // pattern again. The empty message tells it that nothing more needs showing.
    if (!Compile(searcher, Query()))
        throw EQxRegexError(QString(), 0); // shown already
    const QString subject = DocumentText(memo);
    qsizetype start = std::min(core.EditView().PosToOffset({core.EditView().Selection().CaretLine,
                                                            core.EditView().Selection().CaretCol}),
                               subject.size());
    // The caret still stands on the empty hit found last: go on one position
    // further, as Find All does, or F3 would find it again and again.
    if (passEmptyHit && FEmptyHitMemo == &memo && start == FEmptyHitOffset &&
        !core.EditView().HasSelection()) {
        // A line break of two characters is passed whole: an empty hit at offset 5 before a CR LF
        // pair goes on at 7, not between the two.
        if (subject.mid(start, 2) == QLatin1String("\r\n"))
            start += 2;
        else
            start = NextCharacter(subject, start);
    }
    TQxRegexMatch m;
    if (!searcher->Next(subject, start, m))
        return false;
    SelectRange(memo, m.Start(), m.End());
    // Editor and offset are kept together, since the same offset in another document is a
    // different place. A hit with text stores -1, which no start offset equals.
    FEmptyHitMemo = &memo;
    FEmptyHitOffset = m.Empty() ? m.Start() : -1;
    return true;
}

// FSearchOptions also carries the direction. soRegex is the panel's own flag and is masked out,
// and -1 means no hit.
bool TFindPanel::PlainFind(TQxMemo &memo)
{
    return TQxMemoFind::FindText(memo.Core().EditView(), FFindText,
                                 FSearchOptions & ~soRegex) != -1;
}

// Makes one step from the caret and, if that misses, one more from the far end of the document.
// Success does not set FContinued; btnFindNextClick does that itself.
bool TFindPanel::FindInDocument(bool backward)
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo) {
        FNewSearch = false;
        return false;
    }
    // The selection is the next text to find for plain text only: after a
    // regular expression's hit it is the matched text, not the pattern.
    const bool selectionFinds =
        !FNewSearch && memo->Core().EditView().HasSelection() && !(FSearchOptions & soRegex);
    // With "foo" selected during a continued plain search, the step looks for "foo" whatever the
    // box holds, and the box takes that text over below.
    FFindText = selectionFinds ? memo->Core().EditView().GetSelText() : txtFind->text();
    if (FFindText.isEmpty())
        return false;
    const QString findText = FFindText;
    if (FNewSearch)
        UpdateSearchOptions(true);
    FFindText = findText;
    FSearchOptions = backward ? (FSearchOptions | soBackward) & ~soForward
                              : (FSearchOptions | soForward) & ~soBackward;
    bool found = false;
    if (FSearchOptions & soRegex) {
        // Regular expressions are searched forward only; a backward step reports no hit and shows
        // no message.
        if (backward)
            return false;
        try {
            found = RegexFindFromCaret(*memo, true);
            if (!found) {
                memo->Core().EditView().SetCaretPos({0, 0});
                // After wrapping, an empty hit may be taken again: a pattern whose only hit is
                // empty at offset 0 is found there once more instead of being reported as missing.
                found = RegexFindFromCaret(*memo, false);
            }
        } catch (const EQxRegexError &e) {
            if (!e.Message().isEmpty())
                FHost.ShowError(e.Message());
            FNewSearch = false;
            return false;
        }
    } else {
        found = PlainFind(*memo);
        if (!found) { // wrap around
            if (backward) {
                const TQxRowMap &rows = memo->Core().EditView().Rows();
                const int last = std::max(0, rows.Count() - 1);
                memo->Core().EditView().SetCaretPos({last, rows.Length(last)});
            } else {
                memo->Core().EditView().SetCaretPos({0, 0});
            }
            found = PlainFind(*memo);
        }
    }
    // When the text came from the selection, this can fire the textChanged handler, which sets
    // FNewSearch. The flag has to be cleared after it, or the next step would start a new search.
    txtFind->setText(FFindText);
    FNewSearch = false;
    if (!found) {
        FHost.ShowMessage(NotFoundText());
        SetFindCaption(false);
        return false;
    }
    memo->setFocus();
    return true;
}

// While FContinued is false the options are read as for a new search, which may move the caret to
// the top. If only a check box was clicked since the last hit, FContinued is still true, and
// FindInDocument does that reload because of FNewSearch.
void TFindPanel::btnFindNextClick()
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo || !FHost.ConfirmStopMacroRecording())
        return;
    if (!FContinued)
        UpdateSearchOptions(true);
    // Left selected, the previous hit would become the text to find in a continued plain search,
    // in place of the box.
    memo->Core().EditView().ClearSelection(true);
    if (!FNewSearch)
        UpdateSearchOptions(false); // a continued search goes on from the caret
    const bool found = FindInDocument(false);
    if (found) {
        btnDelete->setEnabled(true);
        btnReplace->setEnabled(!txtReplace->text().isEmpty());
        SetFindCaption(true);
    } else {
        btnDelete->setEnabled(false);
        btnReplace->setEnabled(false);
    }
}

void TFindPanel::btnReplaceClick()
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo || !FHost.ConfirmStopMacroRecording())
        return;
    if (!FContinued)
        UpdateSearchOptions(true);
    // The replacement goes in as typed, also for regular expressions.
    TQxEditOps::SetSelText(memo->Core(), txtReplace->text());
    memo->setFocus();
    // One click replaces one hit; a second would insert the text again. The next hit or typing in
    // the replacement box can enable the button again.
    btnReplace->setEnabled(false);
}

void TFindPanel::btnDeleteClick()
{
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo || !FHost.ConfirmStopMacroRecording())
        return;
    if (!FContinued)
        UpdateSearchOptions(true);
    TQxEditOps::SetSelText(memo->Core(), QString());
    memo->setFocus();
    btnDelete->setEnabled(false);
}

// Reads the options afresh, clears old results and puts the caret at the top whichever start is
// chosen. memo may be used only after true, and EndRun must then follow.
bool TFindPanel::StartRun(TQxMemo *&memo)
{
    memo = FHost.ActiveMemo();
    if (!memo || !FHost.ConfirmStopMacroRecording())
        return false;
    UpdateSearchOptions(true);
    FResults.ClearSearchResults();
    FResultsOfCurrent = true;
    memo->Core().EditView().SetCaretPos({0, 0});
    memo->Core().EditView().ClearSelection(true);
    return true;
}

// Only a changed text needs a repaint and takes the focus; after Find All the focus is left alone.
void TFindPanel::EndRun(TQxMemo &memo, bool changed)
{
    FResults.CloseRun();
    memo.Core().EditView().SetCaretPos({0, 0});
    memo.Core().EditView().ClearSelection(true);
    if (changed) {
        memo.viewport()->update();
        memo.setFocus();
    }
}

void TFindPanel::FindAllInDocument()
{
    TQxMemo *memo = nullptr;
    if (!StartRun(memo))
        return;
    TWaitCursor wait;
    std::unique_ptr<TQxTextSearcher> searcher;
    // An empty find text or a bad pattern skips the search but not EndRun, so the results are
    // still cleared and closed.
    if (!FFindText.isEmpty() && Compile(searcher, Query())) {
        try {
            FindAllInMemo(*memo, *searcher, FResults);
        } catch (const EQxRegexError &e) {
            FHost.ShowError(e.Message());
        }
    }
    EndRun(*memo, false);
}

void TFindPanel::ReplaceAllWith(bool deleting)
{
    TQxMemo *memo = nullptr;
    if (!StartRun(memo))
        return;
    TWaitCursor wait;
    std::unique_ptr<TQxTextSearcher> searcher;
    bool changed = false;
    // Replace All with an empty replacement changes nothing; removing hits is left to Delete All.
    // The test precedes Compile, so no pattern error is shown in that case.
    if (!FFindText.isEmpty() && (deleting || !FReplaceText.isEmpty()) && Compile(searcher, Query())) {
        try {
            changed = RunReplaceAllInMemo(FHost, *memo, *searcher, FReplaceText, deleting, FResults, window());
        } catch (const EQxRegexError &e) {
            FHost.ShowError(e.Message()); // nothing changed
        }
    }
    EndRun(*memo, changed);
}

void TFindPanel::ReplaceAllInDocument()
{
    ReplaceAllWith(false);
}

void TFindPanel::DeleteAllInDocument()
{
    ReplaceAllWith(true);
}

} // namespace qx
