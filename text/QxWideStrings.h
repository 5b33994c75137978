#pragma once

#include "text/QxLineStore.h"
#include "platform/TextCodec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace qx {

// A failed read of a string list (bad stream position, illegal UTF-8,
// unavailable code page, unwritable file). what() is UTF-8.
class EQxStringsError : public std::runtime_error
{
public:
    explicit EQxStringsError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

inline constexpr char kInvalidStreamHeader[] = "Invalid string header read from the stream";

enum TDuplicates
{
    dupIgnore,
    dupAccept,
    dupError
};

// The base UTF-16 string list: lines in a chunked line store, an update count,
// a change notification, and the sorted/duplicates/name=value services that
// keyword lists use. Derived lists override the virtual operations.
class TWideStrings
{
public:
    TWideStrings() = default;
    virtual ~TWideStrings();
    TWideStrings(const TWideStrings &) = delete;
    TWideStrings &operator=(const TWideStrings &) = delete;

    int Count() const { return FLines.Count(); }
    bool IsEmpty() const { return FLines.IsEmpty(); }
    // The line as a string of its own, or an empty string out of range.
    virtual QString Get(int index) const;
    QString operator[](int index) const { return Get(index); }
    // Unchecked access: a UTF-16 line without a copy, the string reading the
    // store's own buffer, valid only until the next change of this list; a
    // byte line as a string of its own, widened from the bytes (the store
    // keeps no widened copy behind). Never keep it (in a member, a list, an
    // undo record) nor use it after changing the list; take Get or a copy
    // for that. Modifying the returned string makes it a copy of its own.
    // Loops over many lines read them with Chars or Read instead.
    QString At(int index) const
    {
        const TQxLineChars c = FLines.Chars(index);
        if (c.Units)
            return QString::fromRawData(reinterpret_cast<const QChar *>(c.Units), c.Size);
        return QString::fromLatin1(c.Bytes, c.Size);
    }
    // The same as a view, under the same rule.
    QStringView View(int index) const { return FLines.View(index); }
    // The line in place, bytes or UTF-16 (unchecked, as View): for readers
    // that go over many lines, nothing is widened or copied.
    TQxLineChars Chars(int index) const { return FLines.Chars(index); }
    // The line as UTF-16 (unchecked, as View); a byte line is widened into
    // `buffer`, not into a copy the store keeps (see TQxLineStore::Read).
    QStringView Read(int index, QString &buffer) const { return FLines.Read(index, buffer); }
    // The line's length (unchecked, as View), without widening its text.
    qsizetype Length(int index) const { return FLines.Length(index); }
    // Copies of the lines.
    QList<QString> Lines() const;
    QStringList ToStringList() const { return Lines(); }
    // The lines in order as views (valid during the call).
    template <typename F>
    void ForEachLine(F &&f) const
    {
        FLines.ForEach(f);
    }
    // The lines first..last-1 the same way; byte lines are widened for the
    // walk only, with no copy left behind.
    template <typename F>
    void ForEachLine(int first, int last, F &&f) const
    {
        FLines.ForEach(first, last, f);
    }
    // The UTF-16 units of all lines, breaks not counted.
    qint64 TotalUnits() const { return FLines.TotalUnits(); }
    // The units of the lines before `index`, breaks not counted.
    qint64 UnitsBefore(int index) const { return FLines.UnitsBefore(index); }

    virtual int Add(const QString &s);
    virtual void Insert(int index, const QString &s);
    virtual void Delete(int index);
    virtual void Put(int index, const QString &s);
    virtual void Clear();
    void AddStrings(const TWideStrings &source);
    void AddStrings(const QStringList &source);
    virtual void Assign(const TWideStrings &source);
    void Assign(const QStringList &source);
    void Exchange(int a, int b);
    void Move(int from, int to);

    // The whole text: every line followed by CR LF, the last one included.
    virtual QString GetTextStr() const;
    // Splits at CR, LF or CR LF; a final break yields no empty last line.
    virtual void SetTextStr(const QString &text);
    QString Text() const { return GetTextStr(); }
    void SetText(const QString &text) { SetTextStr(text); }

