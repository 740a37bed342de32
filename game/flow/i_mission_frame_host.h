#pragma once
// A window that shows the current mission's frame (victory, game over). The game manager opens the window
// by name and then asks it to load the frame; the windows (game/ui) implement it.

namespace game::flow {

class IMissionFrameHost {
 public:
  virtual ~IMissionFrameHost() = default;
  // Loads the frame template of the level's current mission; a level without one is reported and skipped.
  virtual void LoadCurrentMissionFrame() = 0;
};

}  // namespace game::flow
