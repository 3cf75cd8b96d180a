/*
 * Holds no state; the address comes from StoreAppLink, shared with the main menu.
 */
#include "frontend/Review.h"

#include "frontend/StoreAppLink.h"
#include "platform/core/LinkOpener.h"
#include "platform/core/World.h"

namespace skid {

void Review::RateGame() { world().Service<LinkOpener>().Open(StoreAppLink::Address()); }

}  // namespace skid
