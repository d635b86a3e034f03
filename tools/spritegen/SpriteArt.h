#pragma once
// Our own sprite art, drawn from shapes: the source of assets/sprites/*.png, which
// tools/spritegen writes. Icons are white on transparent (tinted by the widget's colour)
// unless their subject has a colour of its own (coin, heart, star, trophy, gift, vehicles,
// fire, the logo and the backgrounds).
#include <string>
#include <string_view>
#include <vector>

#include "runtime/render/Canvas.h"

namespace haul {

class SpriteArt {
public:
    /// Every sprite name, in a fixed order.
    static const std::vector<std::string>& names();
    /// Draws the named sprite at its own size; throws std::invalid_argument for another name.
    static Canvas draw(std::string_view name);
};

}  // namespace haul
