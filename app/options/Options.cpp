// The options dialog's frame: tree and pages, reading and writing the keys,
// OK and Cancel, navigation, captions and the tools, language and skin lists.

#include "app/options/Options.h"
#include "app/options/OptionsLayout_p.h"
#include "app/options/OptionBindings.h"

#include "hexedit/HexView.h"
#include "app/settings/Language.h"
#include "app/options/OptionsColorBox.h"
#include "app/settings/SettingKeys.h"
#include "app/settings/SettingReader.h"
#include "app/settings/Settings.h"
#include "app/settings/Skin.h"
#include "app/settings/SystemColors.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qx {

using namespace options_p;

namespace {

// Tree entries: caption key of [Options Side], built-in text, image index.
struct TTreeEntry
{
    const char *Key;
    const char *Text;
    // Doubles as the entry's identity: BuildTree stores it in the item, and PageOfImage turns it
    // into a page. It must be above 0 and unique, and needs a case in PageOfImage, or selecting
    // the entry shows nothing.
    int Image;
};
struct TTreeRoot
{
    const char *Key;
    const char *Text;
    // Roots carry no image of their own; BuildTree gives them 0, which navigation ignores.
    std::vector<TTreeEntry> Children;
};

// Built on the first call and kept. The order here is the order in the tree; the caption keys need
// not be ascending, as "009" before "004" shows.
const std::vector<TTreeRoot> &TreeRoots()
{
    static const std::vector<TTreeRoot> roots = {
        {"001", "Preferences",
         {{"002", "Editor source", 2}, {"003", "Editor options", 3}, {"009", "Editor display", 21},
          {"004", "Highlighters", 4}, {"005", "Manage highlighters", 5}, {"006", "Fonts", 6},
          {"007", "Left margin", 7}, {"008", "Auto save", 8}}},
        {"020", "Hexadecimals", {{"021", "Editor", 12}}},
        {"030", "Customize",
         {{"031", "Program", 15}, {"037", "Printing", 22}, {"032", "Style and Fonts", 16},
          {"033", "Language", 17}, {"034", "Skin", 18}, {"035", "Browsers", 19},
          {"036", "Tools menu", 20}}},
    };
    return roots;
}

// Gives the page for a tree entry's image, for example 21 gives pgEditor3. An unknown image gives
// -1, on which ShowPage leaves the current page alone.
int PageOfImage(int image)
{
    switch (image) {
    case 2: return TOptionDialog::pgEditor1;
    case 3: return TOptionDialog::pgEditor2;
    case 21: return TOptionDialog::pgEditor3;
    case 4: return TOptionDialog::pgSyntaxHighlighting;
    case 5: return TOptionDialog::pgSourceControl;
    case 6: return TOptionDialog::pgFonts;
    case 7: return TOptionDialog::pgGutter;
    case 8: return TOptionDialog::pgAutoSave;
    case 12: return TOptionDialog::pgHexGeneral;
    case 15: return TOptionDialog::pgCustomizeGeneral;
    case 22: return TOptionDialog::pgPrinting;
    case 16: return TOptionDialog::pgStyleAndFonts;
    case 17: return TOptionDialog::pgLanguage;
    case 18: return TOptionDialog::pgSkinOptions;
    case 19: return TOptionDialog::pgBrowsers;
    case 20: return TOptionDialog::pgTabTools;
    default: return -1;
    }
}

const QString sText = QStringLiteral("Text");
const QString sTerminal = QStringLiteral("Terminal");
const QString sHexGeneral = QStringLiteral("Hex General");
const QString sHexGutter = QStringLiteral("Hex Gutter");
const QString sPrinting = QStringLiteral("Printing");

// The file-name part of a stored name that may carry a Windows folder.
QString FileNamePart(QString name)
{
    // Outside Windows QFileInfo does not take a backslash as a separator, so it is replaced first:
    // "skins\Blue.skn" then gives "Blue.skn" on every platform.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(name).fileName();
}

} // namespace

