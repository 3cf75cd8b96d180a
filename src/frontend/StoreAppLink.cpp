/*
 * Joins two build-time strings into one link on each call.
 */
#include "frontend/StoreAppLink.h"

namespace skid::StoreAppLink {

std::string Address() { return std::string(SKIDLINE_STORE_APP_DETAILS) + "?id=" + SKIDLINE_RATE_APP_ID; }

}  // namespace skid::StoreAppLink
