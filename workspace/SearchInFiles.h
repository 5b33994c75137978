#pragma once

// Find and replace in files: a folder tree or the files of the project,
// worked through on a thread of its own. Files are read as documents are
// (byte-order mark, then UTF-8 validity, then the ANSI code page) and a file
// with a replacement is written back in the encoding it was read in, every
// other byte as it was. Encrypted documents are passed over, never searched
// nor written; file names are as platform::DecodeFileName gives them.

#include "workspace/AdvancedSearchDialog.h"
#include "workspace/FileHits.h"
#include "workspace/SpotStore.h"
#include "workspace/TextSearch.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace qx {

// One hit as the results tree takes it (line and column 0-based).
struct TQxFileHit
{
    QString FileName;
    QString LineText;
    bool Replaced = false;
    int Length = 0;
    int Column = 0;
    int Line = 0;
};

// A file the run passed over, and why.
struct TQxFileNote
{
    QString FileName;
    QString Reason;
};

// The text of an open document, taken on the main thread for the worker.
struct TQxDocumentText
{
    QString FileName;
    QString Text;
};

// Decodes a file's bytes as a document load would choose (the text, with
// the encoding, mark and odd UTF-16 tail that write it back byte for byte).
// False with the reason when the bytes cannot be read as text (illegal UTF-8
// after a mark).
bool DecodeFileText(const QByteArray &bytes, platform::TDecodedText &out, QString &error);
// The bytes of `text` in the encoding, mark and tail of `format`. False when
// a character has no place in the ANSI code page.
bool EncodeFileText(const platform::TDecodedText &format, QStringView text, QByteArray &out);

// Tells from a file's raw bytes that a plain search cannot hit it, so the
// file need not be decoded. Only for find texts of ASCII characters on an
// ANSI code page that keeps ASCII as it is; otherwise every file may match.
class TQxRawPrefilter
{
public:
    explicit TQxRawPrefilter(const TQxSearchQuery &query);
    bool Active() const { return FActive; }
    bool MayMatch(const QByteArray &bytes) const;
    // The same for a piece of a file of 8-bit text (no UTF-16 mark).
    bool MayMatchBytes(const char *data, qsizetype size) const;
    qsizetype NeedleSize() const { return FNeedle.size(); }
    // Caseless "k" and "s" also match the Kelvin sign and the long s.
    bool FoldsBeyondAscii() const { return FCaseless && FFoldsBeyondAscii; }
    // In ASCII bytes: the first place at or after `from` where the find text
    // stands (in either case when caseless), or -1.
    qsizetype FindAscii(const char *data, qsizetype size, qsizetype from) const;
    // What such a find read of the bytes on its way: [From, To), and whether
    // any of those is beyond ASCII. The bytes it did not read are not known.
    struct TSeen
    {
        qsizetype From = 0;
        qsizetype To = 0;
        bool BeyondAscii = false;
    };
    // The same find, telling what it read.
    qsizetype FindAscii(const char *data, qsizetype size, qsizetype from, TSeen &seen) const;

private:
    template <bool Watch>
    qsizetype Find(const char *data, qsizetype size, qsizetype from, TSeen *seen) const;
    bool MayMatch16(const char *data, qsizetype size, bool bigEndian) const;

    bool FActive = false;
    bool FCaseless = false;
    bool FFoldsBeyondAscii = false;
    QByteArray FNeedle; // lower case when caseless
    // The places in it of its two rarest bytes, tried first.
    qsizetype FRare1 = 0;
    qsizetype FRare2 = 0;
};

// Receives what a run finds, on the thread that runs it.
class IQxFileSearchSink
{
public:
    virtual ~IQxFileSearchSink() = default;
    virtual void FileStarted(const QString &fileName) { Q_UNUSED(fileName); }
    virtual void HitsFound(std::vector<TQxFileHit> &&hits) = 0;
    // True when the hits of a file go to FileHitsFound as places in the file
    // (line texts read back when shown) rather than to HitsFound.
    virtual bool TakesPlaces() const { return false; }
    virtual void FileHitsFound(TQxFileHits &&hits) { Q_UNUSED(hits); }
    virtual void FileSkipped(const TQxFileNote &note) = 0;
};

// The search itself, on whichever thread calls Run.
class TQxFileSearch
{
public:
    // Throws EQxRegexError for a pattern that does not compile.
    TQxFileSearch(const TAdvSearchOptions &options, const std::atomic<bool> &abort);

    // Searches (or replaces in) each file in turn until the abort flag is
    // set. The list is taken whole before anything is written.
    void Run(const QStringList &files, IQxFileSearchSink &sink);
    // One file of such a run: FileStarted, then its hits or the reason it
    // was passed over.
    void SearchOne(const QString &file, IQxFileSearchSink &sink);
    // Finds in the texts of open documents, in order, until the abort flag is set.
    void RunDocuments(const std::vector<TQxDocumentText> &documents, IQxFileSearchSink &sink);
    int FilesWritten() const { return FFilesWritten; }
    // The names to come are of regular files, as a folder walk lists them:
    // a file is read before it is asked what it is, and only a file too
    // large for one read is asked.
    void NamesListedAsRegular() { FListedRegular = true; }