// Colours are stored as 0xBBGGRR, so 0x808000 in preset 3 is RGB(0,128,128). Any number other than
// 2, 3 and 4, including -1 for no selection, takes the default case, the only one that uses
// `theme`.
TGutterPreset GutterPreset(int preset, quint32 theme)
{
    switch (preset) {
    case 2: return {0xFAFAFA, 0xBE9696, 0x808080, 2, false}; // RGB(250,250,250), RGB(150,150,190)
    case 3: return {0xFFFFFF, 0x808000, 0x808000, 1, false};
    case 4: return {0xFFFFFF, 0x808080, 0x808080, 2, false};
    default: return {theme, 0x000000, 0x808080, 1, true};
    }
}

// The snapshot is taken before the body runs because loading can already write: selecting the
// current skin stores its name again. Cancel restores this snapshot. The frame comes first, as the
// page builders need its stack and header colour, and the settings are loaded only once the pages
// have created their controls.
TOptionDialog::TOptionDialog(TSettingsIni &ini, TOptionDialogHost host, QWidget *parent)
    : QDialog(parent)
    , FIni(ini)
    , FHost(std::move(host))
    , FSnapshot(ini.Snapshot())
    , FReader(std::make_unique<TQxSyntax>())
{
    setObjectName(QStringLiteral("OptionDialog"));
    setWindowTitle(QStringLiteral("Settings"));
    BuildFrame();
    BuildEditorPages();
    BuildHighlighterPages();
    BuildFontsPage();
    BuildGutterPage();
    BuildAutoSavePage();
    BuildHexPage();
    BuildCustomizePages();
    BuildPrintingPage();
    BuildLanguageSkinPages();
    BuildBrowsersPage();
    BuildToolsPage();
    BuildTree();
    BindDependencies();
    BindColourPages();

    ApplyLanguage();
    FillHighlighterList();
    LoadSettings();

    // What showing the dialog prepares: the previews, the gutter preset and
    // the tools list, so that OK writes the same whether or not it was shown.
    UpdateHexPreview(true);
    UpdateTextPreview(1, true);
    UpdateTextPreview(3, true);
    ApplyGutterPreset();
    ShowGutterColours();
    ApplyGutterToPreviews();
    LoadToolsList();
    FTree->expandAll();
}

TOptionDialog::~TOptionDialog() = default;

// ---------------------------------------------------------------- frame

void TOptionDialog::BuildFrame()
{
    // Must run before the first NewPage call, which uses FPages and the headerColour property set
    // below.
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("TreeView"));
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(true);
    FTree->setFixedWidth(180);
    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("PageControl"));

    auto *help = Add(new QPushButton(QStringLiteral("Help"), this), "btnHelp");
    auto *ok = Add(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    auto *cancel = Add(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn2");
    ok->setDefault(true);
    connect(help, &QPushButton::clicked, this, &TOptionDialog::HelpClick);
    connect(ok, &QPushButton::clicked, this, &TOptionDialog::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &TOptionDialog::BitBtn2Click);

    auto *body = new QHBoxLayout;
    body->addWidget(FTree);
    body->addWidget(FPages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Colours: the skin's face colour when the skin is on, else the system's.
    const bool skinned = FHost.Skin && FHost.Skin->Active();
    const QColor face = skinned ? FHost.Skin->ButtonFace() : SystemColor(sys::clBtnFace);
    const QColor header = skinned ? FHost.Skin->CustomColor(1) : SystemColor(sys::clBtnShadow);
    // Without a skin the system colour constant itself is kept, not the colour it resolves to at
    // the moment; with a skin there is only the resolved face colour to keep.
    FThemeColor = skinned ? QColorToColour(face) : sys::clBtnFace;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, face);
    setPalette(palette);
    setAutoFillBackground(true);
    // A dynamic property carries the header colour to NewPage, which reads it for each page
    // caption.
    setProperty("headerColour", header);

    // One menu serves all header and footer fields. Which field receives the macro is decided by
    // FHeaderFooterTarget, which must be set before the menu is opened.
    FMacroMenu = new QMenu(this);
    FMacroMenu->setObjectName(QStringLiteral("MacroMenu"));
    const std::pair<const char *, const char *> macros[] = {
        {"File path", "$(FilePath)"},     {"File name", "$(FileName)"},
        {"Page number", "$(PageNumber)"}, {"Total page", "$(TotalPage)"},
        {"Current date", "$(CurrDate)"},  {"Current time", "$(CurrTime)"}};
    for (const auto &[caption, macro] : macros) {
        QAction *item = FMacroMenu->addAction(L(caption));
        // The target is read through `this` when the item is triggered, so it is the field current
        // at that time, while the macro text is copied into the handler.
        connect(item, &QAction::triggered, this,
                [this, m = L(macro)] { AppendMacro(FHeaderFooterTarget, m); });
    }
    resize(900, 580);
}

// Creates a page with its caption bar and returns the empty content widget for the caller to fill.
// Pages may be built in any order, but each number only once, because a second call would delete
// the page already there.
QWidget *TOptionDialog::NewPage(TPage page, const QString &header)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(header, widget);
    caption->setObjectName(QStringLiteral("Header%1").arg(int(page)));
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    caption->setFont(bold);
    caption->setContentsMargins(8, 5, 8, 5);
    caption->setAutoFillBackground(true);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Window, property("headerColour").value<QColor>());
    const QColor back = property("headerColour").value<QColor>();
    // Keeps the caption readable on any skin: white text on a header with a lightness below 0.6,
    // black on a lighter one.
    palette.setColor(QPalette::WindowText, back.lightnessF() < 0.6 ? QColor(Qt::white) : QColor(Qt::black));
    caption->setPalette(palette);
    layout->addWidget(caption);
    auto *content = new QWidget(widget);
    layout->addWidget(content, 1);
    FHeaders[page] = caption;
    // Index and page number must agree, so gaps are filled with empty widgets. With an empty
    // stack, page 5 first adds five placeholders at 0 to 4 and then goes to index 5; a later page
    // 2 replaces the placeholder at 2.
    while (FPages->count() < page)
        FPages->addWidget(new QWidget);
    if (FPages->count() == page)
        FPages->addWidget(widget);
    else {
        QWidget *placeholder = FPages->widget(page);
        // Inserting pushes the placeholder to page + 1, and removing it brings the following pages
        // back to their own numbers. removeWidget does not delete, hence the explicit delete.
        FPages->insertWidget(page, widget);
        FPages->removeWidget(placeholder);
        delete placeholder;
    }
    return content;
}

