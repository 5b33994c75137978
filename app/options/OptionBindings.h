#pragma once
// The options dialog's keys: which control (or colour field) shows which key of
// Scrivo.ini and how. Loading, saving and Cancel all walk this one table, so a
// key is named once; the defaults come from the settings' own default table.

#include "app/options/Options.h"
#include "app/settings/SettingKey.h"

#include <span>

namespace qx {

enum class TOptionKind {
    Text,        // a combo box's or line edit's text, stored as text
    NumberText,  // a spin box, stored as the text of its number
    Number,      // a spin box, stored as a number
    Check,       // a check box, stored as 0 or 1
    Index,       // a combo box's index; a stored index out of range selects none
    IndexOrZero, // as Index, but "none selected" is stored as 0
    Choice,      // radio buttons, Widget is "name=value|name=value*|..." (* the fallback)
    Colour,      // a colour field of the dialog
};

struct TOptionBinding
{
    constexpr TOptionBinding(TSettingKey key, TOptionKind kind, const char *widget = nullptr,
                             quint32 TOptionDialog::*colour = nullptr, StylesRecord TOptionDialog::*styles = nullptr,
                             quint32 StylesRecord::*styleColour = nullptr)
        : Section(key.Section), Key(key.Name), Kind(kind), Widget(widget), Colour(colour), Styles(styles),
          StyleColour(styleColour)
    {
    }

    const char *Section;
    const char *Key;
    TOptionKind Kind;
    const char *Widget = nullptr;                       // every kind but Colour
    quint32 TOptionDialog::*Colour = nullptr;           // Colour: a field of its own
    StylesRecord TOptionDialog::*Styles = nullptr;      // Colour: or one of a style set's
    quint32 StylesRecord::*StyleColour = nullptr;
};

// Every key the dialog shows, in the order OK writes them.
std::span<const TOptionBinding> OptionBindings();

} // namespace qx
