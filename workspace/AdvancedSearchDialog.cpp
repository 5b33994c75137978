/*
 * Builds the dialog that collects search and replace texts, a search scope, matching options and
 * backup choices, and hands them over as one options record. Captions and stored settings both go
 * through the host interface; the dialog does no searching itself. The constructor creates the
 * controls and then captions them, while loading and saving settings are separate calls left to
 * the caller. The click handlers keep dependent controls consistent: the scope decides whether
 * backups can be chosen, and regular expressions and tag skipping exclude each other. Closing with
 * Find or Replace gives distinct result codes, after which the options can be read from the
 * controls.
 */
#include "workspace/AdvancedSearchDialog.h"

#include "workspace/SearchHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qx {

namespace {

// The settings section shared by LoadSettings and SaveSettings; both have to use the same one for
// saved values to come back.
const QString sExtSearch = QStringLiteral("ExtSearch");

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A menu caption as a window title: its "&" accelerator marks go, "&&" is one "&".
QString WithoutAccelerator(const QString &caption)
{
    // At a "&" the mark is skipped and the character after it is copied unexamined, which is how
    // "&&" yields one "&": "Save && &Quit" becomes "Save & Quit". A "&" at the very end has
    // nothing to mark and is kept.
    QString title;
    title.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        title += caption[i];
    }
    return title;
}

} // namespace

// BuildControls has to come first, since ApplyLanguage sets texts on the widgets it creates.
// Stored settings are not read here; until LoadSettings runs, the dialog shows the starting state
// from BuildControls.
TAdvancedSearchDialog::TAdvancedSearchDialog(IQxSearchHost &host, QWidget *parent)
    : QDialog(parent), FHost(host)
{
    setObjectName(QStringLiteral("TAdvancedSearchDialog"));
    BuildControls();
    ApplyLanguage();
}

