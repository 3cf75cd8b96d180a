/*
 * Records one quit request; repeated calls change and log nothing.
 */
#include "platform/core/Application.h"

#include "platform/log/Log.h"

namespace skid {

void Application::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    Log::Info("application: quit requested");
}

}  // namespace skid
