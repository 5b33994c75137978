/*
 * Runs the HTML commands on the active editor and reports through the host's message list. Install
 * binds the handlers to the host's actions and starts a timer that keeps the enabled states
 * current. Repair and validation send the editor's logical lines to Tidy, list its messages and
 * remember the checked file name, which a later double-click on a message uses to find the
 * document and place the caret. Repair and text conversion write into a new document, while the
 * tag stripping and line break commands change the active one.
 */
#include "html/HtmlCommands.h"
#include "html/HtmlCommandTable.h"
#include "app/api/WindowCommands.h"
#include "editor/core/QxRowMap.h"

#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "html/HtmlDialogs.h"
#include "html/HtmlHost.h"
#include "html/HtmlInsertCommands.h"
#include "html/HtmlTidy.h"
#include "html/PageEncoding.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

namespace qx {

namespace {

// The bare name of a document for a tab made from it ("*" of an untitled one dropped).
QString BareName(const QString &fileName)
{
    // The path goes first, then one leading star, so "*Untitled1" gives "Untitled1".
    QString name = QFileInfo(fileName).fileName();
    if (name.startsWith(QLatin1Char('*')))
        name.remove(0, 1);
    return name;
}

// Replaces what follows the last dot: "a.b.html" with ".txt" gives "a.b.txt". A name without a
// dot, or with its sole dot in front as in ".htaccess", keeps its whole text and gets the
// extension appended.
QString ChangeExtension(const QString &name, const QString &extension)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + extension;
}

// A text as lines the way a string list takes it: CR LF, CR or LF ends a
// line, and a break at the very end adds no empty line.
QStringList TextLines(const QString &text)
{
    // CR LF has to come first among the alternatives, or each such pair would count as two breaks.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines = text.split(breaks);
    // Drops one empty piece at most: "a\n" gives one line, "a\n\n" gives "a" and an empty line.
    if (!text.isEmpty() && lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QString LogicalText(TQxMemo &memo)
{
    // While soft-wrapped the rows are not the document's lines: rows joined
    // by a soft break go out as one line.
    const TQxRowMap &rows = memo.Core().EditView().Rows();
    const int count = rows.Count();
    QString text;
    // Two extra units per row cover a CR LF after each one, the most the loop can add.
    text.reserve(qsizetype(memo.Core().CurrentLines()->TotalUnits()) + 2 * qsizetype(count));
    for (int i = 0; i < count; ++i) {
        text += rows.Text(i);
        // A row gets its break only if the next one does not continue it; the last row gets one
        // regardless. Rows "ab", "cd" and "ef", with "cd" continuing "ab", give "abcd" and "ef",
        // each ended by CR LF.
        if (i + 1 >= count || !rows.Continues(i + 1))
            text += QLatin1String("\r\n");
    }
    return text;
}

THtmlCommands::THtmlCommands(IQxHtmlHost &host, QObject *parent) : QObject(parent), FHost(host)
{
    setObjectName(QStringLiteral("HtmlCommands"));
    HtmlToText = new THtmlToText(this);
    HtmlToText->setObjectName(QStringLiteral("HtmlToText"));
    ExecDialog = [](QDialog &dialog) { return dialog.exec() == 1; };
}

// Call this once: a second call would connect every handler again and start a second timer.
void THtmlCommands::Install()
{
    const std::pair<const char *, void (THtmlCommands::*)()> bindings[] = {
        {cmd::html::OpenFormat, &THtmlCommands::HtmlAdvTidyClick},
        {cmd::html::OpenValidate, &THtmlCommands::HtmlValidateClick},
        {cmd::html::RemoveTags, &THtmlCommands::RemoveTagsActionExecute},
        {cmd::html::StripTags, &THtmlCommands::StripTagsActionExecute},
        {cmd::html::AddHtmlLineBreaks, &THtmlCommands::AddHtmlLineBreaksActionExecute}};
    for (const auto &[name, handler] : bindings)
        if (QAction *action = FHost.Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    if (QListWidget *list = FHost.MessageList())
        connect(list, &QListWidget::itemDoubleClicked, this, &THtmlCommands::MessageListBoxDblClick);
    // The states depend on focus and selection, which are polled here four times a second. The
    // direct call below sets them without waiting for the first tick.
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setInterval(250);
    connect(FUpdateTimer, &QTimer::timeout, this, &THtmlCommands::UpdateActions);
    FUpdateTimer->start();
    UpdateActions();
}

void THtmlCommands::UpdateActions()
{
    TQxMemo *memo = FHost.ActiveMemo();
    const bool focused = memo && MemoFocusedInItsWindow(*memo);
    auto enable = [this](const char *name, bool on) {
        if (QAction *action = FHost.Action(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    enable(cmd::html::OpenFormat, focused);
    enable(cmd::html::OpenValidate, focused);
    enable(cmd::html::RemoveTags,
           FHost.EditorPageShown() && memo && memo->Core().Document().Syntax().TagMode);
    // While the clip list has the focus, these two actions keep the state they had before.
    if (!FHost.ClipListFocused()) {
        const bool selection = memo && memo->Core().EditView().HasSelection() &&
                               !memo->Core().SyncState().SyncEditActive;
        enable(cmd::html::StripTags, selection);
        enable(cmd::html::AddHtmlLineBreaks, selection);
    }
}

void THtmlCommands::HtmlAdvTidyClick()
{
    THtmlTidyOptions dialog(FHost.Window());
    dialog.FormShow(FHost);
    if (!ExecDialog(dialog))
        return;
    // Fetched after the dialog closes, so the text repaired is that of the editor active at that
    // moment.
    TQxMemo *source = FHost.ActiveMemo();
    if (!source)
        return;
    TWorking working(FHost.Window(), FHost.Text("Messages", "008", "Working..."));
    working.ShowNow();
    FCheckedFileName = source->Core().FileState().FileName;
    FHost.MessageList()->clear();
    FHost.ShowMessages();
    // Text and line break are read from the source before the new document is made.
    const QByteArray utf8 = LogicalText(*source).toUtf8();
    const TTidyOptions options = dialog.Options();
    const platform::TLineBreak lineBreak = source->Core().FileState().Format.LineBreak;
    TQxMemo *target = FHost.NewDocument(BareName(FCheckedFileName), platform::TTextEncoding::Utf8, false);
    // The output is saved with the source's line ends, not the new document's default.
    if (target)
        target->Core().Document().File().Format.LineBreak = lineBreak;
    const TTidyResult result = RunTidy(utf8, options, true);
    FHost.MessageList()->addItems(result.Lines);
    for (const QString &message : result.ConfigMessages)
        FHost.ShowMessage(message);
    // The messages are listed even if no document could be made. Output of two bytes or fewer is
    // not inserted.
    if (target && result.Output.size() > 2) {
        const QString output = QString::fromUtf8(result.Output);
        TQxEditOps::SetSelText(target->Core(), output);
        ApplyPageEncoding(*target, DeclaredPageEncoding(output));
    }
}

void THtmlCommands::HtmlValidateClick()
{
    TQxMemo *source = FHost.ActiveMemo();
    if (!source)
        return;
    FCheckedFileName = source->Core().FileState().FileName;
    FHost.MessageList()->clear();
    // Taken before the dialog opens, so the check covers the text as it was when the command
    // started.
    const QByteArray utf8 = LogicalText(*source).toUtf8();
    THtmlValidateOptions dialog(FHost.Window());
    dialog.FormShow(FHost);
    if (!ExecDialog(dialog))
        return;
    TWorking working(FHost.Window(), FHost.Text("Messages", "008", "Working..."));
    working.ShowNow();
    FHost.ShowMessages();
    const TTidyResult result = RunTidy(utf8, dialog.Options(), false);
    FHost.MessageList()->addItems(result.Lines);
    for (const QString &message : result.ConfigMessages)
        FHost.ShowMessage(message);
}

void THtmlCommands::MessageListBoxDblClick()
{
    QListWidgetItem *item = FHost.MessageList()->currentItem();
    if (!item || item->text().isEmpty())
        return;
    const auto target = TidyJumpTarget(item->text());
    if (!target)
        return;
    TQxMemo *memo = FHost.SelectDocument(FCheckedFileName);
    if (!memo)
        return;
    // Tidy counts the file's lines: soft wrap may show one in several rows.
    const TQxRowMap &rows = memo->Core().EditView().Rows();
    const int line = target->first - 1;
    const int column = TidyColumnToIndex(rows.LineText(line), target->second);
    memo->Core().EditOptions().CenterOnScroll = true;
    memo->Core().EditView().SetCaretPos(rows.RowPos({line, column}));
    memo->Core().EditOptions().CenterOnScroll = false;
    memo->setFocus();
}

void THtmlCommands::RemoveTagsActionExecute()
{
    if (!FHost.ConfirmStopMacroRecording())
        return;
    TRemoveTags dialog(FHost.Window());
    dialog.LineBreakMode = false;
    // Stays -1 whatever width is chosen below, so a horizontal rule becomes 70 hyphens. Wrapping
    // is done afterwards by HardWrap on the converted text.
    HtmlToText->RightMargin = -1;
    dialog.FormShow(FHost);
    if (!ExecDialog(dialog))
        return;
    TQxMemo *source = FHost.ActiveMemo();
    if (!source)
        return;
    // The no-margin box wins over the window box, and the number field counts when neither is
    // checked. -1 means HardWrap is skipped.
    const int width = dialog.cbNoMargin->isChecked() ? -1
                      : dialog.cbWindow->isChecked()
                          ? source->Core().EditView().VisibleMetric(2) - 1
                          : dialog.Edit1->value();
    const QString page = LogicalText(*source);
    const TPageEncoding encoding = DeclaredPageEncoding(page);
    TQxMemo *target = FHost.NewDocument(
        ChangeExtension(BareName(source->Core().FileState().FileName), QStringLiteral(".txt")),
        encoding.Encoding, encoding.Bom);
    if (!target)
        return;
    ApplyPageEncoding(*target, encoding);
    // Handles pending events for the new document while keyboard and mouse input stays queued
    // until later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TWorking working(FHost.Window(), FHost.Text("Messages", "008", "Working..."));
    working.ShowNow();
    TQxEditCommands::ReplaceLogicalText(target->Core(), TextLines(HtmlToText->Convert(page)));
    if (width >= 0)
        TQxEditCommands::HardWrap(target->Core(), width);
    target->Core().SetModified(true);
    if (QAction *wrap = FHost.Action(cmd::Wrap))
        wrap->setChecked(false);
}

void THtmlCommands::StripTagsActionExecute()
{
    // With no active editor the command does nothing.
    if (TQxMemo *memo = FHost.ActiveMemo())
        TQxEditCommands::StripTags(memo->Core());
}

void THtmlCommands::AddHtmlLineBreaksActionExecute()
{
    if (TQxMemo *memo = FHost.ActiveMemo())
        TQxEditCommands::AppendBrToLines(memo->Core());
}

} // namespace qx
