#pragma once

// The encoding a web page declares for itself, for the documents the HTML
// tools make from a page.

#include "platform/TextCodec.h"

#include <QStringView>

namespace qx {

class TQxMemo;

struct TPageEncoding
{
    platform::TTextEncoding Encoding = platform::TTextEncoding::Utf8;
    bool Bom = false;      // UTF-16 is written with its mark
    unsigned CodePage = 0; // of ANSI text
    bool operator==(const TPageEncoding &) const = default;
};

// What `page` declares in its XML declaration (encoding="...") or, failing
// that, in a meta element of its head (charset="..." or a content of
// "...; charset=..."). A page that declares nothing, or a character set with
// no code page here, gets UTF-8 without a mark, which holds every character.
TPageEncoding DeclaredPageEncoding(QStringView page);

// Gives `memo`'s saves that encoding.
void ApplyPageEncoding(TQxMemo &memo, const TPageEncoding &encoding);

} // namespace qx
