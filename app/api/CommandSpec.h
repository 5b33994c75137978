#pragma once

// A command of the main window as its owner states it: the window makes the
// action, its keys, captions, picture and enabling from the row, and the
// keyboard settings list it under its category. The owner (the window or a
// feature) keeps its rows in one table beside the handlers and registers
// them (CommandRegistry.h); elsewhere a command is named by the id constant
// its owner's header declares.

#include <QStyle>

namespace qx {

// A text of the language file: [Section] Key; a null section is none.
struct TQxLangKey
{
    const char *Section = nullptr;
    const char *Key = nullptr;
};

// When a command is enabled.
enum class TQxEnabledWhen : unsigned char {
    Unset,            // no rule: the table's check fails on it
    Bound,            // always, once its handler is bound
    Unbound,          // never: no part handles it
    Caret,            // a text editor of the active tab holds the caret
    DocumentsShown,   // the documents page shows at least one document
    SeveralDocuments, // ... and more than one, so that there is another to go to
    TextFocus,        // a text editor has the keyboard focus
    ByOwner,          // its owner's update pass decides from the state it keeps
};

// The picture of a command: none, one of the style's, or the clipboard or
// the scissors the window draws (the style has none that reads as pasting or
// cutting: its nearest to cutting is a waste bin, which reads as deleting).
struct TQxCommandIcon
{
    enum TKind : unsigned char { None, Style, Clipboard, Scissors };
    TKind Kind = None;
    QStyle::StandardPixmap Pixmap = QStyle::SP_CustomBase;
};

constexpr TQxCommandIcon IconOf(QStyle::StandardPixmap pixmap)
{
    return {TQxCommandIcon::Style, pixmap};
}
inline constexpr TQxCommandIcon kNoIcon{};
inline constexpr TQxCommandIcon kClipboardIcon{TQxCommandIcon::Clipboard};
inline constexpr TQxCommandIcon kScissorsIcon{TQxCommandIcon::Scissors};

// One command. Its action is named Id (the name the keyboard file stores);
// its caption is Caption until a language file gives Text, its hint comes
// from Hint. Keys are "Ctrl+X" texts ("" none); a fresh keyboard file also
// gives SecondKey. Category groups it in the keyboard settings, which leave
// it out when it is not Listed. Tables name the fields they set
// ({.Id = ..., .Caption = ..., .Enabled = ByOwner}); the rest keep these
// defaults.
struct TQxCommandSpec
{
    const char *Id = nullptr;
    const char *Caption = nullptr;
    TQxLangKey Text{};
    TQxLangKey Hint{};
    const char *Shortcut = "";
    const char *SecondKey = "";
    const char *Category = nullptr;
    TQxCommandIcon Icon = kNoIcon;
    TQxEnabledWhen Enabled = TQxEnabledWhen::Unset;
    bool Checkable = false;
    bool Listed = true;
};

// An item of the window's menus or tool bars. Parent is the menu or tool bar
// it goes in ("" the menu bar; a Popup entry with parent "" is a stand-alone
// pop-up menu). An item whose Command names a command triggers it and follows
// its enabled state; an item whose Name is that command's id is the command
// itself. A separator may carry a name for other owners to place items after.
struct TQxItemEntry
{
    enum : int { Item = 0, SubMenu = 1, Separator = 2, Checkable = 4, Radio = 8, Popup = 16 };
    const char *Parent;
    const char *Name;
    const char *Caption;
    const char *Command;
    int Flags;
};

} // namespace qx
