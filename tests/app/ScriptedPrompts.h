#pragma once

// A prompt double for the app tests.

#include "app/shell/Prompts.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

namespace qx {

// Answers from a script, for tests. Each question is recorded in Asked as
// "title|text" (message box) or "caption|prompt" (input box). When the script
// runs dry, message boxes answer mrCancel and input boxes cancel.
// WhileAsking, when set, runs while a question is open, before its answer is
// taken: a real dialog runs an event loop there.
class TScriptedPrompts : public IQxPrompts
{
public:
    void PushAnswer(int modalResult) { FAnswers.append(modalResult); }
    void PushInput(const QString &text) { FInputs.append(text); } // a null QString cancels

    int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) override
    {
        Asked.append(title + QLatin1Char('|') + text);
        AskedButtons.append(buttons);
        if (WhileAsking)
            WhileAsking();
        return FAnswers.isEmpty() ? mrCancel : FAnswers.takeFirst();
    }
    // Recorded in Asked as a message box is, and in Errors.
    void ErrorBox(const QString &title, const QString &text) override
    {
        Errors.append(title + QLatin1Char('|') + text);
        MsgBox(title, text, mbOK);
    }
    bool WideInputQuery(const QString &caption, const QString &prompt, QString &value, bool) override
    {
        Asked.append(caption + QLatin1Char('|') + prompt);
        AskedButtons.append(mbOK | mbCancel);
        if (WhileAsking)
            WhileAsking();
        if (FInputs.isEmpty())
            return false;
        const QString answer = FInputs.takeFirst();
        if (answer.isNull())
            return false;
        value = answer;
        return true;
    }
    bool AnsiInputQuery(const QString &caption, const QString &prompt, QByteArray &value, bool masked) override
    {
        QString wide = AnsiToWide(value);
        if (!WideInputQuery(caption, prompt, wide, masked))
            return false;
        value = WideToAnsi(wide);
        return true;
    }
    void ShowAbout() override { ++AboutShown; }
    // The window's own forms are recorded by name and closed as by their
    // Close box, unless OnDialog answers them.
    int ExecDialog(QDialog &dialog) override
    {
        Dialogs.append(dialog.objectName());
        return OnDialog ? OnDialog(dialog) : 0;
    }

    QStringList Asked;
    QStringList Errors;
    QStringList Dialogs;
    std::function<int(QDialog &)> OnDialog;
    QList<TMsgDlgButtons> AskedButtons;
    std::function<void()> WhileAsking;
    int AboutShown = 0;

private:
    QList<int> FAnswers;
    QStringList FInputs;
};

} // namespace qx
