/*
 * Supplies the interface texts: it loads a language file, looks up a text by section and key, and
 * lists which text belongs to which menu item or control. LoadLanguageFile fills the ini object it
 * is given, and the LangText overloads read from such an object; the shortest one reads the shared
 * object behind LangIni, so it sees a language only once that object has been loaded. Values come
 * out of the ini as raw bytes and are decoded from UTF-8 at each lookup. A missing or empty value
 * falls back to the caller's default.
 */
#include "app/settings/Language.h"

#include "platform/AppPaths.h"

#include <QFileInfo>

namespace qx {

// Hands out one shared object by reference, so loading into it changes what later lookups return.
// Texts fetched earlier are separate strings and have to be fetched again after a change of
// language.
TMemIniFileW &LangIni()
{
    // Built on the first call, so code that runs during static initialisation can use it whatever
    // the order of the source files.
    static TMemIniFileW ini;
    return ini;
}

// Decodes strictly and keeps only what stands before the first malformed sequence, without
// replacement characters. The bytes 41 FF 42 give "A": the valid letter after the bad byte is
// dropped as well. Each pass of the loop handles one whole character, so the result never ends in
// half a surrogate pair. Empty input gives an empty string.
QString DecodeUtf8Prefix(const QByteArray &bytes)
{
    QString out;
    // The byte count is enough room: sequences of one to three bytes give one UTF-16 unit, and
    // those of four bytes give two.
    out.reserve(bytes.size());
    // Plain char may be signed; a byte such as 0xC3 would then be negative and pass the ASCII test
    // below.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        // ASCII bytes stand for themselves. A zero byte is handled here too and does not end the
        // text, since the loop goes by length.
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        // The lead byte settles three things: how many continuation bytes follow, the top bits of
        // the code point, and the smallest code point that may be written at this length.
        int extra;
        char32_t cp;
        char32_t min;
        // Starts at C2 because C0 and C1 could only encode values below 0x80, which belong in a
        // single byte.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // This range still lets in overlong forms and surrogates, which show only once the
            // whole value is known; the check after the loop refuses them.
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // The lead byte F4 can still reach past U+10FFFF, so the upper limit is tested again
            // on the finished value.
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            // Leaves the while loop, as there is no inner loop at this point, and what has been
            // decoded so far is returned.
            break; // stray continuation byte, overlong lead byte or beyond U+10FFFF
        }
        // The last byte needed is at i + extra, which must lie below n. For 41 C3 the lead is at i
        // = 1 with extra = 1, and 2 >= 2 stops the decoding after "A". This test also keeps the
        // reads below inside the buffer.
        if (i + extra >= n)
            break; // truncated
        // A break inside the for loop leaves only that loop, so the flag carries the failure out
        // to the test that ends the decoding.
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = p[i + k];
            // A continuation byte has the top bits 10; anything else means that the sequence was
            // cut short.
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. For E2 82 AC, cp starts at 0x2, becomes 0x82
            // and ends as 0x20AC, the euro sign.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Refuses what has the right shape but no valid value: E0 80 80 gives 0, below the minimum
        // 0x800; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, past the end of
        // Unicode.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            break;
        // QString holds UTF-16, so a code point past 0xFFFF needs two units, the high one first.
        // F0 9F 98 80 decodes to 0x1F600 and is appended as D83D DE00.
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            // The cast loses nothing, as cp is below 0x10000 in this branch.
            out.append(QChar(char16_t(cp)));
        }
        // Steps over the lead byte and its continuation bytes together, so the next pass starts at
        // a lead byte again.
        i += extra + 1;
    }
    return out;
}

