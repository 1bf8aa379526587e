#pragma once
// Ad placement kinds and banner sizes of the ads facade, and the initiators' start-up shape.
#include <vector>

namespace Vesk {

enum class AdType { BANNER_TOP = 0, BANNER_BOTTOM = 1, INTERSTITIAL = 2 };

/// Banner sizes, mapped to the ads service's size of the same name; any other value gives the smart banner.
enum class AdSize { BANNER = 0, SMART_BANNER = 1, IAB_BANNER = 2, LEADERBOARD = 3, MEDIUM_RECTANGLE = 4 };

using AdTypes = std::vector<AdType>;

/// The shape of an initiator's start-up operation.
class Ad {
public:
    virtual ~Ad() = default;
    virtual void Init() = 0;
};

} // namespace Vesk
