#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;
class QWidget;

namespace qx {

// Answers of the question box, numbered as message boxes answer.
enum TRuleforgeAnswer : int { raYes = 6, raNo = 7, raCancel = 2 };

// Every modal question, file dialog, error box and outside program of the
// main window goes through this interface, so that tests can script them.
class IRuleforgePrompts
{
public:
    virtual ~IRuleforgePrompts() = default;

    // A box with Yes, No and Cancel (or Yes and No); returns a TRuleforgeAnswer.
    virtual int Ask(const QString &title, const QString &text, bool withCancel) = 0;
    // The application's error box.
    virtual void ShowError(const QString &text) = 0;
    // Empty when cancelled.
    virtual QString GetOpenFileName(const QString &folder) = 0;
    // filterIndex (1-based) selects the offered encoding on the way in and
    // holds the chosen one on the way out. Empty when cancelled.
    virtual QString GetSaveFileName(const QString &folder, const QString &fileName,
                                    int &filterIndex) = 0;
    virtual void ShowAbout() = 0;
    // Opens a local help page in the user's browser.
    virtual void OpenHelp(const QString &path) = 0;
    // A one-line input box prefilled with value; false when cancelled.
    virtual bool InputQuery(const QString &title, const QString &prompt, QString &value) = 0;
    // Shows one of the window's own dialogs modally; true when it closed with OK.
    virtual bool ExecDialog(QDialog &dialog) = 0;
};

// The filters of the Save As dialog, in filter-index order.
const QStringList &SaveAsFilters();

// The real dialogs, centred on the parent.
class TQtRuleforgePrompts : public IRuleforgePrompts
{
public:
    explicit TQtRuleforgePrompts(QWidget *parent = nullptr) : FParent(parent) {}
    void SetParent(QWidget *parent) { FParent = parent; }

    int Ask(const QString &title, const QString &text, bool withCancel) override;
    void ShowError(const QString &text) override;
    QString GetOpenFileName(const QString &folder) override;
    QString GetSaveFileName(const QString &folder, const QString &fileName,
                            int &filterIndex) override;
    void ShowAbout() override;
    void OpenHelp(const QString &path) override;
    bool InputQuery(const QString &title, const QString &prompt, QString &value) override;
    bool ExecDialog(QDialog &dialog) override;

private:
    QPointer<QWidget> FParent;
};

// Answers from a script, for tests. Every question is recorded in Asked as
// "title|text", every error in Errors. When a script runs dry the boxes
// answer Cancel and the file dialogs are cancelled.
class TScriptedRuleforgePrompts : public IRuleforgePrompts
{
public:
    void PushAnswer(int answer) { FAnswers.append(answer); }
    void PushOpenName(const QString &name) { FOpenNames.append(name); }
    // filterIndex 0 keeps the index the dialog was opened with.
    void PushSaveName(const QString &name, int filterIndex = 0)
    {
        FSaveNames.append({name, filterIndex});
    }

    int Ask(const QString &title, const QString &text, bool withCancel) override;
    void ShowError(const QString &text) override { Errors.append(text); }
    QString GetOpenFileName(const QString &folder) override;
    QString GetSaveFileName(const QString &folder, const QString &fileName,
                            int &filterIndex) override;
    // An input box answered with value, or cancelled.
    void PushInput(const QString &value) { FInputs.append({value, false}); }
    void PushInputCancel() { FInputs.append({QString(), true}); }
    // A dialog is shown and handed to act, which fills it in and presses its
    // buttons; it counts as OK when act accepted it.
    void PushDialog(std::function<void(QDialog &)> act) { FDialogs.append(std::move(act)); }
    // Forgets every answer no question took.
    void DropUnused()
    {
        FAnswers.clear();
        FOpenNames.clear();
        FSaveNames.clear();
        FInputs.clear();
        FDialogs.clear();
    }

    void ShowAbout() override { ++AboutShown; }
    void OpenHelp(const QString &path) override { HelpOpened.append(path); }
    bool InputQuery(const QString &title, const QString &prompt, QString &value) override;
    bool ExecDialog(QDialog &dialog) override;

    QStringList Asked;
    QStringList Errors;
    QStringList HelpOpened;
    QList<int> SaveDialogIndexes;  // the index each Save As dialog opened with
    QStringList DialogFolders;
    QStringList Inputs;  // "title|prompt|prefilled value" of each input box
    int AboutShown = 0;

private:
    struct TSaveName
    {
        QString Name;
        int FilterIndex = 0;
    };
    QList<int> FAnswers;
    QStringList FOpenNames;
    QList<TSaveName> FSaveNames;
    struct TInput
    {
        QString Value;
        bool Cancel = false;
    };
    QList<TInput> FInputs;
    QList<std::function<void(QDialog &)>> FDialogs;
};

} // namespace qx
