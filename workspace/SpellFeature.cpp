/*
 * Puts a language button with a dictionary menu on the main window and runs the checker over the
 * active memo. Install has to come first: it stores the window the other methods read and creates
 * the checker, the button and the menu. Startup then fills the menu from the dictionaries folder
 * and restores the saved choice; a menu click and a restored choice both end in LanguageItemClick,
 * which copies the entry into the checker. The button's text is shared state: it shows the choice,
 * SaveSettings writes it, and CheckSpelling compares it to see whether to run.
 */
#include "workspace/SpellFeature.h"

#include "editor/widget/QxMemo.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "workspace/SpellChecker.h"
#include "workspace/SpellDialog.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace qx {

namespace {

const QString sCustomize = QStringLiteral("Customize");

// Captions compared as the language menu compares them: letter case and "&" marks ignored.
QString MenuKey(QString caption)
{
    // Both sides of a comparison pass through here, so "&Deutsch" and "deutsch" give the same key.
    caption.remove(QLatin1Char('&'));
    return caption.toCaseFolded();
}

// A switch of [Customize], read as the settings file reads one.
bool ReadBool(const IQxMainWindow &window, const QString &key, bool def)
{
    // Read with an empty default, so a missing key or a text that is no number falls back to
    // `def`; "0" is off and any other number is on.
    return platform::StrToIntStrict(window.ReadSetting(sCustomize, key, QString())).value_or(def ? 1 : 0) != 0;
}

} // namespace

TQxSpellFeature::TQxSpellFeature() = default;

TQxSpellFeature::~TQxSpellFeature() = default;

QString TQxSpellFeature::Text(const char *section, const char *key, const char *def) const
{
    return FWindow->Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def));
}

// Null before Install, and again once the checker object is destroyed, because the QPointer clears
// itself.
TSpellChecker *TQxSpellFeature::Checker() const
{
    return FChecker;
}

void TQxSpellFeature::Install(IQxMainWindow &window)
{
    FWindow = &window;
    QWidget *parent = window.Window();
    FChecker = new TSpellChecker(parent);
    FChecker->DialogParent = parent;
    FChecker->RegistryFile = window.RegistryFile().isEmpty() ? platform::TRegistryStore::DefaultFileName()
                                                             : window.RegistryFile();
    // Both callbacks hold `this` and go through FWindow, so the feature has to live as long as the
    // checker may call them.
    FChecker->ShowMessage = [this](const QString &title, const QString &text) {
        FWindow->Prompts().InfoBox(title, text);
    };
    FChecker->ShowError = [this](const QString &text) { FWindow->Prompts().MsgBox(QString(), text, mbOK); };
    FMenu = new QMenu(parent);
    FMenu->setObjectName(QStringLiteral("ElPopupMenuSpell"));
    // The button checks, its arrow opens the language menu; it shows the
    // chosen language as text.
    FButton = new QToolButton(parent);
    FButton->setObjectName(QStringLiteral("tbSpellCheck"));
    FButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button does not take over the menu; the window, as its parent, deletes it.
    FButton->setMenu(FMenu);
    FButton->setPopupMode(QToolButton::MenuButtonPopup);
    window.AddToolButton(FButton, TQxToolPlace::End);
    // With the checker as context the connection ends when the checker is destroyed.
    QObject::connect(FButton.data(), &QToolButton::clicked, FChecker.data(), [this] { CheckSpelling(); });
}

void TQxSpellFeature::Startup()
{
    BuildLanguageMenu();
    // The default caption goes in before RestoreDictionary, which may overwrite it; the other way
    // round the restored name would be lost.
    if (FButton)
        FButton->setText(Text("Misc", "024", ""));
    RestoreDictionary();
}

void TQxSpellFeature::SaveSettings()
{
    // A missing switch counts as on.
    if (FButton && ReadBool(*FWindow, QStringLiteral("SaveDictionary"), true))
        FWindow->WriteSetting(sCustomize, QStringLiteral("Dictionary"), FButton->text());
}

void TQxSpellFeature::ApplyLanguage()
{
    // Fills an empty caption only, so the name of a chosen dictionary survives a change of
    // interface language.
    if (FButton && FButton->text().isEmpty())
        FButton->setText(Text("Misc", "024", ""));
}

void TQxSpellFeature::DictionariesInstalled()
{
    BuildLanguageMenu();
}