// Each item keeps its image number in Qt::UserRole and its caption key in Qt::UserRole + 1. The
// image is what SelectEntry searches for and SelectedImage returns.
void TOptionDialog::BuildTree()
{
    for (const TTreeRoot &root : TreeRoots()) {
        auto *rootItem = new QTreeWidgetItem(FTree, {L(root.Text)});
        rootItem->setData(0, Qt::UserRole, 0);
        rootItem->setData(0, Qt::UserRole + 1, L(root.Key));
        for (const TTreeEntry &entry : root.Children) {
            auto *item = new QTreeWidgetItem(rootItem, {L(entry.Text)});
            item->setData(0, Qt::UserRole, entry.Image);
            item->setData(0, Qt::UserRole + 1, L(entry.Key));
        }
    }
    // Reacts to a change of the current item rather than to a click, so moving with the keyboard
    // switches pages too. It does not fire when the item is already current; SelectEntry allows
    // for that.
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { TreeViewClick(); });
}

// ---------------------------------------------------------------- controls

QCheckBox *TOptionDialog::Check(const char *name, const QString &text)
{
    return Add(new QCheckBox(text), name);
}

bool TOptionDialog::Checked(const char *name) const
{
    // Looks the control up as QAbstractButton, so that check boxes and radio buttons both work. An
    // unknown name counts as unchecked.
    auto *box = Control<QAbstractButton>(name);
    return box && box->isChecked();
}

void TOptionDialog::SetChecked(const char *name, bool on)
{
    if (auto *box = Control<QAbstractButton>(name))
        box->setChecked(on);
}

QSpinBox *TOptionDialog::Spin(const char *name, int min, int max)
{
    // The range also limits what OK stores: with a range of 0 to 100, a stored 500 is shown as 100
    // and written back as 100.
    auto *spin = Add(new QSpinBox, name);
    spin->setRange(min, max);
    spin->setMaximumWidth(80);
    return spin;
}

TQxColorBox *TOptionDialog::ColorBox(const char *name)
{
    auto *box = Add(new TQxColorBox, name);
    box->setMinimumWidth(150);
    return box;
}

