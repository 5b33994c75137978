// Spell checking in the main window: the language button with its menu of
// installed dictionaries, the remembered dictionary and the check command.

#include "app/shell/Main.h"

#include "app/settings/Settings.h"
#include "editor/widget/QxMemo.h"
#include "platform/Registry.h"
#include "workspace/SpellChecker.h"
#include "workspace/SpellDialog.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace qx {

namespace {

// Captions compared as the language menu compares them: letter case and "&" marks ignored.
QString MenuKey(QString caption)
{
    // "&English" and "english" both become "english", so a saved name matches its menu item
    // whether or not the caption carries a shortcut mark.
    caption.remove(QLatin1Char('&'));
    return caption.toCaseFolded();
}

} // namespace

// Creates the checker, its language menu and the button's connections. The menu stays empty until
// BuildSpellLanguageMenu fills it, and the other spelling methods rely on the objects made here.
void TMainForm::InstallSpelling()
{
    FSpellChecker = new TSpellChecker(this);
    FSpellChecker->DialogParent = this;
    // A registry file given in the options takes precedence over the platform's default one.
    FSpellChecker->RegistryFile = FOptions.RegistryFile.isEmpty() ? platform::TRegistryStore::DefaultFileName()
                                                                  : FOptions.RegistryFile;
    // The checker reports through these two functions, so its messages appear in the window's own
    // prompts.
    FSpellChecker->ShowMessage = [this](const QString &title, const QString &text) {
        FPrompts->InfoBox(title, text);
    };
    FSpellChecker->ShowError = [this](const QString &text) { FPrompts->MsgBox(QString(), text, mbOK); };
    ElPopupMenuSpell = new QMenu(this);
    ElPopupMenuSpell->setObjectName(QStringLiteral("ElPopupMenuSpell"));
    // Registered under its object name, so it can be found among the window's other popup menus.
    FPopupMenus.insert(ElPopupMenuSpell->objectName(), ElPopupMenuSpell);
    tbSpellCheck->setMenu(ElPopupMenuSpell);
    // The button checks, its arrow opens the language menu.
    tbSpellCheck->setPopupMode(QToolButton::MenuButtonPopup);
    tbSpellCheck->setEnabled(true);
    connect(tbSpellCheck, &QToolButton::clicked, this, &TMainForm::tbSpellCheckClick);
}

// Can be called again to read the dictionaries afresh. Does nothing before InstallSpelling has
// created the menu.
void TMainForm::BuildSpellLanguageMenu()
{
    if (!ElPopupMenuSpell)
        return;
    // Menu and list are emptied together because item i must always stand for dictionary i.
    // Clearing the menu also deletes its old actions, and their connections with the old indexes
    // go too.
    ElPopupMenuSpell->clear();
    SpellDictionaries.clear();
    FSpellChecker->DictionariesFolder = FDataFolder + QStringLiteral("/Dictionaries");
    ListISpellDictionaries(FSpellChecker->DictionariesFolder, SpellDictionaries);
    for (int i = 0; i < SpellDictionaries.size(); ++i) {
        QAction *item = ElPopupMenuSpell->addAction(SpellDictionaries.at(i).Name);
        item->setCheckable(true);
        // The item carries only its index, which SpellLanguageItemClick uses for both the menu and
        // the dictionary list.
        connect(item, &QAction::triggered, this, [this, i] { SpellLanguageItemClick(i); });
    }
}

// Makes one dictionary the current one. It serves a click in the menu as well as
// RestoreSpellDictionary, and expects the mark of the chosen item to have been toggled already.
void TMainForm::SpellLanguageItemClick(int index)
{
    const QList<QAction *> items = ElPopupMenuSpell->actions();
    // The index has to fit both lists, so a call before the menu is filled has no effect.
    if (index < 0 || index >= items.size() || index >= SpellDictionaries.size())
        return;
    // The clicked item's mark toggles, the others lose theirs; the
    // dictionary is chosen either way.
    for (int i = 0; i < items.size(); ++i)
        if (i != index)
            items.at(i)->setChecked(false);
    // The caption on the button is more than a label: tbSpellCheckClick reads it to tell whether a
    // language has been chosen.
    tbSpellCheck->setText(items.at(index)->text());
    const TSpellListObj &entry = SpellDictionaries.at(index);
    TSpellChecker &checker = *FSpellChecker;
    checker.DictCmd = entry.Cmd;
    checker.DictCharset = entry.Charset;
    checker.DictSurrogate = entry.Surrogate;
    checker.SetLanguage(entry.LangNo);
    checker.SetSpellerType(entry.SpellerType);
    checker.DictName = tbSpellCheck->text();
}