// Creates the widgets mostly without text, which ApplyLanguage supplies. Each widget has the
// dialog or a group box as parent, so Qt deletes it along with the dialog. The starting state has
// to agree with what the click handlers would produce, because none of them runs here.
void TAdvancedSearchDialog::BuildControls()
{
    auto *top = new QVBoxLayout(this);
    auto *texts = new QGridLayout;
    FFindLabel = Named(new QLabel(this), "TntLabel1");
    FReplaceLabel = Named(new QLabel(this), "TntLabel2");
    FindMemo = Named(new QLineEdit(this), "FindMemo");
    ReplaceMemo = Named(new QLineEdit(this), "ReplaceMemo");
    texts->addWidget(FFindLabel, 0, 0);
    texts->addWidget(FindMemo, 0, 1);
    texts->addWidget(FReplaceLabel, 1, 0);
    texts->addWidget(ReplaceMemo, 1, 1);
    top->addLayout(texts);

    FScopeBox = Named(new QGroupBox(this), "TntGroupBox1");
    auto *scope = new QGridLayout(FScopeBox);
    // Radio buttons with the same parent exclude each other. The four scope buttons therefore
    // share FScopeBox, and the two backup buttons sit in FBackupBox, so that choosing a backup
    // place does not clear the scope.
    rbCurrent = Named(new QRadioButton(FScopeBox), "rbCurrent");
    rbOpen = Named(new QRadioButton(FScopeBox), "rbOpen");
    rbFolder = Named(new QRadioButton(FScopeBox), "rbFolder");
    rbProject = Named(new QRadioButton(FScopeBox), "rbProject");
    txtFolder = Named(new QLineEdit(FScopeBox), "txtFolder");
    btnFolder = Named(new QPushButton(QStringLiteral("..."), FScopeBox), "btnFolder");
    cbSubFolders = Named(new QCheckBox(FScopeBox), "cbSubFolders");
    rbCurrent->setChecked(true);
    scope->addWidget(rbCurrent, 0, 0, 1, 3);
    scope->addWidget(rbOpen, 1, 0, 1, 3);
    scope->addWidget(rbFolder, 2, 0);
    scope->addWidget(txtFolder, 2, 1);
    scope->addWidget(btnFolder, 2, 2);
    scope->addWidget(cbSubFolders, 3, 1, 1, 2);
    scope->addWidget(rbProject, 4, 0, 1, 3);
    top->addWidget(FScopeBox);

    auto *row = new QHBoxLayout;
    FOptionsBox = Named(new QGroupBox(this), "TntGroupBox3");
    auto *options = new QVBoxLayout(FOptionsBox);
    cbCase = Named(new QCheckBox(FOptionsBox), "cbCase");
    cbMatchWord = Named(new QCheckBox(FOptionsBox), "cbMatchWord");
    cbExpression = Named(new QCheckBox(FOptionsBox), "cbExpression");
    cbSkipTags = Named(new QCheckBox(FOptionsBox), "cbSkipTags");
    cbBackup = Named(new QCheckBox(FOptionsBox), "cbBackup");
    // Matches the starting scope, rbCurrent, for which rbCurrentClick also disables backups.
    cbBackup->setEnabled(false);
    for (QCheckBox *b : {cbCase, cbMatchWord, cbExpression, cbSkipTags, cbBackup})
        options->addWidget(b);
    row->addWidget(FOptionsBox);
    FBackupBox = Named(new QGroupBox(this), "TntGroupBox2");
    auto *backup = new QVBoxLayout(FBackupBox);
    rbBackupSame = Named(new QRadioButton(FBackupBox), "rbBackupSame");
    rbBackupFolder = Named(new QRadioButton(FBackupBox), "rbBackupFolder");
    rbBackupSame->setChecked(true);
    rbBackupSame->setEnabled(false);
    rbBackupFolder->setEnabled(false);
    backup->addWidget(rbBackupSame);
    backup->addWidget(rbBackupFolder);
    backup->addStretch(1);
    row->addWidget(FBackupBox);
    top->addLayout(row);

    auto *types = new QHBoxLayout;
    FTypesLabel = Named(new QLabel(this), "TntLabel3");
    txtFileTypes = Named(new QComboBox(this), "txtFileTypes");
    // Being editable lets the user type a pattern list of their own, and lets LoadSettings show a
    // stored one that is not among the items below.
    txtFileTypes->setEditable(true);
    txtFileTypes->addItems({QStringLiteral("*.*"), QStringLiteral("*.htm,*.html,*.cfm,*.cfml"),
                            QStringLiteral("*.htm,*.html"), QStringLiteral("*.cfm,*.cfml"), QStringLiteral("*.css"),
                            QStringLiteral("*.js"), QStringLiteral("*.php"), QStringLiteral("*.txt"),
                            QStringLiteral("*.htm,*.html,*.cfm,*.cfml,*.js,*.php,*.css")});
    types->addWidget(FTypesLabel);
    types->addWidget(txtFileTypes, 1);
    top->addLayout(types);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnFind = Named(new QPushButton(this), "btnFind");
    btnReplace = Named(new QPushButton(this), "btnReplace");
    btnCancel = Named(new QPushButton(this), "btnCancel");
    btnFind->setDefault(true);
    for (QPushButton *b : {btnFind, btnReplace, btnCancel})
        buttons->addWidget(b);
    top->addLayout(buttons);

    // done() closes the dialog with the given code as its result, so the caller can tell Find from
    // Replace; Cancel gives QDialog::Rejected.
    connect(btnFind, &QPushButton::clicked, this, [this] { done(mrFind); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { done(mrReplace); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is emitted for user clicks but not for setChecked(). Handlers can thus change other
    // boxes without setting off their handlers, and code that sets a state itself has to call the
    // matching handler, as LoadSettings does.
    connect(rbCurrent, &QRadioButton::clicked, this, &TAdvancedSearchDialog::rbCurrentClick);
    connect(rbOpen, &QRadioButton::clicked, this, &TAdvancedSearchDialog::rbCurrentClick);
    connect(rbFolder, &QRadioButton::clicked, this, &TAdvancedSearchDialog::rbFolderClick);
    connect(rbProject, &QRadioButton::clicked, this, &TAdvancedSearchDialog::rbFolderClick);
    connect(cbBackup, &QCheckBox::clicked, this, &TAdvancedSearchDialog::UpdateBackupChoices);
    connect(cbExpression, &QCheckBox::clicked, this, &TAdvancedSearchDialog::cbExpressionClick);
    connect(cbSkipTags, &QCheckBox::clicked, this, &TAdvancedSearchDialog::cbSkipTagsClick);
    connect(btnFolder, &QPushButton::clicked, this, &TAdvancedSearchDialog::btnFolderClick);
}

void TAdvancedSearchDialog::ApplyLanguage()
{
    // Looks a caption up by its key in the "FindReplace" section, passing the English text as the
    // default.
    auto text = [this](const char *key, const char *def) {
        return FHost.Text(QStringLiteral("FindReplace"), QString::fromLatin1(key), QString::fromLatin1(def));
    };
    // The caption is the menu item's, accelerator included.
    setWindowTitle(WithoutAccelerator(
        FHost.Text(QStringLiteral("Menu"), QStringLiteral("2002"), QStringLiteral("Advanced Search..."))));
    FFindLabel->setText(text("003", "Text to find"));
    FReplaceLabel->setText(text("004", "Replace with"));
    FScopeBox->setTitle(text("011", "Search in"));
    rbCurrent->setText(text("020", "Current document"));
    rbOpen->setText(text("021", "All open documents"));
    rbFolder->setText(text("022", "Folder"));
    cbSubFolders->setText(text("023", "Include subfolders"));
    rbProject->setText(text("024", "Current project"));
    FOptionsBox->setTitle(text("012", "Options"));
    cbCase->setText(text("006", "Case Sensitive"));
    cbMatchWord->setText(text("005", "Match whole word"));
    cbExpression->setText(text("015", "Regular expressions"));
    cbSkipTags->setText(text("016", "Skip tags"));
    cbBackup->setText(text("017", "Make backups"));
    FBackupBox->setTitle(text("013", "Backup to"));
    rbBackupSame->setText(text("018", "Same folder"));
    rbBackupFolder->setText(text("019", "Backup folder"));
    FTypesLabel->setText(text("014", "File types"));
    btnFind->setText(text("001", "Find"));
    btnReplace->setText(text("002", "Replace"));
    btnCancel->setText(FHost.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
}

// Serves both rbCurrent and rbOpen. The backup box is cleared as well as disabled, so that
// Options() does not report a backup the user can no longer switch off. Clearing it emits no
// clicked signal, hence the explicit UpdateBackupChoices call.
void TAdvancedSearchDialog::rbCurrentClick()
{
    cbBackup->setChecked(false);
    cbBackup->setEnabled(false);
    UpdateBackupChoices();
}

// Serves both rbFolder and rbProject. It makes backups available but does not bring back a tick
// that rbCurrentClick removed: going from Folder to Current and back leaves the box empty.
void TAdvancedSearchDialog::rbFolderClick()
{
    cbBackup->setEnabled(true);
    UpdateBackupChoices();
}

// Only enables or disables the two places; which of them is selected is kept while backups are
// off.
void TAdvancedSearchDialog::UpdateBackupChoices()
{
    rbBackupSame->setEnabled(cbBackup->isChecked());
    rbBackupFolder->setEnabled(cbBackup->isChecked());
}

// Ticking this clears and locks cbSkipTags. Unticking it unlocks that box but leaves it empty.
// cbSkipTagsClick does the same the other way round.
void TAdvancedSearchDialog::cbExpressionClick()
{
    if (cbExpression->isChecked())
        cbSkipTags->setChecked(false);
    cbSkipTags->setEnabled(!cbExpression->isChecked());
}

void TAdvancedSearchDialog::cbSkipTagsClick()
{
    if (cbSkipTags->isChecked())
        cbExpression->setChecked(false);
    cbExpression->setEnabled(!cbSkipTags->isChecked());
}

void TAdvancedSearchDialog::btnFolderClick()
{
    // The browser opens at the folder now in the edit field. Picking one does not change the
    // selected scope.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder"), txtFolder->text());
    if (!folder.isEmpty()) // a cancelled browser keeps the folder shown
        txtFolder->setText(folder);
}

// Restores the controls in a fixed order. Backup comes before the scope buttons so that, when the
// stored scope is Open, rbCurrentClick runs afterwards and clears a stored backup tick.
void TAdvancedSearchDialog::LoadSettings()
{
    auto readBool = [this](const char *key, bool def) {
        const QString v = FHost.ReadSetting(sExtSearch, QString::fromLatin1(key), def ? QStringLiteral("1") : QStringLiteral("0"));
        bool ok = false;
        const int n = v.toInt(&ok);
        // Any non-zero number counts as true, so "2" is true; text that is no number, an empty
        // string included, gives the default.
        return ok ? n != 0 : def;
    };
    // A check box whose state changes runs its click handler; a radio
    // button only when it becomes checked.
    auto setCheck = [](QCheckBox *box, bool value, auto handler) {
        // setChecked() emits no clicked signal, so the handler is called by hand, and only after
        // the change because it reads the new state.
        if (box->isChecked() != value) {
            box->setChecked(value);
            handler();
        }
    };
    auto setRadio = [](QRadioButton *button, bool value, auto handler) {
        // Checking a button makes Qt uncheck its neighbours, so if several scope flags are stored
        // as true, the last one read wins.
        if (!button->isChecked() && value) {
            button->setChecked(true);
            handler();
        } else if (button->isChecked() && !value) {
            // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is
            // lifted for the moment. With Folder stored, rbCurrent is first cleared this way and
            // rbFolder is checked two calls later.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    };
    auto none = [] {};
    setCheck(cbCase, readBool("Case", false), none);
    setCheck(cbMatchWord, readBool("MatchWord", false), none);
    setCheck(cbExpression, readBool("RegExp", false), [this] { cbExpressionClick(); });
    setCheck(cbSkipTags, readBool("SkipTags", false), [this] { cbSkipTagsClick(); });
    setCheck(cbBackup, readBool("Backup", false), [this] { UpdateBackupChoices(); });
    setRadio(rbBackupSame, readBool("BackupSame", false), none);
    setRadio(rbBackupFolder, readBool("BackupFolder", false), none);
    setRadio(rbCurrent, readBool("Current", true), [this] { rbCurrentClick(); });
    setRadio(rbOpen, readBool("Open", false), [this] { rbCurrentClick(); });
    setRadio(rbFolder, readBool("Folder", false), [this] { rbFolderClick(); });
    setRadio(rbProject, readBool("Project", false), [this] { rbFolderClick(); });
    setCheck(cbSubFolders, readBool("SubFolders", false), none);
    txtFileTypes->setCurrentText(FHost.ReadSetting(sExtSearch, QStringLiteral("Ext"), QStringLiteral("*.*")));
    txtFolder->setText(FHost.ReadSetting(sExtSearch, QStringLiteral("szFolder"), QString()));
}

// The keys have to stay the same as those in LoadSettings. The scope is stored as four separate
// flags, not as one value. The find and replace texts are not saved.
void TAdvancedSearchDialog::SaveSettings()
{
    auto writeBool = [this](const char *key, bool value) {
        FHost.WriteSetting(sExtSearch, QString::fromLatin1(key), value ? QStringLiteral("1") : QStringLiteral("0"));
    };
    writeBool("Case", cbCase->isChecked());
    writeBool("MatchWord", cbMatchWord->isChecked());
    writeBool("RegExp", cbExpression->isChecked());
    writeBool("SkipTags", cbSkipTags->isChecked());
    writeBool("Backup", cbBackup->isChecked());
    writeBool("BackupSame", rbBackupSame->isChecked());
    writeBool("BackupFolder", rbBackupFolder->isChecked());
    writeBool("Current", rbCurrent->isChecked());
    writeBool("Open", rbOpen->isChecked());
    writeBool("Folder", rbFolder->isChecked());
    writeBool("Project", rbProject->isChecked());
    writeBool("SubFolders", cbSubFolders->isChecked());
    FHost.WriteSetting(sExtSearch, QStringLiteral("Ext"), txtFileTypes->currentText());
    FHost.WriteSetting(sExtSearch, QStringLiteral("szFolder"), txtFolder->text());
}

// Copies the controls as they stand, without checking or interpreting them. Fields are filled even
// where they do not apply: szFolder holds the edit field's text when the scope is the current
// document, so a reader has to look at the scope flags first.
TAdvSearchOptions TAdvancedSearchDialog::Options() const
{
    TAdvSearchOptions o;
    o.Case = cbCase->isChecked();
    o.MatchWord = cbMatchWord->isChecked();
    o.RegExp = cbExpression->isChecked();
    o.SkipTags = cbSkipTags->isChecked();
    o.Backup = cbBackup->isChecked();
    o.BackupSame = rbBackupSame->isChecked();
    o.BackupFolder = rbBackupFolder->isChecked();
    o.Current = rbCurrent->isChecked();
    o.Open = rbOpen->isChecked();
    o.Folder = rbFolder->isChecked();
    o.Project = rbProject->isChecked();
    o.SubFolders = cbSubFolders->isChecked();
    // The whole pattern list as one string, such as "*.htm,*.html"; it is not split here.
    o.Ext = txtFileTypes->currentText();
    o.szFolder = txtFolder->text();
    o.FindText = FindMemo->text();
    o.ReplaceText = ReplaceMemo->text();
    return o;
}

} // namespace qx
