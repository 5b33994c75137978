#pragma once

// Pushing the settings file into an editor control. The control reads no
// settings itself; the main window and the command-line tools configure it
// through these routines, so a document looks the same in both.

#include "app/settings/EditorOptions.h"
#include "syntax/QxMemoStyles.h"

#include <QString>

namespace qx {

class TQxCustomMemo;
class TQxMemo;
class TQxSyntax;
class TSettingsIni;
struct TGutterSettings;
struct TQxColourSettings;

// The kinds of highlighting a text document can get.
enum class TSyntaxKind {
    Plain,   // no syntax: [Text] colours
    Ascii,   // OEM text (.nfo, .diz, "As ASCII"): [Terminal] colours
    Named,   // a syntax of [FileExt] read from its .syx file
    SynFile, // the built-in highlighting of .syx files
};

// The syntax name an extension (".html", with its dot) maps to: "SynFile" for
// ".syx", else [FileExt] <ext>; empty when there is none.
QString SyntaxNameForExt(const TSettingsIni &ini, const QString &extension);

// A file name's extension in lower case with its dot (".html"); empty when it has none.
QString LowerExtension(const QString &fileName);
// Extensions whose files are OEM text: .nfo and .diz.
bool IsOemExtension(const QString &extension);
// OEM text: the editor's Oem flag, an "As ASCII" open, or .nfo/.diz.
bool IsOemDocument(const TQxCustomMemo &memo, bool oemOpen);

// The editor options; with the settings file, as they stand in it.
void ApplyEditorOptions(TQxCustomMemo &memo, const TEditorOptions &options);
void ApplyEditorOptions(TQxCustomMemo &memo, const TSettingsIni &ini);
// Collapsing after a load.
void ApplyFoldOptions(TQxCustomMemo &memo, const TEditorOptions &options);
void ApplyFoldOptions(TQxCustomMemo &memo, const TSettingsIni &ini);
// Gutter colours and line numbers of a [Text Gutter] preset (0 custom, 1..4).
void ApplyGutterPreset(int preset, TQxCustomMemo &memo, const TGutterSettings &gutter);
// Plain or OEM text colours and font ([Text] or [Terminal]).
void ApplyTextColors(TQxCustomMemo &memo, const TSettingsIni &ini, bool oem);
// New editors start in the documents' font of the settings, which they are
// then given: none measures a font it never shows.
void SetEditorsStartFont(const TSettingsIni &ini);
// The numbered entries of [syntaxName] (Color<n>, Bold<n>, Italic<n>,
// Underline<n>) on a style model: character slots, tag and keyword groups,
// comment, number, attribute and block colours. The text and link entries
// come back; background is the syntax's BkColor.
struct TSyntaxEntryColours
{
    TColor FontColor = 0;
    TFontStyles FontStyle = 0;
    TCharStyle Url;
};
TSyntaxEntryColours ApplySyntaxEntries(const QString &syntaxName, TQxCustomMemoStyles &styles,
                                       const TSettingsIni &ini, TColor background);
// Colours, styles and font of a syntax section [syntaxName] on the editor's
// styles; without styles the plain text colours.
void ApplySyntaxColors(const QString &syntaxName, TQxCustomMemo &memo, const TSettingsIni &ini,
                       bool oemOpen = false);

// Reads [syntaxName] File from dataFolder/Syntax into the editor and writes
// the Keys, Tags and Blocks counts back. False when the file could not be
// read (error says why); the editor keeps what the reader left. True with
// nothing done when the section names no file.
bool LoadSyntaxByName(TQxSyntax &reader, TQxCustomMemo &memo, TSettingsIni &ini,
                      const QString &dataFolder, const QString &syntaxName, QString *error = nullptr);

// The result of choosing the syntax for an extension.
struct TSyntaxChoice
{
    TSyntaxKind Kind = TSyntaxKind::Plain;
    QString SyntaxName; // the section name of a named syntax
    bool LoadFailed = false;
    QString Error;
};

// Gives the editor the highlighting for `extension` (lower case, with its
// dot): OEM text, a named syntax with its colours, the SynFile highlighting
// or plain text. The editor's previous styles are dropped first.
TSyntaxChoice ChooseSyntaxForExt(TQxSyntax &reader, TQxCustomMemo &memo, TSettingsIni &ini,
                                 const QString &dataFolder, const QString &extension, bool oemOpen = false);

// The whole configuration a new text editor gets before its text is loaded:
// ApplyEditorOptions, then the syntax for the file's extension. The tools
// call this with the shipped settings; the main window's own open routine
// runs the same steps.
TSyntaxChoice ConfigureEditorForFile(TQxSyntax &reader, TQxCustomMemo &memo, TSettingsIni &ini,
                                     const QString &dataFolder, const QString &fileName);

// Settings and data folder of a fresh installation: the shipped Scrivo.ini
// and the shipped data folder. For the tools, which have no user settings.
struct TShippedConfiguration
{
    QString DataFolder;  // empty when none was found
};
TShippedConfiguration ShippedConfiguration(TSettingsIni &ini);

// The syntax section whose File names syntaxFile, else the file's base name.
QString SyntaxNameForFile(const TSettingsIni &ini, const QString &syntaxFile);
// For the tools, which read a syntax file of their choice: the colours a
// fresh settings file gives that syntax, on an editor or on a bare model
// (the colours for the painter come back).
void ApplyShippedSyntaxColors(TQxCustomMemo &memo, const QString &syntaxFile);
TQxColourSettings ApplyShippedSyntaxColors(TQxCustomMemoStyles &styles, const QString &syntaxFile);

} // namespace qx
