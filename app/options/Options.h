#pragma once

// The options dialog: a tree of pages over the settings file. The dialog reads
// the settings when it is made, edits copies of them in its controls and
// writes them back on OK; Cancel puts back the settings as it found them.

#include "app/options/ColourSchemes.h"
#include "app/commands/UserTools.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

#include "platform/IniFile.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TQxColorBox;
class TQxHexView;
class TNewWizard;
class TQxMemo;
class TQxSkin;
class TQxSyntax;
class TSettingsIni;
struct TOptionBinding;

// The colour set of a plain highlighter, each a $00BBGGRR value.
struct StylesRecord
{
    quint32 Color = 0, BkColor = 0, SelColor = 0, SelBkColor = 0, HypColor = 0, HypBkColor = 0,
            LineHighlightColor = 0;
};

// What the dialog needs of the program around it.
struct TOptionDialogHost
{
    QString DataFolder;
    const TQxSkin *Skin = nullptr;  // the main window's skin, may be null
    bool MozillaControlInstalled = false;
    // "Keyboard": the keyboard dialog over the main window's commands.
    std::function<void()> CustomizeKeyboard;
    // Shows a failure of OK (the tools file, the settings file).
    std::function<void(const QString &text)> ShowError;
    // Shows the tool form modally (tests answer it here); unset: exec().
    std::function<int(TToolItemForm &form)> ShowToolItemForm;
    // Asks for a file to save (with an overwrite prompt) or to open; returns
    // the full path or an empty string. Unset: a file dialog.
    std::function<QString(bool save, const QString &folder, const QString &fileName, const QString &filter)>
        ChooseFile;
    // A question with Yes and No; unset: a message box.
    std::function<bool(const QString &title, const QString &text)> Confirm;
    // A message for the user; unset: ShowError, else a message box.
    std::function<void(const QString &text)> ShowMessage;
    // Shows the syntax wizard modally (tests answer it here); unset: exec().
    std::function<int(TNewWizard &wizard)> ShowWizard;
    // The folder of the companion programs; empty: the program's own.
    QString ProgramFolder;
};

// The page a gutter preset gives: colours, line type (0 none, 1 dotted,
// 2 solid) and gradient. Preset 1's background is the dialog's theme colour.
struct TGutterPreset
{
    quint32 Background, Text, LineColor;
    int LineType;
    bool Gradient;
};
// Presets 1 to 4; `theme` is the colour preset 1 takes for the background.
TGutterPreset GutterPreset(int preset, quint32 theme);

class TOptionDialog : public QDialog
{
    Q_OBJECT
public:
    // The pages, in the order of the page stack.
    enum TPage {
        pgEditor1, pgEditor2, pgEditor3, pgSyntaxHighlighting, pgSourceControl, pgFonts, pgGutter,
        pgAutoSave, pgHexGeneral, pgCustomizeGeneral, pgPrinting, pgStyleAndFonts, pgLanguage,
        pgSkinOptions, pgBrowsers, pgTabTools, pgCount
    };

    TOptionDialog(TSettingsIni &ini, TOptionDialogHost host, QWidget *parent = nullptr);
    ~TOptionDialog() override;

    // Set before showing when the dialog is opened from "Config Tools...".
    bool OpenedForTools = false;
    // Set before showing to open on the page of the outside programs
    // (browsers and the CSS editor).
    bool OpenedForPrograms = false;

    // OK: writes every page's keys, the tools file and the settings file.
    void BitBtn1Click();
    // Cancel (also Escape and the title-bar close): the settings go back to
    // what they were when the dialog was made.
    void BitBtn2Click();
    void reject() override { BitBtn2Click(); }

    // Navigation: selects the tree entry with this image index and runs its click.
    void SelectEntry(int imageIndex);
    int CurrentPage() const;
    int SelectedImage() const;
    QStackedWidget *Pages() const { return FPages; }
    QTreeWidget *TreeView() const { return FTree; }

    // Tools page.
    const TToolList &Tools() const { return FTools; }
    void LoadToolsList();
    QString SaveToolsList();
    void btnToolsAddClick();
    void btnToolsEditClick();
    void btnToolsDeleteClick();
    void MoveTool(int delta);

    // Language and skin pages.
    void btnLangSelectClick();
    void FileListBoxSkinsClick();

    // Header/footer macros: target 1..6, then the macro text appended.
    void AppendMacro(int target, const QString &macro);
    QMenu *MacroMenu() const { return FMacroMenu; }

    // The colour fields.
    StylesRecord TextColors, AsciiColors;
    quint32 GutterBkColor = 0, GutterColor = 0, GutterLineColor = 0;
    quint32 HexBkColor = 0, HexColor1 = 0, HexColor2 = 0;
    quint32 HexGutterColor = 0, HexGutterBkColor = 0, HexGutterSelColor = 0, HexGutterSelBkColor = 0;
    // The dialog's theme colour (skin face or button face), as a setting value.
    quint32 ThemeColor() const { return FThemeColor; }

    // Previews.
    TQxMemo *MemoText = nullptr;
    TQxMemo *MemoTextGutter = nullptr;
    TQxHexView *MemoHex = nullptr;
    void UpdateTextPreview(int kind, bool refill);
    void UpdateHexPreview(bool refill);
    void ApplyGutterPreset();