// Selects the dictionary remembered from an earlier session. It needs the menu filled, as the
// saved name is looked up among the items. If saving is switched off, the name is empty or the
// dictionary is no longer installed, the selection stays as it is.
void TMainForm::RestoreSpellDictionary()
{
    TSettingsIni &ini = *FSettingsIni;
    if (!ini.ReadBool(QStringLiteral("Customize"), QStringLiteral("SaveDictionary"), true))
        return;
    const QString saved = ini.ReadString(QStringLiteral("Customize"), QStringLiteral("Dictionary"), QString());
    if (saved.isEmpty())
        return;
    const QList<QAction *> items = ElPopupMenuSpell->actions();
    for (int i = 0; i < items.size(); ++i)
        if (MenuKey(items.at(i)->text()) == MenuKey(saved)) {
            // A real click toggles the mark before the handler runs, so the same is done by hand.
            // setChecked does not emit triggered, hence the direct call on the next line.
            items.at(i)->setChecked(!items.at(i)->isChecked());
            SpellLanguageItemClick(i);
            return;
        }
}

// Checks the active document. It gives up quietly when the user keeps the workspace's macro
// recording, the editor page is not in front, no language is chosen, or there is no editor.
void TMainForm::tbSpellCheckClick()
{
    IQxWorkspaceFeature *workspace = FOptions.Features.Workspace.get();
    if (workspace && workspace->MacroRecording() && !workspace->ConfirmStopMacroRecording())
        return;
    // The button still showing the "Select Language" text means no dictionary was picked. The
    // comparison uses the translated text, so the button has to carry the wording of the current
    // language.
    if (ElMainPageControl->currentWidget() != ElTabEditor
        || tbSpellCheck->text() == Text(QStringLiteral("SpellCheck"), QStringLiteral("001"), QStringLiteral("Select Language")))
        return;
    TQxMemo *memo = ActiveMemo();
    // While a synchronised edit is active the check does not start.
    if (!memo || memo->SyncState().SyncEditActive)
        return;
    memo->ExpandAll();
    // The dialog's texts are fetched again for every check, so a change of the interface language
    // shows the next time without further work. The English wording is passed along as the
    // default.
    TSpellDialogTexts &t = FSpellChecker->Texts;
    auto text = [this](const char *section, const char *key, const char *def) {
        return Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def));
    };
    t.Caption = text("SpellCheck", "010", "Spell Check");
    t.Suggestions = text("SpellCheck", "003", "Suggestions");
    t.Change = text("SpellCheck", "004", "Change");
    t.ChangeAll = text("SpellCheck", "005", "Change All");
    t.Ignore = text("SpellCheck", "006", "Ignore");
    t.IgnoreAll = text("SpellCheck", "007", "Ignore All");
    t.Delete = text("Menu", "1006", "Delete");
    t.Close = text("Buttons", "108", "Close");
    t.AddWord = text("SpellCheck", "008", "Add Word");
    t.Misspelled = text("SpellCheck", "009", "Misspelled word");
    t.UserDictionary = text("SpellCheck", "011", "User dictionary");
    t.Message = text("Messages", "021", "Message");
    // The closing message is set and switched on before CheckMemo, which starts the check.
    FSpellChecker->FinishMessage = text("SpellCheck", "002", "Finished spell checking.");
    FSpellChecker->ShowFinishMessage = true;
    FSpellChecker->CheckMemo(memo);
}

} // namespace qx