void TQxSpellFeature::BuildLanguageMenu()
{
    if (!FMenu || !FChecker)
        return;
    // Menu and list are emptied and filled together, since one index addresses both. The list
    // needs its own clear: with the folder missing, ListISpellDictionaries would leave the old
    // entries in it.
    FMenu->clear();
    FDictionaries.clear();
    FChecker->DictionariesFolder = FWindow->DataFolderPath() + QStringLiteral("/Dictionaries");
    ListISpellDictionaries(FChecker->DictionariesFolder, FDictionaries);
    for (int i = 0; i < FDictionaries.size(); ++i) {
        QAction *item = FMenu->addAction(FDictionaries.at(i).Name);
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, FMenu.data(), [this, i] { LanguageItemClick(i); });
    }
}

void TQxSpellFeature::LanguageItemClick(int index)
{
    const QList<QAction *> items = FMenu->actions();
    // The index was captured when the menu was built, so it is tested against both lists before
    // use.
    if (index < 0 || index >= items.size() || index >= FDictionaries.size())
        return;
    // The clicked item's mark toggles, the others lose theirs; the
    // dictionary is chosen either way.
    for (int i = 0; i < items.size(); ++i)
        if (i != index)
            items.at(i)->setChecked(false);
    FButton->setText(items.at(index)->text());
    const TSpellListObj &entry = FDictionaries.at(index);
    TSpellChecker &checker = *FChecker;
    checker.DictCmd = entry.Cmd;
    checker.DictCharset = entry.Charset;
    checker.DictSurrogate = entry.Surrogate;
    checker.SetLanguage(entry.LangNo);
    checker.SetSpellerType(entry.SpellerType);
    checker.DictName = FButton->text();
}

void TQxSpellFeature::RestoreDictionary()
{
    if (!FMenu || !ReadBool(*FWindow, QStringLiteral("SaveDictionary"), true))
        return;
    const QString saved = FWindow->ReadSetting(sCustomize, QStringLiteral("Dictionary"), QString());
    if (saved.isEmpty())
        return;
    const QList<QAction *> items = FMenu->actions();
    // The first item with an equal key wins. Without a match, as when the dictionary was removed
    // since, button and checker stay as they are.
    for (int i = 0; i < items.size(); ++i)
        if (MenuKey(items.at(i)->text()) == MenuKey(saved)) {
            // A real click has toggled the mark before `triggered` fires; setChecked does not fire
            // it, so the toggle and the call are both made here.
            items.at(i)->setChecked(!items.at(i)->isChecked());
            LanguageItemClick(i);
            return;
        }
}

void TQxSpellFeature::CheckSpelling()
{
    if (!FWindow || !FChecker || !FWindow->ConfirmStopMacroRecording())
        return;
    if (!FWindow->DocumentsShown() || FButton->text() == Text("SpellCheck", "001", "Select Language"))
        return;
    // Null for no editor or for one of another class, and then there is nothing to check.
    auto *memo = qobject_cast<TQxMemo *>(FWindow->ActiveEditor());
    if (!memo || memo->Core().SyncState().SyncEditActive)
        return;
    // Done after all the tests above, so a click they turn down leaves the hidden rows alone.
    memo->Core().EditView().HiddenRows().ExpandAll();
    // A reference into the checker, filled at each click before CheckMemo, so the captions follow
    // the current interface language.
    TSpellDialogTexts &t = FChecker->Texts;
    t.Caption = Text("SpellCheck", "010", "Spell Check");
    t.Suggestions = Text("SpellCheck", "003", "Suggestions");
    t.Change = Text("SpellCheck", "004", "Change");
    t.ChangeAll = Text("SpellCheck", "005", "Change All");
    t.Ignore = Text("SpellCheck", "006", "Ignore");
    t.IgnoreAll = Text("SpellCheck", "007", "Ignore All");
    t.Delete = Text("Menu", "1006", "Delete");
    t.Close = Text("Buttons", "108", "Close");
    t.AddWord = Text("SpellCheck", "008", "Add Word");
    t.Misspelled = Text("SpellCheck", "009", "Misspelled word");
    t.UserDictionary = Text("SpellCheck", "011", "User dictionary");
    t.Message = Text("Messages", "021", "Message");
    FChecker->FinishMessage = Text("SpellCheck", "002", "Finished spell checking.");
    FChecker->ShowFinishMessage = true;
    FChecker->CheckMemo(memo);
}

} // namespace qx
