/*
 * Turns a banner's anchor into a rectangle by working out the three possible columns and rows,
 * then picking one of each.
 */
#include "platform/ads_sdk/AdOverlay.h"

namespace skid::ads {

ScreenRect BannerRect(AdPosition position, AdSize size, int screenWidth, int screenHeight) {
    const int left = 0;
    // For a 320 by 50 banner on a 1080 by 1920 screen, centreX is 380, right 760, centreY 935 and
    // bottom 1870.
    const int centreX = (screenWidth - size.width) / 2;
    const int right = screenWidth - size.width;
    const int top = 0;
    const int centreY = (screenHeight - size.height) / 2;
    const int bottom = screenHeight - size.height;
    switch (position) {
        case AdPosition::Top: return {centreX, top, size.width, size.height};
        case AdPosition::Bottom: return {centreX, bottom, size.width, size.height};
        case AdPosition::TopLeft: return {left, top, size.width, size.height};
        case AdPosition::TopRight: return {right, top, size.width, size.height};
        case AdPosition::BottomLeft: return {left, bottom, size.width, size.height};
        case AdPosition::BottomRight: return {right, bottom, size.width, size.height};
        case AdPosition::Center: return {centreX, centreY, size.width, size.height};
    }
    // Reached only by a value outside the enumeration, which is placed as Top.
    return {centreX, top, size.width, size.height};
}

}  // namespace skid::ads
