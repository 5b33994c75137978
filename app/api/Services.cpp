/*
 * Creates panels by kind for three groups of services. The HTML group builds a working character
 * panel, which reaches the main window through callbacks; every other request, in all three
 * groups, yields a TQxNullPanel given the name from PanelObjectName.
 */
#include "app/api/Services.h"

#include "app/shell/Main.h"
#include "html/EntityPicker.h"

namespace qx {

QString PanelObjectName(TQxPanelKind kind)
{
    switch (kind) {
    case TQxPanelKind::WebForm: return QStringLiteral("WebForm");
    case TQxPanelKind::PreviewForm: return QStringLiteral("PreviewForm");
    case TQxPanelKind::MozillaPreviewForm: return QStringLiteral("MozillaPreviewForm");
    case TQxPanelKind::HtmlCharsForm: return QStringLiteral("HtmlCharsForm");
    case TQxPanelKind::ExplorerForm1: return QStringLiteral("ExplorerForm1");
    case TQxPanelKind::ExplorerForm2: return QStringLiteral("ExplorerForm2");
    case TQxPanelKind::ClipForm: return QStringLiteral("ClipForm");
    case TQxPanelKind::ProjectForm: return QStringLiteral("ProjectForm");
    case TQxPanelKind::FavoritesForm: return QStringLiteral("FavoritesForm");
    case TQxPanelKind::FtpPanelForm: return QStringLiteral("FtpPanelForm");
    case TQxPanelKind::FileCommanderForm: return QStringLiteral("FileCommanderForm");
    case TQxPanelKind::FileCommanderBarForm: return QStringLiteral("FileCommanderBarForm");
    }
    return {};
}

namespace {

// The HTML character panel: inserts into the active document of the main
// window that hosts it.
class THtmlCharsPanel : public IQxPanel
{
public:
    explicit THtmlCharsPanel(QWidget *host)
    {
        // Resolved once, so `host` must be non-null and already sit inside the main window here.
        // Under any other top-level widget the cast gives null: ActiveMemo then answers null and
        // Text returns the caller's default.
        auto *form = qobject_cast<TMainForm *>(host->window());
        THtmlCharsDialog::THost services;
        // The callbacks copy the pointer, not the local variable, so they still work after the
        // constructor returns, as long as the window outlives their use.
        services.ActiveMemo = [form] { return form ? form->ActiveMemo() : nullptr; };
        services.Text = [form](const QString &section, const QString &key, const QString &def) {
            return form ? form->Text(section, key, def) : def;
        };
        FDialog = new THtmlCharsDialog(std::move(services), host);
        FDialog->setObjectName(PanelObjectName(TQxPanelKind::HtmlCharsForm));
    }
    QWidget *Widget() override { return FDialog; }
    void ApplyLanguage() override
    {
        if (FDialog)
            FDialog->ApplyLanguage();
    }

private:
    // Nothing here deletes the dialog. QPointer becomes null once it is destroyed elsewhere;
    // Widget() then returns null and ApplyLanguage does nothing.
    QPointer<THtmlCharsDialog> FDialog;
};

} // namespace

std::unique_ptr<IQxPanel> TQxNullHtmlServices::CreatePanel(TQxPanelKind kind, QWidget *host)
{
    // The one kind with a real panel; WebForm, for example, falls through to a TQxNullPanel named
    // "WebForm".
    if (kind == TQxPanelKind::HtmlCharsForm)
        return std::make_unique<THtmlCharsPanel>(host);
    return std::make_unique<TQxNullPanel>(host, PanelObjectName(kind));
}

std::unique_ptr<IQxPanel> TQxNullWorkspaceServices::CreatePanel(TQxPanelKind kind, QWidget *host)
{
    return std::make_unique<TQxNullPanel>(host, PanelObjectName(kind));
}

std::unique_ptr<IQxPanel> TQxNullRemoteServices::CreatePanel(TQxPanelKind kind, QWidget *host)
{
    return std::make_unique<TQxNullPanel>(host, PanelObjectName(kind));
}

} // namespace qx
