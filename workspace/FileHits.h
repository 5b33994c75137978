#pragma once

// The hits of one file as a search in files hands them to the results tree:
// places, not texts, so that millions of hits stay small.

#include "platform/TextCodec.h"
#include "workspace/SpotList.h"

#include <QString>

#include <vector>

namespace qx {

// The hits of one file as a run hands them over.
struct TQxFileHits
{
    QString FileName;
    // How the lines read back from the file are decoded (byte offsets are
    // given only for encodings whose lines decode on their own).
    platform::TTextEncoding Encoding = platform::TTextEncoding::Ansi;
    TQxSpotList Spots;
    std::vector<QString> Texts; // the carried line texts, tabs already spaces
};

} // namespace qx
