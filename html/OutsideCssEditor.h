#pragma once

// The outside CSS editor: a program the user names, with arguments. The text
// goes to it in a file of a private temporary folder; the edit counts when
// the program ends with status 0 having changed the file. Many editors hand
// the file to a copy of them already running and end at once: then the file
// is watched until it changes, or the user says Done or Cancel.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace qx {

// Where the settings keep the program: [Customize] CssEditor.
inline constexpr char CssEditorSection[] = "Customize";
inline constexpr char CssEditorKey[] = "CssEditor";

// The program and arguments a setting names: the whole setting when it is a
// program's file (a path may hold blanks), else split as a command line
// (quotes group, no shell) into the program and its arguments, such as
// "gedit --wait". A bare program name is looked up on PATH.
struct TCssEditorCommand
{
    QString Program; // empty when the setting names no program that can be run
    QStringList Arguments;
};
TCssEditorCommand CssEditorCommand(const QString &setting);

// A style attribute as a rule the editor understands, and back: the text
// between the rule's braces on one line.
QString WrapStyleAttribute(const QString &attribute);
QString UnwrapStyleAttribute(const QString &rule);

class TOutsideCssEditor
{
public:
    explicit TOutsideCssEditor(QString setting) : FSetting(std::move(setting)) {}

    // Runs the program on `text` (its arguments, then the file, no shell) and
    // waits for it in a modal wait box over `window`, which goes on painting.
    // When it ends with status 0 and the file unchanged, a second box waits
    // for the file to change (Done / Cancel). The edited text when the file
    // changed; nothing otherwise, with `error` set when the program could not
    // be run or the file not written or read. The private folder of the file
    // is gone when this returns.
    std::optional<QString> Edit(const QString &text, QWidget *window, QString &error);

private:
    QString FSetting;
};

} // namespace qx
