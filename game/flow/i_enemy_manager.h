#pragma once
// The level's enemy registry as missions, combos and windows see it. EnemyManager (game/enemies)
// implements it; GameManager holds it typed so that lower folders never search for it.
#include "platform/core/event.h"

namespace game::flow {

class IEnemyManager {
 public:
  virtual ~IEnemyManager() = default;
  virtual int TotalNumberOfEnemies() const = 0;
  virtual int DeadEnemiesCount() const = 0;
  // Raised after each counted death.
  virtual platform::Event<>& OnSomeEnemyIsDeadEvent() = 0;
};

}  // namespace game::flow