// The lookup that the other two overloads end in. The result tells whether the file supplied a
// value, which the text alone cannot show when the file's text equals the default. In both cases
// text is overwritten, so the caller need not set it beforehand.
bool LangText(const TMemIniFileW &ini, const QString &section, const QString &key,
              const QString &def, QString &text)
{
    // Read as bytes because the decoding is done here; the optional keeps a missing key apart from
    // an empty value until the next test.
    const std::optional<QByteArray> raw = ini.ReadRaw(section, key);
    // A missing key gives the default as it stands; it is not pushed through
    // a code page first, which would spoil a default outside ASCII.
    if (!raw || raw->isEmpty()) {
        // An empty value in the file counts as missing, so a translator cannot blank out a text by
        // leaving its value empty.
        text = def;
        return false;
    }
    // Any value with at least one byte counts as found. If its very first byte is malformed, text
    // becomes empty and the result is still true, so the default is not used.
    text = DecodeUtf8Prefix(*raw);
    return true;
}

// For callers that need only the text: the found flag is dropped, and the default comes back for a
// missing or empty value.
QString LangText(const TMemIniFileW &ini, const QString &section, const QString &key, const QString &def)
{
    QString text;
    LangText(ini, section, key, def, text);
    return text;
}

// Reads from the shared object. A language loaded into some other ini object has no effect on this
// overload.
QString LangText(const QString &section, const QString &key, const QString &def)
{
    return LangText(LangIni(), section, key, def);
}

// Only joins the strings: "/data" gives "/data/Language". It neither creates the folder nor checks
// that it exists.
QString LanguageFolder(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/Language");
}

// Switches ini to the language file called name. Only the result Loaded changes ini; with the
// other three, the texts already in it stay. languageFile is the caller's record of the last name
// asked for and is updated on every call with a new name, whether or not the load succeeds.
TLanguageLoad LoadLanguageFile(TMemIniFileW &ini, QString &languageFile, const QString &dataFolder,
                               const QString &name, QString *error)
{
    // Avoids reading the same file again. The comparison is exact, including case. An empty name
    // matches an empty record, so asking for no language when none was recorded gives Unchanged,
    // not Missing.
    if (name == languageFile)
        return TLanguageLoad::Unchanged;
    // Recorded before the file is looked at, so a second call with the same name returns Unchanged
    // even if the first ended in Missing or Unreadable. To force another attempt, the caller has
    // to change its record first.
    languageFile = name;
    // An empty name has no file to look for. The caller learns this from Missing, while ini keeps
    // its present texts.
    if (name.isEmpty())
        return TLanguageLoad::Missing;
    const QString path = platform::DataPath(LanguageFolder(dataFolder), name);
    // A folder of that name is turned away here as well, so Unreadable is left for a file that
    // exists but fails to load.
    if (!QFileInfo(path).isFile())
        return TLanguageLoad::Missing;
    // Read into a fresh object first, so a file that cannot be read leaves
    // the texts of the previous language in place.
    TMemIniFileW fresh;
    // Load reports failure through its text; an empty string means success.
    const QString problem = fresh.Load(path);
    if (!problem.isEmpty()) {
        // Callers that do not want the message may pass null. error is written only on this path,
        // so a text left in it from before survives the other results.
        if (error)
            *error = problem;
        return TLanguageLoad::Unreadable;
    }
    // Replaces the whole object instead of merging into it, so a key that only the previous
    // language had falls back to its default and does not linger in the old language.
    ini = std::move(fresh);
    return TLanguageLoad::Loaded;
}

