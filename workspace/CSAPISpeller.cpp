/*
 * Checks spelling through an Enchant broker that holds two dictionaries: the installed one for the
 * language and the user's own word list. The constructor opens the broker, the main dictionary and
 * the user list in that order, and ends with them open, with Unavailable set, or with an
 * exception. Both check entry points lead to Check, which asks the change lists, then the options,
 * then the dictionaries, and stops at the first finding. LastWord and FReplacement carry that
 * finding to the getters. Once Unavailable is set, checks report no errors and no word is stored.
 */
#include "workspace/CSAPISpeller.h"

#include "platform/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <enchant.h>

namespace qx {

namespace {

// The back-end module a dictionary comes from.
void TakeProviderFile(const char *const, const char *const, const char *const, const char *const file, void *data)
{
    *static_cast<QString *>(data) = QString::fromUtf8(file);
}

// A word's range without the apostrophes that quote it ('word').
std::pair<int, int> Unquoted(const QString &text, int start, int length)
{
    // With the text 'tis' and the range (0, 5), this loop moves the start to 1 and the next one
    // cuts the end, giving (1, 3). An apostrophe inside a word, as in don't, stays. A range of
    // apostrophes alone ends with length 0.
    while (length > 0 && text.at(start) == QLatin1Char('\'')) {
        ++start;
        --length;
    }
    while (length > 0 && text.at(start + length - 1) == QLatin1Char('\''))
        --length;
    return {start, length};
}

} // namespace

TCSAPISpeller::TCSAPISpeller(quint16 language, quint16 options, const QString &registryFile,
                             const QString &customDict)
    : TAbstractSpeller(language, options)
{
    Kind = 0;
    FBroker = enchant_broker_init();
    if (!FBroker) {
        Unavailable = true;
        throw ESpellError(QStringLiteral("Error loading Spell DLL %1").arg(QStringLiteral("libenchant-2")));
    }
    QString tag = LanguageTagOf(language);
    if (tag.isEmpty() || !enchant_broker_dict_exists(FBroker, tag.toUtf8().constData())) {
        // The primary language with its default sub-language.
        tag = LanguageTagOf(quint16((language & 1023) | 1024));
        if (tag.isEmpty() || !enchant_broker_dict_exists(FBroker, tag.toUtf8().constData())) {
            // This path returns normally, so the destructor runs Close a second time later; the
            // null broker makes that call do nothing.
            Close();
            Unavailable = true;
            return;
        }
    }
    FDict = enchant_broker_request_dict(FBroker, tag.toUtf8().constData());
    if (!FDict) {
        // The broker owns the error text, so it is copied before Close frees the broker.
        const QString why = QString::fromUtf8(enchant_broker_get_error(FBroker));
        // The destructor does not run for an object whose constructor throws, so the handles must
        // be released here.
        Close();
        Unavailable = true;
        throw ESpellError(QStringLiteral("Error loading Spell DLL %1").arg(why));
    }
    DictionaryPath = tag;
    // Enchant calls back before this returns, so handing it the address of a member is enough.
    enchant_dict_describe(FDict, TakeProviderFile, &EnginePath);
    // Sets UserDictionaryPath, which the next call opens.
    ChooseUserDictionary(registryFile, customDict);
    FUserDict = enchant_broker_request_pwl_dict(FBroker, QFile::encodeName(UserDictionaryPath).constData());
    if (!FUserDict) {
        const QString why = QString::fromUtf8(enchant_broker_get_error(FBroker));
        Close();
        Unavailable = true;
        throw ESpellError(QStringLiteral("Cannot open the user dictionary %1: %2").arg(UserDictionaryPath, why));
    }
}

TCSAPISpeller::~TCSAPISpeller()
{
    Close();
}

void TCSAPISpeller::Close()
{
    if (!FBroker)
        return;
    // Dictionaries belong to the broker and must go before it does.
    if (FUserDict)
        enchant_broker_free_dict(FBroker, FUserDict);
    if (FDict)
        enchant_broker_free_dict(FBroker, FDict);
    enchant_broker_free(FBroker);
    FUserDict = nullptr;
    FDict = nullptr;
    FBroker = nullptr;
}

// Takes the first path that is not empty: the caller's, then the one in the registry store, then
// CUSTOM.DIC in the store's folder. That last choice is written back, so later runs find it in the
// store. A path from the caller is not stored.
void TCSAPISpeller::ChooseUserDictionary(const QString &registryFile, const QString &customDict)
{
    UserDictionaryPath = customDict;
    if (!UserDictionaryPath.isEmpty())
        return;
    platform::TRegistryStore registry(registryFile.isEmpty() ? platform::TRegistryStore::DefaultFileName()
                                                             : registryFile);
    const QString key = QString::fromLatin1(CustomDictionariesKey);
    UserDictionaryPath = registry.ReadString(key, QStringLiteral("1"));
    if (!UserDictionaryPath.isEmpty())
        return;
    // The installed dictionaries live in a system folder: the user's own
    // goes beside the registry store, in the user's configuration.
    UserDictionaryPath = QFileInfo(registry.FileName()).absolutePath() + QStringLiteral("/CUSTOM.DIC");
    registry.WriteString(key, QStringLiteral("1"), UserDictionaryPath);
    registry.Flush(); // a failed write is ignored
}

TSpellReturnCode TCSAPISpeller::CheckAtLineStart(const QString &text, int &errorLength, int &errorStart)
{
    return Check(text, errorLength, errorStart);
}

TSpellReturnCode TCSAPISpeller::CheckContinued(const QString &text, int &errorLength, int &errorStart)
{
    return Check(text, errorLength, errorStart);
}

TSpellReturnCode TCSAPISpeller::Check(const QString &text, int &errorLength, int &errorStart)
{
    // Cleared up front, so after an unknown word GetReplacement returns an empty string and not
    // the replacement of an earlier check.
    FReplacement.clear();
    if (Unavailable)
        return srNoErrors;
    for (const auto &[wordStart, wordLength] : SplitSpellWords(text)) {
        const auto [start, length] = Unquoted(text, wordStart, wordLength);
        if (length == 0)
            continue;
        const QString word = text.mid(start, length);
        TSpellReturnCode result = srNoErrors;
        // The change lists come before the options and the dictionaries, so a listed word is
        // reported even if it is spelled correctly. The lookup is case-sensitive: an entry for
        // "teh" does not match "Teh".
        if (const auto always = FChangeAlways.constFind(word); always != FChangeAlways.cend()) {
            FReplacement = *always;
            result = srReturningChangeAlways;
        } else if (const auto once = FChangeOnce.constFind(word); once != FChangeOnce.cend()) {
            FReplacement = *once;
            result = srReturningChangeOnce;
        } else if (!PassesByOptions(word) && !Known(word)) {
            result = srUnknownInputWord;
        }
        if (result == srNoErrors)
            continue;
        LastWord = word;
        // Positions count from the start of the given text and leave out the quoting apostrophes.
        // They are written only when something is found, so callers must look at the return code
        // first.
        errorStart = start;
        errorLength = length;
        return result;
    }
    return srNoErrors;
}

bool TCSAPISpeller::Known(const QString &word) const
{
    const QByteArray utf8 = word.toUtf8();
    // enchant_dict_check: 0 is a known word, above 0 an unknown one, below 0 an error.
    if (enchant_dict_check(FDict, utf8.constData(), utf8.size()) == 0)
        return true;
    // Reached for an unknown word and also for an error in the main dictionary; the user list then
    // decides.
    return FUserDict && enchant_dict_check(FUserDict, utf8.constData(), utf8.size()) == 0;
}

bool TCSAPISpeller::PassesByOptions(const QString &word) const
{
    // A word without letters equals its upper-case form too, so "123" passes here just as "NASA"
    // does.
    if ((Options & spoIgnoreAllCaps) && word == word.toUpper())
        return true;
    // One ASCII digit anywhere is enough: "R2D2" and "mp3" both pass.
    if (Options & spoIgnoreMixedDigits)
        for (QChar c : word)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                return true;
    return false;
}

void TCSAPISpeller::ChangeOnce(const QString &word, const QString &replacement)
{
    if (!Unavailable)
        FChangeOnce.insert(word, replacement);
}

void TCSAPISpeller::ChangeAlways(const QString &word, const QString &replacement)
{
    if (!Unavailable)
        FChangeAlways.insert(word, replacement);
}

void TCSAPISpeller::AddWord(const QString &word)
{
    if (Unavailable || word.isEmpty())
        return;
    const QByteArray utf8 = word.toUtf8();
    // Goes to the user's word list, so the word is still known in later sessions.
    enchant_dict_add(FUserDict, utf8.constData(), utf8.size());
}

void TCSAPISpeller::IgnoreAlways(const QString &word)
{
    if (Unavailable || word.isEmpty())
        return;
    const QByteArray utf8 = word.toUtf8();
    // Holds for this session only; nothing is written to the user's word list.
    enchant_dict_add_to_session(FDict, utf8.constData(), utf8.size());
}

void TCSAPISpeller::GetSuggestions(const QString &word, QStringList &list)
{
    list.clear();
    if (Unavailable || word.isEmpty())
        return;
    const QByteArray utf8 = word.toUtf8();
    // The main dictionary goes first, so its suggestions lead the list and the user list adds only
    // those not yet there.
    for (EnchantDict *dict : {FDict, FUserDict}) {
        size_t count = 0;
        char **suggestions = enchant_dict_suggest(dict, utf8.constData(), utf8.size(), &count);
        for (size_t i = 0; suggestions && i < count; ++i) {
            const QString suggestion = QString::fromUtf8(suggestions[i]);
            if (!list.contains(suggestion))
                list.append(suggestion);
        }
        // The array must go back to the dictionary that made it; the strings have been copied into
        // the list by now.
        if (suggestions)
            enchant_dict_free_string_list(dict, suggestions);
    }
}

} // namespace qx