QComboBox *TOptionDialog::FontBox(const char *name)
{
    // The family list is asked for once per process: it is the slow part.
    static const QStringList families = QFontDatabase::families();
    auto *box = Add(new QComboBox, name);
    // Editable, so that setCurrentText can show a stored font that is not installed here; a fixed
    // list would ignore it, and OK would then store another font.
    box->setEditable(true);
    box->addItems(families);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(170);
    return box;
}

QComboBox *TOptionDialog::SizeBox(const char *name)
{
    auto *box = Add(new QComboBox, name);
    // Editable for the same reason: a stored size such as 13 is not in the list but must survive
    // loading and saving.
    box->setEditable(true);
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        box->addItem(QString::number(size));
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaximumWidth(70);
    return box;
}

QLineEdit *TOptionDialog::Edit(const char *name)
{
    return Add(new QLineEdit, name);
}

QLabel *TOptionDialog::Label(const char *name, const QString &text)
{
    return Add(new QLabel(text), name);
}

// ---------------------------------------------------------------- reading

QString TOptionDialog::ReadDialogString(const char *section, const char *key) const
{
    // The fallback for a missing key is the dialog's own default if the table has one, else the
    // general default, else an empty text for a key the table does not know.
    const TSettingDefault *entry = FindSettingDefault(L(section), L(key));
    const char *def = entry ? (entry->DialogDefault ? entry->DialogDefault : entry->Default) : "";
    return FIni.ReadString(L(section), L(key), L(def));
}

int TOptionDialog::ReadDialogInteger(const char *section, const char *key) const
{
    const TSettingDefault *entry = FindSettingDefault(L(section), L(key));
    const char *def = entry ? (entry->DialogDefault ? entry->DialogDefault : entry->Default) : "0";
    // The default is kept as text and parsed as a decimal number; text that is not one counts as
    // 0.
    return FIni.ReadInteger(L(section), L(key), QByteArray(def).toInt());
}

bool TOptionDialog::ReadDialogBool(const char *section, const char *key) const
{
    // Any value but 0 is true, so a flag stored as -1 reads as checked.
    return ReadDialogInteger(section, key) != 0;
}

quint32 TOptionDialog::ReadDialogColour(const char *section, const char *key) const
{
    // The cast keeps the bits, so a colour stored as a negative number comes back as its unsigned
    // form: -1 gives 0xFFFFFFFF.
    return static_cast<quint32>(ReadDialogInteger(section, key));
}

namespace {

// One button of a Choice binding ("name=value|name=value*", "*" marks the fallback).
struct TChoice
{
    QString Name;
    int Value = 0;
    bool Fallback = false;
};

// Splits a Choice specification into its buttons. "rbLineSolid=2*" gives the name rbLineSolid, the
// value 2 and Fallback true.
std::vector<TChoice> Choices(const char *spec)
{
    std::vector<TChoice> choices;
    for (const QString &part : QString::fromLatin1(spec).split(u'|')) {
        TChoice choice{part.section(u'=', 0, 0), 0, part.endsWith(u'*')};
        // The star has to go before the conversion, as toInt gives 0 for "2*".
        choice.Value = part.section(u'=', 1).remove(u'*').toInt();
        choices.push_back(choice);
    }
    return choices;
}

} // namespace

// Returns a reference, so that the same lookup serves loading, which assigns to it, and saving,
// which reads it. Only for rows of kind Colour: in others both pointers are null.
quint32 &TOptionDialog::ColourField(const TOptionBinding &binding)
{
    return binding.Styles ? (this->*binding.Styles).*binding.StyleColour : this->*binding.Colour;
}

