#pragma once

// The outside CSS editor: a program the user names. The text goes to it in
// a private temporary file; the edit counts when the program ends with
// status 0 having changed the file.

#include <QString>

#include <optional>

class QWidget;

namespace qx {

// Where the settings keep the program: [Customize] CssEditor.
inline constexpr char CssEditorSection[] = "Customize";
inline constexpr char CssEditorKey[] = "CssEditor";

// The program's file when `program` names one that exists and may be run
// (a bare name is looked up on PATH); empty otherwise.
QString CssEditorProgram(const QString &program);

// A style attribute as a rule the editor understands, and back: the text
// between the rule's braces on one line.
QString WrapStyleAttribute(const QString &attribute);
QString UnwrapStyleAttribute(const QString &rule);

class TOutsideCssEditor
{
public:
    explicit TOutsideCssEditor(QString program) : FProgram(std::move(program)) {}

    // Runs the program on `text` (the file as its one argument, no shell) and
    // waits for it in a modal wait box over `window`, which goes on painting.
    // The edited text when the program ended with status 0 and changed the
    // file; nothing otherwise, with `error` set when the program could not be
    // run or the file not written or read.
    std::optional<QString> Edit(const QString &text, QWidget *window, QString &error);

private:
    QString FProgram;
};

} // namespace qx
