/*
 * Turns stored levels into rope values and sells the next level. Reads go through StoredLevel,
 * whose clamp keeps the row index inside any table that is not empty. Both purchase methods look
 * up the current level and its price, then share Boost, which checks, pays and raises the level.
 */
#include "game/economy/rope_level_base.h"

#include <algorithm>

#include "platform/core/trace.h"
#include "platform/prefs/prefs.h"

namespace game::economy {

void RopeLevelBase::Reflect(platform::TypeBuilder<RopeLevelBase>& t) {
  t.Field("limitLevelKey", &RopeLevelBase::limitLevelKey)
      .Field("lengthLevelKey", &RopeLevelBase::lengthLevelKey)
      .Field("limitLevels", &RopeLevelBase::limitLevels)
      .Field("lengthLevels", &RopeLevelBase::lengthLevels);
}

int RopeLevelBase::StoredLevel(const std::string& key, size_t rows) {
  // A stored level is only ever written by a purchase, but the store is outside data: clamp it.
  if (rows == 0) return 0;
  // With 4 rows, a stored 9 reads as 3 and a stored -2 as 0. An empty table has to leave earlier,
  // since the upper bound would be -1, below the lower one.
  return std::clamp(platform::Prefs::GetInt(key, 0), 0, static_cast<int>(rows) - 1);
}

int RopeLevelBase::GetLimitByLevel() const {
  return limitLevels.empty() ? 0 : limitLevels[RopeLimitLevel()].Value();
}

float RopeLevelBase::GetLengthByLevel() const {
  return lengthLevels.empty() ? 0.0f : lengthLevels[RopeLengthLevel()].Value();
}

bool RopeLevelBase::Boost(const std::string& levelKey, int level, size_t rows, int cost,
                          std::string_view walletKey, std::string_view property) {
  // The last row has no next level, so its cost is never charged: with 4 rows, level 3 stops here.
  if (rows == 0 || level >= static_cast<int>(rows) - 1) return false;
  const int wallet = platform::Prefs::GetInt(walletKey, 0);
  if (wallet < cost) return false;
  {
    // One write for both values, so a crash can never take the money without the upgrade.
    platform::PrefsStore::Batch batch(platform::Prefs::Store());
    platform::Prefs::SetInt(walletKey, wallet - cost);
    platform::Prefs::SetInt(levelKey, level + 1);
  }
  // Emitted after the batch's scope has closed, with the new level.
  platform::Trace::Emit("RopeUpgraded", {{"property", std::string(property)}, {"level", level + 1}});
  return true;
}

bool RopeLevelBase::BoostRopeLimit(std::string_view walletKey) {
  const int level = RopeLimitLevel();
  // StoredLevel gives 0 for an empty table too, so this check must come before limitLevels[level]
  // is read for the price.
  if (limitLevels.empty()) return false;
  return Boost(limitLevelKey, level, limitLevels.size(), limitLevels[level].Cost(), walletKey, "Limit");
}

bool RopeLevelBase::BoostRopeLength(std::string_view walletKey) {
  const int level = RopeLengthLevel();
  if (lengthLevels.empty()) return false;
  return Boost(lengthLevelKey, level, lengthLevels.size(), lengthLevels[level].Cost(), walletKey, "Length");
}

}  // namespace game::economy
