// The options dialog's page of installed syntaxes: the syntax list with each
// syntax's file and extensions, deleting a syntax and adding one with the
// syntax wizard; the highlighter drop-down's list of syntaxes.

#include "app/settings/Language.h"
#include "app/options/Options.h"
#include "app/options/OptionsLayout_p.h"
#include "app/settings/Settings.h"
#include "app/settings/SyntaxListSettings.h"
#include "app/options/SyntaxWizard.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qx {

using namespace options_p;

namespace {

const QString sSyntaxlist = QStringLiteral("Syntaxlist");
const QString sFileExt = QStringLiteral("FileExt");
const QString sList = QStringLiteral("List");
const QString sCount = QStringLiteral("Count");
const QString SyntaxFilter = QStringLiteral("Syntax Files (*.syx)");

// The first `Count` names of a "|"-separated list.
QStringList ListNames(const TSettingsIni &ini, const QString &section)
{
    // Reads the list from the front, one name per pass: with List "A|B|C" and Count 2 it returns A
    // and B. A Count above the real number is harmless because the loop also ends when the text
    // runs out, and a missing Count reads as 0 and gives no names. Duplicates are kept, so callers
    // that fill a widget filter them.
    QString list = ini.ReadString(section, sList, QString());
    const int count = ini.ReadInteger(section, sCount, 0);
    QStringList names;
    for (int i = 0; i < count && !list.isEmpty(); ++i) {
        const int bar = list.indexOf(QLatin1Char('|'));
        names << (bar < 0 ? list : list.left(bar));
        list = bar < 0 ? QString() : list.mid(bar + 1);
    }
    return names;
}

// Compares without regard to case first and falls back to the exact text when that ties, so "css"
// and "CSS" still have a fixed order ("CSS" first). Without the tie-break std::sort and
// InsertSorted could place such a pair either way round.
bool NameLess(const QString &a, const QString &b)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

// Adds a name to a list kept in sorted order.
void InsertSorted(QListWidget *list, const QString &name)
{
    // Walks to the first row that sorts after the new name, so a name equal to an existing one
    // lands behind it. This relies on the rows already being in NameLess order, and an empty list
    // takes the name at row 0.
    int row = 0;
    while (row < list->count() && !NameLess(name, list->item(row)->text()))
        ++row;
    list->insertItem(row, name);
}

// Enter in the extension edit adds the extension; other keys type as usual.
class TEnterFilter : public QObject
{
public:
    // The filter is a child of the object passed as parent and is destroyed with it; the caller
    // has to install it on the watched widget itself.
    TEnterFilter(std::function<void()> onEnter, QObject *parent)
        : QObject(parent), FOnEnter(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Qt reports the main Return key and the keypad's Enter key as two different keys, so
            // both are tested.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FOnEnter();
                return true; // not the dialog's default button
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnEnter;
};

} // namespace

// Builds the page and connects its signals. The names given to the widgets here are the ones the
// other methods pass to Control() to find them again, so a name has to change in both places.
void TOptionDialog::BuildSourceControlPage()
{
    QWidget *page = NewPage(pgSourceControl, QStringLiteral("Source Control"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(Label("lblSyntax", QStringLiteral("Syntax:")));
    auto *list = Add(new QListWidget, "SourceList");
    left->addWidget(list, 1);
    auto *buttons = new QHBoxLayout;
    auto *create = Add(new QPushButton(QStringLiteral("New")), "SourceNew");
    auto *remove = Add(new QPushButton(QStringLiteral("Delete")), "SourceDelete");
    buttons->addWidget(create);
    buttons->addWidget(remove);
    buttons->addStretch();
    left->addLayout(buttons);
    row->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(Label("lblSyntaxFile", QStringLiteral("Syntax file:")));
    auto *fileRow = new QHBoxLayout;
    QLineEdit *file = Edit("SourceLoadEdit");
    // The field shows what the settings hold; a new file comes in through the "..." button, which
    // also writes it to the settings. Text typed here would not be stored by anything on this
    // page.
    file->setReadOnly(true);
    fileRow->addWidget(file, 1);
    auto *browse = Add(new QPushButton(QStringLiteral("...")), "SourceLoad");
    browse->setFixedWidth(30);
    fileRow->addWidget(browse);
    right->addLayout(fileRow);
    right->addWidget(Label("lblFileExtensions", QStringLiteral("File Extensions:")));
    right->addWidget(Add(new QListWidget, "SourceExtList"), 1);
    auto *extRow = new QHBoxLayout;
    QLineEdit *ext = Edit("SourceExtEdit");
    extRow->addWidget(ext, 1);
    auto *add = Add(new QPushButton(QStringLiteral("+")), "SourceExtAdd");
    auto *drop = Add(new QPushButton(QStringLiteral("-")), "SourceExtDelete");
    for (QPushButton *small : {add, drop}) {
        small->setFixedWidth(30);
        extRow->addWidget(small);
    }
    right->addLayout(extRow);
    row->addLayout(right, 1);
    layout->addLayout(row, 1);

    // The row number is dropped because SourceListClick asks the list for its current item. Code
    // that changes the list without wanting a refresh has to block the list's signals, as
    // FillSyntaxList and SourceDeleteClick do.
    connect(list, &QListWidget::currentRowChanged, this, [this] { SourceListClick(); });
    connect(browse, &QPushButton::clicked, this, &TOptionDialog::SourceLoadClick);
    connect(add, &QPushButton::clicked, this, &TOptionDialog::SourceExtAddClick);
    connect(drop, &QPushButton::clicked, this, &TOptionDialog::SourceExtDeleteClick);
    connect(create, &QPushButton::clicked, this, &TOptionDialog::SourceNewClick);
    connect(remove, &QPushButton::clicked, this, &TOptionDialog::SourceDeleteClick);
    // The edit owns the filter, so the two go away together.
    ext->installEventFilter(new TEnterFilter([this] { SourceExtEditEnter(); }, ext));
}

// ---------------------------------------------------------------- lists

void TOptionDialog::MergeSyntaxLists()
{
    // Settings from before the single syntax list: the older sections' names
    // join the names [Syntaxlist] already holds, sorted, each once.
    QStringList merged;
    bool found = false;
    for (const char *section :
         {"Syntaxlist Programming", "Syntaxlist www", "Syntaxlist Script", "Syntaxlist Other"}) {
        const QString name = L(section);
        if (!FIni.SectionExists(name))
            continue;
        found = true;
        merged << ListNames(FIni, name);
        // Erasing the section right after reading it makes the merge a one-time step: later calls
        // find no older section and return early, which is why both fill methods can call this
        // each time.
        FIni.EraseSection(name);
    }
    if (!found || merged.isEmpty())
        return;
    // The names already in the single list come first and the older ones are added if absent,
    // compared with case. For example "CSS|HTML" merged with "HTML|Pascal" gives CSS, HTML,
    // Pascal.
    QStringList names = ListNames(FIni, sSyntaxlist);
    for (const QString &name : std::as_const(merged))
        if (!names.contains(name))
            names << name;
    std::sort(names.begin(), names.end(), NameLess);
    TSyntaxListSettings syntaxes;
    syntaxes.SetNames(names);
    syntaxes.Save(FIni);
}

// Rebuilds the drop-down from the settings while keeping the user's choice, which is remembered by
// text because indexes shift when syntaxes come or go. If the chosen name no longer exists, the
// first entry, Default, is selected.
void TOptionDialog::FillHighlighterList()
{
    MergeSyntaxLists();
    auto *box = Control<QComboBox>("cboHighlighter");
    const QString current = box->currentText();
    // Clearing and refilling would otherwise signal a change of highlighter for each intermediate
    // state.
    const QSignalBlocker block(box);
    box->clear();
    // These three fixed entries take indexes 0 to 2 and syntaxes start at 3. SourceDeleteClick
    // counts on that number when it removes a name.
    box->addItems(
        {QStringLiteral("Default"), QStringLiteral("Ascii"), QStringLiteral("Syntax files")});
    // The stored list can hold a name twice, since AddSyntaxToList appends without looking for it,
    // so each name is shown at its first appearance and skipped afterwards.
    QStringList seen;
    for (const QString &name : ListNames(FIni, sSyntaxlist)) {
        if (seen.contains(name))
            continue;
        seen << name;
        box->addItem(name);
    }
    const int again = box->findText(current);
    box->setCurrentIndex(again >= 0 ? again : 0);
}

void TOptionDialog::FillSyntaxList()
{
    Control<QListWidget>("SourceExtList")->clear();
    Control<QLineEdit>("SourceLoadEdit")->clear();
    Control<QLineEdit>("SourceExtEdit")->clear();
    auto *list = Control<QListWidget>("SourceList");
    {
        // Clearing the list changes its current row, which would run SourceListClick in the middle
        // of the rebuild. With signals blocked here and around the selection below, the details
        // are loaded once, by the call at the end.
        const QSignalBlocker block(list);
        list->clear();
        MergeSyntaxLists();
        QStringList seen;
        for (const QString &name : ListNames(FIni, sSyntaxlist)) {
            if (seen.contains(name))
                continue;
            seen << name;
            InsertSorted(list, name);
        }
    }
    if (list->count() > 0) {
        const QSignalBlocker block(list);
        list->setCurrentRow(0);
    }
    // Called even for an empty list, where it finds no current item and leaves the file and
    // extension fields empty.
    SourceListClick();
}

// Appends the name to the stored list and puts it at its sorted place in the widget, so the stored
// order may differ from the shown one. With List "A|B" and Count 2, adding C stores "A|B|C" and 3.
void TOptionDialog::AddSyntaxToList(const QString &name)
{
    TSyntaxListSettings syntaxes;
    syntaxes.Load(FIni);
    // A Count of zero or less means an empty list whatever List contains, so the name then starts
    // a fresh list instead of following a stray bar.
    syntaxes.List = syntaxes.Count <= 0 ? name : syntaxes.List + QLatin1Char('|') + name;
    syntaxes.Count = qMax(0, syntaxes.Count) + 1;
    syntaxes.Save(FIni);
    InsertSorted(Control<QListWidget>("SourceList"), name);
}

// ---------------------------------------------------------------- one syntax

void TOptionDialog::SourceListClick()
{
    // Loads the details of the selected syntax from the section that bears its name. The extension
    // list is emptied first, so that without a selection nothing of the former syntax remains on
    // show.
    auto *extensions = Control<QListWidget>("SourceExtList");
    extensions->clear();
    QListWidgetItem *item = Control<QListWidget>("SourceList")->currentItem();
    if (!item) {
        Control<QLineEdit>("SourceLoadEdit")->clear();
        return;
    }
    const QString name = item->text();
    Control<QLineEdit>("SourceLoadEdit")
        ->setText(FIni.ReadString(name, QStringLiteral("File"), QString()));
    // An Ext value of ".htm|.html" becomes two rows; skipping empty parts keeps a missing value
    // from producing one blank row.
    extensions->addItems(FIni.ReadString(name, QStringLiteral("Ext"), QString())
                             .split(QLatin1Char('|'), Qt::SkipEmptyParts));
}

void TOptionDialog::SourceLoadClick()
{
    QListWidgetItem *item = Control<QListWidget>("SourceList")->currentItem();
    if (!item)
        return;
    // A ChooseFile function set on the host replaces the file dialog. Both give an empty path when
    // nothing was chosen, and the method then leaves the settings alone.
    const QString path =
        FHost.ChooseFile
            ? FHost.ChooseFile(false, SyntaxFolder(), QString(), SyntaxFilter)
            : QFileDialog::getOpenFileName(this, QString(), SyntaxFolder(), SyntaxFilter);
    if (path.isEmpty())
        return;
    // The settings take the bare file name: "/data/web.syx" is stored as "web.syx".
    const QString file = QFileInfo(path).fileName();
    Control<QLineEdit>("SourceLoadEdit")->setText(file);
    FIni.WriteString(item->text(), QStringLiteral("File"), file);
}

// Writes the whole extension list of the selected syntax from the widget, so the widget has to be
// up to date before the call. With bindKeys each extension's key in [FileExt] is also pointed at
// this syntax, replacing any other syntax named there.
void TOptionDialog::WriteExtensions(bool bindKeys)
{
    QListWidgetItem *item = Control<QListWidget>("SourceList")->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    auto *extensions = Control<QListWidget>("SourceExtList");
    QString joined;
    for (int i = 0; i < extensions->count(); ++i) {
        const QString ext = extensions->item(i)->text();
        // The first extension finds the text empty and is stored without a leading bar; the next
        // ones are joined with one, so ".htm" and ".html" give ".htm|.html".
        joined = joined.size() >= 2 ? joined + QLatin1Char('|') + ext : ext;
        if (bindKeys)
            FIni.WriteString(sFileExt, ext, name);
    }
    FIni.WriteString(name, QStringLiteral("Ext"), joined);
}

void TOptionDialog::SourceExtAddClick()
{
    if (!Control<QListWidget>("SourceList")->currentItem())
        return;
    // An extension needs at least two characters after trimming, such as ".c". The row is added
    // before WriteExtensions runs because that method reads the widget.
    const QString ext = Control<QLineEdit>("SourceExtEdit")->text().trimmed();
    if (ext.size() < 2 || ext.contains(QLatin1Char('|')) || ext.contains(QLatin1Char('=')))
        return; // "|" would split the list, "=" the settings line
    Control<QListWidget>("SourceExtList")->addItem(ext);
    WriteExtensions(true);
}

void TOptionDialog::SourceExtEditEnter()
{
    auto *edit = Control<QLineEdit>("SourceExtEdit");
    const QString ext = edit->text().trimmed();
    // Enter asks for a leading dot, which the "+" button does not, so "pas" typed with Enter stays
    // in the field unchanged.
    if (ext.size() < 2 || !ext.startsWith(QLatin1Char('.')))
        return;
    // SourceExtAddClick reads the extension from the edit itself, so the edit may be cleared after
    // the call but not before it.
    SourceExtAddClick();
    edit->clear();
}

void TOptionDialog::SourceExtDeleteClick()
{
    QListWidgetItem *syntax = Control<QListWidget>("SourceList")->currentItem();
    auto *extensions = Control<QListWidget>("SourceExtList");
    QListWidgetItem *item = extensions->currentItem();
    if (!syntax || !item)
        return;
    // The text is copied first because the item is deleted on the next line. takeItem hands
    // ownership to the caller, hence the delete.
    const QString ext = item->text();
    delete extensions->takeItem(extensions->row(item));
    // The key goes only while it still names this syntax: an extension
    // another syntax took over stays with that one.
    if (FIni.ReadString(sFileExt, ext, QString()) == syntax->text())
        FIni.DeleteKey(sFileExt, ext);
    // The remaining extensions are stored without binding them again; binding would take back
    // those that another syntax has claimed since.
    WriteExtensions(false);
}

void TOptionDialog::SourceDeleteClick()
{
    auto *list = Control<QListWidget>("SourceList");
    QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    // Copied because the item is deleted further down while the name is still needed for the
    // settings and the drop-down.
    const QString name = item->text();
    const QString title =
        LangText(QStringLiteral("FTP"), QStringLiteral("234"), QStringLiteral("Delete")) +
        QStringLiteral(" ?");
    const QString text =
        LangText(QStringLiteral("Messages"), QStringLiteral("039"),
                 QStringLiteral("Do you really want to remove the syntax definition:")) +
        QLatin1Char(' ') + name + QStringLiteral(" ? ");
    const bool yes = FHost.Confirm ? FHost.Confirm(title, text)
                                   : QMessageBox::question(this, title, text,
                                                           QMessageBox::Yes | QMessageBox::No) ==
                                         QMessageBox::Yes;
    if (!yes)
        return;
    // The extension list still shows this syntax's extensions, which is why it is cleared after
    // this loop. A key in [FileExt] is dropped if it names this syntax and stays if another one
    // has taken it over.
    auto *extensions = Control<QListWidget>("SourceExtList");
    for (int i = 0; i < extensions->count(); ++i) {
        const QString ext = extensions->item(i)->text();
        if (FIni.ReadString(sFileExt, ext, QString()) == name)
            FIni.DeleteKey(sFileExt, ext);
    }
    extensions->clear();
    Control<QLineEdit>("SourceExtEdit")->clear();
    FIni.EraseSection(name);
    {
        // Without the block, taking the row out would move the selection to a neighbour and load
        // that syntax's details.
        const QSignalBlocker block(list);
        delete list->takeItem(list->row(item));
        list->setCurrentRow(-1); // no syntax selected until the user picks one
    }
    // The names to store come from the widget, which no longer has the deleted row, so the stored
    // list also ends up in the sorted order.
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    FIni.DeleteKey(sSyntaxlist, sList);
    FIni.DeleteKey(sSyntaxlist, sCount);
    TSyntaxListSettings syntaxes;
    syntaxes.SetNames(names);
    syntaxes.Save(FIni);
    // Cleared by hand, as the blocked signal kept SourceListClick from doing it.
    Control<QLineEdit>("SourceLoadEdit")->clear();

    // A deleted syntax is no longer edited: its colours would bring its
    // section back on the next page change.
    auto *box = Control<QComboBox>("cboHighlighter");
    const QSignalBlocker block(box);
    if (FSyntaxName == name) {
        ForgetSyntax();
        box->setCurrentIndex(0);
    }
    // Runs backwards so that removing an entry does not shift those still to be checked, and stops
    // at 3 so that a syntax sharing its name with a fixed entry does not take that entry with it.
    for (int i = box->count() - 1; i >= 3; --i)
        if (box->itemText(i) == name)
            box->removeItem(i);
}

void TOptionDialog::SourceNewClick()
{
    QString name, path, extensions;
    {
        // The answers are copied out before the wizard is destroyed at the end of this block;
        // cancelling returns from here with the settings untouched.
        TNewWizard wizard(SyntaxFolder(), this);
        if (FHost.ChooseFile)
            wizard.ChooseFile = [this](const QString &folder, const QString &filter) {
                return FHost.ChooseFile(false, folder, QString(), filter);
            };
        const int result = FHost.ShowWizard ? FHost.ShowWizard(wizard) : wizard.exec();
        if (result != QDialog::Accepted)
            return;
        name = wizard.Name().trimmed();
        path = wizard.SyntaxFile();
        extensions = wizard.Extensions().trimmed();
    }
    // A bar would split the name in the stored list, and brackets would clash with the section
    // header the name becomes in the settings file.
    if (name.isEmpty() || name.contains(QLatin1Char('|')) || name.contains(QLatin1Char('[')) ||
        name.contains(QLatin1Char(']'))) {
        ShowMessage(QStringLiteral("\"%1\" cannot name a syntax.").arg(name));
        return;
    }
    const QString file = QFileInfo(path).fileName();
    FIni.WriteString(name, QStringLiteral("File"), file);
    FIni.WriteString(name, QStringLiteral("Ext"), extensions);
    QStringList refused;
    // Binds each extension to the new syntax, so ".htm|.html" writes two keys, and an extension
    // already bound elsewhere moves to this one.
    for (const QString &part : extensions.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString ext = part.trimmed();
        if (ext.isEmpty())
            continue;
        if (ext.contains(QLatin1Char('=')) || ext.startsWith(QLatin1Char('['))) {
            refused << ext; // would not read back as a key of the settings file
            continue;
        }
        FIni.WriteString(sFileExt, ext, name);
    }
    if (!refused.isEmpty())
        ShowMessage(QStringLiteral("Not bound, not an extension: %1")
                        .arg(refused.join(QStringLiteral(", "))));
    // The name has to be in the settings first, because both fill methods rebuild their lists from
    // there. FillSyntaxList then selects the first row, not necessarily the new syntax.
    AddSyntaxToList(name);
    FillHighlighterList();
    FillSyntaxList();

    // A colour scheme beside the syntax file gives the new syntax its colours.
    const QFileInfo chosen(path);
    // "/data/web.syx" leads to "/data/web.ssx". completeBaseName cuts off just the last suffix, so
    // "a.b.syx" gives "a.b.ssx".
    const QString scheme = chosen.absolutePath() + QLatin1Char('/') + chosen.completeBaseName() +
                           QStringLiteral(".ssx");
    if (path.isEmpty() || !QFileInfo(scheme).isFile())
        return;
    // Colours are handled for one syntax at a time, so the one in hand is dealt with before the
    // new one is opened for the import. Afterwards the new one is let go as well and the drop-down
    // returns to Default with its signal blocked.
    SaveSyntaxColors();
    ForgetSyntax();
    if (OpenSyntaxForColors(name))
        ImportColorScheme(scheme, true);
    ForgetSyntax();
    auto *box = Control<QComboBox>("cboHighlighter");
    const QSignalBlocker block(box);
    box->setCurrentIndex(0);
}

} // namespace qx
