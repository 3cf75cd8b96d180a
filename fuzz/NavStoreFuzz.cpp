// A stored navigation mesh read back from any bytes: a clear refusal or a mesh, never a crash.

#include <DetourNavMesh.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/nav/NavMeshStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    // The hash the file claims, so that inputs get past that check to the tiles.
    std::uint64_t hash = 0;
    if (size >= 24) std::memcpy(&hash, data + 16, sizeof hash);
    skid::NavBuildStats stats;
    std::string error;
    dtFreeNavMesh(skid::NavMeshStore::Read(bytes, hash, stats, error));
    return 0;
}
