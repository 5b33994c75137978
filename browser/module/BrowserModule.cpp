// The entry of the browser module (app/api/BrowserModule.h), the one symbol
// it exports.

#include "app/api/BrowserModule.h"
#include "browser/BrowserFeature.h"

extern "C" Q_DECL_EXPORT qx::IQxBrowserFeature *qx_create_browser_feature(int version)
{
    static_assert(std::is_same_v<decltype(&qx_create_browser_feature), qx::TQxBrowserModuleEntry>);
    if (version != qx::kBrowserModuleVersion)
        return nullptr;
    qx::PrepareWebEngineEnvironment();
    return new qx::TQxBrowserFeature;
}
