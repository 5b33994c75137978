#pragma once

#include "text/QxStoreChange.h"
#include "text/QxWideStrings.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace qx {

inline constexpr char kIllegalUtf8Message[] =
    "The UTF-8 file contain illegal characters and can not be loaded!";

// What a file holds, as a load would read it (see TQxMemoStrings::DetectFile).
struct TQxTextInfo
{
    bool Empty = false; // no bytes: encoding, mark and break are the format's as given
    platform::TTextEncoding Encoding = platform::TTextEncoding::Ansi;
    bool Bom = false;
    platform::TLineBreak BreakStyle = platform::TLineBreak::CrLf; // the majority
    qint64 LineCount = 0;
};

// The line store of a document: the text as UTF-16 lines, with encoding
// detection on load, and encoding, byte-order mark and line-end style on
// save. It keeps no file format of its own: it reads its document's
// (SetStoredFormat), or, without one, is told the format by each call. It
// tells its watchers of every change of lines (TQxStoreChange).
class TQxMemoStrings : public TWideStrings
{
public:
    using TForce = std::optional<platform::TTextEncoding>;

    int UpdateCount = 0;

    void AddWatcher(IQxStoreWatcher *watcher);
    void RemoveWatcher(IQxStoreWatcher *watcher);
    // The document's format (not owned; none: the default one, ANSI in the
    // system code page, CR LF).
    void SetStoredFormat(const TQxStoredFormat *format) { FStored = format; }
    // Tabs of added and typed lines become spaces up to the next stop of
    // tabSize columns unless preserved; displayed lines always expand them.
    void SetTabs(int tabSize, bool preserveTabs);

    // The document's file format.
    platform::TTextFormat Format() const;
    // What a load of a file without a forcing of its own forces: the
    // document's encoding once it knows one.
    TForce ForcedEncoding() const;
    // The last ANSI save had to write "?" for characters the code page lacks.
    bool LastSaveLossy() const { return FLastSaveLossy; }
    // False when a save in `format` would write "?" for a character: ANSI
    // text whose code page lacks one. The Unicode encodings hold every text.
    bool EncodingHoldsText(const platform::TTextFormat &format) const;
    bool EncodingHoldsText() const { return EncodingHoldsText(Format()); }

    int Add(const QString &s) override;
    int AddRaw(const QString &s);
    // Add, InsertLine and PutExpanded take tabs as SetTabs says; the Raw
    // forms take lines as they are. Put replaces a line in place: no line
    // moves (a Line change).
    void InsertLine(int index, const QString &s);
    void InsertRaw(int index, const QString &s);
    void Insert(int index, const QString &s) override { InsertLine(index, s); }
    void Delete(int index) override;
    void DeleteRaw(int index);
    // Batch forms of InsertRaw and DeleteRaw (one change each).
    void InsertRawLines(int index, const QList<QString> &lines);
    void DeleteRawLines(int index, int count);
    void Put(int index, const QString &s) override;
    void PutExpanded(int index, const QString &s);
    // Replaces `count` units at `col` of the line by `text` as it is (no
    // tab expansion), in place, without a copy of the whole line: a Line
    // change as Put makes, that also tells the range (Column,
    // ColumnRemoved, ColumnInserted). The range is cut to the line
    // (TQxLineStore::ClampRange). A line out of range, or an edit that
    // neither removes nor inserts anything, changes and tells nothing.
    void ReplaceIn(int index, int col, int count, const QString &text);
    void Clear() override;
    using TWideStrings::Assign;
    // The lines of `source`, tabs taken as Add takes them, as one whole-text
    // replacement.
    void Assign(const TWideStrings &source) override;
    // The lines of `source` as they are, by a clear and an insertion behind
    // what the clear left (a watcher may keep one empty line), whose widths
    // are unknown.
    void AssignLines(const TWideStrings &source);
    // The lines replaced by `lines` as they are (no tab expansion), as one
    // whole-text replacement whose widths are unknown.
    void ReplaceLines(std::vector<QString> &&lines);
    void ReplaceLines(TQxLineStore &&lines);
    // The same text cut into lines of the given lengths (see
    // TQxLineStore::Rebreak), as a whole-text replacement; false, with
    // nothing changed, when the lengths do not add up to the text.
    bool RebreakLines(const std::vector<std::uint32_t> &lengths);

