#pragma once

#include "app/settings/Language.h"

#include <span>
#include <string_view>
#include <vector>

namespace qx {

class TMainForm;

// The part of the program that gives a command its handler.
enum class TCommandOwner : unsigned char {
    None,      // nothing handles it yet: it stays disabled
    Window,    // the window itself (side bar, message bar, tabs, exit)
    Documents, // open, close, save, encodings (app/documents)
    Editing,   // the active editor's commands (app/commands/MainEditCommands.cpp)
    Search,    // the find panel's commands
    Clips,     // the clip library
    Printing,
    Browser,   // previews, browsers and mail
    Html,      // the HTML feature
    Workspace, // the workspace feature (tools, programs)
    Remote,    // the remote-sites feature
};

// When a command is enabled.
enum class TEnabledWhen : unsigned char {
    Unset,            // no rule: the table's check fails on it
    Bound,            // always, once its handler is bound
    Unbound,          // never: no part handles it
    Caret,            // a text editor of the active tab holds the caret
    DocumentsShown,   // the documents page shows at least one document
    SeveralDocuments, // ... and more than one, so that there is another to go to
    TextFocus,        // a text editor has the keyboard focus
    ByOwner,          // its owner's update pass decides from the state it keeps
};

// A text of the language file: [Section] Key; a null section is none.
struct TLangKey
{
    const char *Section = nullptr;
    const char *Key = nullptr;
};

// One command of the main window. Its action is named Id; the action's caption
// is Caption until a language file gives Text, its hint comes from Hint. Keys
// are "Ctrl+X" texts ("" none); a fresh keyboard file also gives SecondKey.
// Handler, when set, is what the window runs on the command; without one the
// owner binds it.
struct TCommand
{
    const char *Id;
    const char *Caption;
    TLangKey Text;
    TLangKey Hint;
    const char *Shortcut;
    const char *SecondKey;
    TCommandOwner Owner;
    void (*Handler)(TMainForm &);
    TEnabledWhen Enabled;
    bool Checkable;
};

// Every command of the main window, in the action list's order.
std::span<const TCommand> CommandTable();
// The command named `id`; null when no command has that name.
const TCommand *FindCommand(std::string_view id);

// The main window's caption pass, in the order it is applied: the texts of
// the controls (menus, tabs, buttons) and then those of the commands.
const std::vector<TCaptionEntry> &MainFormCaptionTable();

} // namespace qx
