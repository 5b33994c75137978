#pragma once

// The panels features show on the main window's tabs.

#include <QColor>
#include <QString>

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
    FileCommanderBarForm // AdvTabSheet1
};

// The object name of a panel's widget ("ExplorerForm1").
QString PanelObjectName(TQxPanelKind kind);

} // namespace qx
