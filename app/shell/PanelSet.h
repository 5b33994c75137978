#pragma once

#include "app/api/Panels.h"

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace qx {

// The panels on the window's tabs, each made on first use in the page that
// hosts it and kept until the window goes.
class TPanelSet
{
public:
    // The page that hosts a kind of panel.
    using THostOf = std::function<QWidget *(TQxPanelKind)>;
    // Makes a panel of a kind in its page; null when it shows no such panel.
    using TMaker = std::function<std::unique_ptr<IQxPanel>(TQxPanelKind, QWidget *host)>;
    // What a new panel gets once it is in its page (texts, colours).
    using TPrepare = std::function<void(TQxPanelKind, IQxPanel &)>;

    TPanelSet(THostOf hostOf, TMaker maker, TPrepare prepare);
    ~TPanelSet();

    // The panel of `kind`, made now when there is none yet: by the maker, or
    // an empty page when the maker has none.
    IQxPanel &Get(TQxPanelKind kind);
    // The panel of `kind` when it has been made; null before.
    IQxPanel *Find(TQxPanelKind kind) const;
    bool Exists(TQxPanelKind kind) const { return FPanels.count(kind) != 0; }

private:
    THostOf FHostOf;
    TMaker FMaker;
    TPrepare FPrepare;
    std::map<TQxPanelKind, std::unique_ptr<IQxPanel>> FPanels;
};

} // namespace qx
