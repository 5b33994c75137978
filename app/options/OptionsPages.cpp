// The general pages of the options dialog: editor behaviour, auto-save,
// program, printing, menus, language, skin, browsers and the tools list;
// the rules between their controls and their captions.

#include "app/settings/Language.h"
#include "app/options/Options.h"
#include "app/options/OptionsLayout_p.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx {

using namespace options_p;

// Builds the general pages of the options dialog, then keeps their controls consistent and
// captioned. The Build methods lay out each page and give its controls string names, and those
// names are the keys by which the later methods find them again. BindDependencies hooks rules to
// the controls' toggled signals, so the pages must exist before it runs. UpdateDependentControls
// replays most of those rules once values are loaded, because a signal fires only on a change.
// ApplyLanguage replaces the English texts set during building with language table texts, so a
// renamed control must be renamed in all these places.
void TOptionDialog::BuildEditorPages()
{
    {
        // Each page is built in its own braces, so page, layout and grid can be reused as names
        // without a later page picking up an earlier page's pointer.
        QWidget *page = NewPage(pgEditor1, QStringLiteral("Miscellaneous"));
        QVBoxLayout *layout = Column(page);
        // The grid starts without a parent. The addLayout call further down hands it to the page's
        // column, which takes ownership and makes the page the parent of the widgets placed in it.
        auto *grid = new QGridLayout;
        // Pairs of control name and English text, shown from top to bottom in array order. The
        // border box has to stay directly below cbEdMiscHighlight, since its indent is what shows
        // that it belongs to the row above.
        const std::pair<const char *, const char *> boxes[] = {
            {"cbEdMiscHighlight", "Highlight current row."},
            {"cbEdMiscHighlightBorder", "Enable border"},
            {"cbEdMiscAutoIndent", "Auto indent text"},
            {"cbEdMiscSmartBackspace", "Smart backspace"},
            {"cbEdMiscSmartPaste", "Smart paste"},
            {"cbEdMiscSmartTab", "Smart tab"},
            {"cbEdMiscBraceHighlight", "Highlight braces"},
            {"cbEdMiscNotepadCursor", "Standard 'Notepad' cursor movements."},
            {"cbTabAsSpaces", "Tab insert spaces"},
            {"cbPreserveTabs", "Preserve tab characters"},
            {"cbShowTabs", "Show tab characters"},
            {"cbShowLineBreak", "Show line break"}};
        int row = 0;
        for (const auto &[name, text] : boxes) {
            QCheckBox *box = Check(name, L(text));
            // The border belongs to the highlighted row: indent it under it.
            const bool border = QByteArray(name) == "cbEdMiscHighlightBorder";
            // An ordinary box starts in column 0 and spans two columns, while the border box takes
            // column 1 alone. So cbEdMiscHighlight lands at row 0, column 0, and
            // cbEdMiscHighlightBorder at row 1, column 1, pushed in by the width of column 0.
            grid->addWidget(box, row++, border ? 1 : 0, 1, border ? 1 : 2, Qt::AlignLeft);
        }
        // Column 0 holds no widget of its own, so without a minimum width it could shrink to
        // nothing and the border box would lose its indent of 20 pixels.
        grid->setColumnMinimumWidth(0, 20);
        grid->setColumnStretch(1, 1);
        layout->addLayout(grid);
        // The trailing stretch takes up the spare height. Without it the rows would spread out
        // over the page instead of staying together at the top.
        layout->addStretch();
    }
    {
        QWidget *page = NewPage(pgEditor2, QStringLiteral("Editor more..."));
        QVBoxLayout *layout = Column(page);
        // The list type is spelled out because a range-based for cannot deduce an element type
        // from nested braces. The boxes appear in the order written here.
        for (const auto &[name, text] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"cbReopenLastDoc", "Reopen last open documents at startup"},
                 {"cbResetUndo", "Reset Undo/Redo buffer with save"},
                 {"TntCheckBox1", "Always show a blank text document at startup."},
                 {"TntCheckBox6", "Open associated files in a new tab."},
                 {"cbEdMiscWrap", "Always set word wrap for new documents."},
                 {"cbEdWarnChange", "Warn if a document has been changed by another program."},
                 {"cbEdMiscDisDrag", "Disable drag n' drop with selected text."}})
            layout->addWidget(Check(name, L(text)));
        auto *grid = new QGridLayout;
        grid->addWidget(Label("lblDefaultExt", QStringLiteral("Default extension:")), 0, 0);
        QLineEdit *ext = Edit("txtDefaultExt");
        ext->setMaximumWidth(100);
        grid->addWidget(ext, 0, 1, Qt::AlignLeft);
        grid->addWidget(Label("lblDefaultEncoding", QStringLiteral("Default encoding:")), 1, 0);
        auto *encoding = Add(new QComboBox, "cboDefaultEncoding");
        encoding->addItems({QStringLiteral("Ansi"), QStringLiteral("UTF-8"), QStringLiteral("UTF-8 (w/o BOM)"),
                            QStringLiteral("UTF-16"), QStringLiteral("UTF-16 (w/o BOM)"),
                            QStringLiteral("UTF-16 BE"), QStringLiteral("UTF-16 BE (w/o BOM)")});
        grid->addWidget(encoding, 1, 1, Qt::AlignLeft);
        // Column 2 is empty and takes the spare width, which keeps the labels and their fields
        // close together on the left.
        grid->setColumnStretch(2, 1);
        layout->addSpacing(8);
        layout->addLayout(grid);
        layout->addStretch();
    }
    {
        QWidget *page = NewPage(pgEditor3, QStringLiteral("Editor even more..."));
        QVBoxLayout *layout = Column(page);
        for (const auto &[name, text] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"cbFold1", "Fold all when file is opened"},
                 {"cbFold2", "Fold all nested nodes when file is opened"},
                 {"cbFold3", "Fold nested nodes when node is opened"},
                 {"cbEdMiscAllowFolding", "Allow code folding."},
                 {"cbEdMiscSystemColors", "Use system colors for selection."},
                 {"cbEdMiscShowRuler", "Show ruler"}})
            layout->addWidget(Check(name, L(text)));
        auto *grid = new QGridLayout;
        grid->addWidget(Label("lblAutoDelay", QStringLiteral("Auto completion delay:")), 0, 0);
        auto *delay = Add(new QComboBox, "cboAutoDelay");
        delay->addItems({QStringLiteral("0 ms - Off"), QStringLiteral("500 ms"), QStringLiteral("1000 ms"),
                         QStringLiteral("1500 ms")});
        grid->addWidget(delay, 0, 1, Qt::AlignLeft);
        grid->addWidget(Label("lblRightMargin", QStringLiteral("Right margin")), 1, 0);
        grid->addWidget(Spin("txtEdMiscRightMargin", 10, 240), 1, 1, Qt::AlignLeft);
        QLabel *distance = Label("lblScrollDistance",
                                 QStringLiteral("Set the distance to scroll when the caret is at the window edge."));
        // The sentence is long. Wrapping lets it break over several lines instead of forcing the
        // column, and with it the dialog, to its full width.
        distance->setWordWrap(true);
        grid->addWidget(distance, 2, 0);
        // Aligning to the top keeps the number field level with the first line of the wrapped
        // label instead of floating at its middle.
        grid->addWidget(Spin("txtEdMiscScrollDistance", 1, 20), 2, 1, Qt::AlignLeft | Qt::AlignTop);
        // Both columns get the same stretch, so spare width is shared between them and the wrapped
        // label is not squeezed by the fields beside it.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        layout->addSpacing(8);
        layout->addLayout(grid);
        layout->addStretch();
    }
}

