#pragma once

#include "editor/document/QxDocumentScan.h"
#include "editor/document/QxFileState.h"
#include "editor/document/QxLineRecords.h"
#include "editor/document/QxUndoList.h"
#include "text/QxMemoStrings.h"

#include <memory>
#include <vector>

namespace qx {

// A document: its lines with their records and lexer states, how its file
// is stored, and who hears of its changes. It knows no caret, selection,
// row or widget: the editors that show it watch it and keep their own state
// in step with its lines.
class TQxDocument final : private IQxStoreWatcher
{
public:
    // The line store to keep (none: a plain one). An editor may hand in a
    // store of its own kind.
    explicit TQxDocument(std::unique_ptr<TQxMemoStrings> lines = nullptr);
    ~TQxDocument() override;
    TQxDocument(const TQxDocument &) = delete;
    TQxDocument &operator=(const TQxDocument &) = delete;

    TQxMemoStrings &Lines() const { return *FLines; }

    // Its undo list; the editor that makes the records replays them.
    TQxUndoList &UndoList() { return FUndo; }
    const TQxUndoList &UndoList() const { return FUndo; }

    // Its per-line records, one for each line of the store (and spares
    // behind). The editor that edits the lines keeps them in step.
    TQxLineRecords &Records() { return FRecords; }
    const TQxLineRecords &Records() const { return FRecords; }

    // The lexer states of its lines and the syntax they are scanned with.
    TQxDocumentScan &Scan() { return FScan; }
    const TQxDocumentScan &Scan() const { return FScan; }
    TQxSyntaxState &Syntax() { return FScan.Syntax(); }
    const TQxSyntaxState &Syntax() const { return FScan.Syntax(); }

    const TQxFileState &File() const { return FFile; }
    TQxFileState &File() { return FFile; }
    void SetTextFormat(const platform::TTextFormat &format, bool encodingUnknown = false);
    void SetEncoding(platform::TTextEncoding encoding);
    // A format a load or a text set found, here or in another store that
    // reads this document's format: a text set finds the line break only,
    // so whether the encoding is known stays as it was.
    void FormatFound(const TQxStoreChange &change);

    // Watchers hear of each change of the lines in the order they were
    // added, after the document has taken what it keeps of it (the format
    // found, the tabs a load counted).
    void AddWatcher(IQxStoreWatcher *watcher);
    void RemoveWatcher(IQxStoreWatcher *watcher);

private:
    void StoreChanging(const TQxStoreChange &change) override;
    void StoreChanged(const TQxStoreChange &change) override;
    void StoreReloaded(const TQxStoreChange &change) override;

    std::unique_ptr<TQxMemoStrings> FLines;
    TQxFileState FFile;
    TQxUndoList FUndo;
    TQxLineRecords FRecords;
    TQxDocumentScan FScan{*FLines, FRecords};
    std::vector<IQxStoreWatcher *> FWatchers;
};

} // namespace qx
