#pragma once
// What a load asks the ad network for: built once, then passed to every kind of load.

#include <string>
#include <vector>

namespace skid::ads {

class AdRequest {
public:
    class Builder {
    public:
        Builder& AddKeyword(std::string keyword);
        AdRequest Build() const;

    private:
        std::vector<std::string> keywords_;
    };

    const std::vector<std::string>& keywords() const { return keywords_; }

private:
    std::vector<std::string> keywords_;
};

}  // namespace skid::ads