    // The line break found is the one most lines end with.
    void SetTextStr(const QString &text) override;
    void SetTextRaw(const QString &text);
    // Every line followed by `lineBreak`, the last included.
    QString JoinLines(platform::TLineBreak lineBreak) const;
    QString GetTextStr() const override { return JoinLines(Format().LineBreak); }
    void GetDisplayLine(int index, bool tabMark, QString &dest, bool showPilcrow) const;

    // Loads read the bytes in `force` (none, or UTF-16 BE: the marks and the
    // UTF-8 guess decide), ANSI text in the code page of `format`; `format` then gets the
    // encoding, mark and line break found (an empty file leaves them), and
    // the watchers hear of it. A missing file is ignored. A failed load
    // throws EQxStringsError, tells no watcher and leaves the lines as they
    // were.
    void LoadFromFile(const QString &fileName, platform::TTextFormat &format, TForce force);
    void LoadFromStream(QIODevice &stream, platform::TTextFormat &format, TForce force);
    // In the document's format; a file forces its encoding (without a
    // document, or while it knows none: nothing), a stream nothing.
    void LoadFromFile(const QString &fileName) override;
    void LoadFromStream(QIODevice &stream) override { LoadFromStream(stream, std::nullopt); }
    // In the document's format with the given forcing.
    void LoadFromFile(const QString &fileName, TForce force);
    void LoadFromStream(QIODevice &stream, TForce force);
    // Reads the file as a load would, but keeps no line: the store is left
    // as it was. Throws EQxStringsError as a load does.
    TQxTextInfo DetectFile(const QString &fileName, const platform::TTextFormat &format, TForce force) const;
    TQxTextInfo DetectFile(const QString &fileName) const;
    // Writes beside the file and renames over it; throws EQxStringsError on
    // failure and leaves the old file untouched.
    void SaveToFile(const QString &fileName, const platform::TTextFormat &format);
    void SaveToStream(QIODevice &stream, const platform::TTextFormat &format);
    // In the document's format.
    void SaveToFile(const QString &fileName) override { SaveToFile(fileName, Format()); }
    void SaveToStream(QIODevice &stream) override { SaveToStream(stream, Format()); }
    // The bytes a save in `format` (or the document's) writes.
    QByteArray Encoded(const platform::TTextFormat &format);
    QByteArray Encoded() { return Encoded(Format()); }

protected:
    void SetUpdateState(bool updating) override;
    void Changed() override;

private:
    struct TDecoded;
    TDecoded Decode(QIODevice &stream, const platform::TTextFormat &format, TForce force,
                    bool countOnly = false) const;
    void Commit(TDecoded &decoded, platform::TTextFormat &format, bool fromFile);
    int ExpandTabSize() const;
    void ReplaceAll(TQxLineStore &&lines, bool fromFile = false);
    void ReplaceAll(const QList<QString> &lines);
    void NotifyChanging(const TQxStoreChange &change);
    void NotifyChanged(const TQxStoreChange &change);
    void NotifyReloaded(const TQxStoreChange &change);
    void NotifyFormat(const platform::TTextFormat &format, bool encodingRead);
    void NotifyUnmeasured();

    std::vector<IQxStoreWatcher *> FWatchers;
    const TQxStoredFormat *FStored = nullptr;
    int FTabSize = 4;
    bool FPreserveTabs = true;
    bool FNotifyDetached = false;
    bool FLastSaveLossy = false;
};

} // namespace qx
