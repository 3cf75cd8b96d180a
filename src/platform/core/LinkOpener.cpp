/*
 * Passes an address to the installed handler and logs the outcome; the caller gets no result, even
 * for an empty address or a refusal.
 */
#include "platform/core/LinkOpener.h"

#include "platform/log/Log.h"

namespace skid {

void LinkOpener::Open(const std::string& url) {
    if (url.empty()) {
        Log::Error("link: no address to open");
        return;
    }
    if (!handler_) {
        Log::Info("link: not opened in a headless run: " + url);
        return;
    }
    Log::Info("link: opening " + url);
    if (!handler_(url)) Log::Error("link: the system could not open " + url);
}

}  // namespace skid