// Pairs each text, given by section and key, with the name of the menu item or control it is for.
// Section and key together are not unique: Menu 1003 serves EditCut, PopCut and HexPopCut, and
// Tabs 002 serves two tabs. An index built on that pair must therefore allow several entries, or
// captions would be lost.
const std::vector<TCaptionEntry> &ControlCaptionTable()
{
    // The rows are not sorted by key: Menu 0003 follows 0005, so a search has to go through them
    // in turn. The flag is true only in rows of the Hints section, yet not in all of them:
    // HtmlLorem and tbLorem share Hints 047, the first with false and the second with true. The
    // last field is null or a pattern with Qt's %1 marker; put into "%1 (F3)", the text "Find"
    // would become "Find (F3)". A name mistyped here is not noticed by the compiler, as the names
    // are plain strings.
    static const std::vector<TCaptionEntry> table = {
    {"Menu", "m00", "FileMenu", false, nullptr},
    {"Menu", "0000", "FileNew", false, nullptr},
    {"Menu", "0001", "FileOpen", false, nullptr},
    {"Menu", "0002", "mruReopen", false, nullptr},
    {"Menu", "0004", "FileSave", false, nullptr},
    {"Menu", "0005", "FileSaveAs", false, nullptr},
    {"Menu", "0003", "FileSaveAsTemplate", false, nullptr},
    {"Menu", "0006", "FileExportMenu", false, nullptr},
    {"Menu", "00060", "FileSaveHtmlBW", false, nullptr},
    {"Menu", "00061", "FileSaveHtml", false, nullptr},
    {"Menu", "00062", "FileSaveAsCrypt", false, nullptr},
    {"Menu", "0008", "FilePrintPreview", false, nullptr},
    {"Menu", "0009", "FilePrint", false, nullptr},
    {"Menu", "0015", "FileClose", false, nullptr},
    {"Menu", "0011", "FileExit", false, nullptr},
    {"Menu", "0012", "FileSendTo", false, nullptr},
    {"Menu", "0013", "SendToAsAttached", false, nullptr},
    {"Menu", "0014", "SendToAsText", false, nullptr},
    {"Menu", "m01", "EditMenu", false, nullptr},
    {"Menu", "1000", "EditUndo", false, nullptr},
    {"Menu", "1001", "EditRedo", false, nullptr},
    {"Menu", "1003", "EditCut", false, nullptr},
    {"Menu", "1004", "EditCopy", false, nullptr},
    {"Menu", "1005", "EditPaste", false, nullptr},
    {"Menu", "1007", "EditSmartPaste", false, nullptr},
    {"Menu", "1006", "EditDelete", false, nullptr},
    {"Menu", "1008", "EditSelectAll", false, nullptr},
    {"Menu", "1017", "EditBlockSelect", false, nullptr},
    {"Menu", "1018", "EditTimeDate", false, nullptr},
    {"Menu", "1019", "EditDupLine", false, nullptr},
    {"Menu", "1020", "EditDelLine", false, nullptr},
    {"Menu", "1022", "mEditColumn", false, nullptr},
    {"Menu", "1024", "mEditColumnFill", false, nullptr},
    {"Menu", "1025", "mEditColumnClear", false, nullptr},
    {"Menu", "m02", "SearchMenu", false, nullptr},
    {"Menu", "2000", "SearchFind", false, nullptr},
    {"Menu", "2002", "SearchAdvanced", false, nullptr},
    {"Menu", "2005", "mSearchBookmark1", false, nullptr},
    {"Menu", "2006", "mSearchBookmark2", false, nullptr},
    {"Menu", "m03", "ViewMenu", false, nullptr},
    {"Menu", "3000", "ViewSideBar", false, nullptr},
    {"Menu", "3001", "ViewMenuMessages", false, nullptr},
    {"Menu", "3002", "ViewSidebarTabs", false, nullptr},
    {"Menu", "30021", "ViewExp1", false, nullptr},
    {"Menu", "30022", "ViewExp2", false, nullptr},
    {"Menu", "30023", "ViewUser", false, nullptr},
    {"Menu", "30024", "ViewFTP", false, nullptr},
    {"Menu", "30025", "ViewProject", false, nullptr},
    {"Menu", "30026", "ViewFavorites", false, nullptr},
    {"Menu", "3003", "ViewEditQuickbar", false, nullptr},
    {"Menu", "m04", "FormatMenu", false, nullptr},
    {"Menu", "4000", "FormatIndent", false, nullptr},
    {"Menu", "4001", "FormatUnindent", false, nullptr},
    {"Menu", "4003", "FormatUpperCase", false, nullptr},
    {"Menu", "4004", "FormatLowercase", false, nullptr},
    {"Menu", "4007", "FormatInsLineBreaks", false, nullptr},
    {"Menu", "4008", "FormatDelLineBreaks", false, nullptr},
    {"Menu", "4005", "FormatWrap", false, nullptr},
    {"Menu", "4009", "FormatCapitalize", false, nullptr},
    {"Menu", "4010", "mFormatAsc", false, nullptr},
    {"Menu", "4011", "mFormatDesc", false, nullptr},
    {"Menu", "4013", "mFormatBlock", false, nullptr},
    {"Html", "000", "HtmlMenu", false, nullptr},
    {"Html", "050", "popStripTags", false, nullptr},
    {"Html", "051", "popAddHtmlLineBreaks", false, nullptr},
    {"Html", "101", "HtmlTitle", false, nullptr},
    {"Html", "102", "HtmlBold", false, nullptr},
    {"Html", "103", "HtmlItalics", false, nullptr},
    {"Html", "104", "HtmlUnderline", false, nullptr},
    {"Html", "105", "HtmlParagraph", false, nullptr},
    {"Html", "106", "HtmlOpenImage", false, nullptr},
    {"Html", "107", "HtmlOpenAnchor", false, nullptr},
    {"Html", "117", "HtmlBody", false, nullptr},
    {"Html", "118", "HtmlHR", false, nullptr},
    {"Html", "109", "HtmlLinebreak", false, nullptr},
    {"Html", "110", "HtmlComment", false, nullptr},
    {"Html", "111", "HtmlCSS", false, nullptr},
    {"Html", "112", "HtmlMenuText", false, nullptr},
    {"Html", "113", "HtmlMenuParagraph", false, nullptr},
    {"Html", "114", "HtmlMenuList", false, nullptr},
    {"Html", "115", "HtmlMenuTable", false, nullptr},
    {"Html", "116", "HtmlMenuFrames", false, nullptr},
    {"Html", "201", "HtmlEmphasis", false, nullptr},
    {"Html", "202", "HtmlStrongEmphasis", false, nullptr},
    {"Html", "203", "HtmlCite", false, nullptr},
    {"Html", "204", "HtmlSamp", false, nullptr},
    {"Html", "205", "HtmlCode", false, nullptr},
    {"Html", "206", "HtmlStrike", false, nullptr},
    {"Html", "207", "HtmlBig", false, nullptr},
    {"Html", "208", "HtmlSmall", false, nullptr},
    {"Html", "209", "HtmlSuper", false, nullptr},
    {"Html", "210", "HtmlSub", false, nullptr},
    {"Html", "301", "HtmlPre", false, nullptr},
    {"Html", "302", "HtmlPLeft", false, nullptr},
    {"Html", "303", "HtmlPCenter", false, nullptr},
    {"Html", "304", "HtmlPRight", false, nullptr},
    {"Html", "305", "HtmlDiv", false, nullptr},
    {"Html", "306", "HtmlDivCenter", false, nullptr},
    {"Html", "307", "HtmlDivRight", false, nullptr},
    {"Html", "308", "HtmlFont", false, nullptr},
    {"Html", "309", "HtmlFontPlus", false, nullptr},
    {"Html", "310", "HtmlFontMinus", false, nullptr},
    {"Html", "311", "HtmlAbbr", false, nullptr},
    {"Html", "312", "HtmlAcronym", false, nullptr},
    {"Html", "401", "HtmlUL", false, nullptr},
    {"Html", "402", "HtmlOL", false, nullptr},
    {"Html", "403", "HtmlLI", false, nullptr},
    {"Html", "404", "Htmldeflist", false, nullptr},
    {"Html", "405", "HtmlDT", false, nullptr},
    {"Html", "406", "HtmlDD", false, nullptr},
    {"Html", "407", "HtmlListMenus", false, nullptr},
    {"Html", "408", "HtmlList", false, nullptr},
    {"Html", "501", "HtmlTable", false, nullptr},
    {"Html", "502", "HtmlCaption", false, nullptr},
    {"Html", "503", "HtmlHeader", false, nullptr},
    {"Html", "504", "HtmlRow", false, nullptr},
    {"Html", "505", "HtmlCell", false, nullptr},
    {"Html", "506", "HtmlTableEditor", false, nullptr},
    {"Html", "601", "HtmlFrameset", false, nullptr},
    {"Html", "602", "HtmlFrame", false, nullptr},
    {"Html", "603", "HtmlNoframes", false, nullptr},
    {"Html", "604", "HtmlFrameEditor", false, nullptr},
    {"Html", "610", "HtmlForm", false, nullptr},
    {"Html", "611", "HtmlInput", false, nullptr},
    {"Html", "612", "HtmlTextarea", false, nullptr},
    {"Html", "613", "HtmlSelect", false, nullptr},
    {"Html", "614", "HtmlButton", false, nullptr},
    {"Html", "620", "HtmlMeta", false, nullptr},
    {"Html", "622", "HtmlAdvTidy", false, nullptr},
    {"Html", "623", "HtmlValidate", false, nullptr},
    {"Menu", "m05", "OptionsMenu", false, nullptr},
    {"Menu", "5000", "OptionsLayout", false, nullptr},
    {"Menu", "5001", "OptionsSettings", false, nullptr},
    {"Menu", "5002", "OptionsKeyboard", false, nullptr},
    {"Menu", "5003", "mOptInstallNew", false, nullptr},
    {"Menu", "50031", "mOptNewDictionary", false, nullptr},
    {"Menu", "50032", "mOptNewLanguage", false, nullptr},
    {"Menu", "50033", "mOptNewSkin", false, nullptr},
    {"Menu", "50034", "mOptNewSyntax", false, nullptr},
    {"Menu", "m06", "ToolsMenu", false, nullptr},
    {"Menu", "6000", "ToolsSyntax", false, nullptr},
    {"Menu", "6001", "ToolsConvert", false, nullptr},
    {"Menu", "6002", "ToolsAscii", false, nullptr},
    {"Menu", "6003", "ToolsColor", false, nullptr},
    {"Menu", "6005", "ToolsCmd", false, nullptr},
    {"Menu", "6007", "ToolsCfg", false, nullptr},
    {"Menu", "m07", "HelpMenu", false, nullptr},
    {"Menu", "7000", "HelpContents", false, nullptr},
    {"Menu", "7002", "HelpKeys", false, nullptr},
    {"Menu", "7001", "HelpAbout", false, nullptr},
    {"Menu", "7003", "mHelpBugReport", false, nullptr},
    {"Convert", "001", "ConvertMenu", false, nullptr},
    {"Convert", "008", "ConvertEncoding", false, nullptr},
    {"Convert", "002", "FormatRmTags", false, nullptr},
    {"Convert", "003", "ConvertHtmlSyntax", false, nullptr},
    {"Convert", "004", "ConvertHtmlBW", false, nullptr},
    {"Convert", "005", "ConvertDos", false, nullptr},
    {"Convert", "006", "ConvertMac", false, nullptr},
    {"Convert", "007", "ConvertMore", false, nullptr},
    {"Convert", "020", "ConvertToWindows", false, nullptr},
    {"Convert", "021", "ConvertToUnix", false, nullptr},
    {"Convert", "022", "ConvertToMac", false, nullptr},
    {"Convert", "100", "ViewCodePage", false, nullptr},
    {"Convert", "101", "ViewCPArabic", false, nullptr},
    {"Convert", "102", "ViewCPBalticISO", false, nullptr},
    {"Convert", "103", "ViewCPBaltic", false, nullptr},
    {"Convert", "104", "ViewCPCentralISO", false, nullptr},
    {"Convert", "105", "ViewCPCentral", false, nullptr},
    {"Convert", "106", "ViewCPChineseGB", false, nullptr},
    {"Convert", "107", "ViewCPChineseHZ", false, nullptr},
    {"Convert", "108", "ViewCPChinese", false, nullptr},
    {"Convert", "109", "ViewCPChineseTrad", false, nullptr},
    {"Convert", "110", "ViewCPCyrillicISO", false, nullptr},
    {"Convert", "111", "ViewCPCyrillicR", false, nullptr},
    {"Convert", "112", "ViewCPCyrillicU", false, nullptr},
    {"Convert", "113", "ViewCPCyrillic", false, nullptr},
    {"Convert", "114", "ViewCPGreekISO", false, nullptr},
    {"Convert", "115", "ViewCPGreek", false, nullptr},
    {"Convert", "116", "ViewCPHebrew", false, nullptr},
    {"Convert", "117", "ViewCPJapaneseEUC", false, nullptr},
    {"Convert", "118", "ViewCPJapaneseShift", false, nullptr},
    {"Convert", "119", "ViewCPLatin9", false, nullptr},
    {"Convert", "120", "ViewCPThai", false, nullptr},
    {"Convert", "121", "ViewCPTurkish", false, nullptr},
    {"Convert", "122", "ViewCPVietnamese", false, nullptr},
    {"Convert", "123", "ViewCPWesternISO", false, nullptr},
    {"Convert", "124", "ViewCPWestern", false, nullptr},
    {"Convert", "200", "DosUS", false, nullptr},
    {"Convert", "201", "DosGreek", false, nullptr},
    {"Convert", "202", "DosBaltic", false, nullptr},
    {"Convert", "203", "DosLatin1", false, nullptr},
    {"Convert", "204", "DosLatin2", false, nullptr},
    {"Convert", "205", "DosCyrillic", false, nullptr},
    {"Convert", "206", "DosTurkish", false, nullptr},
    {"Convert", "207", "DosPorto", false, nullptr},
    {"Convert", "208", "DosIcelandic", false, nullptr},
    {"Convert", "209", "DosHebrew", false, nullptr},
    {"Convert", "210", "DosCanadian", false, nullptr},
    {"Convert", "211", "DosArabic", false, nullptr},
    {"Convert", "212", "DosNordic", false, nullptr},
    {"Convert", "213", "DosRussian", false, nullptr},
    {"Convert", "214", "DosModernGreek", false, nullptr},
    {"Convert", "215", "MacRoman", false, nullptr},
    {"Convert", "216", "MacJapanese", false, nullptr},
    {"Convert", "109", "MacTraditionalChinese", false, nullptr},
    {"Convert", "217", "MacKorean", false, nullptr},
    {"Convert", "211", "MacArabic", false, nullptr},
    {"Convert", "209", "MacHebrew", false, nullptr},
    {"Convert", "201", "MacGreek1", false, nullptr},
    {"Convert", "205", "MacCyrillic", false, nullptr},
    {"Convert", "106", "MacSimpleChinese", false, nullptr},
    {"Convert", "218", "MacRomania", false, nullptr},
    {"Convert", "219", "MacUkraine", false, nullptr},
    {"Convert", "220", "MacThai", false, nullptr},
    {"Convert", "204", "MacLatin2", false, nullptr},
    {"Convert", "208", "MacIcelandic", false, nullptr},
    {"Convert", "206", "MacTurkish", false, nullptr},
    {"Convert", "221", "MacCroatia", false, nullptr},
    {"Tabs", "001", "ElTabEditor", false, nullptr},
    {"Tabs", "002", "ElTabHtml", false, nullptr},
    {"Tabs", "002", "ElTabFirefox", false, nullptr},
    {"Tabs", "003", "ElTabHome", false, nullptr},
    {"Tabs", "004", "ElTabFTP", false, nullptr},
    {"Tabs", "005", "ElMessageTab", false, nullptr},
    {"Tabs", "006", "ElAdvSearchTab", false, nullptr},
    {"Tabs", "007", "ElFindTab", false, nullptr},
    {"Tabs", "008", "ElSymbolsTab", false, nullptr},
    {"Tabs", "005", "ElPanelMessage", false, " %1"},
    {"Tabs", "006", "ElPanelSearch", false, " %1"},
    {"Tabs", "007", "ElPanelFind", false, " %1"},
    {"Tabs", "008", "ElPanelSymbols", false, " %1"},
    {"FindReplace", "001", "btnFindNext", false, "%1 (F3)"},
    {"FindReplace", "002", "btnReplace", false, nullptr},
    {"FindReplace", "010", "btnFindAll", false, nullptr},
    {"FindReplace", "103", "btnReplaceAll", false, nullptr},
    {"FindReplace", "105", "btnDelete", false, nullptr},
    {"FindReplace", "106", "btnDeleteAll", false, nullptr},
    {"FindReplace", "003", "ElLabel1", false, nullptr},
    {"FindReplace", "004", "ElLabel2", false, nullptr},
    {"FindReplace", "005", "ElCheckWord", false, nullptr},
    {"FindReplace", "006", "ElCheckCase", false, nullptr},
    {"FindReplace", "007", "ElRadioGroup1", false, nullptr},
    {"FindReplace", "008", "ElRadioBeginning", false, nullptr},
    {"FindReplace", "009", "ElRadioCursor", false, nullptr},
    {"FindReplace", "015", "ElCheckRegular", false, nullptr},
    {"FindReplace", "016", "ElCheckTags", false, nullptr},
    {"Hints", "001", "TBNew", true, nullptr},
    {"Hints", "002", "TBOpen", true, nullptr},
    {"Hints", "003", "TBSave", true, nullptr},
    {"Hints", "004", "TBSaveAs", true, nullptr},
    {"Hints", "005", "TBUndo", true, nullptr},
    {"Hints", "006", "TBRedo", true, nullptr},
    {"Hints", "007", "TBCut", true, nullptr},
    {"Hints", "008", "TBCopy", true, nullptr},
    {"Hints", "009", "TBPaste", true, nullptr},
    {"Hints", "010", "TBFind", true, nullptr},
    {"Hints", "013", "TBOptions", true, nullptr},
    {"Hints", "046", "tbBrowsers", true, nullptr},
    {"Hints", "053", "tbMacroPlay", true, nullptr},
    {"Hints", "054", "tbMacroRec", true, nullptr},
    {"Hints", "055", "tbMacroStop", true, nullptr},
    {"Hints", "056", "tbMacroManage", true, nullptr},
    {"Hints", "020", "LTBClose", true, nullptr},
    {"Hints", "021", "LTBOpen", true, nullptr},
    {"Hints", "045", "LTBInsert", true, nullptr},
    {"Hints", "015", "LTBUpload", true, nullptr},
    {"Hints", "022", "LTBIndent", true, nullptr},
    {"Hints", "023", "LTBUnindent", true, nullptr},
    {"Hints", "024", "LTBSetBm", true, nullptr},
    {"Hints", "025", "LTBGotoBm", true, nullptr},
    {"Hints", "026", "TBToggle", true, nullptr},
    {"Hints", "031", "LTBCommentBlock", true, nullptr},
    {"Hints", "032", "LTBSync", true, nullptr},
    {"Hints", "150", "etHtmlTree", true, nullptr},
    {"Hints", "151", "etCSSTree", true, nullptr},
    {"Hints", "152", "etScriptTree", true, nullptr},
    {"Hints", "153", "etPHPTree", true, nullptr},
    {"Hints", "154", "etXSLTTree", true, nullptr},
    {"Hints", "160", "etCSSColor", true, nullptr},
    {"Hints", "161", "etCSSFont", true, nullptr},
    {"Hints", "162", "etScriptWrite", true, nullptr},
    {"Hints", "163", "etScriptActiveX", true, nullptr},
    {"Hints", "164", "etPHPLineComment", true, nullptr},
    {"Hints", "165", "etPHPCommentBlock", true, nullptr},
    {"Hints", "166", "etPHPInsertBrace", true, nullptr},
    {"Hints", "167", "etPHPto", true, nullptr},
    {"Hints", "168", "etPHPDocumentor", true, nullptr},
    {"Hints", "169", "etXSLTValueOf", true, nullptr},
    {"Hints", "170", "etXSLTForEach", true, nullptr},
    {"Hints", "171", "etXSLTTemplate", true, nullptr},
    {"Hints", "047", "HtmlLorem", false, nullptr},
    {"Hints", "047", "tbLorem", true, nullptr},
    {"FTP", "480", "omOpen", false, nullptr},
    {"FTP", "482", "omAsASCII", false, nullptr},
    {"FTP", "487", "omAsAnsi", false, nullptr},
    {"FTP", "483", "omAsUTF8", false, nullptr},
    {"FTP", "484", "omAsUnicode", false, nullptr},
    {"FTP", "485", "omAsUnicodeBE", false, nullptr},
    {"FTP", "486", "omAsBinary", false, nullptr},
    {"FTP", "500", "umUpload", false, nullptr},
    {"FTP", "501", "umSave", false, nullptr},
    {"Hints", "012", "TBColor", true, nullptr},
    {"Menu", "1003", "PopCut", false, nullptr},
    {"Menu", "1004", "PopCopy", false, nullptr},
    {"Menu", "1009", "CopyAsToClip", false, nullptr},
    {"Menu", "1010", "CopyAsHtmlToClipBW", false, nullptr},
    {"Menu", "1011", "CopyAsHtmlToClip", false, nullptr},
    {"Menu", "1005", "PopPaste", false, nullptr},
    {"Menu", "1006", "PopDelete", false, nullptr},
    {"Menu", "4003", "PopUpperCase", false, nullptr},
    {"Menu", "4004", "PopLowerCase", false, nullptr},
    {"Menu", "4009", "popCapitalize", false, nullptr},
    {"Menu", "4010", "popSortAsc", false, nullptr},
    {"Menu", "4011", "popSortDesc", false, nullptr},
    {"Menu", "1012", "PopClose", false, nullptr},
    {"Menu", "10001", "PopFold", false, nullptr},
    {"Menu", "10002", "PopUnfold", false, nullptr},
    {"Menu", "1003", "HexPopCut", false, nullptr},
    {"Menu", "1004", "HexPopCopy", false, nullptr},
    {"Menu", "1009", "HexPopCopyAs", false, nullptr},
    {"Menu", "1013", "HexCopyAsAnsi", false, nullptr},
    {"Menu", "1014", "HexCopyAsC", false, nullptr},
    {"Menu", "1010", "HexCopyAsHtml", false, nullptr},
    {"Menu", "1015", "HexCopyAsPascal", false, nullptr},
    {"Menu", "1016", "HexCopyAsVB", false, nullptr},
    {"Menu", "1005", "HexPopPaste", false, nullptr},
    {"Menu", "1006", "HexPopDelete", false, nullptr},
    {"Menu", "1012", "HexPopClose", false, nullptr},
    {"Bookmark", "1000", "Bookmark0", false, nullptr},
    {"Bookmark", "1001", "Bookmark1", false, nullptr},
    {"Bookmark", "1002", "Bookmark2", false, nullptr},
    {"Bookmark", "1003", "Bookmark3", false, nullptr},
    {"Bookmark", "1004", "Bookmark4", false, nullptr},
    {"Bookmark", "1005", "Bookmark5", false, nullptr},
    {"Bookmark", "1006", "Bookmark6", false, nullptr},
    {"Bookmark", "1007", "Bookmark7", false, nullptr},
    {"Bookmark", "1008", "Bookmark8", false, nullptr},
    {"Bookmark", "1009", "Bookmark9", false, nullptr},
    {"Bookmark", "1010", "GotoBm0", false, nullptr},
    {"Bookmark", "1011", "GotoBm1", false, nullptr},
    {"Bookmark", "1012", "GotoBm2", false, nullptr},
    {"Bookmark", "1013", "GotoBm3", false, nullptr},
    {"Bookmark", "1014", "GotoBm4", false, nullptr},
    {"Bookmark", "1015", "GotoBm5", false, nullptr},
    {"Bookmark", "1016", "GotoBm6", false, nullptr},
    {"Bookmark", "1017", "GotoBm7", false, nullptr},
    {"Bookmark", "1018", "GotoBm8", false, nullptr},
    {"Bookmark", "1019", "GotoBm9", false, nullptr},
    };
    // The table is built once and lives until the program ends, so callers may keep the reference
    // and pointers to its entries.
    return table;
}

} // namespace qx
