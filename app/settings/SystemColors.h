#pragma once

#include <QColor>
#include <QtGlobal>

namespace qx {

// System colours as the settings store them: $FF in the top byte, the
// system-colour index in the low byte. ColourToQColor (Settings.h) decodes
// them through the palette, or the classic value where no role fits.
namespace sys {
inline constexpr quint32 clScrollBar = 0xFF000000;
inline constexpr quint32 clInactiveCaption = 0xFF000003;
inline constexpr quint32 clWindowText = 0xFF000008;
inline constexpr quint32 clHighlight = 0xFF00000D;
inline constexpr quint32 clHighlightText = 0xFF00000E;
inline constexpr quint32 clBtnFace = 0xFF00000F;
inline constexpr quint32 clBtnShadow = 0xFF000010;
inline constexpr quint32 clHotLight = 0xFF00001A;
inline constexpr quint32 clGradientInactiveCaption = 0xFF00001C;
inline constexpr quint32 clMenuHighlight = 0xFF00001D;
} // namespace sys

// The colour a system-colour value (or a plain $00BBGGRR value) shows now.
QColor SystemColor(quint32 colour);

// Six-digit upper-case hexadecimal, red first ("FF0000" for red).
QString ColorToRRGGBB(const QColor &colour);

} // namespace qx
