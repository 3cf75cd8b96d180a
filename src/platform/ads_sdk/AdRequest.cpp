/*
 * Gathers keywords in a builder, whose Build copies them, so one builder can make several
 * requests.
 */
#include "platform/ads_sdk/AdRequest.h"

namespace skid::ads {

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
    keywords_.push_back(std::move(keyword));
    return *this;
}

AdRequest AdRequest::Builder::Build() const {
    AdRequest request;
    request.keywords_ = keywords_;
    return request;
}

}  // namespace skid::ads
