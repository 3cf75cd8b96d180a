/*
 * Hands the frame's real time to prefs_, which decides whether to save.
 */
#include "platform/prefs/PreferenceFlusher.h"

#include "platform/core/World.h"

namespace skid {

void PreferenceFlusher::EndFrame(World& world) { prefs_.FlushIfDue(world.time().realtimeSinceStartup); }

}  // namespace skid
