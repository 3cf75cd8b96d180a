/*
 * Runs a mesh build on its own thread from construction to handover. Run loads the mesh by its
 * hash or steps the build to its end, then publishes the mesh, its stats and done_ under the
 * mutex. Take joins the thread and gives the mesh away; one that was not taken is freed by the
 * destructor.
 */
#include "platform/nav/NavBackgroundBuild.h"

#include <DetourNavMesh.h>

#include <chrono>

#include "platform/log/Log.h"

namespace skid {

// hash_ and gridTiles_ are copied out before the thread starts, since Run destroys build_.
NavBackgroundBuild::NavBackgroundBuild(std::unique_ptr<NavMeshBuild> build, NavMeshStore store)
    : build_(std::move(build)),
      store_(std::move(store)),
      hash_(build_->hash()),
      gridTiles_(build_->gridTiles()),
      thread_([this] { Run(); }) {}

NavBackgroundBuild::~NavBackgroundBuild() {
    // Set before joining, or Wait would last until the whole mesh was cut.
    calledOff_ = true;
    Wait();
    dtFreeNavMesh(mesh_);
}

void NavBackgroundBuild::Run() {
    const auto started = std::chrono::steady_clock::now();
    NavBuildStats stats;
    std::string error;
    bool stale = false;
    dtNavMesh* mesh = store_.Load(hash_, stats, error, stale);
    const bool fromStore = mesh != nullptr;
    if (!error.empty()) stale ? Log::Info(error) : Log::Error(error);
    if (!mesh) {
        while (!calledOff_ && !build_->Step(1)) {
        }
        if (!calledOff_) {
            mesh = build_->Take();
            stats = build_->stats();
            // A failed save is only logged; the mesh is still handed over.
            if (store_.enabled() && !store_.Save(hash_, *mesh, stats, error)) Log::Error(error);
        }
    }
    stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    build_.reset();  // the geometry's memory goes with it
    std::lock_guard lock(mutex_);
    mesh_ = mesh;
    stats_ = stats;
    fromStore_ = fromStore;
    done_ = true;
}

bool NavBackgroundBuild::Done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void NavBackgroundBuild::Wait() {
    if (thread_.joinable()) thread_.join();
}

dtNavMesh* NavBackgroundBuild::Take() {
    Wait();
    std::lock_guard lock(mutex_);
    dtNavMesh* mesh = mesh_;
    mesh_ = nullptr;
    return mesh;
}

}  // namespace skid
