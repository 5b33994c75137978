// fuzz-libs: qx_remote
// The FTP listing parser on any bytes a server may send as a listing: no
// crash, no hang, and every entry it gives is one a caller can rely on.
#include "remote/FtpListParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace qx;

namespace {

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_FtpListParser: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray listing =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    // Servers with and without UTF8 among their features, LIST and MLSD.
    for (bool utf8 : {true, false}) {
        QList<TFtpListEntry> entries = ParseFtpList(listing, now, utf8);
        entries += ParseMachineList(listing, utf8);
        for (const TFtpListEntry &e : std::as_const(entries)) {
            Check(!e.Name.isEmpty(), "an empty name");
            Check(e.Name != QLatin1String(".") && e.Name != QLatin1String(".."), "a dot entry");
            Check(e.Size >= 0, "a negative size");
            Check(!e.Modified.isValid() || e.Modified.offsetFromUtc() == 0,
                  "a time that is not UTC");
            if (IsPlainEntryName(e.Name)) {
                // A name that may become a local file name climbs nowhere and
                // holds nothing a terminal would take for a command.
                for (QChar c : e.Name)
                    Check(c != u'/' && c != u'\\' && c.category() != QChar::Other_Control,
                          "a plain name with a separator or control character");
            }
        }
    }
    return 0;
}