    // A control by its objectName.
    // Syntax colours: the syntax being edited (empty name: none).
    void FillHighlighterList();
    void SelectHighlighter(int index);
    QString SyntaxName() const { return FSyntaxName; }
    QString SyntaxModeName() const { return FSyntaxModeName; }
    int ElementCount() const { return FElementCount; }
    const TSyntaxColours &SyntaxColours() const { return FSyntaxColours; }
    const QStringList &SampleLines() const { return FSampleLines; }
    const QStringList &InfoLines() const { return FInfoLines; }
    bool OpenSyntaxForColors(const QString &name);
    void SaveSyntaxColors();
    void UpdateSyntaxPreview(bool refill);
    // Reads a colour scheme: shown (into the dialog) or stored (into the
    // settings of the syntax being edited). Problems go to the user.
    TSchemeImport ImportColorScheme(const QString &path, bool store);
    void btnImportClick();
    void btnExportClick();
    void btnSyntaxInfoClick();
    void btnLoadSyntaxClick();

    // The syntax list.
    void FillSyntaxList();
    void AddSyntaxToList(const QString &name);
    void SourceListClick();
    void SourceLoadClick();
    void SourceExtAddClick();
    void SourceExtEditEnter();
    void SourceExtDeleteClick();
    void SourceDeleteClick();
    void SourceNewClick();

    template <class T> T *Control(const char *name) const
    {
        return static_cast<T *>(FControls.value(QString::fromLatin1(name)));
    }

    void ApplyLanguage();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Building (Options.cpp, OptionsPages.cpp, OptionsColours.cpp).
    void BuildFrame();
    void BuildTree();
    QWidget *NewPage(TPage page, const QString &header);
    void BuildEditorPages();
    void BuildAutoSavePage();
    void BuildCustomizePages();
    void BuildPrintingPage();
    void BuildLanguageSkinPages();
    void BuildBrowsersPage();
    void BuildToolsPage();
    void BuildFontsPage();
    void BuildGutterPage();
    void BuildHexPage();
    void BuildHighlighterPages();
    void BuildSourceControlPage();
    void BindDependencies();
    void BindColourPages();

    // Registering controls by name.
    template <class T> T *Add(T *widget, const char *name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        FControls.insert(widget->objectName(), widget);
        return widget;
    }
    QCheckBox *Check(const char *name, const QString &text);
    bool Checked(const char *name) const;
    void SetChecked(const char *name, bool on);
    QSpinBox *Spin(const char *name, int min, int max);
    TQxColorBox *ColorBox(const char *name);
    QComboBox *FontBox(const char *name);
    QComboBox *SizeBox(const char *name);
    QLineEdit *Edit(const char *name);
    QLabel *Label(const char *name, const QString &text);

    // Reading and writing the keys.
    void LoadSettings();
    void SaveSettings();
    QString ReadDialogString(const char *section, const char *key) const;
    int ReadDialogInteger(const char *section, const char *key) const;
    bool ReadDialogBool(const char *section, const char *key) const;
    quint32 ReadDialogColour(const char *section, const char *key) const;
    void LoadBinding(const TOptionBinding &binding);
    void SaveBinding(const TOptionBinding &binding);
    quint32 &ColourField(const TOptionBinding &binding);

    // Page preparation and dependency rules.
    void TreeViewClick();
    void ShowPage(int imageIndex);
    void FillLanguageList();
    void FillSkinList();
    void SelectCurrentSkin();
    void HighlighterChange();
    void SyntaxElementsClick();
    void SyntaxColorsChange();
    void SyntaxFlagChange(int flag, bool on);
    void ForgetSyntax();
    void ShowSyntaxHighlighter(int index);
    void FillSyntaxElements();
    void SyntaxElementShow();
    void SyntaxElementColourChange(quint32 value);
    QString SyntaxFolder() const;
    void MergeSyntaxLists();
    void WriteExtensions(bool bindKeys);
    void ShowMessage(const QString &text);
    void ShowGutterColours();
    void ShowHexColours();
    void GutterChangedByHand();
    void ApplyGutterToPreviews();
    void UpdateDependentControls();
    void HelpClick();
    void RefreshToolsList();
    void BrowseProgram(QLineEdit *edit);
    void BrowseLocalPath();

    TSettingsIni &FIni;
    TOptionDialogHost FHost;
    platform::TMemIniFile FSnapshot; // the settings as the dialog found them
    QHash<QString, QWidget *> FControls;
    QTreeWidget *FTree = nullptr;
    QStackedWidget *FPages = nullptr;
    QLabel *FHeaders[pgCount] = {};
    QMenu *FMacroMenu = nullptr;
    int FHeaderFooterTarget = 0;
    bool FPresetFlag = false;
    quint32 FThemeColor = 0;
    TToolList FTools;

    // The syntax being edited and its element list's rows.
    struct TElementRow
    {
        enum TKind { Bk, Sel, SelBk, LineHighlight, BraceHighlight, Element } Kind;
        int First = 0, Second = 0; // element numbers; String sets 1 and 2 and shows 2
    };
    std::unique_ptr<TQxSyntax> FReader;
    QString FSyntaxName;
    QString FSyntaxModeName;
    int FElementCount = 0;
    TSyntaxColours FSyntaxColours;
    QStringList FSampleLines, FInfoLines;
    std::vector<TElementRow> FElementRows;
};

} // namespace qx