// The enabling check box is placed above the group and not in it. BindDependencies disables the
// controls in the group one by one, by name, so a control added to the group follows the switch
// only if its name is added to that list too.
void TOptionDialog::BuildAutoSavePage()
{
    QWidget *page = NewPage(pgAutoSave, QStringLiteral("Auto Save"));
    QVBoxLayout *layout = Column(page);
    layout->addWidget(Check("cbEnableAutoSave", QStringLiteral("Enable Auto Save")));
    auto *group = Group("gbAutoSave", QString(), page);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(Check("cbAutoSavePromptNew", QStringLiteral("Prompt user to save new documents.")));
    inner->addWidget(Check("cbAutoSaveActive", QStringLiteral("Only save the active document.")));
    inner->addWidget(Check("cbAutoSaveReset", QStringLiteral("Reset undo/redo when saved.")));
    auto *row = new QHBoxLayout;
    row->addWidget(Label("lblAutoSaveInterval", QStringLiteral("Save interval")));
    // The name ends in a double l, unlike the label's. BindDependencies looks the field up with
    // this same spelling, so the two must change together.
    row->addWidget(Spin("txtAutoSaveIntervall", 1, 100));
    row->addWidget(Label("lblAutoSaveMinutes", QStringLiteral("minutes")));
    row->addStretch();
    inner->addLayout(row);
    layout->addWidget(group);
    layout->addStretch();
}

