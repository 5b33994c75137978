#pragma once

#include "platform/TextCodec.h"

#include <QString>

#include <utility>

namespace qx {

// The seven encoding choices of the save dialog, the template dialog and
// [EditorMisc] DefaultEncoding: 0 ANSI, 1 UTF-8, 2 UTF-8 without mark,
// 3 UTF-16 LE, 4 without mark, 5 UTF-16 BE, 6 without mark.
// The encoding and mark flag an index sets; ANSI keeps `bom` as it was.
std::pair<platform::TTextEncoding, bool> EncodingOfIndex(int index, bool bom = false);
// [EditorMisc] DefaultEncoding when the settings do not say: UTF-8 without
// a mark, which holds every character.
inline constexpr int DefaultEncodingIndex = 2;
// [EditorMisc] DefaultEncoding as the encoding and mark flag of new
// documents: 0 is ANSI with the mark flag on; values outside 0..6 give
// DefaultEncodingIndex's.
std::pair<platform::TTextEncoding, bool> DefaultEncodingOf(int index);
// The index that shows a document's encoding and mark flag.
int IndexOfEncoding(platform::TTextEncoding encoding, bool bom);

// A document has a file of its own when the name part of its file name is
// not empty, does not begin with "*", and the file exists.
bool HasRealFile(const QString &fileName);

// A name with its first "*" taken out.
QString WithoutFirstStar(QString name);

// The modification date of a file in days (the unit documents store), 0
// when it does not exist.
double FileDateOf(const QString &path);
// Dates further apart than 0.0001 day (8.64 seconds) count as a change.
bool FileDateMoved(double stored, double current);

} // namespace qx
