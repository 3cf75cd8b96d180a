/*
 * Turns a finished Detour mesh into one self-checking file and back, so a mesh can be reused
 * instead of cut again. Saving flattens the tiles into a byte body, puts a header with the body's
 * checksum before it, and moves the result into place by rename. Loading finds the file by the
 * geometry hash and tests the header, checksum and mesh limits before Detour gets a tile. Both
 * directions must agree on the header layout and on the size that precedes each tile.
 */
#include "platform/nav/NavMeshStore.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace skid {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'S', 'K', 'I', 'D', 'N', 'A', 'V', 0};
// In bytes, 256 MiB. Load does not read a larger file into memory and reports it as unreadable.
constexpr std::uintmax_t kLargestFile = 256u << 20;
constexpr const char* kPrefix = "navmesh-";
constexpr const char* kSuffix = ".bin";
// Load compares the reason against this text to set `stale`, so Read must return this constant and
// not a reworded copy.
constexpr const char* kOtherVersion = "cut by another version of the game";

// What precedes the tiles. Plain values only, written as they lie in memory: the file is read
// back by the same build of the game on the same machine (another build's version differs).
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t tileCount;
    std::uint64_t hash;
    std::uint64_t checksum;  // of every byte after the header
    dtNavMeshParams params;
    std::int32_t tiles, polygons;
};

// Each byte is xored in before the multiply, which wraps modulo 2^64, so the order of bytes counts
// as well as their values. Changing either constant makes files already stored fail their check.
std::uint64_t Checksum(const unsigned char* p, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Copies the value's raw bytes, so T must be trivially copyable.
template <class T>
void Append(std::vector<unsigned char>& out, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// Settings a build of ours could have made: Detour allocates by them before it reads a tile.
bool Plausible(const dtNavMeshParams& p) {
    // These limits mirror MakeEmptyMesh in the builder and must change with it. A grid of 100
    // tiles takes 7 bits there, giving maxTiles 128 and maxPolys 1 << 15, and 7 + 15 just meets
    // the 22 allowed here.
    constexpr int kMostTiles = 1 << 14, kTileAndPolyBits = 22;
    auto bits = [](int v) {
        int b = 0;
        while ((1 << b) < v) ++b;
        return b;
    };
    const bool finite = std::isfinite(p.orig[0]) && std::isfinite(p.orig[1]) && std::isfinite(p.orig[2]) &&
                        std::isfinite(p.tileWidth) && std::isfinite(p.tileHeight);
    // The ranges are tested before bits() runs: a count above 1 << 30 would push its shift past
    // what an int holds.
    return finite && p.tileWidth > 0 && p.tileHeight > 0 && p.maxTiles > 0 && p.maxTiles <= kMostTiles &&
           p.maxPolys > 0 && p.maxPolys <= (1 << kTileAndPolyBits) && bits(p.maxTiles) + bits(p.maxPolys) <= kTileAndPolyBits;
}

struct FreeMesh {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};

}  // namespace

std::string NavMeshStore::FileFor(std::uint64_t hash) const {
    // The hash is padded to 16 hex digits, so 255 gives navmesh-00000000000000ff.bin; every name
    // has 28 characters and fits the buffer.
    char name[64];
    std::snprintf(name, sizeof name, "%s%016llx%s", kPrefix, static_cast<unsigned long long>(hash), kSuffix);
    return (fs::path(folder_) / name).string();
}

std::vector<unsigned char> NavMeshStore::Write(std::uint64_t hash, const dtNavMesh& mesh, const NavBuildStats& stats) {
    std::vector<unsigned char> body;
    std::uint32_t count = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // Slots without a tile are skipped, so slot numbers are not kept; Read adds the tiles in
        // the order written.
        if (!tile || !tile->header || !tile->data) continue;
        Append(body, static_cast<std::uint32_t>(tile->dataSize));
        body.insert(body.end(), tile->data, tile->data + tile->dataSize);
        ++count;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kNavBuildVersion;
    // Counted from the tiles written here, because Read loops by it; `tiles` and `polygons` below
    // only carry the build's statistics.
    h.tileCount = count;
    h.hash = hash;
    h.checksum = Checksum(body.data(), body.size());
    h.params = *mesh.getParams();
    h.tiles = stats.tiles;
    h.polygons = stats.polygons;
    std::vector<unsigned char> out(sizeof h + body.size());
    std::memcpy(out.data(), &h, sizeof h);
    if (!body.empty()) std::memcpy(out.data() + sizeof h, body.data(), body.size());
    return out;
}

// Each refusal sets `error` and yields null through the comma operator. `stats` is written only
// once the whole file has been accepted, and its milliseconds are left alone.
dtNavMesh* NavMeshStore::Read(const std::vector<unsigned char>& bytes, std::uint64_t hash, NavBuildStats& stats,
                              std::string& error) {
    Header h;
    if (bytes.size() < sizeof h) return error = "shorter than its header", nullptr;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return error = "not a stored navigation mesh", nullptr;
    // Tested before the hash and checksum, so a file from another version is reported as such and
    // not as damaged.
    if (h.version != kNavBuildVersion) return error = kOtherVersion, nullptr;
    if (h.hash != hash) return error = "cut from other geometry", nullptr;
    const unsigned char* body = bytes.data() + sizeof h;
    const std::size_t bodySize = bytes.size() - sizeof h;
    if (Checksum(body, bodySize) != h.checksum) return error = "damaged (its checksum does not match)", nullptr;
    if (!Plausible(h.params) || h.tileCount > static_cast<std::uint32_t>(h.params.maxTiles))
        return error = "damaged (its tile counts are out of range)", nullptr;
    std::unique_ptr<dtNavMesh, FreeMesh> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&h.params))) return error = "damaged (its mesh settings are refused)", nullptr;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < h.tileCount; ++i) {
        std::uint32_t size = 0;
        // `at` never passes bodySize, so the unsigned subtraction cannot wrap. Comparing what is
        // left, rather than at + size, also avoids an overflow from a huge size.
        if (bodySize - at < sizeof size) return error = "cut short", nullptr;
        std::memcpy(&size, body + at, sizeof size);
        at += sizeof size;
        if (size == 0 || bodySize - at < size) return error = "cut short", nullptr;
        // DT_TILE_FREE_DATA lets the mesh free this block with dtFree, so it must come from
        // dtAlloc. A refused tile stays ours, hence the dtFree below.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        std::memcpy(data, body + at, size);
        at += size;
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return error = "damaged (a tile is refused)", nullptr;
        }
    }
    if (at != bodySize) return error = "damaged (bytes after its last tile)", nullptr;
    stats.tiles = h.tiles;
    stats.polygons = h.polygons;
    return mesh.release();
}

