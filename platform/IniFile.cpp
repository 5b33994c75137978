/*
 * Keeps a settings file in memory as sections of raw lines and reads and changes values by section
 * and key. Load reads the file and SetBytes splits it into lines; lookups then go through indexes
 * of case-folded names that point to the first section or key of that name. Comments, blank lines
 * and untouched entries keep their bytes, because a change rewrites only the value part of its
 * line. Changes reach the disk only when UpdateFile joins the lines again and writes them. Code
 * that moves sections or entries must rebuild the indexes, since they hold positions.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

namespace qx::platform {

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F; the five holes map to the C1
// control of the same number, as the system conversion does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes from 0x80 to 0x9F go through the table, so 0x80 gives U+20AC; the others equal their code
// point.
QString DecodeCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

// Valid UTF-8 as UTF-8, anything else as Windows-1252.
QString DecodeText(QByteArrayView bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    // A U+FEFF inside the file is a character of the name or value: only
    // the mark at the start of the file is skipped, by the caller.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // The choice is made for each name or value by itself, so a file that mixes both encodings
    // still reads correctly line by line.
    return DecodeCp1252(bytes);
}

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView TrimBlanks(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && IsBlank(v[b]))
        ++b;
    while (e > b && IsBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// Line ends inside a name or value would start new lines in the file.
QByteArray OneLine(const QString &text)
{
    // Replacing single bytes is enough, as UTF-8 never uses the CR and LF values inside a longer
    // sequence. A CR LF pair becomes two spaces.
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return bytes;
}

} // namespace

// Accepts leading blanks, one sign, and decimal digits or hex after "$" or "0x". The rest of the
// text must be digits, so "12 " and "12a" give nothing, while " -$10" gives -16.
std::optional<int> StrToIntStrict(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or a hex prefix with no digit after it is no number.
    if (i >= n)
        return std::nullopt;
    if (hex) {
        quint64 value = 0;
        int digits = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return std::nullopt;
            if (value == 0 && d == 0)
                continue; // leading zeros do not count against the width
            if (++digits > 8)
                return std::nullopt;
            value = value * 16 + quint64(d);
        }
        // Hex digits are taken as a 32-bit pattern, so "$FFFFFFFF" gives -1. Negating in unsigned
        // arithmetic wraps instead of overflowing.
        quint32 bits = static_cast<quint32>(value);
        if (negative)
            bits = 0u - bits;
        return static_cast<int>(bits);
    }
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so a long row of digits cannot overflow the 64-bit value.
        // 2147483648 itself must pass here, because with a minus sign it is the lowest int.
        if (value > qint64(1) << 31)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Turns away 2147483648 without a minus sign, which the loop let through.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

TMemIniFile::TMemIniFile(const QString &fileName)
{
    Load(fileName);
}

QString TMemIniFile::Fold(const QString &name)
{
    return name.toCaseFolded();
}

// Maps each folded key to its first entry, so the first of several equal keys is the one read and
// written. Lines without a key have a negative ValueStart and are left out, which lets code that
// finds an entry use its ValueStart unchecked.
void TMemIniFile::TSection::Reindex()
{
    FirstKey.clear();
    for (int i = 0; i < int(Entries.size()); ++i) {
        const TEntry &e = Entries[size_t(i)];
        if (e.ValueStart >= 0 && !FirstKey.contains(e.Folded))
            FirstKey.insert(e.Folded, i);
    }
}

int TMemIniFile::TSection::Find(const QString &folded) const
{
    return FirstKey.value(folded, -1);
}

// The preamble is left out, so its entries cannot be reached by any section name, not even an
// empty one.
void TMemIniFile::Reindex()
{
    FFirstSection.clear();
    for (int i = 0; i < int(FSections.size()); ++i) {
        const TSection &s = FSections[size_t(i)];
        if (!s.IsPreamble && !FFirstSection.contains(s.Folded))
            FFirstSection.insert(s.Folded, i);
    }
}

void TMemIniFile::Clear()
{
    FSections.clear();
    FFirstSection.clear();
    FModified = false;
}

// Returns an empty string on success. A file that does not exist is no error: the settings start
// empty, and the name is kept for UpdateFile to write to.
QString TMemIniFile::Load(const QString &fileName)
{
    Clear();
    FFileName = fileName;
    FLastError.clear();
    QFileInfo info(fileName);
    if (!info.exists())
        return {};
    // Pipes and devices could block or never end: only plain files are read.
    if (!info.isFile()) {
        FLastError = QStringLiteral("%1 is not a plain file").arg(fileName);
        return FLastError;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FLastError = file.errorString();
        return FLastError;
    }
    // Read in pieces up to one byte past the limit: some files report no
    // size, and asking for the whole limit at once reserves it all.
    QByteArray bytes;
    char piece[65536];
    qint64 got = 0;
    while (bytes.size() <= MaxFileSize && (got = file.read(piece, sizeof piece)) > 0)
        bytes.append(piece, got);
    if (bytes.size() > MaxFileSize) {
        FLastError = QStringLiteral("%1 is too large to be a settings file").arg(fileName);
        return FLastError;
    }
    // read returns a negative count on failure, which ends the loop just as the end of the file
    // does; only the error state tells the two apart.
    if (file.error() != QFileDevice::NoError) {
        FLastError = file.errorString();
        return FLastError;
    }
    FLastError = SetBytes(bytes);
    return FLastError;
}

// Replaces the whole content and clears the modified flag, but keeps the file name. Returns an
// error text, or an empty string on success.
QString TMemIniFile::SetBytes(const QByteArray &bytes)
{
    Clear();
    QByteArrayView all(bytes);
    if (all.startsWith(Utf8Bom))
        all = all.sliced(3);

    qint64 lines = 0;
    qsizetype pos = 0;
    const qsizetype n = all.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && all[end] != '\n' && all[end] != '\r')
            ++end;
        QByteArrayView line = all.sliced(pos, end - pos);
        pos = end;
        if (pos < n) {
            // CR LF counts as one line end, and a lone CR or LF also ends a line. A line end at
            // the very end of the file adds no empty line.
            if (all[pos] == '\r' && pos + 1 < n && all[pos + 1] == '\n')
                pos += 2;
            else
                pos += 1;
        }
        if (++lines > MaxLines) {
            // Nothing of an oversized file is kept, so callers do not see half of its settings.
            Clear();
            return QStringLiteral("The file has more than %1 lines").arg(MaxLines);
        }

        QByteArrayView trimmed = TrimBlanks(line);
        // Two files pasted together: the second one's byte-order mark does
        // not hide its first section header.
        if (trimmed.startsWith(Utf8Bom) && TrimBlanks(trimmed.sliced(3)).startsWith('['))
            trimmed = TrimBlanks(trimmed.sliced(3));
        if (trimmed.startsWith('[')) {
            qsizetype close = trimmed.indexOf(']');
            // A "[" line with no "]" is not a header and is handled below as an ordinary line.
            // Text after the "]" is not part of the name but stays in HeaderRaw.
            if (close > 0) {
                TSection section;
                section.HeaderRaw = line.toByteArray();
                section.Name = DecodeText(TrimBlanks(trimmed.sliced(1, close - 1)));
                section.Folded = Fold(section.Name);
                FSections.push_back(std::move(section));
                continue;
            }
        }
        // Lines before the first header need a place of their own, or they would be lost when the
        // file is written.
        if (FSections.empty()) {
            TSection preamble;
            preamble.IsPreamble = true;
            FSections.push_back(std::move(preamble));
        }
        TEntry entry;
        entry.Raw = line.toByteArray();
        if (!trimmed.startsWith(';')) {
            qsizetype eq = line.indexOf('=');
            if (eq >= 0) {
                // For "Size = 5" the key is "Size" and ValueStart is 6, just past the "=", so the
                // value is " 5" with its blank. A line with nothing before the "=" is kept but has
                // no key.
                QByteArrayView key = TrimBlanks(line.first(eq));
                if (!key.isEmpty()) {
                    entry.Key = DecodeText(key);
                    entry.Folded = Fold(entry.Key);
                    entry.ValueStart = int(eq + 1);
                }
            }
        }
        FSections.back().Entries.push_back(std::move(entry));
    }
    for (TSection &s : FSections)
        s.Reindex();
    Reindex();
    return {};
}

// Each line is written with CR LF, whatever line end it was read with, and a byte-order mark
// skipped at the start does not come back.
QByteArray TMemIniFile::Bytes() const
{
    QByteArray out;
    for (const TSection &s : FSections) {
        if (!s.IsPreamble) {
            out += s.HeaderRaw;
            out += "\r\n";
        }
        for (const TEntry &e : s.Entries) {
            out += e.Raw;
            out += "\r\n";
        }
    }
    return out;
}

const TMemIniFile::TSection *TMemIniFile::FindSection(const QString &section) const
{
    int i = FFirstSection.value(Fold(section), -1);
    return i < 0 ? nullptr : &FSections[size_t(i)];
}

TMemIniFile::TSection *TMemIniFile::FindSection(const QString &section)
{
    int i = FFirstSection.value(Fold(section), -1);
    return i < 0 ? nullptr : &FSections[size_t(i)];
}

const TMemIniFile::TEntry *TMemIniFile::FindEntry(const QString &section, const QString &key) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return nullptr;
    int i = s->Find(Fold(key));
    return i < 0 ? nullptr : &s->Entries[size_t(i)];
}

std::optional<QByteArray> TMemIniFile::ReadRaw(const QString &section, const QString &key) const
{
    const TEntry *e = FindEntry(section, key);
    if (!e)
        return std::nullopt;
    // The bytes after the "=" exactly as stored, neither decoded nor trimmed.
    return e->Raw.mid(e->ValueStart);
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TEntry *e = FindEntry(section, key);
    if (!e)
        return def;
    return DecodeText(QByteArrayView(e->Raw).sliced(e->ValueStart));
}

// The default is also returned for a value that is no valid integer, so a damaged setting acts
// like a missing one.
int TMemIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const TEntry *e = FindEntry(section, key);
    if (!e)
        return def;
    return StrToIntStrict(DecodeText(QByteArrayView(e->Raw).sliced(e->ValueStart))).value_or(def);
}

// Any integer but 0 is true. Words are not understood: "true" gives the default.
bool TMemIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Changes the key's line in place, or adds the key, and the section too when it is missing. The
// modified flag is set even if the value was the same before.
void TMemIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    FModified = true;
    TSection *s = FindSection(section);
    if (!s) {
        // A blank line between sections keeps the file readable.
        if (!FSections.empty()) {
            TSection &last = FSections.back();
            // A section that is only a header does not end in a blank line, so it gets one before
            // the new header.
            bool endsBlank = last.Entries.empty()
                ? last.IsPreamble
                : TrimBlanks(last.Entries.back().Raw).isEmpty();
            if (!endsBlank)
                last.Entries.push_back(TEntry{});
        }
        TSection fresh;
        const QByteArray name = OneLine(section);
        fresh.HeaderRaw = '[' + name + ']';
        fresh.Name = QString::fromUtf8(name);
        fresh.Folded = Fold(fresh.Name);
        FSections.push_back(std::move(fresh));
        // A section added at the end moves no other, so one insert keeps the index right without a
        // full rebuild.
        FFirstSection.insert(FSections.back().Folded, int(FSections.size()) - 1);
        s = &FSections.back();
    }
    const QByteArray bytes = OneLine(value);
    int i = s->Find(Fold(key));
    if (i >= 0) {
        TEntry &e = s->Entries[size_t(i)];
        // Everything up to and including the "=" keeps its bytes, and the new value follows
        // directly: writing 7 over "Size = 5" gives "Size =7".
        e.Raw = e.Raw.left(e.ValueStart) + bytes;
        return;
    }
    TEntry entry;
    const QByteArray keyBytes = OneLine(key);
    entry.Key = QString::fromUtf8(keyBytes);
    entry.Folded = Fold(entry.Key);
    entry.Raw = keyBytes + '=' + bytes;
    entry.ValueStart = int(keyBytes.size()) + 1;
    // New keys go after the section's last non-blank line.
    size_t at = s->Entries.size();
    // Blank lines at the end separate this section from the next and should stay there. With the
    // lines "a=1" and "", the new key goes to position 1, between them.
    while (at > 0 && TrimBlanks(s->Entries[at - 1].Raw).isEmpty())
        --at;
    s->Entries.insert(s->Entries.begin() + qsizetype(at), std::move(entry));
    // At the very end no entry moves and one insert is enough. Anywhere else the entries behind it
    // shift by one, so their stored positions must be rebuilt.
    if (at + 1 == s->Entries.size())
        s->FirstKey.insert(s->Entries.back().Folded, int(at));
    else
        s->Reindex();
}

void TMemIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TMemIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Names come in file order and as spelled in the file. A repeated section is listed once, at its
// first place, because the index holds only that position.
QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (int i = 0; i < int(FSections.size()); ++i) {
        const TSection &s = FSections[size_t(i)];
        if (!s.IsPreamble && FFirstSection.value(s.Folded, -1) == i)
            names.append(s.Name);
    }
    return names;
}

QStringList TMemIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const TSection *s = FindSection(section);
    if (!s)
        return keys;
    for (int i = 0; i < int(s->Entries.size()); ++i) {
        const TEntry &e = s->Entries[size_t(i)];
        // The index must point back to this entry, so a repeated key is listed only once.
        if (e.ValueStart >= 0 && s->Find(e.Folded) == i)
            keys.append(e.Key);
    }
    return keys;
}

// The key is trimmed but the value is not, so the line "a = 1" comes out as "a= 1".
QStringList TMemIniFile::ReadSectionValues(const QString &section) const
{
    QStringList lines;
    const TSection *s = FindSection(section);
    if (!s)
        return lines;
    for (int i = 0; i < int(s->Entries.size()); ++i) {
        const TEntry &e = s->Entries[size_t(i)];
        if (e.ValueStart >= 0 && s->Find(e.Folded) == i)
            lines.append(e.Key + u'=' + DecodeText(QByteArrayView(e.Raw).sliced(e.ValueStart)));
    }
    return lines;
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FindEntry(section, key) != nullptr;
}

void TMemIniFile::EraseSection(const QString &section)
{
    const QString folded = Fold(section);
    if (!FFirstSection.contains(folded))
        return;
    // Removes all sections of this name; if only the first went, a later duplicate would take its
    // place in lookups. The preamble is spared explicitly, since its folded name is empty, like
    // that of a "[]" header.
    std::erase_if(FSections, [&](const TSection &s) { return !s.IsPreamble && s.Folded == folded; });
    Reindex();
    FModified = true;
}

void TMemIniFile::DeleteKey(const QString &section, const QString &key)
{
    TSection *s = FindSection(section);
    if (!s)
        return;
    const QString folded = Fold(key);
    if (s->Find(folded) < 0)
        return;
    // Duplicates go as well, or an older value further down would become the one that is read.
    // Comments and blank lines stay.
    std::erase_if(s->Entries, [&](const TEntry &e) { return e.ValueStart >= 0 && e.Folded == folded; });
    s->Reindex();
    FModified = true;
}

// Writes even when nothing was modified. After a failure the modified flag stays as it was, so a
// caller can tell that changes are still unsaved and try again.
QString TMemIniFile::UpdateFile()
{
    if (FFileName.isEmpty()) {
        FLastError = QStringLiteral("No file name to write the settings to");
        return FLastError;
    }
    FLastError = WriteFileAtomically(FFileName, Bytes());
    if (FLastError.isEmpty())
        FModified = false;
    else
        FLastError = QStringLiteral("Cannot write %1: %2").arg(FFileName, FLastError);
    return FLastError;
}

} // namespace qx::platform
