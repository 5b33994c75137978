#pragma once

#include <QString>

namespace qx {

// Sections of Scrivo.ini that several parts of the window read or write.
inline const QString sMessages = QStringLiteral("Messages");
inline const QString sEditorMisc = QStringLiteral("EditorMisc");
inline const QString sCustomize = QStringLiteral("Customize");
inline const QString sTextGutter = QStringLiteral("Text Gutter");
inline const QString sTemplates = QStringLiteral("Templates");
inline const QString sSyntaxGeneral = QStringLiteral("Syntax General");
inline const QString sAutoSave = QStringLiteral("AutoSave");

} // namespace qx
