#pragma once

// The second speller engine: checks in process through Enchant, with the
// installed dictionary of the engine's language and the user dictionary as
// an Enchant personal word list.

#include "workspace/SpellEngines.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct str_enchant_broker;
struct str_enchant_dict;

namespace qx {

// Where the registry store keeps the user dictionary's path.
inline constexpr char CustomDictionariesKey[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries";

class TCSAPISpeller : public TAbstractSpeller
{
public:
    // The dictionary of `language`, else of its primary language with the
    // default sub-language; unavailable when neither is installed.
    // `registryFile` is the registry store (empty: the default one);
    // `customDict` the checker's CustomDict. Throws ESpellError when the
    // speller library or the user dictionary cannot be opened.
    TCSAPISpeller(quint16 language, quint16 options, const QString &registryFile,
                  const QString &customDict = QString());
    ~TCSAPISpeller() override;

    TSpellReturnCode CheckAtLineStart(const QString &text, int &errorLength, int &errorStart) override;
    TSpellReturnCode CheckContinued(const QString &text, int &errorLength, int &errorStart) override;
    void ChangeOnce(const QString &word, const QString &replacement) override;
    void ChangeAlways(const QString &word, const QString &replacement) override;
    void AddWord(const QString &word) override;
    void IgnoreAlways(const QString &word) override;
    void GetSuggestions(const QString &word, QStringList &list) override;
    QString GetReplacement() override { return FReplacement; }
    QString GetMisspelledWord() override { return Unavailable ? QString() : LastWord; }

    // The back-end module that holds the dictionary, the dictionary's tag
    // ("en_US") and the user dictionary's file.
    QString EnginePath;
    QString DictionaryPath;
    QString UserDictionaryPath;
    QString LastWord;

private:
    TSpellReturnCode Check(const QString &text, int &errorLength, int &errorStart);
    bool Known(const QString &word) const;
    // A word the options let pass without asking the library.
    bool PassesByOptions(const QString &word) const;
    void ChooseUserDictionary(const QString &registryFile, const QString &customDict);
    void Close();

    str_enchant_broker *FBroker = nullptr;
    str_enchant_dict *FDict = nullptr;
    str_enchant_dict *FUserDict = nullptr;
    QHash<QString, QString> FChangeOnce;
    QHash<QString, QString> FChangeAlways;
    QString FReplacement;
};

} // namespace qx
