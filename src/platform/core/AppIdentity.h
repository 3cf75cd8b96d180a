#pragma once
// Who this application is to the outside world, as the build sets it (CMake cache entries
// SKIDLINE_APP_ID and SKIDLINE_STORE_WEB_PAGE): its package identifier, and the address of the
// store's web page for an application, which takes the identifier under the query key "id".

#include <string>
#include <string_view>

namespace skid::AppIdentity {

std::string_view PackageId();
std::string_view StoreWebPage();
// The store's web page of this very application: StoreWebPage() + "?id=" + PackageId().
std::string StoreWebPageOfThisApp();

}  // namespace skid::AppIdentity
