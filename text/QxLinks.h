#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qx {

// Links in a line of text, one rule for the painter, the export and a
// Ctrl+click: a link starts at "http://", "https://", "mailto:" (in any
// case) or at "www." that does not continue a word, and runs up to the first
// of ' " , < > ( ) { } [ ] or white space, which it does not include.
struct TQxLink
{
    qsizetype Start = 0;
    qsizetype End = 0;  // exclusive
};

// The start of the first link in text[from, end), or -1.
qsizetype FindLinkStart(QStringView text, qsizetype from, qsizetype end);
// Where the link starting at start ends (at most end).
qsizetype LinkEnd(QStringView text, qsizetype start, qsizetype end);
// The links of a line, in order.
QList<TQxLink> FindLinks(QStringView text);
// True when text begins with a link.
bool StartsWithLink(QStringView text);
// The address a link opens: a "www." link over HTTP.
QString LinkTarget(QStringView link);

} // namespace qx
