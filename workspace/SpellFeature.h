#pragma once

// Spell checking as a feature of the main window: the language button on
// the tool bar with its menu of installed dictionaries, the dictionary
// remembered between runs, and the check of the active document.

#include "app/api/Feature.h"
#include "workspace/SpellEngines.h"

#include <QList>
#include <QPointer>

class QMenu;
class QToolButton;

namespace qx {

class TSpellChecker;

class TQxSpellFeature : public IQxFeature
{
public:
    TQxSpellFeature();
    ~TQxSpellFeature() override;

    // IQxFeature
    void Install(IQxMainWindow &window) override;
    void Startup() override;
    void SaveSettings() override;
    void ApplyLanguage() override;
    void DictionariesInstalled() override;

    // The button's click: checks the active document with the chosen dictionary.
    void CheckSpelling();
    TSpellChecker *Checker() const;

private:
    // The language menu, from the dictionaries folder.
    void BuildLanguageMenu();
    void LanguageItemClick(int index);
    // Chooses the dictionary remembered in [Customize] Dictionary.
    void RestoreDictionary();
    QString Text(const char *section, const char *key, const char *def) const;

    IQxMainWindow *FWindow = nullptr;
    QPointer<TSpellChecker> FChecker;
    QPointer<QToolButton> FButton;
    QPointer<QMenu> FMenu;
    QList<TSpellListObj> FDictionaries;
};

} // namespace qx