// Moves one setting into its control or colour field; SaveBinding is the reverse and must treat
// each kind in the matching way.
void TOptionDialog::LoadBinding(const TOptionBinding &b)
{
    // Null for colour rows, and for Choice rows too, since their Widget is a whole list of buttons
    // and not the name of one control.
    QWidget *control = b.Widget ? FControls.value(L(b.Widget)) : nullptr;
    switch (b.Kind) {
    case TOptionKind::Text: {
        const QString value = ReadDialogString(b.Section, b.Key);
        if (auto *box = qobject_cast<QComboBox *>(control))
            box->setCurrentText(value);
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(value);
        break;
    }
    case TOptionKind::NumberText:
    case TOptionKind::Number: {
        // NumberText goes through text, so an entry that is not a number becomes 0 before the spin
        // box limits it to its range.
        const int value = b.Kind == TOptionKind::Number ? ReadDialogInteger(b.Section, b.Key)
                                                        : ReadDialogString(b.Section, b.Key).toInt();
        if (auto *spin = qobject_cast<QSpinBox *>(control))
            spin->setValue(value); // out of range: the nearest end
        break;
    }
    case TOptionKind::Check:
        SetChecked(b.Widget, ReadDialogBool(b.Section, b.Key));
        break;
    case TOptionKind::Index:
    case TOptionKind::IndexOrZero: {
        auto *box = qobject_cast<QComboBox *>(control);
        const int i = ReadDialogInteger(b.Section, b.Key);
        // Both index kinds select nothing for an index outside the list; they differ only when
        // saving. In a box of 5 entries a stored 4 selects the last one, a stored 5 none.
        box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
        break;
    }
    case TOptionKind::Choice: {
        // The button of the stored value, else the fallback.
        const int value = ReadDialogInteger(b.Section, b.Key);
        // The fallback is taken only while nothing is chosen, but an exact match replaces it. With
        // "MenuStyle1=1|MenuStyle2=2*|MenuStyle3=3" and a stored 3, MenuStyle2 is chosen first and
        // then gives way to MenuStyle3.
        QString chosen;
        for (const TChoice &choice : Choices(b.Widget))
            if (choice.Value == value || (chosen.isEmpty() && choice.Fallback))
                chosen = choice.Name;
        SetChecked(qPrintable(chosen), true);
        break;
    }
    case TOptionKind::Colour:
        ColourField(b) = ReadDialogColour(b.Section, b.Key);
        break;
    }
}

// Writes one value into the settings object; the file itself is written later by BitBtn1Click. The
// value comes from the control's present state, whether or not the user changed it.
void TOptionDialog::SaveBinding(const TOptionBinding &b)
{
    const QString section = L(b.Section), key = L(b.Key);
    QWidget *control = b.Widget ? FControls.value(L(b.Widget)) : nullptr;
    switch (b.Kind) {
    case TOptionKind::Text:
    case TOptionKind::NumberText: {
        QString text;
        if (auto *box = qobject_cast<QComboBox *>(control))
            text = box->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            text = edit->text();
        else if (auto *spin = qobject_cast<QSpinBox *>(control))
            text = QString::number(spin->value());
        FIni.WriteString(section, key, text);
        break;
    }
    case TOptionKind::Number:
        FIni.WriteInteger(section, key, qobject_cast<QSpinBox *>(control)->value());
        break;
    case TOptionKind::Check:
        FIni.WriteBool(section, key, Checked(b.Widget));
        break;
    case TOptionKind::Index:
    case TOptionKind::IndexOrZero: {
        const int index = qobject_cast<QComboBox *>(control)->currentIndex();
        // With nothing selected the index is -1: IndexOrZero stores 0, while Index stores -1,
        // which selects nothing again on the next load.
        FIni.WriteInteger(section, key, b.Kind == TOptionKind::IndexOrZero ? qMax(0, index) : index);
        break;
    }
    case TOptionKind::Choice: {
        // The first checked button's value, else the fallback's.
        const std::vector<TChoice> choices = Choices(b.Widget);
        auto checked = std::find_if(choices.begin(), choices.end(),
                                    [&](const TChoice &choice) { return Checked(qPrintable(choice.Name)); });
        if (checked == choices.end())
            checked = std::find_if(choices.begin(), choices.end(), [](const TChoice &c) { return c.Fallback; });
        // The 0 is reached only if no button is checked and the specification has no starred
        // entry.
        FIni.WriteInteger(section, key, checked == choices.end() ? 0 : checked->Value);
        break;
    }
    case TOptionKind::Colour:
        FIni.WriteColour(section, key, ColourField(b));
        break;
    }
}

