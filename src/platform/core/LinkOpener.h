#pragma once
// Opens a web address with whatever the system uses for it (a browser, a store app). Game code
// asks here; a window run hands the address to the system, a headless run only writes it to the
// log ("link: not opened in a headless run: <address>"), so runs and tests can see what was asked.

#include <functional>
#include <string>

namespace skid {

class LinkOpener {
public:
    // Gives the address to the system; false when the system could not open it.
    using Handler = std::function<bool(const std::string& url)>;

    void Open(const std::string& url);
    // The window sets it; none means headless.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

private:
    Handler handler_;
};

}  // namespace skid
