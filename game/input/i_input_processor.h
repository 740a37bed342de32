#pragma once
// A pollable input: ask HasInput() before GetInput(); Update() once per frame.

namespace game::input {

template <class T>
class IInputProcessor {
 public:
  virtual ~IInputProcessor() = default;
  virtual bool HasInput() const = 0;
  virtual T GetInput() = 0;
  virtual void Update() = 0;
};

}  // namespace game::input
