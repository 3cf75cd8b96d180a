#pragma once
// What the advertising and consent SDKs put over the scene's UI, as a world service: buttons
// that belong to no scene object but have object paths all the same ("Overlay/Close",
// "Consent/DoNotConsent"), so that a script presses them as it presses a scene's button.

#include <string>
#include <string_view>

namespace skid {

class UiOverlay {
public:
    enum class Pressed { Done, NotShown, NotOverlay };

    virtual ~UiOverlay() = default;
    // A full-screen advertisement or the consent form is up: no element under it takes a press.
    virtual bool CoversScreen() const = 0;
    // Presses the button at `path`. NotOverlay: no overlay button has that path (it may name a
    // scene object); NotShown: it has, but it is not on screen now, with the reason in `why`.
    virtual Pressed PressButton(std::string_view path, std::string& why) = 0;
};

}  // namespace skid
