#pragma once

// The panels features show on the main window's tabs.

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace qx {

// Colours a panel gets from the main window's colour pass.
struct TQxPanelColors
{
    QColor StartColor;
    QColor EndColor;
    QColor Color;
    QColor TitleColor;
};

// A side or page panel of a feature, hosted on one of the main window's
// tabs; created on first use and kept until the program ends.
class IQxPanel
{
public:
    virtual ~IQxPanel() = default;
    virtual QWidget *Widget() = 0;
    virtual void ApplyLanguage() {}
    virtual void ApplyColors(const TQxPanelColors &colors) { Q_UNUSED(colors); }
};

// A panel that is one form: the form belongs to its tab, so the panel only
// follows it. `colour` applies the window's colours in the form's own terms.
template <class TForm>
class TQxFormPanel : public IQxPanel
{
public:
    using TColour = std::function<void(TForm &, const TQxPanelColors &)>;
    TQxFormPanel(TForm *form, TColour colour) : FForm(form), FColour(std::move(colour)) {}
    QWidget *Widget() override { return FForm; }
    void ApplyLanguage() override
    {
        if (FForm)
            FForm->ApplyLanguage();
    }
    void ApplyColors(const TQxPanelColors &colors) override
    {
        if (FForm && FColour)
            FColour(*FForm, colors);
    }

private:
    QPointer<TForm> FForm;
    TColour FColour;
};

// The panels by the tab that hosts them.
enum class TQxPanelKind {
    WebForm,             // start page, ElTabHome
    PreviewForm,         // internal preview, ElTabHtml
    MozillaPreviewForm,  // second preview, ElTabFirefox
    HtmlCharsForm,       // HTML characters, ElSymbolsTab
    ExplorerForm1,       // SideTabExplorer
    ExplorerForm2,       // SideTabExplorer2
    ClipForm,            // TabMenu
    ProjectForm,         // TabProject
    FavoritesForm,       // TabFavorites
    FtpPanelForm,        // TabFTP
    FileCommanderForm,   // ElTabFTP
    FileCommanderBarForm, // AdvTabSheet1
    FindForm,             // the find panel, ElFindTab
    SearchResultsForm     // the search results, ElAdvSearchTab
};

// The object name of a panel's widget ("ExplorerForm1").
QString PanelObjectName(TQxPanelKind kind);

} // namespace qx