    void BeginUpdate();
    void EndUpdate();
    int UpdateNesting() const { return FUpdateNesting; }

    // Called after every change; the notification fires outside updates.
    std::function<void()> OnChange;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar value) { FNameValueSeparator = value; }
    void Sort();
    // Sorted lists: binary search; true and the index of the match, else
    // false and the insertion point.
    bool Find(const QString &s, int &index) const;

    // -1 when absent.
    virtual int IndexOf(const QString &s) const;
    virtual int IndexOfName(const QString &name) const;
    // The part before the first separator ("" when there is none).
    QString Names(int index) const;
    QString Values(const QString &name) const;
    QString ValueFromIndex(int index) const;

    virtual void LoadFromStream(QIODevice &stream);
    virtual void SaveToStream(QIODevice &stream);
    virtual void LoadFromFile(const QString &fileName);
    virtual void SaveToFile(const QString &fileName);

protected:
    virtual void SetUpdateState(bool updating);
    virtual void Changed();
    int CompareStrings(const QString &a, const QString &b) const;

    // The lines in blocks of a few hundred: an edit moves one block's text.
    TQxLineStore FLines;

private:
    int FUpdateNesting = 0;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
    QChar FNameValueSeparator = QLatin1Char('=');
};

// Expands the tabs of s: a tab at 1-based position p becomes
// tabSize - ((p - 1) mod tabSize) spaces. With tabMark the first character of
// each expansion stays a tab (the painter draws a mark there).
QString ExpandTabs(const QString &s, int tabSize, bool tabMark = false);

// One pass over UTF-16 text that cuts it into lines, fed in chunks so that a
// large file never has to exist as one decoded string. Breaks are CR, LF and
// CR LF, and with `unicodeSeparators` also U+2028 and U+2029 (the latter
// leaves an empty line behind it). Counts the break kinds and the longest
// line (its length with its break).
class TTextSplitter
{
public:
    // The lines go straight into the builder's blocks.
    TTextSplitter(TQxLineStore::TBuilder &out, bool unicodeSeparators, int tabSize);
    // Counts the lines and breaks without keeping any line.
    explicit TTextSplitter(bool unicodeSeparators);
    void Feed(const char16_t *text, qsizetype size);
    void Finish();
    // Forgets everything fed so far, the builder's lines included.
    void Reset();

    qint64 CrEnds = 0;
    qint64 LfEnds = 0;
    qint64 CrLfEnds = 0;
    qsizetype LongestLine = 400;
    // Tab characters met, and the 1-based number of the first line holding
    // one (0: none), counted before tabs are expanded.
    qint64 Tabs = 0;
    qint64 FirstTabLine = 0;
    qint64 LineCount = 0;

private:
    void EndLine(bool tab);
    void Measure(qsizetype withBreak);

    TQxLineStore::TBuilder *FOut = nullptr; // null: count only
    bool FUnicode;
    int FTabSize; // 0: keep tabs
    qsizetype FCarryLength = 0; // units of the line open at the end of a chunk
    bool FCarryTab = false;
    bool FOpenLine = false;
    bool FPendingCr = false;
    qsizetype FPendingLength = 0; // line length before a CR that ended a chunk
};

// A UTF-16 list that loads and saves the four encodings and recognises a
// file's encoding by its byte-order mark alone (unmarked text is ANSI).
class TQxWideStringList : public TWideStrings
{
public:
    TQxWideStringList() = default;

    bool KeepTabs = true;
    int TabWidth = 4;
    // A load sets the encoding; ANSI is read and written in the system code page.
    platform::TTextFormat FileFormat;

    int Add(const QString &s) override;
    void SetTextStr(const QString &text) override;
    void LoadFromStream(QIODevice &stream) override;
    void SaveToStream(QIODevice &stream) override;
    void SaveToFile(const QString &fileName) override;

    // The bytes SaveToStream writes.
    QByteArray Encoded() const;
};

} // namespace qx
