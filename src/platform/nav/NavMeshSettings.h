#pragma once
// Scene data for the navigation mesh of its scene; without one the defaults of
// NavBuildSettings apply. The mesh is rebuilt when this component joins or leaves.

#include "platform/core/Component.h"
#include "platform/nav/NavBuildSettings.h"

namespace skid {

class Navigation;

class NavMeshSettings : public Component, public NavBuildSettings {
public:
    bool drawDebug = false;  // the mesh's edges and the agents' paths as debug lines

    void OnEnable() override;
    void OnDisable() override;

private:
    Navigation* navigation_ = nullptr;
};

}  // namespace skid
