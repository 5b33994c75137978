#pragma once

#include "ruleforge/RuleforgeSkin.h"
#include "ruleforge/SyntaxFile.h"

#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;

namespace qx {

class IRuleforgePrompts;
class TAddForm;
class TUserMenuItemForm;

// A link of the side bar: blue and underlined under the mouse.
class TSideLink : public QLabel
{
    Q_OBJECT

public:
    TSideLink(const QString &caption, int section, QWidget *parent);
    int Section() const { return FSection; }
    // The link of the section on show is drawn bold.
    void SetCurrent(bool current);

signals:
    void clicked(int section);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void SetHot(bool hot);
    int FSection;
};

// Ruleforge's main window: one definition at a time, edited on the pages of
// the side-bar sections, read and written through the lists of TSyntaxLists.
class TSynForm : public QMainWindow
{
    Q_OBJECT

public:
    // Side-bar sections and the pages behind them.
    enum TSection { secOptions, secKeywords, secTags, secUserMenu, secClassCompletion,
                    secTagCompletion, secHints, secSample, secAuthor, SectionCount };
    enum TPage { pgOptions, pgList, pgHints, pgSample, pgAuthor, pgUserMenu };

    // prompts answers every question (the real dialogs when null);
    // userDataFolder holds Scrivo.ini, "Syntax" and "skins".
    explicit TSynForm(IRuleforgePrompts *prompts = nullptr, const QString &userDataFolder = {},
                      QWidget *parent = nullptr);
    ~TSynForm() override;

    // ---- operations the pages call ----------------------------------------
    // Throws EQxStringsError when the file cannot be read; the window then
    // holds the empty definition.
    void LoadFile(const QString &fileName);
    // False when the user chose not to write after all (characters outside
    // the ANSI code page). Throws EQxStringsError when the file cannot be written.
    bool SaveFile(const QString &fileName, platform::TTextEncoding encoding);
    void ResetDocument();
    // Whether a command that drops the definition may go on.
    bool QuerySave();
    void SetModified();
    // Opens every argument that names an existing file; the last stays.
    void OpenCommandLine(const QStringList &arguments);
    void SelectSection(int section);

    // ---- commands ------------------------------------------------------------
    void FileNewClick();
    void FileOpenClick();
    bool FileSaveClick();
    bool FileSaveAsClick();
    void HelpContentClick();
    void HelpAboutClick();

    // ---- options page ----------------------------------------------------------
    void AddBlockRows(int count);
    void AddFoldRows(int count);
    void BtnBlockAddClick();
    void BtnBlockDeleteClick();
    void BtnFoldAddClick();
    void BtnFoldDeleteClick();

    // ---- list and user-menu pages --------------------------------------------------
    // The named lists of the section on show; none outside the list sections.
    TEditMenuList *CurrentMenuList() const;
    void RefreshListNames();
    // The items of the list found by name (case-insensitive).
    void RefreshItems(const QString &name);
    void RefreshUserMenu();
    static int ComboIndexToImageIndex(int index);
    static int ImageIndexToComboIndex(int imageIndex);
    void lbMenuClick();
    void MenuAddClick();
    void MenuRenameClick();
    void MenuSortClick();
    void MenuRemoveClick();
    void MenuItemAddClick();
    void MenuItemEditClick();
    void MenuItemSortClick();
    void MenuItemRemoveClick();
    void tbUserAddClick();
    void tbUserEditClick();
    void tbUserSortClick();
    void tbUserDeleteClick();
    TAddForm *AddForm() const { return FAddForm; }
    TUserMenuItemForm *UserMenuForm() const { return FUserMenuForm; }

    // ---- hints, sample and author pages ------------------------------------------
    void BtnHintsAddClick();
    void BtnHintsDeleteClick();
    void btnHintsSortClick();
    void AddDefaultInfoLines();
    void BtnInfoKeyAddClick();

    // ---- state -------------------------------------------------------------------
    bool Modified() const { return FModified; }
    QString CurrentFileName() const { return FFileName; }
    platform::TTextEncoding FileEncoding() const { return FFileEncoding; }
    platform::TTextEncoding SaveEncoding() const { return FSaveEncoding; }
    int Section() const { return FSection; }
    const TSyntaxLists &Lists() const { return *FLists; }
    const TRuleforgeSkin &Skin() const { return FSkin; }
    QString SyntaxFolder() const;
    // Where the window's place is kept between starts.
    QString PlaceFile() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Paints the skin's menu-bar picture under the menu bar's items.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenu();
    QWidget *BuildSideBar();
    QWidget *BuildOptionsPage();
    QWidget *BuildListPage();
    QWidget *BuildHintsPage();
    QWidget *BuildSamplePage();
    QWidget *BuildAuthorPage();
    QWidget *BuildUserMenuPage();
    void ApplyColors();
    bool GroupSection() const { return FSection == secKeywords || FSection == secTags; }
    int SelectedList() const;
    void RefreshItemsAt(int list);
    void SelectList(int list);
    // Word of a group item as the user sees it, and its stored form.
    QString GroupWordShown(const TEditMenuList &menu, int list, int item) const;
    QString GroupWordStored(const QString &word) const;
    bool AddItemThroughDialog(TEditMenuList &menu, int list);
    bool EditItemThroughDialog(TEditMenuList &menu, int list, int item);
    int UserMenuList() const;
    void TakeValuesFromPages();
    void SetStatus(const QString &file, const QString &state);
    template <typename Fn> bool Guarded(Fn &&fn);

    IRuleforgePrompts *FPrompts;
    std::unique_ptr<IRuleforgePrompts> FOwnPrompts;
    QString FUserDataFolder;
    TRuleforgeSkin FSkin;
    QPixmap FMenuBarPicture; // the upper half of the skin's picture, or none
    std::unique_ptr<TSyntaxLists> FLists;
    QString FFileName;
    platform::TTextEncoding FFileEncoding = platform::TTextEncoding::Ansi;
    platform::TTextEncoding FSaveEncoding = platform::TTextEncoding::Utf8;
    bool FModified = false;
    bool FFilling = false;  // pages are being filled, not edited
    bool FInfoDefaulted = false;  // the author memo shows the default lines
    int FSection = secOptions;

    QLabel *FHeader = nullptr;
    QStackedWidget *FPages = nullptr;
    QLabel *FStatusFile = nullptr;
    QLabel *FStatusState = nullptr;
    QWidget *FSideBar = nullptr;
    QTabWidget *FOptionTabs = nullptr;
    QTreeWidget *ElTree1 = nullptr;
    QTreeWidget *ElTree2 = nullptr;
    QTreeWidget *ElTreeFold = nullptr;
    QListWidget *lbMenu = nullptr;
    QListWidget *lbMenuItem = nullptr;
    QListWidget *lbUserMenu = nullptr;
    QListWidget *HintsList = nullptr;
    QLineEdit *HintsEdit = nullptr;
    TAddForm *FAddForm = nullptr;
    TUserMenuItemForm *FUserMenuForm = nullptr;
    QPlainTextEdit *SampleMemo = nullptr;
    QPlainTextEdit *InfoMemo = nullptr;
};

} // namespace qx
