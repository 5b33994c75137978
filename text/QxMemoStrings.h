#pragma once

#include "text/QxMemoStringsHost.h"
#include "text/QxWideStrings.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

namespace qx {

inline constexpr char kIllegalUtf8Message[] =
    "The UTF-8 file contain illegal characters and can not be loaded!";

// What a file holds, as a load would read it (see TQxMemoStrings::DetectFile).
struct TQxTextInfo
{
    bool Empty = false; // no bytes: encoding and mark are the store's own
    platform::TTextEncoding Encoding = platform::TTextEncoding::Ansi;
    bool Bom = false;
    platform::TLineBreak BreakStyle = platform::TLineBreak::CrLf; // the majority
    qint64 LineCount = 0;
};

// The line store of the editor control: the document as UTF-16 lines, with
// encoding detection on load, and encoding, byte-order mark and line-end
// style on save. Bound to a control through IQxMemoStringsHost (`Memo`);
// unbound it is a plain list with the encoding logic.
class TQxMemoStrings : public TWideStrings
{
public:
    TQxMemoStrings();

    unsigned CodePage;                  // code page of ANSI text
    IQxMemoStringsHost *Memo = nullptr; // not owned
    int UpdateCount = 0;
    bool ForceUtf16 = false;
    bool ForceUtf16BE = false;
    bool ForceUtf8 = false;
    bool ForceAnsi = false;
    platform::TLineBreak LineBreakStyle = platform::TLineBreak::CrLf;
    bool WriteBOM = false;
    int VisibleCount = 0;

    // The control's encoding code and byte-order-mark flag, or the store's
    // own when unbound (code 0: detect on load).
    int EncodingCode() const;
    void SetEncodingCode(int code);
    // The encoding code as an encoding (none: detect on load).
    std::optional<platform::TTextEncoding> TextEncoding() const
    {
        return platform::EncodingOfCode(EncodingCode());
    }
    void SetTextEncoding(platform::TTextEncoding encoding) { SetEncodingCode(platform::EncodingCode(encoding)); }
    bool BomFlag() const;
    void SetBomFlag(bool value);
    // The last ANSI save had to write "?" for characters the code page lacks.
    bool LastSaveLossy() const { return FLastSaveLossy; }
    // False when a save in the encoding code as it stands would write "?"
    // for a character: ANSI text whose code page lacks one. The Unicode
    // encodings hold every text.
    bool EncodingHoldsText() const;

    int Add(const QString &s) override;
    int AddRaw(const QString &s);
    void InsertLine(int index, const QString &s);
    void InsertRaw(int index, const QString &s);
    void Insert(int index, const QString &s) override;
    void Delete(int index) override;
    void DeleteRaw(int index);
    // Batch forms of InsertRaw and DeleteRaw (one attribute shift each).
    void InsertRawLines(int index, const QList<QString> &lines);
    void DeleteRawLines(int index, int count);
    void Put(int index, const QString &s) override;
    void PutExpanded(int index, const QString &s);
    void Clear() override;
    using TWideStrings::Assign;
    void Assign(const TWideStrings &source) override;
    void AssignLines(const TWideStrings &source);
    // The lines replaced by `lines` as they are (no tab expansion), as one
    // whole-text replacement; then the control measures its widths again.
    void ReplaceLines(std::vector<QString> &&lines);
    void ReplaceLines(TQxLineStore &&lines);
    // The same text cut into lines of the given lengths (see
    // TQxLineStore::Rebreak), as a whole-text replacement; false, with
    // nothing changed, when the lengths do not add up to the text.
    bool RebreakLines(const std::vector<std::uint32_t> &lengths);

    void SetTextStr(const QString &text) override;
    void SetTextRaw(const QString &text);
    // Every line followed by the break of LineBreakStyle, the last included.
    QString JoinLines() const;
    QString GetTextStr() const override { return JoinLines(); }
    void GetDisplayLine(int index, bool tabMark, QString &dest, bool showPilcrow) const;

    // A missing file is ignored. A failed load throws EQxStringsError and
    // leaves lines, encoding, caret and undo as they were.
    void LoadFromFile(const QString &fileName) override;
    void LoadFromStream(QIODevice &stream) override;
    // Reads the file as LoadFromFile would, with the same forcing by the
    // encoding code, but keeps no line: the store is left as it was. Throws
    // EQxStringsError as a load does.
    TQxTextInfo DetectFile(const QString &fileName);
    // Writes beside the file and renames over it; throws EQxStringsError on
    // failure and leaves the old file untouched.
    void SaveToFile(const QString &fileName) override;
    void SaveToStream(QIODevice &stream) override;
    // WriteBOM and the Force flags as a save sets them from the encoding
    // code and the byte-order-mark flag.
    void SetSaveFlags();
    // The bytes SaveToStream writes with the flags as they stand.
    QByteArray Encoded();

protected:
    void SetUpdateState(bool updating) override;
    void Changed() override;

private:
    struct TDecoded;
    TDecoded Decode(QIODevice &stream, bool countOnly = false) const;
    void ForceFromEncodingCode();
    platform::TTextEncoding SaveEncoding() const;
    void Commit(TDecoded &decoded, bool fromFile);
    int ExpandTabSize() const;
    void ReplaceAll(TQxLineStore &&lines);
    void ReplaceAll(const QList<QString> &lines);

    int FOwnEncoding = 0;
    bool FOwnBom = false;
    bool FNotifyDetached = false;
    bool FLastSaveLossy = false;
};

} // namespace qx
