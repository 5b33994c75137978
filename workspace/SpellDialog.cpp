/*
 * Shows a rejected word to the user and passes the answer back to the checker. The checker holds
 * the state (status, chunk, word range, suggestions); SetupForStatus reads it, fills the list,
 * paints the word red and enables the buttons that fit the status. The button handlers apply an
 * action to the checker where one is needed and then call CheckNext to go on, except for Close,
 * which cancels. The checker is held by reference, so it must outlive the dialog.
 */
#include "workspace/SpellDialog.h"

#include "workspace/SpellChecker.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qx {

namespace {

// Limit in characters for Add Word and Ignore All: SetupForWord still allows both at 64 and turns
// them off from 65 on.
constexpr int MaxAddableWord = 64;

QPushButton *MakeButton(QWidget *parent, const char *name, const char *text, const QRect &geometry)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // QDialog makes its push buttons auto-default, so the focused one would answer Enter. With
    // that off, Enter goes to the single default button, which the constructor sets to Close.
    button->setAutoDefault(false);
    return button;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const char *text, const QPoint &at)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->resize(200, 16);
    return label;
}

} // namespace

TSpellerDialog2::TSpellerDialog2(TSpellChecker &checker, QWidget *parent)
    : QDialog(parent), FChecker(checker)
{
    setObjectName(QStringLiteral("SpellerDialog2"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    setFixedSize(466, 316);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    InfoMsg = MakeLabel(this, "InfoMsg", "Misspelled word", {8, 8});
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(8, 26, 450, 92);
    auto *inner = new QVBoxLayout(Shape1);
    inner->setContentsMargins(1, 1, 1, 1);
    RichEdit = new QTextEdit(Shape1);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setReadOnly(true);
    RichEdit->setFrameShape(QFrame::NoFrame);
    RichEdit->setUndoRedoEnabled(false);
    RichEdit->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inner->addWidget(RichEdit);

    Label2 = MakeLabel(this, "Label2", "Suggestions", {8, 126});
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setGeometry(8, 144, 250, 164);
    auto *listLayout = new QVBoxLayout(Shape2);
    listLayout->setContentsMargins(1, 1, 1, 1);
    Variants = new QListWidget(Shape2);
    Variants->setObjectName(QStringLiteral("Variants"));
    Variants->setFrameShape(QFrame::NoFrame);
    // The font is read here once, so a later change of the checker's Font does not reach a dialog
    // that already exists.
    Variants->setFont(checker.Font);
    listLayout->addWidget(Variants);

    ChangeButton = MakeButton(this, "ChangeButton", "Change", {268, 144, 92, 25});
    SkipButton = MakeButton(this, "SkipButton", "Ignore", {366, 144, 92, 25});
    ChangeAllButton = MakeButton(this, "ChangeAllButton", "Change All", {268, 176, 92, 25});
    SkipAllButton = MakeButton(this, "SkipAllButton", "Ignore All", {366, 176, 92, 25});
    lblUserDic = MakeLabel(this, "lblUserDic", "User dictionary", {268, 210});
    AddButton = MakeButton(this, "AddButton", "Add Word", {268, 228, 92, 25});
    DelButton = MakeButton(this, "DelButton", "Delete", {366, 228, 92, 25});
    CancelButton = MakeButton(this, "CancelButton", "Close", {366, 283, 92, 25});
    CancelButton->setDefault(true);

    setTabOrder(SkipButton, SkipAllButton);
    setTabOrder(SkipAllButton, AddButton);
    setTabOrder(AddButton, DelButton);
    setTabOrder(DelButton, ChangeButton);
    setTabOrder(ChangeButton, CancelButton);
    setTabOrder(CancelButton, ChangeAllButton);
    setTabOrder(ChangeAllButton, RichEdit);
    setTabOrder(RichEdit, Variants);

    connect(SkipButton, &QPushButton::clicked, this, &TSpellerDialog2::SkipButtonClick);
    connect(SkipAllButton, &QPushButton::clicked, this, &TSpellerDialog2::SkipAllButtonClick);
    connect(AddButton, &QPushButton::clicked, this, &TSpellerDialog2::AddButtonClick);
    connect(ChangeButton, &QPushButton::clicked, this, &TSpellerDialog2::ChangeButtonClick);
    connect(Variants, &QListWidget::itemDoubleClicked, this, &TSpellerDialog2::ChangeButtonClick);
    connect(ChangeAllButton, &QPushButton::clicked, this, &TSpellerDialog2::ChangeAllButtonClick);
    connect(DelButton, &QPushButton::clicked, this, &TSpellerDialog2::DelButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSpellerDialog2::CancelButtonClick);
    DelButton->hide();
}

TSpellerDialog2::~TSpellerDialog2() = default;

// The captions are copied from the checker at each show, so texts set between two checks appear
// without building a new dialog.
void TSpellerDialog2::showEvent(QShowEvent *event)
{
    const TSpellDialogTexts &t = FChecker.Texts;
    setWindowTitle(t.Caption);
    Label2->setText(t.Suggestions);
    ChangeButton->setText(t.Change);
    ChangeAllButton->setText(t.ChangeAll);
    SkipButton->setText(t.Ignore);
    SkipAllButton->setText(t.IgnoreAll);
    DelButton->setText(t.Delete);
    CancelButton->setText(t.Close);
    AddButton->setText(t.AddWord);
    InfoMsg->setText(t.Misspelled);
    lblUserDic->setText(t.UserDictionary);
    // Centres the dialog on its parent. A parent at (100, 100) sized 800 x 600 has its centre at
    // (499, 399); the 466 x 316 dialog has its own at (232, 157), so it moves to (267, 242).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TSpellerDialog2::closeEvent(QCloseEvent *event)
{
    // The close box only hides the dialog; the check is abandoned there.
    RichEdit->clear();
    event->accept();
    QDialog::closeEvent(event);
}

// Replaces QDialog::reject, so Escape hides the dialog without emitting the rejected or finished
// signals. The text box is emptied but FShown keeps the old chunk, which is why Highlight also
// tests for an empty document.
void TSpellerDialog2::reject()
{
    RichEdit->clear();
    hide();
}

// Reloads the text box only when the chunk changed or the box was emptied, so moving between words
// of one chunk merely recolours it. The whole text is set to the plain format first; otherwise the
// previous word would stay red.
void TSpellerDialog2::Highlight()
{
    if (FShown != FChecker.Chunk() || RichEdit->document()->isEmpty()) {
        FShown = FChecker.Chunk();
        RichEdit->setPlainText(FShown);
    }
    QTextCursor cursor(RichEdit->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat plain;
    plain.setForeground(QColor(0, 128, 128));
    plain.setFontWeight(QFont::Normal);
    plain.setFontItalic(false);
    plain.setFontUnderline(false);
    cursor.setCharFormat(plain);
    const int end = FChecker.WordStart + FChecker.WordLength;
    // characterCount() includes the final paragraph mark that every QTextDocument has, hence the
    // minus one: a chunk of 10 characters reports 11, and a word may end at 10 at most. A range
    // past the end is left unpainted, since setPosition would refuse it.
    if (FChecker.WordLength > 0 && end <= RichEdit->document()->characterCount() - 1) {
        cursor.setPosition(FChecker.WordStart);
        cursor.setPosition(FChecker.WordStart + FChecker.WordLength, QTextCursor::KeepAnchor);
        QTextCharFormat word = plain;
        word.setForeground(Qt::red);
        cursor.setCharFormat(word);
        // The word in sight, the selection itself hidden.
        RichEdit->setTextCursor(cursor);
        RichEdit->ensureCursorVisible();
        cursor.clearSelection();
        RichEdit->setTextCursor(cursor);
    }
}

// Selecting the first row gives Change something to apply at once. With an empty list there is no
// current item and SelectedSuggestion returns an empty string.
void TSpellerDialog2::FillSuggestions(const QStringList &items)
{
    Variants->clear();
    Variants->addItems(items);
    if (Variants->count() > 0)
        Variants->setCurrentRow(0);
}

QString TSpellerDialog2::SelectedSuggestion() const
{
    const QListWidgetItem *item = Variants->currentItem();
    return item ? item->text() : QString();
}

// Chooses the list contents by status. Word-like cases fall through to FillSuggestions and
// SetupForWord; repeated words, missing spaces and initial numerals have nothing to offer and use
// their own setup, which empties the list.
void TSpellerDialog2::SetupForStatus()
{
    TSpellChecker &c = FChecker;
    QStringList items;
    switch (c.Status) {
    case srUnknownInputWord:
    case srInvalidHyphenation:
        items = c.Suggestions;
        break;
    case srReturningChangeOnce: {
        items = c.Suggestions;
        const QString &replacement = c.Replacement;
        // The engine's own replacement goes to the top, so it becomes the preselected row; the
        // contains test keeps it from being listed twice.
        if (!replacement.isEmpty() && !items.contains(replacement))
            items.prepend(replacement);
        break;
    }
    case srErrorCapitalization:
    case srNoSentenceStartCap:
        items << c.CapitalizeFirst(c.MisspelledWord);
        break;
    case srWordConsideredAbbreviation:
        break;
    case srExtraSpaces: {
        // Drops the last character, then shortens the run of spaces at the end to a single one.
        // "foo   b" becomes "foo   " after the chop, then "foo  " and "foo ", where the character
        // before the last is no longer a space.
        QString word = c.MisspelledWord;
        word.chop(1);
        while (word.size() > 1 && word.at(word.size() - 2) == QLatin1Char(' '))
            word.remove(word.size() - 2, 1);
        items << word;
        break;
    }
    case srRepeatWord:
        SetupRepeatedWord();
        return;
    case srMissingSpace:
    case srInitialNumeral:
        SetupNoSuggestions();
        return;
    default:
        return; // the dialog stays as it was
    }
    // The list must be filled before SetupForWord, which enables the change buttons by counting
    // its rows.
    FillSuggestions(items);
    SetupForWord();
}

void TSpellerDialog2::SetupForWord()
{
    Highlight();
    const TSpellChecker &c = FChecker;
    DelButton->hide();
    ChangeButton->show();
    SkipButton->setEnabled(true);
    const bool addable = c.Status == srUnknownInputWord && c.MisspelledWord.size() <= MaxAddableWord;
    SkipAllButton->setEnabled(addable);
    AddButton->setEnabled(addable);
    const bool any = Variants->count() > 0;
    ChangeButton->setEnabled(any);
    // Change All is offered only for unknown words and change-once replies; for the other
    // statuses, such as capitalization, the fix belongs to this one place.
    ChangeAllButton->setEnabled(any && (c.Status == srUnknownInputWord || c.Status == srReturningChangeOnce));
    Variants->setEnabled(any);
    Label2->setEnabled(any);
}

void TSpellerDialog2::SetupNoSuggestions()
{
    Highlight();
    DelButton->hide();
    ChangeButton->show();
    ChangeButton->setEnabled(false);
    SkipButton->setEnabled(true);
    SkipAllButton->setEnabled(false);
    AddButton->setEnabled(false);
    ChangeAllButton->setEnabled(false);
    Variants->clear();
    Variants->setEnabled(false);
}

// Deleting takes the place of changing here, so Change is hidden as well as disabled paths being
// closed; SetupForWord and SetupNoSuggestions show it again for the next word.
void TSpellerDialog2::SetupRepeatedWord()
{
    Highlight();
    DelButton->show();
    DelButton->setEnabled(true);
    ChangeButton->hide();
    ChangeAllButton->setEnabled(false);
    SkipButton->show();
    SkipAllButton->setEnabled(false);
    AddButton->setEnabled(false);
    Variants->clear();
    Variants->setEnabled(false);
}

void TSpellerDialog2::SkipButtonClick()
{
    FChecker.CheckNext();
}

// The order matters: IgnoreAlways works on the current word, and CheckNext leaves that word
// behind. The add, change and delete handlers follow the same order.
void TSpellerDialog2::SkipAllButtonClick()
{
    FChecker.IgnoreAlways();
    FChecker.CheckNext();
}

void TSpellerDialog2::AddButtonClick()
{
    FChecker.AddToDictionary();
    FChecker.CheckNext();
}

// Also runs on a double click in the list, which can happen while the button is disabled or
// hidden, so the button's state is tested here too. An unknown word goes through ChangeWordOnce,
// the other statuses through ChangeWord.
void TSpellerDialog2::ChangeButtonClick()
{
    const QString replacement = SelectedSuggestion();
    if (replacement.isEmpty() || !ChangeButton->isEnabled() || ChangeButton->isHidden())
        return;
    if (FChecker.Status == srUnknownInputWord)
        FChecker.ChangeWordOnce(replacement);
    else
        FChecker.ChangeWord(replacement);
    FChecker.CheckNext();
}

void TSpellerDialog2::ChangeAllButtonClick()
{
    const QString replacement = SelectedSuggestion();
    if (replacement.isEmpty())
        return;
    FChecker.ChangeWordAlways(replacement);
    FChecker.CheckNext();
}

void TSpellerDialog2::DelButtonClick()
{
    FChecker.DeleteWord();
    FChecker.CheckNext();
}

// Ends the check through the checker and, unlike the other buttons, does not call CheckNext.
void TSpellerDialog2::CancelButtonClick()
{
    FChecker.Cancel();
}

} // namespace qx