// Fills two pages: general program behaviour with the local preview path and the keyboard button,
// and the menu style with its fonts. The rule that ties the font controls to cbxSystemFonts is set
// up later in BindDependencies.
void TOptionDialog::BuildCustomizePages()
{
    {
        QWidget *page = NewPage(pgCustomizeGeneral, QStringLiteral("General"));
        QVBoxLayout *layout = Column(page);
        auto *recent = new QHBoxLayout;
        recent->addWidget(Label("lblRecentNr", QStringLiteral("Number of recently opened documents shown in Start Page")));
        recent->addWidget(Spin("txtRecentNr", 1, 10));
        recent->addStretch();
        layout->addLayout(recent);
        for (const auto &[name, text] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"TntCheckBox2", "Always save main window position and size at close-down."},
                 {"TntCheckBox3", "Don't show the Home tab."},
                 {"TntCheckBox4", "Don't show the Preview tab (IE)."},
                 {"TntCheckBox7", "Don't show the Preview tab (Firefox)."},
                 {"TntCheckBox5", "Don't show the File Commander tab."},
                 {"cbLastDic", "Save last used dictionary."},
                 {"cbShowMessageTabs", "Show all message pane tabs"}})
            layout->addWidget(Check(name, L(text)));
        auto *preview = Group("gbPreview", QStringLiteral("Preview"), page);
        auto *inner = new QVBoxLayout(preview);
        inner->addWidget(Check("cbMiscLocalhost", QStringLiteral("Use local path as localhost.")));
        auto *path = new QHBoxLayout;
        path->addWidget(Edit("txtMiscLocalhost"), 1);
        auto *browse = Add(new QPushButton(QStringLiteral("...")), "btnMiscLocalhost");
        browse->setFixedWidth(30);
        // BrowseLocalPath finds the path field by its name when the button is clicked, so no
        // pointer to the field has to be kept here.
        connect(browse, &QPushButton::clicked, this, &TOptionDialog::BrowseLocalPath);
        path->addWidget(browse);
        inner->addLayout(path);
        layout->addWidget(preview);
        auto *keyboard = Add(new QPushButton(QStringLiteral("Keyboard")), "btnCustomizeKeyboard");
        connect(keyboard, &QPushButton::clicked, this, [this] {
            // The callback is tested at the moment of the click, not while the page is built. The
            // host may therefore set it later, and with none set the button does nothing, where
            // calling an empty std::function would throw.
            if (FHost.CustomizeKeyboard)
                FHost.CustomizeKeyboard();
        });
        auto *row = new QHBoxLayout;
        row->addWidget(keyboard);
        row->addStretch();
        layout->addLayout(row);
        layout->addStretch();
    }
    {
        QWidget *page = NewPage(pgStyleAndFonts, QStringLiteral("Style and fonts"));
        QVBoxLayout *layout = Column(page);
        auto *style = Group("gbMenuStyle", QStringLiteral("Menu Style"), page);
        auto *styleLayout = new QVBoxLayout(style);
        // The three radio buttons become children of the group box through its layout. Qt makes
        // radio buttons with the same parent exclusive, so choosing one clears the other two
        // without a button group, and radio buttons elsewhere in the dialog are not affected.
        styleLayout->addWidget(Add(new QRadioButton(QStringLiteral("Normal")), "MenuStyle1"));
        styleLayout->addWidget(Add(new QRadioButton(QStringLiteral("Office XP")), "MenuStyle2"));
        styleLayout->addWidget(Add(new QRadioButton(QStringLiteral("Windows XP")), "MenuStyle3"));
        layout->addWidget(style);
        auto *fonts = Group("gbMenuOptions", QStringLiteral("Menu options"), page);
        auto *grid = new QGridLayout(fonts);
        grid->addWidget(Label("lblMenuFont", QStringLiteral("Font")), 0, 0);
        grid->addWidget(FontBox("cboMenuFont"), 0, 1, Qt::AlignLeft);
        grid->addWidget(Label("lblMenuFontSize", QStringLiteral("Size")), 1, 0);
        grid->addWidget(SizeBox("cboMenuFontSize"), 1, 1, Qt::AlignLeft);
        grid->addWidget(Check("cbxSystemFonts", QStringLiteral("Use system fonts")), 2, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        layout->addWidget(fonts);
        layout->addStretch();
    }
}

// The header and footer groups come from one loop, so both have the same layout and their control
// names differ only in a letter or a word. BindDependencies and ApplyLanguage write those composed
// names out in full and depend on the pattern used here.
void TOptionDialog::BuildPrintingPage()
{
    QWidget *page = NewPage(pgPrinting, QStringLiteral("Printing"));
    QVBoxLayout *layout = Column(page);
    auto *margins = Group("gbPageMargin", QStringLiteral("Page margin"), page);
    auto *m = new QGridLayout(margins);
    m->addWidget(Label("lblMLeft", QStringLiteral("Left:")), 0, 0);
    m->addWidget(Spin("txtMLeft", 0, 100), 0, 1);
    m->addWidget(Label("lblMTop", QStringLiteral("Top:")), 0, 2);
    m->addWidget(Spin("txtMTop", 0, 100), 0, 3);
    m->addWidget(Label("lblMRight", QStringLiteral("Right:")), 1, 0);
    m->addWidget(Spin("txtMRight", 0, 100), 1, 1);
    m->addWidget(Label("lblMBottom", QStringLiteral("Bottom")), 1, 2);
    m->addWidget(Spin("txtMBottom", 0, 100), 1, 3);
    m->setColumnStretch(4, 1);
    layout->addWidget(margins);

    // Numbers the six text fields across both groups: header left, center and right get 1 to 3,
    // footer left, center and right get 4 to 6. It is declared outside the loop so that the footer
    // carries on from the header instead of starting at 1 again.
    int target = 1;
    for (const char *part : {"H", "F"}) {
        const bool header = part[0] == 'H';
        auto *group = Group(header ? "gbPageHeader" : "gbPageFooter",
                            header ? QStringLiteral("Page header") : QStringLiteral("Page footer"), page);
        auto *grid = new QGridLayout(group);
        // Row 0 is split into two halves of two columns each. The rows below use the same four
        // columns as label, a field over two columns, and the macro button.
        grid->addWidget(Check(header ? "cbEnablePageHeader" : "cbEnablePageFooter", QStringLiteral("Enable")), 0, 0, 1, 2);
        grid->addWidget(Check(header ? "cbPageHeaderLine" : "cbPageFooterLine", QStringLiteral("Draw line")), 0, 2, 1, 2);
        const std::pair<const char *, const char *> fields[] = {{"Left", "Left:"}, {"Center", "Center:"}, {"Right", "Right:"}};
        int row = 1;
        for (const auto &[field, caption] : fields) {
            // The name is put together from prefix, part and field: "txtPage", "H" and "Left" give
            // txtPageHLeft, and the footer's right field becomes txtPageFRight. The button and
            // label names follow the same scheme.
            const QByteArray edit = "txtPage" + QByteArray(part) + field;
            const QByteArray button = "btnPage" + QByteArray(part) + field;
            const QByteArray label = "lblPage" + QByteArray(part) + field;
            grid->addWidget(Label(label.constData(), L(caption)), row, 0);
            grid->addWidget(Edit(edit.constData()), row, 1, 1, 2);
            auto *macro = Add(new QToolButton, button.constData());
            macro->setText(QStringLiteral("$"));
            // The number is copied into t because target goes on counting while the page is built
            // and is gone once the method returns. Clicking the button beside the footer's center
            // field therefore still yields 5.
            connect(macro, &QToolButton::clicked, this, [this, macro, t = target] {
                // All six buttons share one menu, so the target is recorded before the menu opens.
                // popup returns at once and the choice is made later, when this number is what
                // tells the fields apart.
                FHeaderFooterTarget = t;
                // The point is relative to the button, so the menu opens 22 pixels to the right of
                // its left edge and level with its top, leaving the button in view.
                FMacroMenu->popup(macro->mapToGlobal(QPoint(22, 0)));
            });
            grid->addWidget(macro, row, 3);
            ++row;
            ++target;
        }
        grid->setColumnStretch(1, 1);
        layout->addWidget(group);
    }
    layout->addWidget(Check("cbPrintLineNumbers", QStringLiteral("Print line numbers")));
    layout->addStretch();
}

