// The window's controllers: what each gets of the window, and the commands
// the window hands them.

#include "app/shell/Main.h"

#include "app/documents/DocumentTab.h"
#include "app/previews/BrowserController.h"
#include "app/printing/PrintController.h"

#include <QAction>
#include <QTabWidget>

namespace qx {

void TMainForm::MakeControllers()
{
    FAppliedSettings = std::make_unique<TSettingsController>();
    TDocumentWindow documents;
    documents.Window = this;
    documents.ActiveDocument = [this] { return ActiveDocument(); };
    documents.NewDocument = [this](const QString &name, int encoding, bool writeBom) {
        return NewDocument(name, encoding, writeBom);
    };
    documents.ConfirmStopMacroRecording = [this] { return ConfirmStopMacroRecording(); };
    documents.DocumentChanged = [this] { UpdateDocumentPanels(); };
    documents.ShowEncodingStatus = [this] { ShowEncodingStatus(); };
    documents.ShowLineEnds = [this](TDocumentTab *document, platform::TLineBreak lineBreak) {
        SetConversionItems(lineBreak);
        SetStatusPanel(0, StatusLabel(document));
    };
    documents.ShowFileName = [this](TDocumentTab *document, const QString &fileName) {
        PageControl->setTabToolTip(PageControl->indexOf(document), fileName);
        SetStatusPanel(4, fileName);
    };
    documents.ShowNewFile = FOptions.ShowNewFile;
    FDocuments = std::make_unique<TDocumentController>(*this, std::move(documents));

    TPrintHost print;
    print.Services = this;
    print.Window = this;
    print.Source = [this] {
        const QWidget *page = ElMainPageControl->currentWidget();
        if (page == ElTabEditor)
            return TPrintSource::Documents;
        if (page == ElTabHome)
            return TPrintSource::StartPage;
        if (page == ElTabHtml)
            return TPrintSource::Preview;
        return TPrintSource::None;
    };
    print.ActiveDocument = [this] { return ActiveDocument(); };
    print.DocumentCount = [this] { return PageControl->count(); };
    print.Browser = FOptions.Features.Browser.get();
    FPrinting = std::make_unique<TPrintController>(std::move(print));

    TBrowserWindow browsing;
    browsing.Services = this;
    browsing.Browser = FOptions.Features.Browser.get();
    browsing.ActiveMemo = [this] { return ActiveMemo(); };
    browsing.DocumentCount = [this] { return PageControl->count(); };
    browsing.SaveActiveDocument = [this] { SaveActiveDocument(); };
    browsing.SetStatusText = [this](const QString &text) { SetStatusText(text); };
    browsing.Encrypted = [this](const TQxMemo &memo) { return FDocuments->EncryptedWithoutPassword(memo); };
    FBrowsing = std::make_unique<TBrowserController>(std::move(browsing));
}

void TMainForm::BindPrintActions()
{
    if (auto *item = findChild<QAction *>(QStringLiteral("FilePrintPreview")))
        connect(item, &QAction::triggered, this, [this] { FPrinting->PrintPreviewClick(); });
}

void TMainForm::UpdatePrintActions()
{
    const bool enabled = FPrinting->CanPrint();
    if (QAction *action = Action(QStringLiteral("PrintAction")))
        action->setEnabled(enabled);
    if (auto *item = findChild<QAction *>(QStringLiteral("FilePrintPreview")))
        item->setEnabled(enabled);
}

} // namespace qx