// Fills the controls from the settings in table order, then handles what the table does not cover:
// the language label, the browser restriction and the skin list.
void TOptionDialog::LoadSettings()
{
    FPresetFlag = true; // loading is no change by hand
    for (const TOptionBinding &binding : OptionBindings())
        LoadBinding(binding);
    FPresetFlag = false;
    ShowHexColours();
    // Language has no row in the table, because only btnLangSelectClick writes it; the label just
    // shows the stored name.
    Control<QLabel>("txtLanguage")->setText(ReadDialogString(keys::customize::Language.Section, keys::customize::Language.Name));

    // Without the second browser control its preview tab cannot be shown.
    if (!FHost.MozillaControlInstalled) {
        // Has to come after the bindings, which would otherwise set the box from the stored value
        // again. OK then stores it as unchecked.
        SetChecked("TntCheckBox7", false);
        Control<QWidget>("TntCheckBox7")->setEnabled(false);
    }
    // The list must be filled before the selection, which looks the stored skin name up in it.
    FillSkinList();
    SelectCurrentSkin();
    UpdateDependentControls();
}

// ---------------------------------------------------------------- OK

void TOptionDialog::SaveSettings()
{
    // Passes every bound key on, so keys that were missing from the settings get the values the
    // dialog showed for them.
    for (const TOptionBinding &binding : OptionBindings())
        SaveBinding(binding);
}

// Collects all values in the settings object first and writes the files afterwards. Syntax colours
// have no rows in the binding table, so they need their own call.
void TOptionDialog::BitBtn1Click()
{
    SaveSyntaxColors();
    SaveSettings();
    // The tools file first; the settings file is written whatever becomes of it.
    QStringList failures;
    const QString toolsError = SaveToolsList();
    if (!toolsError.isEmpty())
        failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(ToolsFilePath(FHost.DataFolder)), toolsError);
    const QString iniError = FIni.UpdateFile();
    if (!iniError.isEmpty())
        failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(FIni.FileName()), iniError);
    // Both failures are shown in one message, one line each. The dialog closes as accepted even
    // then, and the settings object keeps the new values.
    if (!failures.isEmpty() && FHost.ShowError)
        FHost.ShowError(failures.join(QLatin1Char('\n')));
    QDialog::accept();
}

// The tools need no undoing here: edits are made in FTools, and the tools file is written only on
// OK.
void TOptionDialog::BitBtn2Click()
{
    // Only what the dialog changed goes: values other code wrote to the
    // settings before the dialog opened stay.
    FIni.Restore(FSnapshot);
    QDialog::reject();
}

// ---------------------------------------------------------------- showing, navigation

void TOptionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The numbers are tree images: 20 is the tools menu, 19 the browsers and 2 the first editor
    // page. If both flags are set, the tools win.
    if (OpenedForTools) {
        SelectEntry(20);
    } else if (OpenedForPrograms) {
        SelectEntry(19);
    } else {
        // The root has image 0, so this switches no page; it only ensures that selecting entry 2
        // is a change of the current item.
        FTree->setCurrentItem(FTree->topLevelItem(0));
        SelectEntry(2);
    }
}

void TOptionDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        HelpClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Makes the entry with this image current and shows its page; an image not in the tree changes
// nothing.
void TOptionDialog::SelectEntry(int imageIndex)
{
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == imageIndex) {
            // Setting the same item again emits no signal, so the page is shown directly;
            // otherwise the change signal does it.
            if (FTree->currentItem() == *it)
                TreeViewClick();
            else
                FTree->setCurrentItem(*it);
            return;
        }
}

int TOptionDialog::CurrentPage() const
{
    return FPages->currentIndex();
}

