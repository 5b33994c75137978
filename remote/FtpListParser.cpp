/*
 * Turns a server's folder listing into TFtpListEntry records. LIST text is cut into lines, and
 * ParseLine hands each to the DOS or the Unix parser by its first character; MLSD text is read
 * fact by fact in ParseMachineList. Both ways decode names with DecodeServerText and leave out "."
 * and "..". No state lives between calls: the clock, the encoding choice and the outputs come in
 * as arguments. A line parser may change `entry` before it returns false, so its content counts
 * only after true.
 */
#include "remote/FtpListParser.h"

#include "platform/CodePages.h"
#include "platform/Utf8.h"

#include <QTimeZone>

#include <array>
#include <cstring>

namespace qx {

namespace {

// A half-open range of byte offsets into the line: End is one past the last byte. Offsets are kept
// instead of text because the start of the name is worked out from the End of the date columns.
struct TToken
{
    qsizetype Begin = 0;
    qsizetype End = 0;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Empty text is no number, and a sign is refused too, so ToNumber can rely on bytes from "0" to
// "9" after this check.
bool IsDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Expects digits only and does not check them. The limit is tested before multiplying, so `v`
// cannot overflow; it leaves room for any last digit, which makes 9223372036854775799 the largest
// result. Anything above that gives -1, which callers turn into size 0.
qint64 ToNumber(QByteArrayView text)
{
    qint64 v = 0;
    for (char c : text) {
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Gives 1 to 12, or 0 for no month, so the result also works as a condition. Setting bit 0x20
// lowers ASCII letters: "Dec" and "DEC" both become "dec" and give 12.
int MonthNumber(QByteArrayView text)
{
    static constexpr std::array<const char *, 12> Names = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (text.size() != 3)
        return 0;
    char lower[3];
    for (int i = 0; i < 3; ++i)
        lower[i] = char(text[i] | 0x20);
    for (int m = 0; m < 12; ++m)
        if (std::memcmp(lower, Names[size_t(m)], 3) == 0)
            return m + 1;
    return 0;
}

// "HH:MM" or "H:MM".
bool ParseClock(QByteArrayView text, int &hour, int &minute)
{
    // One or two hour digits and exactly two minute digits: in "9:05" the colon is at 1 and the
    // size is 4. Seconds fail the size test.
    const qsizetype colon = text.indexOf(':');
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return false;
    if (!IsDigits(text.first(colon)) || !IsDigits(text.sliced(colon + 1)))
        return false;
    hour = int(ToNumber(text.first(colon)));
    minute = int(ToNumber(text.sliced(colon + 1)));
    // The outputs are already set here, so "24:00" returns false with `hour` at 24; use them only
    // after true.
    return hour < 24 && minute < 60;
}

// Checks the type letter and the nine permission letters. Longer text passes, so a mark after
// them, as in "-rw-r--r--+", does no harm.
bool IsPermissionText(QByteArrayView text)
{
    if (text.size() < 10)
        return false;
    if (!std::strchr("-dlcbpsDn", text[0]))
        return false;
    for (int i = 1; i < 10; ++i)
        if (!std::strchr("-rwxsStTlL", text[i]))
            return false;
    return true;
}

TFtpEntryKind KindOf(char type)
{
    switch (type) {
    case '-':
        return TFtpEntryKind::File;
    case 'd':
        return TFtpEntryKind::Folder;
    case 'l':
        return TFtpEntryKind::Link;
    default:
        return TFtpEntryKind::Other;
    }
}

// Seconds since the epoch of a UTC date and time; false for an impossible date.
bool EpochSeconds(int year, int month, int day, int hour, int minute, qint64 &secs)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    // 2440588 is the Julian day of 1970-01-01. For 1970-01-02 01:00 the sum is 1 * 86400 + 3600 =
    // 90000.
    secs = (date.toJulianDay() - 2440588) * 86400 + hour * 3600 + minute * 60;
    return true;
}

// Finds the date columns by their look, not by a fixed index, because the number of columns before
// them varies. In "-rw-r--r-- 1 joe users 1234 Dec 14 03:04 a.txt" the eighth token completes the
// match: monthAt is 5, the size is token 4, the time is token 7 and the name follows it.
bool ParseUnixLine(QByteArrayView line, qint64 nowSecs, int nowYear, bool utf8,
                   TFtpListEntry &entry)
{
    // Tokens up to the date; the name is taken by position after it.
    std::array<TToken, 12> tokens;
    int count = 0;
    qsizetype pos = 0;
    const qsizetype n = line.size();
    int monthAt = -1;
    while (count < int(tokens.size())) {
        while (pos < n && IsBlank(line[pos]))
            ++pos;
        if (pos >= n)
            break;
        TToken t{pos, pos};
        while (pos < n && !IsBlank(line[pos]))
            ++pos;
        t.End = pos;
        tokens[size_t(count++)] = t;
        // A month, then a day, then a time or a year: the date columns.
        if (count >= 3 && monthAt < 0) {
            const TToken &m = tokens[size_t(count - 3)];
            const TToken &d = tokens[size_t(count - 2)];
            const QByteArrayView day = line.sliced(d.Begin, d.End - d.Begin);
            // The month needs at least two tokens before it, and the one directly before must be a
            // number, the size. That keeps a group called "may" from passing as the month when the
            // owner before it is a word.
            if (count - 3 >= 2 && MonthNumber(line.sliced(m.Begin, m.End - m.Begin)) &&
                IsDigits(day) && day.size() <= 2) {
                const TToken &prev = tokens[size_t(count - 4)];
                if (IsDigits(line.sliced(prev.Begin, prev.End - prev.Begin))) {
                    monthAt = count - 3;
                    break;
                }
            }
        }
    }
    // No date within the first twelve tokens means the line is no entry; "total 12" ends here.
    if (monthAt < 0)
        return false;
    const auto text = [&](int i) {
        return line.sliced(tokens[size_t(i)].Begin,
                           tokens[size_t(i)].End - tokens[size_t(i)].Begin);
    };
    if (!IsPermissionText(text(0)))
        return false;
    const int month = MonthNumber(text(monthAt));
    const int day = int(ToNumber(text(monthAt + 1)));
    const QByteArrayView timeOrYear = text(monthAt + 2);
    int hour = 0, minute = 0, year = 0;
    if (ParseClock(timeOrYear, hour, minute)) {
        // A clock instead of a year means a recent date. With now at 5 January 2025, "Dec 14
        // 03:04" is first taken as December 2025, lies more than a day ahead and so becomes 2024.
        // The extra 86400 seconds keep a slightly fast server clock from pushing a new file back a
        // year.
        year = nowYear;
        qint64 guess = 0;
        if (EpochSeconds(year, month, day, hour, minute, guess) && guess > nowSecs + 86400)
            --year;
    } else if (IsDigits(timeOrYear) && timeOrYear.size() == 4) {
        year = int(ToNumber(timeOrYear));
    } else {
        return false;
    }
    // The name starts one blank after the time or year column.
    const qsizetype nameAt = tokens[size_t(monthAt + 2)].End + 1;
    // Only one blank is skipped, so further blanks belong to the name: two blanks before "x" give
    // " x".
    if (nameAt >= n)
        return false;
    QByteArrayView name = line.sliced(nameAt);
    const char type = text(0)[0];
    entry = TFtpListEntry();
    entry.Kind = KindOf(type);
    entry.Permissions = QString::fromLatin1(text(0));
    entry.Size = ToNumber(text(monthAt - 1));
    if (entry.Size < 0)
        entry.Size = 0;
    if (entry.Kind == TFtpEntryKind::Link) {
        // The first " -> " splits name and target. A link without it keeps the whole text as its
        // name and has no target; in other kinds of entry the arrow is part of the name.
        const qsizetype arrow = name.indexOf(QByteArrayView(" -> "));
        if (arrow >= 0) {
            entry.LinkTarget = DecodeServerText(name.sliced(arrow + 4).toByteArray(), utf8);
            name = name.first(arrow);
        }
    }
    entry.Name = DecodeServerText(name.toByteArray(), utf8);
    // An impossible date such as "Feb 30" leaves Modified invalid, but the entry is kept.
    qint64 secs = 0;
    if (EpochSeconds(year, month, day, hour, minute, secs))
        entry.Modified = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    return true;
}

// "MM-DD-YY  HH:MM[AM|PM]  <DIR>|size  name"
bool ParseDosLine(QByteArrayView line, bool utf8, TFtpListEntry &entry)
{
    const qsizetype n = line.size();
    qsizetype pos = 0;
    // Moves `pos` past the next token; false means the line has ended.
    const auto nextToken = [&](QByteArrayView &out) {
        while (pos < n && IsBlank(line[pos]))
            ++pos;
        const qsizetype begin = pos;
        while (pos < n && !IsBlank(line[pos]))
            ++pos;
        out = line.sliced(begin, pos - begin);
        return !out.isEmpty();
    };
    QByteArrayView dateText, timeText, sizeText;
    if (!nextToken(dateText) || !nextToken(timeText) || !nextToken(sizeText))
        return false;
    // The size test comes first because it makes the reads at 2 and 5 valid.
    if (dateText.size() < 8 || dateText[2] != '-' || dateText[5] != '-')
        return false;
    const QByteArrayView mm = dateText.first(2), dd = dateText.sliced(3, 2),
                         yy = dateText.sliced(6);
    if (!IsDigits(mm) || !IsDigits(dd) || !IsDigits(yy) || (yy.size() != 2 && yy.size() != 4))
        return false;
    int year = int(ToNumber(yy));
    // Two-digit years pivot at 70: 69 is 2069 and 70 is 1970. Four digits are taken as they are.
    if (yy.size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = 0, minute = 0;
    QByteArrayView clock = timeText;
    // -1 stands for a 24-hour clock, 0 for AM and 1 for PM. The suffix must touch the time, and it
    // is cut off before ParseClock, which allows nothing after the minutes.
    int pm = -1;
    if (clock.size() > 2 && (clock.endsWith("AM") || clock.endsWith("am")))
        pm = 0;
    else if (clock.size() > 2 && (clock.endsWith("PM") || clock.endsWith("pm")))
        pm = 1;
    if (pm >= 0)
        clock.chop(2);
    if (!ParseClock(clock, hour, minute))
        return false;
    if (pm >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        // The remainder handles twelve: 12 AM becomes 0, 12 PM becomes 12 and 03 PM becomes 15.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    entry = TFtpListEntry();
    if (sizeText == "<DIR>") {
        entry.Kind = TFtpEntryKind::Folder;
    } else if (IsDigits(sizeText)) {
        entry.Kind = TFtpEntryKind::File;
        entry.Size = std::max<qint64>(0, ToNumber(sizeText));
    } else {
        return false;
    }
    // All blanks before the name are taken as column padding, unlike in the Unix form, so leading
    // blanks are not kept here.
    while (pos < n && IsBlank(line[pos]))
        ++pos;
    if (pos >= n)
        return false;
    entry.Name = DecodeServerText(line.sliced(pos).toByteArray(), utf8);
    qint64 secs = 0;
    if (EpochSeconds(year, int(ToNumber(mm)), int(ToNumber(dd)), hour, minute, secs))
        entry.Modified = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
    return true;
}

} // namespace

QString DecodeServerText(const QByteArray &bytes, bool utf8)
{
    // Pure ASCII reads the same as UTF-8 and as Latin-1, so `utf8` matters only once a byte of
    // 0x80 or more turns up.
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    if (utf8) {
        bool ok = false;
        QString text = platform::Utf8ToUtf16(bytes, platform::TUtf8Mode::Reporting, &ok);
        if (ok)
            return text;
    }
    QString ansi;
    if (platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes, ansi))
        return ansi;
    // Latin-1 has a character for every byte value, so this last resort cannot fail.
    return QString::fromLatin1(bytes);
}

namespace {

bool ParseLine(QByteArrayView line, qint64 nowSecs, int nowYear, bool utf8, TFtpListEntry &entry,
               bool *dotNames = nullptr)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return false;
    const char first = line[0];
    // A DOS line starts with the digits of its date, a Unix line with its type letter, so one
    // character decides.
    const bool parsed = (first >= '0' && first <= '9')
                            ? ParseDosLine(line, utf8, entry)
                            : ParseUnixLine(line, nowSecs, nowYear, utf8, entry);
    // This must come before the filter below: "." and ".." count as dot names although they are
    // not returned as entries. The flag is only ever set here; ParseFtpList clears it first.
    if (parsed && dotNames && entry.Name.startsWith(u'.'))
        *dotNames = true;
    return parsed && entry.Name != QLatin1String(".") && entry.Name != QLatin1String("..") &&
           !entry.Name.isEmpty();
}

// "rwxr-xr-x" of an octal mode ("0755", "755").
QString PermissionsOfMode(const QByteArray &octal, TFtpEntryKind kind)
{
    bool ok = false;
    const uint mode = octal.toUInt(&ok, 8);
    if (!ok || octal.isEmpty())
        return {};
    QString text(1, kind == TFtpEntryKind::Folder ? u'd' : kind == TFtpEntryKind::Link ? u'l' : u'-');
    static const char Letters[] = "rwx";
    // Goes from owner read, bit 8, down to execute for others, bit 0. A folder with 755 gives
    // "drwxr-xr-x".
    for (int bit = 8; bit >= 0; --bit)
        text += (mode >> bit) & 1 ? QChar::fromLatin1(Letters[(8 - bit) % 3]) : u'-';
    // Set-user, set-group and sticky bits as "ls -l" shows them.
    const auto special = [&](uint flag, int at, char withExecute, char without) {
        if (mode & flag)
            text[at] = QChar::fromLatin1(text[at] == u'x' ? withExecute : without);
    };
    // Positions 3, 6 and 9 are the three execute letters, after the type letter at 0. 4755 gives
    // "-rwsr-xr-x" for a file; 4644 gives "-rwSr--r--", the capital showing that execute is
    // missing.
    special(04000, 3, 's', 'S');
    special(02000, 6, 's', 'S');
    special(01000, 9, 't', 'T');
    return text;
}

QDateTime MachineTime(const QByteArray &value)
{
    // Only the first 14 digits count, so a fraction as in "20241214150405.123" is dropped.
    QDateTime time = QDateTime::fromString(QString::fromLatin1(value.left(14)), QStringLiteral("yyyyMMddHHmmss"));
    // Keeps the digits and changes only the zone they are read in; toUTC() would shift the hour by
    // the local offset.
    if (time.isValid())
        time.setTimeZone(QTimeZone::utc());
    return time;
}

} // namespace

bool ParseFtpListLine(const QByteArray &bytes, const QDateTime &now, TFtpListEntry &entry)
{
    const QDateTime utc = now.toUTC();
    return ParseLine(bytes, utc.toSecsSinceEpoch(), utc.date().year(), true, entry);
}

QList<TFtpListEntry> ParseFtpList(const QByteArray &listing, const QDateTime &now, bool utf8, bool *dotNames)
{
    if (dotNames)
        *dotNames = false;
    QList<TFtpListEntry> entries;
    const QDateTime utc = now.toUTC();
    const qint64 nowSecs = utc.toSecsSinceEpoch();
    const int nowYear = utc.date().year();
    qsizetype pos = 0;
    // Can be reused after the move below because both line parsers reset it before filling it.
    TFtpListEntry entry;
    while (pos < listing.size()) {
        qsizetype end = listing.indexOf('\n', pos);
        // The last line counts even without a line break.
        if (end < 0)
            end = listing.size();
        if (ParseLine(QByteArrayView(listing).sliced(pos, end - pos), nowSecs, nowYear, utf8,
                      entry, dotNames))
            entries.append(std::move(entry));
        pos = end + 1;
    }
    return entries;
}

QList<TFtpListEntry> ParseMachineList(const QByteArray &listing, bool utf8, QString *folderIdentity)
{
    QList<TFtpListEntry> entries;
    if (folderIdentity)
        folderIdentity->clear();
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // "fact=value;fact=value; name": the facts hold no "; ", a name may.
        const qsizetype gap = line.startsWith(' ') ? 0 : line.indexOf("; ");
        if (gap < 0)
            continue;
        TFtpListEntry entry;
        // With no facts the name follows the single leading blank. In "type=file;size=12; a; b"
        // the first "; " ends the facts, which leaves "a; b" as the name.
        entry.Name = DecodeServerText(line.mid(gap == 0 ? 1 : gap + 2), utf8);
        QByteArray type, rawType, mode, unique;
        for (const QByteArray &fact : line.left(gap).split(';')) {
            // Splits at the first "=" only, so the value of "type=OS.unix=slink:/x" keeps its own
            // "=".
            const qsizetype equals = fact.indexOf('=');
            if (equals <= 0)
                continue;
            const QByteArray key = fact.left(equals).toLower();
            const QByteArray value = fact.mid(equals + 1);
            if (key == "type") {
                // Kept in its original case, since the link target is cut from it; the lowered
                // copy is for comparing.
                rawType = value;
                type = value.toLower();
            }
            else if (key == "size" || (key == "sizd" && entry.Size == 0))
                // A number past qint64 is no size: ToNumber says -1.
                entry.Size = IsDigits(value) ? std::max<qint64>(0, ToNumber(value)) : 0;
            else if (key == "modify")
                entry.Modified = MachineTime(value);
            else if (key == "unix.mode")
                mode = value;
            else if (key == "unique")
                unique = value;
        }
        // Handled before the name checks, because the listed folder's own line may carry any name.
        if (type == "cdir") {
            if (folderIdentity)
                *folderIdentity = QString::fromLatin1(unique);
            continue;
        }
        if (type == "pdir" || entry.Name.isEmpty() || entry.Name == QLatin1String(".") ||
            entry.Name == QLatin1String(".."))
            continue;
        if (type == "dir") {
            entry.Kind = TFtpEntryKind::Folder;
        } else if (type == "file") {
            entry.Kind = TFtpEntryKind::File;
        } else if (type == "os.unix=symlink" || type.startsWith("os.unix=slink")) {
            entry.Kind = TFtpEntryKind::Link;
            const qsizetype colon = rawType.indexOf(':');
            if (colon > 0)
                entry.LinkTarget = DecodeServerText(rawType.mid(colon + 1), utf8);
        } else {
            entry.Kind = TFtpEntryKind::Other;
        }
        if (entry.Kind == TFtpEntryKind::Folder || entry.Kind == TFtpEntryKind::Link)
            entry.Size = 0;
        // Needs the final Kind, which supplies the first letter.
        entry.Permissions = PermissionsOfMode(mode, entry.Kind);
        entry.Unique = QString::fromLatin1(unique);
        entries.append(std::move(entry));
    }
    return entries;
}

// The parsers above do not apply this check, so a listed "a/b" still becomes an entry with that
// name.
bool IsPlainEntryName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Control characters (C0, DEL, C1) would reach terminals and file
    // managers as commands; NUL is one of them.
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace qx
