#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

namespace qx::platform {

constexpr unsigned CP_OEM_US = 437;
constexpr unsigned CP_UTF8 = 65001;

// The "system ANSI code page": a setting, 1252 unless changed.
unsigned SystemAnsiCodePage();
void SetSystemAnsiCodePage(unsigned codePage);

// One Windows code page, served by ICU. Single-byte pages are held as
// 256-entry tables. Decoding passes bytes a page leaves undefined through as
// the code point of the same value (0x81 in 1252 gives U+0081), as Windows
// does; encoding writes "?" for every character the page lacks.
class TCodePage
{
public:
    // The page for a Windows code-page number, or nullptr when ICU lacks it:
    // an unavailable page is never replaced by a guess.
    static std::shared_ptr<const TCodePage> Get(unsigned codePage);
    static bool IsAvailable(unsigned codePage);
    // The ICU converter name behind a number ("" when we know of none).
    static QString IcuName(unsigned codePage);

    unsigned Number() const { return FNumber; }
    bool IsSingleByte() const { return FSingleByte; }
    // OEM pages show glyphs (smileys, arrows, ...) for control bytes when asked.
    bool HasGlyphs() const { return FOemGlyphs; }

    // Single-byte pages: the byte-to-unit table (with or without glyphs).
    const char16_t *Table(bool glyphs) const { return glyphs && FOemGlyphs ? FGlyphTable : FTable; }

    // With `glyphs`, control bytes other than tab, LF and CR become their
    // glyph characters (the OEM pages' display form); saving maps them back.
    QString Decode(QByteArrayView bytes, bool glyphs = false) const;
    // Appends to `out`. `lossy` is set when a character had to become "?".
    void Encode(QStringView text, QByteArray &out, bool *lossy = nullptr) const;
    QByteArray Encode(QStringView text, bool *lossy = nullptr) const;

    TCodePage(const TCodePage &) = delete;
    TCodePage &operator=(const TCodePage &) = delete;
    ~TCodePage();

private:
    TCodePage() = default;
    bool Init(unsigned number);

    unsigned FNumber = 0;
    bool FSingleByte = false;
    bool FOemGlyphs = false;
    QByteArray FIcuName;
    char16_t FTable[256] = {};
    char16_t FGlyphTable[256] = {};
    std::unique_ptr<unsigned char[]> FReverse; // 65536 entries; 0 = not on the page
};

// Shorthands that return false when the page is unavailable.
bool DecodeCodePage(unsigned codePage, QByteArrayView bytes, QString &out, bool glyphs = false);
bool EncodeCodePage(unsigned codePage, QStringView text, QByteArray &out, bool *lossy = nullptr);

// Conversions through the system ANSI code page; characters the page lacks
// become '?'.
QByteArray WideToAnsi(const QString &text);
QString AnsiToWide(const QByteArray &text);

} // namespace qx::platform