// The two pages react differently to their lists. A language is taken over through the Select
// button, whereas a click on a skin calls its handler straight away.
void TOptionDialog::BuildLanguageSkinPages()
{
    {
        QWidget *page = NewPage(pgLanguage, QStringLiteral("Language"));
        QVBoxLayout *layout = Column(page);
        auto *selected = new QHBoxLayout;
        selected->addWidget(Label("lblSelectedLanguage", QStringLiteral("Selected Language")));
        QLabel *current = Label("txtLanguage", QString());
        // The label's own font is copied and only its weight changed, so family and size stay as
        // they were. The label starts empty and gets its text elsewhere.
        QFont bold = current->font();
        bold.setBold(true);
        current->setFont(bold);
        selected->addWidget(current, 1);
        layout->addLayout(selected);
        layout->addWidget(Label("lblAvailableLanguages", QStringLiteral("Available languages")));
        auto *list = Add(new QListWidget, "FileListBoxLang");
        // The list takes the spare height through its stretch factor, so this page needs no
        // trailing stretch.
        layout->addWidget(list, 1);
        auto *select = Add(new QPushButton(QStringLiteral("Select")), "btnLangSelect");
        connect(select, &QPushButton::clicked, this, &TOptionDialog::btnLangSelectClick);
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(select);
        layout->addLayout(row);
    }
    {
        QWidget *page = NewPage(pgSkinOptions, QStringLiteral("Visual Options"));
        QVBoxLayout *layout = Column(page);
        layout->addWidget(Check("cbSkin", QStringLiteral("Enable skin")));
        layout->addWidget(Check("cbSkinCaption", QStringLiteral("Don't skin window caption")));
        auto *row = new QHBoxLayout;
        auto *list = Add(new QListWidget, "FileListBoxSkins");
        list->setMaximumWidth(220);
        // itemClicked comes from the user's mouse. Filling the list or setting its current row
        // from code does not emit it, so doing that does not run the handler.
        connect(list, &QListWidget::itemClicked, this, &TOptionDialog::FileListBoxSkinsClick);
        row->addWidget(list);
        auto *previewBox = Group("gbSkinPreview", QStringLiteral("Preview"), page);
        auto *previewLayout = new QVBoxLayout(previewBox);
        QLabel *image = Label("Image1", QString());
        // The label has no text or picture at first and would otherwise collapse. The minimum size
        // reserves room for the preview and keeps the page from jumping when a picture appears.
        image->setMinimumSize(240, 180);
        image->setAlignment(Qt::AlignCenter);
        previewLayout->addWidget(image);
        row->addWidget(previewBox, 1);
        layout->addLayout(row, 1);
    }
}

