#pragma once
// Hands the link opener's addresses to the system through SDL (on Linux, SDL starts the
// desktop's opener directly, with the address as its one argument: no shell ever reads it).

namespace skid {

class LinkOpener;

void OpenLinksWithTheSystem(LinkOpener& links);

}  // namespace skid