// With no file stored, `error` and `stale` stay untouched, so the caller should initialise them.
dtNavMesh* NavMeshStore::Load(std::uint64_t hash, NavBuildStats& stats, std::string& error, bool& stale) const {
    if (!enabled()) return nullptr;
    const std::string file = FileFor(hash);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return nullptr;  // none stored
    std::vector<unsigned char> bytes;
    if (size <= kLargestFile) {
        bytes.resize(size);
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) bytes.clear();
    }
    std::string why;
    // Empty bytes with a nonzero size mean the file was too large or the read failed. A file of
    // zero length still goes to Read, which calls it shorter than its header.
    dtNavMesh* mesh = bytes.empty() && size > 0 ? nullptr : Read(bytes, hash, stats, why);
    if (!mesh) {
        error = "navigation: the stored mesh '" + file + "' is " + (why.empty() ? "unreadable" : why) + "; a new one is cut";
        stale = why == kOtherVersion;
    }
    return mesh;
}

// Works on a .part file first, so a write that fails midway leaves an earlier mesh of the same
// hash intact.
bool NavMeshStore::Save(std::uint64_t hash, const dtNavMesh& mesh, const NavBuildStats& stats, std::string& error) const {
    if (!enabled()) return false;
    const std::string file = FileFor(hash);
    const std::string part = file + ".part";
    const std::vector<unsigned char> bytes = Write(hash, mesh, stats);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out buffered write errors before the test, which also catches a failed
        // open. The enclosing block then closes the file ahead of the rename.
        if (!out.flush()) {
            error = "navigation: cannot write '" + part + "'; the mesh is not kept for the next run";
            std::error_code ec;
            fs::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        error = "navigation: cannot keep '" + file + "': " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    // The newest few stay.
    std::vector<std::pair<fs::file_time_type, fs::path>> stored;
    for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec)) {
        const std::string name = e.path().filename().string();
        // The length test keeps the subtraction below from wrapping. Names ending in .part do not
        // match, so they are neither counted nor removed here.
        if (name.rfind(kPrefix, 0) == 0 && name.size() > std::strlen(kSuffix) &&
            name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) == 0)
            stored.emplace_back(e.last_write_time(ec), e.path());
    }
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Sorted newest first, so with six files those at indices 4 and 5 go. A failed removal is
    // ignored, as the new mesh is already stored.
    for (std::size_t i = kMostFiles; i < stored.size(); ++i) fs::remove(stored[i].second, ec);
    return true;
}

}  // namespace skid
