#pragma once
// The publisher brands a build can be uploaded under; each selects a more-apps page and a
// privacy-policy document (AdInitializer's link operations).

namespace haul {

enum class Brand { QTZ = 0, QTZ1 = 1, QTZ2 = 2, QTZ3 = 3, QTZ4 = 4, QTZ5 = 5 };

}  // namespace haul
