#pragma once

namespace skid {

class ComponentRegistry;

// AudioSource and AudioListener, as scene data names them.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace skid
