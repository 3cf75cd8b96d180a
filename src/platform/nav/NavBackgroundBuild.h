#pragma once
// One navigation mesh made on a worker thread: read from the store if it holds the mesh of this
// hash, else cut tile by tile and stored. The main thread looks whether it is done, or waits, and
// takes the mesh; nothing of the world is touched off the main thread. Included by this folder's
// sources only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshStore.h"

class dtNavMesh;

namespace skid {

class NavBackgroundBuild {
public:
    NavBackgroundBuild(std::unique_ptr<NavMeshBuild> build, NavMeshStore store);
    // Calls the cutting off between two tiles and waits for the thread.
    ~NavBackgroundBuild();
    NavBackgroundBuild(const NavBackgroundBuild&) = delete;
    NavBackgroundBuild& operator=(const NavBackgroundBuild&) = delete;

    bool Done() const;
    void Wait();
    // Once done: the whole mesh, handed over once, and what its making reported.
    dtNavMesh* Take();
    std::uint64_t hash() const { return hash_; }
    int gridTiles() const { return gridTiles_; }
    const NavBuildStats& stats() const { return stats_; }  // once done
    bool fromStore() const { return fromStore_; }          // once done

private:
    void Run();

    std::unique_ptr<NavMeshBuild> build_;
    const NavMeshStore store_;
    const std::uint64_t hash_;
    const int gridTiles_;
    std::atomic<bool> calledOff_{false};
    mutable std::mutex mutex_;
    bool done_ = false;
    // Written by the thread before done_, read by the main thread after it.
    dtNavMesh* mesh_ = nullptr;
    NavBuildStats stats_;
    bool fromStore_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace skid
