#pragma once

// The main window's HTML clean-up, validation and text commands: Format/
// Repair, Validate, the message list's jump, Html to Text, Strip tags and
// Add line breaks. Bound to the main window's actions by name.

#include "html/HtmlConvert.h"

#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QTimer;

namespace qx {

class IQxHtmlHost;
class TQxMemo;

class THtmlCommands : public QObject
{
    Q_OBJECT
public:
    // The host outlives this object (it is a child of the host's window).
    THtmlCommands(IQxHtmlHost &host, QObject *parent);

    // Connects the actions and the message list, and keeps their enabled
    // states current.
    void Install();

    void HtmlAdvTidyClick();
    void HtmlValidateClick();
    void MessageListBoxDblClick();
    void RemoveTagsActionExecute();
    void StripTagsActionExecute();
    void AddHtmlLineBreaksActionExecute();
    void UpdateActions();

    QString CheckedFileName() const { return FCheckedFileName; }
    THtmlToText *HtmlToText = nullptr;

    // Runs a modal dialog; true for OK. Tests set the controls and answer.
    std::function<bool(QDialog &)> ExecDialog;

private:
    IQxHtmlHost &FHost;
    QString FCheckedFileName;
    QTimer *FUpdateTimer = nullptr;
};

// The whole text of an editor as logical lines, each followed by CR LF.
QString LogicalText(TQxMemo &memo);

} // namespace qx
