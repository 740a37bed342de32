#pragma once
// A hidden puzzle object (a keycard) carried by an enemy, a barrel or a box: it appears when its carrier
// dies or breaks. Declared here so that carriers in every folder can reach it.
#include <vector>

#include "platform/core/event_list.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace game::flow {

class IStagePuzzleObject {
 public:
  virtual ~IStagePuzzleObject() = default;
  // Whether the object is collected by itself once it has appeared.
  virtual bool AutoCollectAfterAppear() const = 0;
  // Makes the hidden object appear; with `isNeedToDetach` it leaves its carrier first.
  virtual void AppearObject(bool isNeedToDetach) = 0;
};

// Adds to the carrier's death or destruction list one listener per puzzle object below `carrier`
// (inactive ones included) that makes it appear, detached from the carrier.
inline void AddPuzzleObjectListeners(const platform::GameObject& carrier, platform::EventList<>& list) {
  for (IStagePuzzleObject* o : carrier.GetComponentsInChildren<IStagePuzzleObject>(true)) {
    platform::Ref<IStagePuzzleObject> object(o);
    list.AddListener([object] {
      if (IStagePuzzleObject* p = object.Get()) p->AppearObject(true);
    });
  }
}

}  // namespace game::flow