void TOptionDialog::BuildBrowsersPage()
{
    QWidget *page = NewPage(pgBrowsers, QStringLiteral("Browsers"));
    QVBoxLayout *layout = Column(page);
    auto *grid = new QGridLayout;
    // Each row gives the names of label, field and button with the English caption between them.
    // The loop keeps the parts of one browser together, so a browser can be added by adding one
    // row here and its caption key in ApplyLanguage.
    const std::tuple<const char *, const char *, const char *, const char *> rows[] = {
        {"lblIE", "Internet Explorer", "txtIE", "btnIE"},
        {"lblFirefox", "Firefox", "txtFirefox", "btnFirefox"},
        {"lblOpera", "Opera", "txtOpera", "btnOpera"},
        {"lblOther", "Other", "txtOther", "btnOther"}};
    int row = 0;
    for (const auto &[label, caption, edit, button] : rows) {
        grid->addWidget(Label(label, L(caption)), row, 0);
        QLineEdit *field = Edit(edit);
        grid->addWidget(field, row, 1);
        auto *browse = Add(new QPushButton(QStringLiteral("...")), button);
        browse->setFixedWidth(30);
        // The pointer field is captured by value, so each button fills the field of its own row
        // even though the loop variable is gone when the click arrives.
        connect(browse, &QPushButton::clicked, this, [this, field] { BrowseProgram(field); });
        grid->addWidget(browse, row, 2);
        ++row;
    }
    // After four browsers row is 4, so the name field goes there and the CSS editor to row 5. The
    // increment happens in the second call, once label and field have both been given row 4.
    grid->addWidget(Label("lblOtherName", QStringLiteral("Name")), row, 0);
    grid->addWidget(Edit("txtOtherName"), row++, 1);
    // The outside CSS editor is the other program this page names.
    grid->addWidget(Label("lblCssEditor", QStringLiteral("CSS editor")), row, 0);
    QLineEdit *cssEditor = Edit("txtCssEditor");
    grid->addWidget(cssEditor, row, 1);
    auto *browseCss = Add(new QPushButton(QStringLiteral("...")), "btnCssEditor");
    browseCss->setFixedWidth(30);
    connect(browseCss, &QPushButton::clicked, this, [this, cssEditor] { BrowseProgram(cssEditor); });
    grid->addWidget(browseCss, row, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();
}

// Every button only forwards to a handler, and the list itself is filled elsewhere. Adding,
// deleting and editing each have a method of their own, while the two arrows share MoveTool.
void TOptionDialog::BuildToolsPage()
{
    QWidget *page = NewPage(pgTabTools, QStringLiteral("Tools menu"));
    QVBoxLayout *layout = Column(page);
    QLabel *caption = Label("lblTools", QStringLiteral("Tools"));
    layout->addWidget(caption);
    auto *row = new QHBoxLayout;
    auto *list = Add(new QListWidget, "ListBoxTools");
    // With the list as its buddy, a mnemonic in the caption moves the focus to the list. The link
    // belongs to the label and not to its text, so it survives the change of caption in
    // ApplyLanguage.
    caption->setBuddy(list);
    // A double click runs the same handler as the Edit button, so both ways of editing a tool stay
    // alike.
    connect(list, &QListWidget::itemDoubleClicked, this, &TOptionDialog::btnToolsEditClick);
    row->addWidget(list, 1);
    auto *buttons = new QVBoxLayout;
    auto *add = Add(new QPushButton(QStringLiteral("Add")), "btnToolsAdd");
    auto *del = Add(new QPushButton(QStringLiteral("Delete")), "btnToolsDelete");
    auto *edit = Add(new QPushButton(QStringLiteral("Edit")), "btnToolsEdit");
    auto *up = Add(new QToolButton, "btnToolsUp");
    up->setArrowType(Qt::UpArrow);
    auto *down = Add(new QToolButton, "btnToolsDown");
    down->setArrowType(Qt::DownArrow);
    for (QWidget *button : {static_cast<QWidget *>(add), static_cast<QWidget *>(del), static_cast<QWidget *>(edit)})
        buttons->addWidget(button);
    buttons->addSpacing(12);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch();
    buttons->addLayout(arrows);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row, 1);
    connect(add, &QPushButton::clicked, this, &TOptionDialog::btnToolsAddClick);
    connect(del, &QPushButton::clicked, this, &TOptionDialog::btnToolsDeleteClick);
    connect(edit, &QPushButton::clicked, this, &TOptionDialog::btnToolsEditClick);
    // The argument is the step to move by: -1 for the up arrow and 1 for the down arrow. The
    // lambda is needed because the clicked signal cannot supply that step itself.
    connect(up, &QToolButton::clicked, this, [this] { MoveTool(-1); });
    connect(down, &QToolButton::clicked, this, [this] { MoveTool(1); });
}

