/*
 * Gives out the identity texts compiled in through build macros.
 */
#include "platform/core/AppIdentity.h"

namespace skid::AppIdentity {

std::string_view PackageId() { return SKIDLINE_APP_ID; }

std::string_view StoreWebPage() { return SKIDLINE_STORE_WEB_PAGE; }

std::string StoreWebPageOfThisApp() {
    std::string url(StoreWebPage());
    // The identifier is appended unescaped, so it must be valid query text.
    url += "?id=";
    url += PackageId();
    return url;
}

}  // namespace skid::AppIdentity
