#pragma once
// The rope's two upgrade tables. Each row is the value at that level and the price of leaving it; the
// levels live in the preferences store and are bought with the stored wallet.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

namespace game::economy {

class RopeLevelBase : public platform::Asset {
 public:
  template <class T>
  struct RopeItem {
    T value{};
    int cost = 0;
    T Value() const { return value; }
    int Cost() const { return cost; }
    template <class B>
    static void Reflect(B& b) {
      b.Field("value", &RopeItem::value).Field("cost", &RopeItem::cost);
    }
  };

  std::string limitLevelKey = "Limit";
  std::string lengthLevelKey = "Length";
  std::vector<RopeItem<int>> limitLevels;
  std::vector<RopeItem<float>> lengthLevels;

  static void Reflect(platform::TypeBuilder<RopeLevelBase>& t);

  // The value at the stored level; a stored level outside the table reads as its nearest row, and an empty
  // table as 0.
  int GetLimitByLevel() const;
  float GetLengthByLevel() const;
  int RopeLimitLevel() const { return StoredLevel(limitLevelKey, limitLevels.size()); }
  int RopeLengthLevel() const { return StoredLevel(lengthLevelKey, lengthLevels.size()); }

  // Buy one level with the wallet under `walletKey`; false, changing nothing, at the top level or when the
  // wallet is short. The wallet and the level are saved together in one write.
  bool BoostRopeLimit(std::string_view walletKey = "Money");
  bool BoostRopeLength(std::string_view walletKey = "Money");

 private:
  static int StoredLevel(const std::string& key, size_t rows);
  static bool Boost(const std::string& levelKey, int level, size_t rows, int cost, std::string_view walletKey,
                    std::string_view property);
};

}  // namespace game::economy
