/*
 * Installs a link handler that calls SDL_OpenURL and returns whether it succeeded; on failure it
 * also logs SDL's own error text.
 */
#include "platform/app/SystemLinks.h"

#include <SDL2/SDL.h>

#include "platform/core/LinkOpener.h"
#include "platform/log/Log.h"

namespace skid {

void OpenLinksWithTheSystem(LinkOpener& links) {
    links.SetHandler([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::Error(std::string("link: ") + SDL_GetError());
        return false;
    });
}

}  // namespace skid
