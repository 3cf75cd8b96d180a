#pragma once
// Hears what a player (or a script standing in for one) does to UI elements, by the element's
// object path: a world service, provided by whoever records the run.

#include <string>

namespace skid {

class UiActionListener {
public:
    virtual ~UiActionListener() = default;
    virtual void Clicked(const std::string& path) = 0;
    virtual void Picked(const std::string& path, int index) = 0;
    virtual void Slid(const std::string& path, float value) = 0;
};

}  // namespace skid
