/*
 * Maps a panel kind to the object name its widget carries. Each name is spelled exactly like the
 * matching id constant in Panels.h, so ExplorerForm2 gives "ExplorerForm2"; a renamed or added
 * panel has to be changed in both places.
 */
#include "app/api/Panels.h"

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
    case TQxPanelKind::FindForm: return QStringLiteral("FindForm");
    case TQxPanelKind::SearchResultsForm: return QStringLiteral("SearchResultsForm");
    }
    // Reached only by a value outside the cases above; the result is then a null QString. Without
    // a default label, compilers can warn when a new enumerator has no case.
    return {};
}

} // namespace qx
