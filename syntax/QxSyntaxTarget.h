#pragma once

#include "syntax/QxMemoStyles.h"

#include <memory>

namespace qx {

// What the syntax reader needs of an editor control. The control implements
// it; tools and tests without a control use TQxSyntaxSwitches below.
//
// The reader only ever switches tag mode, URL awareness and completion
// pictures on, and case sensitivity off before reading; switching them back
// for a syntax without them is the caller's work.
class IQxSyntaxTarget
{
public:
    virtual ~IQxSyntaxTarget() = default;

    // The control keeps a share of the model for as long as it shows it;
    // nullptr leaves it without highlighting.
    virtual void SetStyles(std::shared_ptr<TQxCustomMemoStyles> styles) = 0;
    virtual void SetCaseSensitive(bool value) = 0;
    virtual void SetTagsCaseSensitive(bool value) = 0;
    virtual void SetUrlAware(bool value) = 0;
    virtual void SetTagMode(bool value) = 0;
    // The ShowImages setting of the control's completion pop-up.
    virtual void SetCompletionShowImages(bool value) = 0;
};

// A target that only records what the reader set.
class TQxSyntaxSwitches : public IQxSyntaxTarget
{
public:
    void SetStyles(std::shared_ptr<TQxCustomMemoStyles> styles) override { Styles = std::move(styles); }
    void SetCaseSensitive(bool value) override { CaseSensitive = value; }
    void SetTagsCaseSensitive(bool value) override { TagsCaseSensitive = value; }
    void SetUrlAware(bool value) override { UrlAware = value; }
    void SetTagMode(bool value) override { TagMode = value; }
    void SetCompletionShowImages(bool value) override { ShowImages = value; }

    std::shared_ptr<TQxCustomMemoStyles> Styles;
    bool CaseSensitive = false;
    bool TagsCaseSensitive = false;
    bool UrlAware = false;
    bool TagMode = false;
    bool ShowImages = false;
};

} // namespace qx