int TOptionDialog::SelectedImage() const
{
    // Gives -1 without a current item and 0 for a root, and TreeViewClick turns both away.
    QTreeWidgetItem *item = FTree->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TOptionDialog::TreeViewClick()
{
    const int image = SelectedImage();
    if (image <= 0)
        return;
    ShowPage(image);
}

// Switches to the page of an image and refreshes what that page shows. Lists of files are read
// again on each visit, so files added while the dialog is open appear.
void TOptionDialog::ShowPage(int image)
{
    const int page = PageOfImage(image);
    if (page < 0)
        return;
    // Comes before the switch, because opening the highlighter page below goes back to the first
    // highlighter.
    SaveSyntaxColors();
    // The previews carry no syntax: the plain pages mark web addresses only.
    for (TQxMemo *memo : {MemoText, MemoTextGutter})
        if (memo) {
            memo->Core().SetStyles(nullptr);
            memo->Core().SetUrlAware(true);
        }
    FPages->setCurrentIndex(page);
    switch (page) {
    case pgSyntaxHighlighting: {
        auto *box = Control<QComboBox>("cboHighlighter");
        box->setCurrentIndex(0);
        // Called explicitly, since setCurrentIndex emits no change signal when index 0 was already
        // selected.
        HighlighterChange();
        ShowGutterColours();
        break;
    }
    case pgSourceControl:
        FillSyntaxList();
        break;
    case pgGutter:
        ShowGutterColours();
        UpdateTextPreview(3, true);
        ApplyGutterToPreviews();
        break;
    case pgHexGeneral:
        ShowHexColours();
        UpdateHexPreview(false);
        break;
    case pgLanguage:
        FillLanguageList();
        break;
    case pgSkinOptions:
        FillSkinList();
        SelectCurrentSkin();
        break;
    default:
        break;
    }
}

void TOptionDialog::HelpClick()
{
    const QString help = platform::ProgramFolder() + QStringLiteral("/help/Scrivo.chm");
    const int image = SelectedImage();
    // Images 21 and 22, a root and no selection lie outside these ranges, so Help does nothing
    // there. The image only decides whether the help file opens, not where.
    const bool hasTopic = (image >= 2 && image <= 8) || image == 12 || (image >= 15 && image <= 20);
    if (hasTopic && QFileInfo(help).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

// ---------------------------------------------------------------- language and skin

void TOptionDialog::FillLanguageList()
{
    auto *list = Control<QListWidget>("FileListBoxLang");
    list->clear();
    // A missing folder leaves the list empty instead of showing old entries, because the list is
    // cleared first. FillSkinList works the same way.
    const QDir folder(LanguageFolder(FHost.DataFolder));
    if (!folder.exists())
        return;
    list->addItems(folder.entryList({QStringLiteral("*.ini*")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void TOptionDialog::btnLangSelectClick()
{
    QListWidgetItem *item = Control<QListWidget>("FileListBoxLang")->currentItem();
    if (!item)
        return;
    // Changes only the settings object, so Cancel takes the choice back.
    TSettingWriter(FIni).String(keys::customize::Language, item->text());
    Control<QLabel>("txtLanguage")->setText(QLatin1Char(' ') + item->text());
}

void TOptionDialog::FillSkinList()
{
    auto *list = Control<QListWidget>("FileListBoxSkins");
    list->clear();
    const QDir folder(platform::DataPath(FHost.DataFolder, QStringLiteral("skins")));
    if (!folder.exists())
        return;
    list->addItems(folder.entryList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// Selects the stored skin in the list and shows its picture. An empty name or a skin that is no
// longer there leaves the selection as it is.
void TOptionDialog::SelectCurrentSkin()
{
    auto *list = Control<QListWidget>("FileListBoxSkins");
    const QString name = FileNamePart(ReadDialogString(keys::customize::Skin.Section, keys::customize::Skin.Name));
    // Qt::MatchFixedString ignores case unless told otherwise, so a stored "blue.skn" still finds
    // Blue.skn.
    const auto found = list->findItems(name, Qt::MatchFixedString);
    if (name.isEmpty() || found.isEmpty())
        return;
    list->setCurrentItem(found.first());
    FileListBoxSkinsClick();
}

void TOptionDialog::FileListBoxSkinsClick()
{
    QListWidgetItem *item = Control<QListWidget>("FileListBoxSkins")->currentItem();
    if (!item)
        return;
    // Also runs when SelectCurrentSkin calls this on loading, so a stored name with a folder is
    // replaced by the bare file name. Cancel restores the old text.
    TSettingWriter(FIni).String(keys::customize::Skin, item->text());
    const QString folder = platform::DataPath(FHost.DataFolder, QStringLiteral("skins"));
    // completeBaseName drops only the last extension, so Dark.v2.skn looks for Dark.v2.jpg in the
    // same folder.
    const QString picture = folder + QLatin1Char('/') + QFileInfo(item->text()).completeBaseName()
                            + QStringLiteral(".jpg");
    auto *image = Control<QLabel>("Image1");
    const QPixmap pixmap(picture);
    // The picture keeps its proportions within the label: 400 by 200 in a label of 100 by 100
    // becomes 100 by 50. A missing or unreadable picture clears the label, so the previous skin's
    // picture does not remain.
    if (QFileInfo(picture).isFile() && !pixmap.isNull())
        image->setPixmap(pixmap.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        image->clear();
}

// ---------------------------------------------------------------- tools

void TOptionDialog::LoadToolsList()
{
    // A filled list is never read again, which protects edits not yet saved. The constructor makes
    // this call, because OK writes FTools as a whole and would otherwise write an empty list.
    if (!FTools.empty())
        return;
    FTools = ReadToolsFile(ToolsFilePath(FHost.DataFolder));
    RefreshToolsList();
}

QString TOptionDialog::SaveToolsList()
{
    // Returns an empty text on success, else the reason, which BitBtn1Click reports along with the
    // file name.
    return WriteToolsFile(ToolsFilePath(FHost.DataFolder), FTools);
}

void TOptionDialog::RefreshToolsList()
{
    auto *list = Control<QListWidget>("ListBoxTools");
    // Taken before clear(), which resets the current row to -1.
    const int row = list->currentRow();
    list->clear();
    for (const TToolItem &item : FTools)
        list->addItem(item.Title);
    // Keeps the row, or moves to the new last one: after deleting row 4 of 5 tools the count is 4,
    // so row 3 is selected. An empty list gives -1, no selection. Rows must match the indexes of
    // FTools, as the tool buttons rely on it.
    list->setCurrentRow(qMin(row, list->count() - 1));
}

void TOptionDialog::btnToolsAddClick()
{
    TToolItemForm form(this);
    form.ApplyLanguage();
    // The host may supply its own way of showing the form; without one the form runs modally. Only
    // an accepted form changes the list.
    const int result = FHost.ShowToolItemForm ? FHost.ShowToolItemForm(form) : form.exec();
    if (result != QDialog::Accepted)
        return;
    FTools.push_back(form.Item());
    RefreshToolsList();
    // Refreshing keeps the old row, so the new tool at the end is selected here.
    Control<QListWidget>("ListBoxTools")->setCurrentRow(int(FTools.size()) - 1);
}

void TOptionDialog::btnToolsEditClick()
{
    const int row = Control<QListWidget>("ListBoxTools")->currentRow();
    if (row < 0 || row >= int(FTools.size()))
        return;
    TToolItemForm form(this);
    form.ApplyLanguage();
    // The form starts with the stored tool, and its result is written back only after it is
    // accepted, so cancelling it leaves the tool unchanged.
    form.SetItem(FTools[size_t(row)]);
    const int result = FHost.ShowToolItemForm ? FHost.ShowToolItemForm(form) : form.exec();
    if (result != QDialog::Accepted)
        return;
    FTools[size_t(row)] = form.Item();
    RefreshToolsList();
}

void TOptionDialog::btnToolsDeleteClick()
{
    auto *list = Control<QListWidget>("ListBoxTools");
    const int row = list->currentRow();
    if (row < 0 || row >= int(FTools.size()))
        return;
    // The refresh keeps the row number, so the tool that followed the deleted one is selected
    // next.
    FTools.erase(FTools.begin() + row);
    RefreshToolsList();
}

// Swaps the selected tool with the one `delta` rows away, meant for steps of -1 and 1; a larger
// step would exchange two tools rather than shift those between. At row 0 a step of -1 gives -1
// and does nothing.
void TOptionDialog::MoveTool(int delta)
{
    auto *list = Control<QListWidget>("ListBoxTools");
    const int row = list->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= int(FTools.size()))
        return;
    std::swap(FTools[size_t(row)], FTools[size_t(to)]);
    RefreshToolsList();
    // The selection follows the moved tool, so that repeated steps move the same one.
    list->setCurrentRow(to);
}

// ---------------------------------------------------------------- printing macros

void TOptionDialog::AppendMacro(int target, const QString &macro)
{
    // Targets count from 1 in this order, header fields before footer fields: target 4 is index 3,
    // txtPageFLeft. Other targets are ignored.
    static const char *edits[] = {"txtPageHLeft", "txtPageHCenter", "txtPageHRight",
                                  "txtPageFLeft", "txtPageFCenter", "txtPageFRight"};
    if (target < 1 || target > 6)
        return;
    auto *edit = Control<QLineEdit>(edits[target - 1]);
    edit->setText(edit->text() + macro); // appended, never at the caret
}

} // namespace qx
