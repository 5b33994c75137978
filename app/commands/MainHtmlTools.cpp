// The HTML clean-up, validation and text commands installed into the main
// window: the window as the commands' host.

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "html/DialogCommands.h"
#include "html/HtmlCommands.h"
#include "html/HtmlHost.h"
#include "html/HtmlInsertCommands.h"
#include "html/QuickMenus.h"

#include <QListWidget>
#include <QTabWidget>

namespace qx {

namespace {

// Gives the HTML commands their view of the main window by passing each call on. As a QObject
// child of the window it is deleted with it.
class TMainHtmlHost : public QObject, public IQxHtmlHost
{
public:
    explicit TMainHtmlHost(TMainForm &form) : QObject(&form), FForm(form)
    {
    }
    QWidget *Window() override { return &FForm; }
    QAction *Action(const QString &name) const override { return FForm.Action(name); }
    TQxMemo *ActiveMemo() const override { return FForm.ActiveMemo(); }
    bool EditorPageShown() const override
    {
        // With no document tab open, the editor page does not count as shown even when it is in
        // front.
        return FForm.ElMainPageControl->currentWidget() == FForm.ElTabEditor && FForm.PageControl->count() > 0;
    }
    TQxMemo *NewDocument(const QString &name, int encoding, bool writeBom) override
    {
        TDocumentTab *document = FForm.NewDocument(name, encoding, writeBom);
        return document ? document->Memo() : nullptr;
    }
    TQxMemo *SelectDocument(const QString &fileName) override
    {
        // A file that is not open gives null and leaves the window as it is. Otherwise the editor
        // page and then the tab come to the front, so that ActiveMemo() returns that document's
        // memo.
        const int index = FForm.FindDocumentTab(fileName);
        if (index < 0)
            return nullptr;
        FForm.ElMainPageControl->setCurrentWidget(FForm.ElTabEditor);
        FForm.PageControl->setCurrentIndex(index);
        return FForm.ActiveMemo();
    }
    QListWidget *MessageList() override { return FForm.MessageListBox; }
    void ShowMessages() override
    {
        // The page is chosen before the panel is shown, so a hidden panel opens on the messages.
        FForm.ElMessagePageControl->setCurrentIndex(0);
        FForm.ShowMessagePanel(true);
    }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FForm.Text(section, key, def);
    }
    void ShowMessage(const QString &text) override { FForm.MsgBox(QString(), text, mbOK); }
    bool ConfirmStopMacroRecording() override { return FForm.ConfirmStopMacroRecording(); }
    bool ClipListFocused() const override { return FForm.ClipGuard(); }

private:
    TMainForm &FForm;
};

} // namespace

void TMainForm::InstallHtmlTools()
{
    auto *host = new TMainHtmlHost(*this);
    auto *commands = new THtmlCommands(*host, host);
    commands->Install();
    (new THtmlInsertCommands(*host, host))->Install();
    (new THtmlDialogCommands(*host, host))->Install();
    auto *quick = new THtmlQuickMenus(*host, host);
    // The three callbacks are set before Install(), so they are in place for whatever it sets up.
    quick->DataFolder = [this] { return DataFolderPath(); };
    quick->RegistryFile = [this] { return FOptions.RegistryFile; };
    quick->ShowCharsPanel = [this] {
        // The characters panel is requested first, then the message area is shown and turned to
        // page 3.
        Panel(TQxPanelKind::HtmlCharsForm);
        ShowMessagePanel(true);
        ElMessagePageControl->setCurrentIndex(3);
    };
    quick->Install();
}

} // namespace qx
