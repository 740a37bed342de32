#pragma once
// A hidden puzzle object (a keycard) that a carrier (an enemy, a barrel, a box) holds among its children
// and reveals when it dies or breaks. Declared here so that every carrier, whatever its folder, can find it.

namespace game::flow {

class IStagePuzzleObject {
 public:
  virtual ~IStagePuzzleObject() = default;
  // Whether the object is collected by itself once it has appeared.
  virtual bool AutoCollectAfterAppear() const = 0;
  // Makes the object appear; with isNeedToDetach it leaves its carrier first.
  virtual void AppearObject(bool isNeedToDetach) = 0;
};

}  // namespace game::flow
