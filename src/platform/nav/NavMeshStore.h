#pragma once
// Navigation meshes kept on disk, one file for each hash of the geometry and settings they were
// cut from, so that a scene entered again in a later run reads its mesh instead of cutting it.
// Included by this folder's sources (and the fuzz target) only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/NavMeshBuilder.h"

class dtNavMesh;

namespace skid {

class NavMeshStore {
public:
    // An empty folder keeps nothing.
    explicit NavMeshStore(std::string folder) : folder_(std::move(folder)) {}

    // The mesh stored for `hash`, or null: none stored, or a file that does not read whole
    // (`error` then says which and why, `stale` whether it is only of another version of the
    // game; the caller cuts a new mesh, which replaces it).
    dtNavMesh* Load(std::uint64_t hash, NavBuildStats& stats, std::string& error, bool& stale) const;
    // Writes the mesh beside the others (whole or not at all) and removes all but the newest few.
    bool Save(std::uint64_t hash, const dtNavMesh& mesh, const NavBuildStats& stats, std::string& error) const;
    std::string FileFor(std::uint64_t hash) const;
    bool enabled() const { return !folder_.empty(); }

    // A stored file's bytes back into a mesh; null with `error` if they are not one of `hash`.
    static dtNavMesh* Read(const std::vector<unsigned char>& bytes, std::uint64_t hash, NavBuildStats& stats,
                           std::string& error);
    static std::vector<unsigned char> Write(std::uint64_t hash, const dtNavMesh& mesh, const NavBuildStats& stats);

    static constexpr int kMostFiles = 4;  // a few cities' worth

private:
    std::string folder_;
};

}  // namespace skid
