#pragma once

// The HTML tag dialogs as a service (Services.h): the HTML feature answers
// which of its commands opens each, so that the macro feature, which runs
// them again for the steps macro files store, names the dialog and never the
// feature's command ids.

namespace qx {

// The HTML tag dialogs a recorded macro opens again.
enum class TQxTagDialog {
    Button, Css, Font, Form, Frame, Input, ListEditor, MetaGenerator, Anchor, Image, TableEditor, Textarea, Colors
};

class IQxTagDialogs
{
public:
    virtual ~IQxTagDialogs() = default;
    // The id of the command that opens `dialog`.
    virtual const char *TagDialogCommand(TQxTagDialog dialog) const = 0;
};

} // namespace qx