// Serves every program field on the browsers page, the caller passing the field to fill. The
// present text is handed to the file dialog as its starting point, so a path already entered is
// where browsing begins.
void TOptionDialog::BrowseProgram(QLineEdit *edit)
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), edit->text(),
                                                        QStringLiteral("Program files (*)"));
    // Cancelling gives an empty string. The test keeps the old path in that case instead of wiping
    // it.
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// Works like BrowseProgram but asks for a folder, since the field holds a local directory and not
// a program. Cancelling leaves the field as it was.
void TOptionDialog::BrowseLocalPath()
{
    auto *edit = Control<QLineEdit>("txtMiscLocalhost");
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Folder"), edit->text());
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

// ---------------------------------------------------------------- rules between controls

void TOptionDialog::BindDependencies()
{
    // Connects a rule to the named button's toggled signal. The dialog is passed as context, so
    // the connection ends with it and a rule cannot run on a destroyed dialog. The name must
    // belong to a button that already exists. Connecting does not run the rule; the first run
    // comes with a change of state or from UpdateDependentControls.
    auto on = [this](const char *name, auto rule) {
        connect(Control<QAbstractButton>(name), &QAbstractButton::toggled, this, rule);
    };
    // The switch itself is not in the list, otherwise turning auto-save off would leave no way to
    // turn it on again. The controls are only disabled, so their values are kept.
    on("cbEnableAutoSave", [this](bool enabled) {
        for (const char *name : {"cbAutoSavePromptNew", "cbAutoSaveActive", "cbAutoSaveReset",
                                 "txtAutoSaveIntervall", "lblAutoSaveInterval", "lblAutoSaveMinutes"})
            Control<QWidget>(name)->setEnabled(enabled);
    });
    for (const char *part : {"H", "F"}) {
        const bool header = part[0] == 'H';
        // header is captured by value because it lives for one pass of the loop. The lambda uses
        // it to pick the header's or the footer's names each time the switch changes.
        on(header ? "cbEnablePageHeader" : "cbEnablePageFooter", [this, header](bool enabled) {
            const QStringList names = header
                ? QStringList{"cbPageHeaderLine", "txtPageHLeft", "txtPageHCenter", "txtPageHRight",
                              "btnPageHLeft", "btnPageHCenter", "btnPageHRight"}
                : QStringList{"cbPageFooterLine", "txtPageFLeft", "txtPageFCenter", "txtPageFRight",
                              "btnPageFLeft", "btnPageFCenter", "btnPageFRight"};
            // The names are already QStrings here, so they go straight to FControls. The result is
            // used at once, so every name in both lists must match a control created in
            // BuildPrintingPage.
            for (const QString &name : names)
                FControls.value(name)->setEnabled(enabled);
        });
    }
    // Not preserving tabs implies inserting spaces. Clearing cbPreserveTabs therefore ticks
    // cbTabAsSpaces and locks it; ticking it again only unlocks the box, which stays ticked until
    // the user clears it.
    on("cbPreserveTabs", [this](bool preserve) {
        auto *spaces = Control<QCheckBox>("cbTabAsSpaces");
        if (!preserve)
            spaces->setChecked(true);
        spaces->setEnabled(preserve);
    });
    // cbFold1 and cbFold2 exclude each other, but both may be off, which is why they are check
    // boxes with a rule and not radio buttons. Ticking one clears the other; clearing one changes
    // nothing else.
    on("cbFold1", [this](bool checked) {
        if (checked) {
            // Clearing the other box is done silently, so nothing connected to it takes this for a
            // user's choice. The blocker lasts until the end of the braces, after which cbFold2
            // emits its signals again.
            const QSignalBlocker block(Control<QCheckBox>("cbFold2"));
            SetChecked("cbFold2", false);
        }
    });
    // The mirror image of the rule for cbFold1. With cbFold1 ticked, ticking cbFold2 leaves
    // cbFold2 as the one ticked, so the last choice wins.
    on("cbFold2", [this](bool checked) {
        if (checked) {
            const QSignalBlocker block(Control<QCheckBox>("cbFold1"));
            SetChecked("cbFold1", false);
        }
    });
    // This rule runs the other way round from the auto-save one: a tick disables the controls,
    // because the system's fonts then take the place of a chosen font and size.
    on("cbxSystemFonts", [this](bool system) {
        for (const char *name : {"cboMenuFont", "cboMenuFontSize", "lblMenuFont", "lblMenuFontSize"})
            Control<QWidget>(name)->setEnabled(!system);
    });
    // Only the border box's availability changes. Its tick is kept, so switching the highlight off
    // and on again restores the earlier choice.
    on("cbEdMiscHighlight", [this](bool highlight) {
        Control<QWidget>("cbEdMiscHighlightBorder")->setEnabled(highlight);
    });
    on("cbSkin", [this](bool skin) {
        for (const char *name : {"cbSkinCaption", "FileListBoxSkins", "Image1"})
            Control<QWidget>(name)->setEnabled(skin);
    });
}

// Call this after BindDependencies, or the signals sent here reach no rule, and after the values
// are loaded, or the rules act on the old states. It is needed because setChecked emits toggled
// only on a change: a cbSkin that was unticked and is loaded as unticked stays silent, and its
// skin list would remain enabled.
void TOptionDialog::UpdateDependentControls()
{
    // Bring the dependent controls in line with the loaded values.
    for (const char *name : {"cbEnableAutoSave", "cbEnablePageHeader", "cbEnablePageFooter",
                             "cbxSystemFonts", "cbEdMiscHighlight", "cbSkin"}) {
        auto *box = Control<QAbstractButton>(name);
        // The signal is sent by hand with the present state, which runs the connected rules
        // without changing the box. Toggling the box twice would have the same end result but pass
        // through the wrong state first.
        emit box->toggled(box->isChecked());
    }
    // The tab pair is settled directly, with the same result as its toggled rule. If
    // cbPreserveTabs was loaded as unticked, cbTabAsSpaces ends up ticked and locked whatever
    // value was loaded for it.
    auto *preserve = Control<QCheckBox>("cbPreserveTabs");
    if (!preserve->isChecked())
        SetChecked("cbTabAsSpaces", true);
    Control<QWidget>("cbTabAsSpaces")->setEnabled(preserve->isChecked());
}

// ---------------------------------------------------------------- captions

void TOptionDialog::ApplyLanguage()
{
    // Links one text of the language tables, found by section and key, to the name of the control
    // that shows it.
    struct TCaption
    {
        const char *Section, *Key, *Control;
    };
    // One text may serve several controls: key 063 of "Options Customize" captions the left margin
    // and the left fields of header and footer. The keys must match the language tables and do not
    // follow the order of the controls, so a new row needs its own key and not simply the next
    // number. Some rows name controls of pages that are built outside the methods above.
    static const TCaption captions[] = {
        {"Options Plain", "003", "lblTextFont"}, {"Options Plain", "003", "lblAsciiFont"},
        {"Options Plain", "004", "lblTextSize"}, {"Options Plain", "005", "lblTextTabSize"},
        {"Options Plain", "007", "lblTextFontEx"}, {"Options Plain", "007", "lblAsciiLineSpace"},
        {"Options Ascii", "003", "lblTerminalFontSize"}, {"Options Ascii", "004", "lblTermTabSize"},
        {"Options Syntax", "003", "lblSyntaxFont"}, {"Options Syntax", "004", "lblSyntaxSize"},
        {"Options Syntax", "005", "lblSynTabSize"}, {"Options Syntax", "007", "lblSyntaxFontEx"},
        {"Options Syntax", "008", "lblSettings"}, {"Options Syntax", "009", "btnImport"},
        {"Options Syntax", "010", "btnExport"}, {"Options Syntax", "013", "lblHighlighter"},
        {"Options SynFiles", "002", "lblSelectColors"}, {"Options SynFiles", "003", "gbTextAttributes"},
        {"Options SynFiles", "004", "SyntaxBold"}, {"Options SynFiles", "005", "SyntaxItalic"},
        {"Options SynFiles", "006", "SyntaxUnderline"},
        {"Options Text Margin", "003", "lblGutterBkColor"}, {"Options Text Margin", "004", "lblGutterColor"},
        {"Options Text Margin", "005", "gbLineNumbers"}, {"Options Text Margin", "006", "TextLines"},
        {"Options Text Margin", "007", "TerminalLines"}, {"Options Text Margin", "008", "SyntaxLines"},
        {"Options Text Margin", "016", "chEdGradientGutter"}, {"Options Text Margin", "010", "gbMarginLine"},
        {"Options Text Margin", "011", "rbLineNone"}, {"Options Text Margin", "012", "rbLineDotted"},
        {"Options Text Margin", "013", "rbLineSolid"}, {"Options Text Margin", "014", "lblMarginLineColor"},
        {"Options Text Margin", "015", "lblPresets"},
        {"Options Auto", "003", "cbEnableAutoSave"}, {"Options Auto", "004", "cbAutoSavePromptNew"},
        {"Options Auto", "005", "cbAutoSaveReset"}, {"Options Auto", "006", "lblAutoSaveInterval"},
        {"Options Auto", "007", "lblAutoSaveMinutes"}, {"Options Auto", "008", "cbAutoSaveActive"},
        {"Options EditMisc", "002", "cbEdMiscWrap"}, {"Options EditMisc", "003", "cbEdMiscSystemColors"},
        {"Options EditMisc", "004", "cbEdMiscDisDrag"}, {"Options EditMisc", "005", "lblScrollDistance"},
        {"Options EditMisc", "006", "cbEdMiscHighlight"}, {"Options EditMisc", "007", "cbEdMiscAutoIndent"},
        {"Options EditMisc", "008", "cbEdMiscSmartBackspace"}, {"Options EditMisc", "009", "cbEdMiscSmartPaste"},
        {"Options EditMisc", "010", "cbEdMiscSmartTab"}, {"Options EditMisc", "011", "cbEdMiscBraceHighlight"},
        {"Options EditMisc", "012", "cbEdMiscAllowFolding"}, {"Options EditMisc", "013", "cbEdMiscHighlightBorder"},
        {"Options EditMisc", "014", "lblRightMargin"}, {"Options EditMisc", "015", "cbEdMiscShowRuler"},
        {"Options EditMisc", "016", "cbEdMiscNotepadCursor"}, {"Options EditMisc", "017", "cbReopenLastDoc"},
        {"Options EditMisc", "018", "cbResetUndo"}, {"Options EditMisc", "020", "lblDefaultExt"},
        {"Options EditMisc", "021", "cbTabAsSpaces"}, {"Options EditMisc", "022", "cbPreserveTabs"},
        {"Options EditMisc", "023", "cbShowTabs"}, {"Options EditMisc", "024", "cbShowLineBreak"},
        {"Options EditMisc", "025", "lblAutoDelay"}, {"Options EditMisc", "026", "cbFold1"},
        {"Options EditMisc", "027", "cbFold2"}, {"Options EditMisc", "028", "cbFold3"},
        {"Options EditMisc", "029", "lblDefaultEncoding"}, {"Options EditMisc", "030", "cbEdWarnChange"},
        {"Options Hex General", "003", "lblHexFont"}, {"Options Hex General", "004", "lblHexFontSize"},
        {"Options Hex General", "005", "lblHexBkColor"}, {"Options Hex General", "006", "lblHexColor1"},
        {"Options Hex General", "007", "lblHexColor2"},
        {"Options Hex Margin", "100", "gbHexGutter"}, {"Options Hex Margin", "002", "lblHexGutterColor"},
        {"Options Hex Margin", "003", "lblHexGutterBkColor"}, {"Options Hex Margin", "005", "lblHexGutterSelColor"},
        {"Options Hex Margin", "006", "lblHexGutterSelBkColor"},
        {"Options Source", "002", "lblSyntax"}, {"Options Source", "003", "lblSyntaxFile"},
        {"Options Source", "004", "lblFileExtensions"}, {"Options Source", "005", "SourceNew"},
        {"Options Source", "006", "SourceDelete"},
        {"Options Customize", "002", "gbMenuStyle"}, {"Options Customize", "003", "MenuStyle1"},
        {"Options Customize", "004", "MenuStyle2"}, {"Options Customize", "005", "MenuStyle3"},
        {"Options Customize", "007", "gbMenuOptions"}, {"Options Customize", "008", "lblMenuFont"},
        {"Options Customize", "009", "lblMenuFontSize"}, {"Options Customize", "010", "cbxSystemFonts"},
        {"Options Customize", "012", "cbSkin"}, {"Options Customize", "013", "cbSkinCaption"},
        {"Options Customize", "020", "TntCheckBox1"}, {"Options Customize", "021", "TntCheckBox2"},
        {"Options Customize", "022", "TntCheckBox3"}, {"Options Customize", "023", "TntCheckBox4"},
        {"Options Customize", "035", "TntCheckBox7"}, {"Options Customize", "026", "TntCheckBox5"},
        {"Options Customize", "027", "TntCheckBox6"}, {"Options Customize", "025", "lblRecentNr"},
        {"Options Customize", "040", "btnCustomizeKeyboard"}, {"Options Customize", "028", "lblSelectedLanguage"},
        {"Options Customize", "030", "lblAvailableLanguages"}, {"Options Customize", "031", "btnLangSelect"},
        {"Options Customize", "033", "gbPreview"}, {"Options Customize", "033", "gbSkinPreview"},
        {"Options Customize", "034", "cbMiscLocalhost"},
        {"Options Customize", "036", "cbLastDic"}, {"Options Customize", "037", "cbShowMessageTabs"},
        {"Options Customize", "050", "lblIE"}, {"Options Customize", "051", "lblFirefox"},
        {"Options Customize", "052", "lblOpera"}, {"Options Customize", "053", "lblOther"},
        {"Options Customize", "054", "lblOtherName"}, {"Options Customize", "055", "lblCssEditor"},
        {"Options Customize", "060", "gbPageMargin"},
        {"Options Customize", "061", "gbPageHeader"}, {"Options Customize", "062", "gbPageFooter"},
        {"Options Customize", "063", "lblMLeft"}, {"Options Customize", "063", "lblPageHLeft"},
        {"Options Customize", "063", "lblPageFLeft"}, {"Options Customize", "064", "lblMRight"},
        {"Options Customize", "064", "lblPageHRight"}, {"Options Customize", "064", "lblPageFRight"},
        {"Options Customize", "065", "lblMTop"}, {"Options Customize", "066", "lblMBottom"},
        {"Options Customize", "067", "lblPageHCenter"}, {"Options Customize", "067", "lblPageFCenter"},
        {"Options Customize", "068", "cbEnablePageHeader"}, {"Options Customize", "068", "cbEnablePageFooter"},
        {"Options Customize", "069", "cbPageHeaderLine"}, {"Options Customize", "069", "cbPageFooterLine"},
        {"Options Customize", "070", "cbPrintLineNumbers"},
        {"Menu", "m06", "lblTools"}, {"Hints", "033", "btnToolsAdd"}, {"Hints", "028", "btnToolsDelete"},
        {"Hints", "035", "btnToolsEdit"},
    };
    for (const TCaption &caption : captions) {
        QWidget *control = FControls.value(L(caption.Control));
        // A row whose control has not been created is passed over, so the table may list controls
        // of pages that are absent.
        if (!control)
            continue;
        const QString text = LangText(L(caption.Section), L(caption.Key));
        // Labels, buttons and group boxes share no common way to set a caption, so the type
        // decides. Check boxes, radio buttons, push buttons and tool buttons all fall under
        // QAbstractButton. A control of another type is left unchanged.
        if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(text);
        else if (auto *group = qobject_cast<QGroupBox *>(control))
            group->setTitle(text);
    }
    // For this button the text goes into the tooltip and not onto its face, which is why it is
    // handled apart from the table.
    if (auto *info = Control<QWidget>("btnSyntaxInfo"))
        info->setToolTip(LangText(QStringLiteral("Options Syntax"), QStringLiteral("011")));
    if (auto *ruleforge = Control<QWidget>("btnLoadSyntax"))
        ruleforge->setToolTip(LangText(QStringLiteral("Options Syntax"), QStringLiteral("012")));

    // Tree texts and the page headers that share them.
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        // The key is read from the data stored with the item, not from the text on show. That lets
        // this run again after a change of language, when the visible text is already a translated
        // one. The iterator also reaches nested items.
        const QString text = LangText(QStringLiteral("Options Side"), (*it)->data(0, Qt::UserRole + 1).toString());
        (*it)->setText(0, text);
    }
    // Pairs each page with its key in "Options Side", the section that the tree uses as well. To
    // have a page and its tree item show the same words, the key here must equal the one stored
    // with the item.
    static const std::pair<int, const char *> headers[] = {
        {pgEditor1, "002"}, {pgEditor2, "003"}, {pgEditor3, "009"}, {pgSyntaxHighlighting, "004"},
        {pgSourceControl, "005"}, {pgFonts, "006"}, {pgGutter, "007"}, {pgAutoSave, "008"},
        {pgHexGeneral, "021"}, {pgCustomizeGeneral, "031"}, {pgPrinting, "037"}, {pgStyleAndFonts, "032"},
        {pgLanguage, "033"}, {pgSkinOptions, "034"}, {pgBrowsers, "035"}, {pgTabTools, "036"}};
    // A page without a header label is skipped, so the list may name pages that have not been
    // built.
    for (const auto &[page, key] : headers)
        if (FHeaders[page])
            FHeaders[page]->setText(LangText(QStringLiteral("Options Side"), L(key)));

    // The window title and the three buttons below pass an English text as a third argument, for
    // which a TCaption row has no place. That is why they are set one by one.
    setWindowTitle(LangText(QStringLiteral("Options"), QStringLiteral("000"), QStringLiteral("Settings")));
    // These buttons are used without a test for null, so they must exist before the first call of
    // ApplyLanguage.
    Control<QPushButton>("btnHelp")->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("102"), QStringLiteral("Help")));
    Control<QPushButton>("BitBtn1")->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("OK")));
    Control<QPushButton>("BitBtn2")->setText(LangText(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
}

} // namespace qx
