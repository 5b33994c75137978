#pragma once

// The panels features show on the main window's tabs.

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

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

// Where a panel's page sits on the main window.
enum class TQxPanelPlace {
    MainPages,    // beside the documents: start page, previews, file commander
    SideTabs,     // the side bar's tabs: explorers, clips, remote sites, project, favourites
    SideBarPages, // the side bar's upper pages: the file commander's command bar
    MessagePages  // under the documents: search results, find, characters
};

// Makes a feature's panel in the page the window keeps for it.
using TQxPanelFactory = std::function<std::unique_ptr<IQxPanel>(QWidget *host)>;

// A panel is known by its id, which is also its widget's object name. The
// window keeps a page for each of these (an empty one while no feature
// fills it); a panel placed under another id gets a page of its own.
namespace panels {
inline const QString WebForm = QStringLiteral("WebForm");                       // start page
inline const QString PreviewForm = QStringLiteral("PreviewForm");               // internal preview
inline const QString MozillaPreviewForm = QStringLiteral("MozillaPreviewForm"); // second preview
inline const QString HtmlCharsForm = QStringLiteral("HtmlCharsForm");           // HTML characters
inline const QString ExplorerForm1 = QStringLiteral("ExplorerForm1");
inline const QString ExplorerForm2 = QStringLiteral("ExplorerForm2");
inline const QString ClipForm = QStringLiteral("ClipForm");
inline const QString ProjectForm = QStringLiteral("ProjectForm");
inline const QString FavoritesForm = QStringLiteral("FavoritesForm");
inline const QString FtpPanelForm = QStringLiteral("FtpPanelForm");
inline const QString FileCommanderForm = QStringLiteral("FileCommanderForm");
inline const QString FileCommanderBarForm = QStringLiteral("FileCommanderBarForm");
inline const QString FindForm = QStringLiteral("FindForm");
inline const QString SearchResultsForm = QStringLiteral("SearchResultsForm");
} // namespace panels

} // namespace qx
