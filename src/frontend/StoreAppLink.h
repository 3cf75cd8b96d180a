#pragma once
// The store app's details link that the menu's and the review prompt's rate buttons open: a fixed
// application identifier, not the running application's, under the query key "id". Both parts are
// settings of the build (CMake cache entries SKIDLINE_RATE_APP_ID and SKIDLINE_STORE_APP_DETAILS).

#include <string>

namespace skid::StoreAppLink {

std::string Address();  // "market://details?id=io.skidline.drift" by default

}  // namespace skid::StoreAppLink
