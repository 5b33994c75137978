#pragma once

// The hits of one file as a search in files hands them to the results tree:
// places, not texts, so that millions of hits stay small.

#include "platform/TextCodec.h"

#include <QString>

#include <vector>

namespace qx {

// One hit. `Where` at 0 or above is the byte offset of the hit's line in its
// file; below 0 it names the carried line text -Where - 1 of the file.
struct TQxHitSpot
{
    qint64 Where = -1;
    int Line = 0;
    int Column = 0;
    int Length : 31 = 0;
    unsigned Replaced : 1 = 0;
};

// The hits of one file as a run hands them over.
struct TQxFileHits
{
    QString FileName;
    // How the lines read back from the file are decoded (byte offsets are
    // given only for encodings whose lines decode on their own).
    platform::TTextEncoding Encoding = platform::TTextEncoding::Ansi;
    std::vector<TQxHitSpot> Spots;
    std::vector<QString> Texts; // the carried line texts, tabs already spaces
};

} // namespace qx