    // Where the backup of `fileName` goes.
    QString BackupTarget(const QString &fileName) const;

private:
    void SearchFile(const QString &fileName, IQxFileSearchSink &sink);
    // Looks through a large file a piece at a time for the find text: true
    // when it stands nowhere in it, so the file need not be read whole.
    // False when it may stand there or the file must be read whole to tell.
    // `held`: the bytes of the file's start in FBuffer, on entry and on
    // return (0: none), which a whole read need not read again.
    bool FindTextMissing(int fd, qint64 size, qsizetype &held);
    // A find in unmarked 8-bit bytes that are all ASCII, where text and bytes
    // are one: the find text is looked for in the bytes themselves, nothing
    // is decoded but the lines of hits a sink wants as text, and whether the
    // bytes are ASCII is learned on the same walk. True when that settled the
    // file (its hits reported, or none can be there); false when the search
    // needs the whole text.
    bool FindInAsciiBytes(const QString &fileName, const QByteArray &bytes, IQxFileSearchSink &sink);
    // `format` is how the file's bytes hold `text`: null for a document's text.
    void Report(const QString &fileName, QStringView text, const std::vector<TQxSearchHit> &hits, bool replaced,
                const platform::TTextFormat *format, IQxFileSearchSink &sink);
    bool MakeBackup(const QString &fileName, const QByteArray &bytes, IQxFileSearchSink &sink);
    bool Aborted() const { return FAbort.load(std::memory_order_relaxed); }

    TAdvSearchOptions FOptions;
    const std::atomic<bool> &FAbort;
    TQxTextSearcher FSearcher;
    TQxRawPrefilter FPrefilter;
    bool FFindInBytes = false; // a plain find of an ASCII text
    bool FListedRegular = false;
    QSet<QString> FBackups; // made by this run: never searched, never made twice
    QByteArray FBuffer;     // the file being worked on
    std::vector<TQxHitSpot> FSpots; // the hits of the file being worked on
    TQxSpotStore FStore;            // where they are kept once it is done
    int FFilesWritten = 0;
};

// The files a folder or project search visits.
QStringList SearchInFilesList(const TAdvSearchOptions &options, const QStringList &projectFiles,
                              const std::atomic<bool> *abort = nullptr);
// The same files, each handed to `found` as soon as it is known.
void SearchInFilesList(const TAdvSearchOptions &options, const QStringList &projectFiles,
                       const std::atomic<bool> *abort, const std::function<void(QString &&file)> &found);

// True when a folder or project search would read the file `fileName`: one
// of the project's files, or a file of a searched type in the folder (in a
// sub-folder of it when those are searched). An untitled document ("*name")
// has no file to read.
bool SearchReadsFile(const TAdvSearchOptions &options, const QStringList &projectFiles, const QString &fileName);

// The worker: lists the files and searches them, keeping what it finds
// until the main thread takes it. ResultsReady is sent when something new
// waits after the last take.
class TAdvSearchThread : public QThread, private IQxFileSearchSink
{
    Q_OBJECT

public:
    // Searches the folder or the project's files; with the scope of the
    // active or the open documents, finds in `documents` instead.
    TAdvSearchThread(const TAdvSearchOptions &options, const QStringList &projectFiles,
                     std::vector<TQxDocumentText> documents = {}, QObject *parent = nullptr);
    ~TAdvSearchThread() override;

    // Asks the worker to stop at its next file or hit.
    void Abort() { FSearchAbort.store(true); }
    bool Aborting() const { return FSearchAbort.load(); }

    // Moves the hits of waiting files, whole files up to about `maxHits`
    // hits, and every waiting note out; the file being worked on goes to
    // `currentFile`. True when hits are left.
    bool TakeResults(std::vector<TQxFileHits> &files, std::vector<TQxFileNote> &notes, QString &currentFile,
                     size_t maxHits = size_t(-1));
    int FilesWritten() const { return FFilesWritten.load(); }
    int FilesSearched() const { return FFilesSearched.load(); }

signals:
    void ResultsReady();

protected:
    void run() override;

private:
    // Files are searched on a pool of threads, one file each at a time, and
    // reported here in the order of the list: the files `known`, or with
    // `walkFirst` those of the folder as its walk lists them, the first
    // searched here by `walkFirst` while the pool starts.
    void SearchInParallel(const QStringList &known, TQxFileSearch *walkFirst);
    void FileStarted(const QString &fileName) override;
    // A run of `count` files reported at once, `lastFile` the last of them,
    // with what they left (moved out).
    void FilesDone(size_t count, const QString &lastFile, std::vector<TQxFileHits> &hits,
                   std::vector<TQxFileNote> &notes);
    void HitsFound(std::vector<TQxFileHit> &&hits) override;
    bool TakesPlaces() const override { return true; }
    void FileHitsFound(TQxFileHits &&hits) override;
    void FileSkipped(const TQxFileNote &note) override;
    void Notify();

    TAdvSearchOptions FOptions;
    QStringList FProjectFiles;
    std::vector<TQxDocumentText> FDocuments;
    std::atomic<bool> FSearchAbort{false};
    std::atomic<int> FFilesWritten{0};
    std::atomic<int> FFilesSearched{0};
    QMutex FLock;
    std::deque<TQxFileHits> FFiles; // grows at the back without moving what waits
    std::vector<TQxFileNote> FNotes;
    QString FCurrentFile;
    bool FNotified = false;
};

} // namespace qx
