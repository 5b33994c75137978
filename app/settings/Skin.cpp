/*
 * Turns a skin's INI text into ready colours and an optional menu bar picture. The constructor
 * sets the classic look, Load resets to it and then replaces a colour only when ParseColor accepts
 * the text, so the getters have a usable colour even after a failed or partial load. The free
 * function at the end derives a darker frame colour from a highlight.
 */
#include "app/settings/Skin.h"

#include "platform/IniFile.h"

#include <QFileInfo>
#include <QDir>

namespace qx {

namespace {

// An empty skin looks like the classic system colours.
constexpr QRgb ClassicFace = 0xF0F0F0;
constexpr QRgb ClassicHighlight = 0x3399FF;

} // namespace

TQxSkin::TQxSkin()
{
    FButtonFace = FMenubar = QColor::fromRgb(ClassicFace);
    FMenuBarText = QColor(Qt::black);
    FHilight = QColor::fromRgb(ClassicHighlight);
    FHilightText = QColor(Qt::white);
    FCustom.fill(QColor(Qt::white));
}

QColor TQxSkin::ParseColor(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) {
        // Exactly "#" and six digits: a short form such as "#FFF" gives an invalid colour.
        if (t.size() != 7)
            return {};
        bool ok = false;
        const uint value = t.mid(1).toUInt(&ok, 16);
        // fromRgb ignores the alpha bits, which are zero here, and gives an opaque colour.
        return ok ? QColor::fromRgb(QRgb(value)) : QColor();
    }
    const QStringList parts = t.split(QLatin1Char(','));
    if (parts.size() != 3)
        return {};
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Spaces around the numbers are allowed, so "212, 223, 240" parses, while "256,0,0" is
        // rejected.
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return {};
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QString TQxSkin::Load(const QString &path)
{
    *this = TQxSkin();
    // The reset above also clears FActive, so SetActive(true) must follow Load. The name is kept
    // even when loading fails.
    FFileName = path;
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1: no such file").arg(path);
    platform::TMemIniFile ini;
    const QString error = ini.Load(path);
    if (!error.isEmpty())
        return error;
    const QString colours = QStringLiteral("Colours");
    auto read = [&](const char *key, QColor &target) {
        // A missing key reads as an empty string, which ParseColor rejects, so the target keeps
        // its default.
        const QColor colour =
            ParseColor(ini.ReadString(colours, QString::fromLatin1(key), QString()));
        if (colour.isValid())
            target = colour;
    };
    read("ButtonFace", FButtonFace);
    read("Menubar", FMenubar);
    read("MenuBarText", FMenuBarText);
    read("Hilight", FHilight);
    read("HilightText", FHilightText);
    for (int i = 0; i < int(FCustom.size()); ++i) {
        const QColor colour = ParseColor(ini.ReadString(
            QStringLiteral("Customcolors"), QStringLiteral("Color%1").arg(i), QString()));
        FCustom[i] = colour.isValid() ? colour : QColor(Qt::white);
    }
    const QString picture =
        ini.ReadString(QStringLiteral("Picture"), QStringLiteral("MenuBar"), QString());
    if (!picture.isEmpty()) {
        const QFileInfo info(QFileInfo(path).dir(), picture);
        // Only a picture beside the skin: a skin file names no other paths.
        if (QFileInfo(picture).fileName() == picture && info.isFile())
            FMenuBarPicture.load(info.filePath());
    }
    return {};
}

QColor TQxSkin::CustomColor(int index) const
{
    return index >= 0 && index < int(FCustom.size()) ? FCustom[index] : QColor(Qt::white);
}

QColor DarkMenuHighlight(const QColor &hilight)
{
    // The test keeps components from going negative: 61 becomes 1 but 60 stays 60, and (90, 132,
    // 198) becomes (30, 72, 138).
    auto darker = [](int component) { return component > 60 ? component - 60 : component; };
    const QColor rgb = hilight.toRgb();
    return QColor(darker(rgb.red()), darker(rgb.green()), darker(rgb.blue()));
}

} // namespace qx
