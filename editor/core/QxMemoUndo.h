#pragma once

#include "editor/core/QxPosition.h"
#include "editor/document/QxUndoList.h"

#include <QList>
#include <QString>


namespace qx {

class TQxMemoCore;

// One text change of the editor control. A record takes its change back
// (DoUndo) and makes it again (DoRedo) by calling the control's ordinary
// editing operations while the list refuses new records.
//
// Its places are (line, column) of the document's lines, never rows: the
// same in every layout, so that a record made with the rows wrapped one way
// replays after they reflowed, wrapped or unwrapped. A replay takes them
// into the rows the control has then (RowStart, RowEnd).
class TUndo : public TQxUndoRecord
{
public:
    TUndo(TQxPos start, TQxPos end, const QString &text, int columnMode);

    bool Absorb(const TQxUndoRecord &newer) final;
    // Absorbs a newer record; the base never does.
    virtual bool Merge(const TUndo &newer);
    virtual void Undo();
    virtual void Redo();

    quint8 FillRows = 0;
    int AddedLines = 0;
    TQxMemoCore *Memo = nullptr;
    TQxPos Start;
    TQxPos End;
    QString Text;
    quint8 ColumnMode;

    // Blanks cut from line ends after this change, when the caret left
    // their lines (no record of their own): Undo puts them back first, Redo
    // cuts them again last. Line and Col are the document's.
    struct TTrim
    {
        int Line;
        int Col;
        QString Blanks;
    };
    QList<TTrim> Trims;

protected:
    void RestoreTrims();
    void ApplyTrims();
    virtual void DoUndo() = 0;
    virtual void DoRedo() = 0;
    // Start and End in the control's rows now, for the replay under way:
    // taken again wherever the replay has changed the rows.
    TQxPos RowStart;
    TQxPos RowEnd;
    TQxPos RowOf(TQxPos filePos) const;
};

class TInsertCharUndo : public TUndo
{
public:
    using TUndo::TUndo;
    bool Merge(const TUndo &newer) override;
    const char *ClassName() const override { return "TInsertCharUndo"; }

protected:
    void DoUndo() override;
    void DoRedo() override;
};

class TOverwriteCharUndo : public TUndo
{
public:
    using TUndo::TUndo;
    // Absorbs the low half of the pair whose high half it typed.
    bool Merge(const TUndo &newer) override;
    const char *ClassName() const override { return "TOverwriteCharUndo"; }

protected:
    void DoUndo() override;
    void DoRedo() override;
};

class TDeleteCharUndo : public TUndo
{
public:
    using TUndo::TUndo;
    bool Merge(const TUndo &newer) override;
    const char *ClassName() const override { return "TDeleteCharUndo"; }
    quint8 Backward = 0;
    // Blanks a forward join put in up to the caret, which stood in the
    // free space beyond its line's end. Undo takes them out again.
    int Padded = 0;

protected:
    void DoUndo() override;
    void DoRedo() override;
};

class TDeleteLineUndo : public TUndo
{
public:
    using TUndo::TUndo;
    const char *ClassName() const override { return "TDeleteLineUndo"; }
    // Where the line stood: 0 inside the text, 1 the last line, 2 the only line.
    quint8 Place = 0;

protected:
    void DoUndo() override;
    void DoRedo() override;
};

class TPasteUndo : public TUndo
{
public:
    using TUndo::TUndo;
    const char *ClassName() const override { return "TPasteUndo"; }

protected:
    void DoUndo() override;
    void DoRedo() override;
};

// Records that replaced or removed a selection: the selection as it stood
// before the edit, ordered, in the document's lines.
class TSelUndo : public TUndo
{
public:
    using TUndo::TUndo;
    void SetSelection(TQxPos start, TQxPos end);
    TQxPos SelStart;
    TQxPos SelEnd;
    // Blanks the edit put in front of the selection's start: it began in
    // the free space beyond its line's end. Undo takes them out again.
    int Padded = 0;

protected:
    // SelStart and SelEnd in the control's rows now (RowSelStart,
    // RowSelEnd).
    void SelectionRows();
    TQxPos RowSelStart;
    TQxPos RowSelEnd;
    // Redo starts from the free space again, whichever caret is on now: the
    // line gets the blanks up to the selection's start back first.
    void PutBackPadding();
    void TakeOutPadding();
};

class TDeleteBufUndo : public TSelUndo
{
public:
    using TSelUndo::TSelUndo;
    const char *ClassName() const override { return "TDeleteBufUndo"; }

protected:
    void DoUndo() override;
    void DoRedo() override;
};

class TColDeleteBufUndo : public TSelUndo
{
public:
    using TSelUndo::TSelUndo;
    const char *ClassName() const override { return "TColDeleteBufUndo"; }
    // The block's lines as they were: undo puts them back as they stand
    // (the pieces of Text start at different columns where a line's piece
    // took a whole surrogate pair).
    QStringList OldLines;

protected:
    void DoUndo() override;
    void DoRedo() override;

private:
    void RestoreColumns(TQxMemoCore &m);
};

class TReplaceUndo : public TSelUndo
{
public:
    using TSelUndo::TSelUndo;
    // Absorbs the low half of a pair typed right behind its new text.
    bool Merge(const TUndo &newer) override;
    const char *ClassName() const override { return "TReplaceUndo"; }

protected:
    void DoUndo() override;
    void DoRedo() override;
};

// Replays the records of a control's undo list on that control.
class TQxUndoReplay final : public IQxUndoApplier
{
public:
    explicit TQxUndoReplay(TQxMemoCore *memo) : FMemo(memo) {}
    void ApplyUndo(TQxUndoRecord &record, bool undo) override;

private:
    TQxMemoCore *FMemo;
};

// The record at `index` of a control's list (0 newest), or nullptr: the
// control pushes only its own records.
TUndo *UndoRecord(const TQxUndoList &list, int index);
// Trailing blanks were cut from a line from `at` on: the newest record
// still done keeps them (not while a record replays).
void KeepTrim(TQxUndoList &list, TQxPos at, const QString &blanks);

} // namespace qx
