/*
 * Turns tween requests into pooled Tween objects. Each factory call flattens its end value into a
 * few floats, picks a Tween::Mode, and takes a blank tween from the engine's TweenManager. The
 * tween reaches its value through a binding (a getter and setter pair, or a Transform property) or
 * through a raw pointer to a variable. A new tween sits in the manager's pending list until the
 * next update, so settings made after creation, here or by the caller, are in place before it
 * first runs. The kill and query calls at the end pass straight to the manager.
 */
#include "platform/tween/tweens.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// Maps a value type to and from a flat float array, so one tween engine can serve scalars,
// vectors, colours and rotations. The largest kCount is 4, which is why the callers below use
// float[4] buffers; a wider type would need larger ones. The primary template has no body, so an
// unsupported type fails to compile.
template <class T>
struct Floats;
template <>
struct Floats<float> {
  static constexpr int kCount = 1;
  static void To(float v, float* o) { o[0] = v; }
  static float From(const float* i) { return i[0]; }
};
template <>
struct Floats<Vector2> {
  static constexpr int kCount = 2;
  static void To(Vector2 v, float* o) { o[0] = v.x, o[1] = v.y; }
  static Vector2 From(const float* i) { return {i[0], i[1]}; }
};
template <>
struct Floats<Vector3> {
  static constexpr int kCount = 3;
  static void To(Vector3 v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
  static Vector3 From(const float* i) { return {i[0], i[1], i[2]}; }
};
template <>
struct Floats<Color> {
  static constexpr int kCount = 4;
  static void To(Color v, float* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
  static Color From(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};
template <>
struct Floats<Quaternion> {
  static constexpr int kCount = 4;
  static void To(Quaternion v, float* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w; }
  static Quaternion From(const float* i) { return {i[0], i[1], i[2], i[3]}; }
};

// Reaches the tweened value through two user functions. Neither is checked for being empty here,
// and calling an empty std::function throws, so TweenFactory::Generic turns such pairs away before
// building a binding.
template <class T>
class FunctionBinding final : public detail::TweenBinding {
 public:
  FunctionBinding(std::function<T()> get, std::function<void(T)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  void Get(float* out) override { Floats<T>::To(get_(), out); }
  void Set(const float* in) override { set_(Floats<T>::From(in)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
};

// The order matters: Axis() subtracts enumerators to get a component index, so each X, Y, Z group
// must stay consecutive and in that order.
enum class Property {
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  LocalEulerAngles,
  LocalScale,
  PositionX,
  PositionY,
  PositionZ,
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
};

// Transform properties without a std::function in between.
class TransformBinding final : public detail::TweenBinding {
 public:
  // Keeps a reference, not a copy, so the binding must not be used after the transform is gone.
  // OnTransform makes the same transform the tween's target, which ties the tween's life to it.
  TransformBinding(Transform& t, Property p) : t_(t), p_(p) {}
  void Get(float* out) override {
    switch (p_) {
      case Property::Position:
        return Floats<Vector3>::To(t_.Position(), out);
      case Property::LocalPosition:
        return Floats<Vector3>::To(t_.LocalPosition(), out);
      case Property::Rotation:
        return Floats<Quaternion>::To(t_.Rotation(), out);
      case Property::LocalRotation:
        return Floats<Quaternion>::To(t_.LocalRotation(), out);
      case Property::LocalEulerAngles:
        return Floats<Vector3>::To(t_.LocalEulerAngles(), out);
      case Property::LocalScale:
        return Floats<Vector3>::To(t_.LocalScale(), out);
      case Property::PositionX:
      case Property::PositionY:
      case Property::PositionZ:
        out[0] = t_.Position()[Axis(Property::PositionX)];
        return;
      case Property::LocalPositionX:
      case Property::LocalPositionY:
      case Property::LocalPositionZ:
        out[0] = t_.LocalPosition()[Axis(Property::LocalPositionX)];
        return;
    }
  }
  void Set(const float* in) override {
    switch (p_) {
      case Property::Position:
        return t_.SetPosition(Floats<Vector3>::From(in));
      case Property::LocalPosition:
        return t_.SetLocalPosition(Floats<Vector3>::From(in));
      case Property::Rotation:
        return t_.SetRotation(Floats<Quaternion>::From(in));
      case Property::LocalRotation:
        return t_.SetLocalRotation(Floats<Quaternion>::From(in));
      case Property::LocalEulerAngles:
        return t_.SetLocalEulerAngles(Floats<Vector3>::From(in));
      case Property::LocalScale:
        return t_.SetLocalScale(Floats<Vector3>::From(in));
      case Property::PositionX:
      case Property::PositionY:
      case Property::PositionZ: {
        // Reads the whole position again at each write and replaces one component. The other two
        // keep whatever something else gave them meanwhile, so a MoveX and a MoveY on the same
        // transform can run together.
        Vector3 p = t_.Position();
        p[Axis(Property::PositionX)] = in[0];
        return t_.SetPosition(p);
      }
      case Property::LocalPositionX:
      case Property::LocalPositionY:
      case Property::LocalPositionZ: {
        // Same read, replace and write as for the world position, but in local space.
        Vector3 p = t_.LocalPosition();
        p[Axis(Property::LocalPositionX)] = in[0];
        return t_.SetLocalPosition(p);
      }
    }
  }

 private:
  // Index of the driven component within its group: PositionZ less PositionX is 2, and
  // LocalPositionY less LocalPositionX is 1. It means something only for the single-axis
  // properties, with `first` the X member of the same group.
  int Axis(Property first) const { return static_cast<int>(p_) - static_cast<int>(first); }
  Transform& t_;
  Property p_;
};

}  // namespace

// Builds tweens inside the pool: a friend of Tween.
struct TweenFactory {
  // Common end of the value factories. A tween has either a binding or a pointer, the other being
  // null. RotateBy and LookAt pass a null `end`, since their goals go into the tween's data after
  // this returns.
  static Tween* Make(Tween::Mode mode, int components, const float* end, float duration,
                     std::unique_ptr<detail::TweenBinding> binding, void* ptr = nullptr) {
    Tween* t = Tweens::Manager().CreateTween();
    t->SetupValue(mode, components, end, duration);
    t->d_->binding_ = std::move(binding);
    t->ptr_ = ptr;
    return t;
  }
  // Gives the caller a real tween instead of null, so a chain of setting calls still has an object
  // to work on.
  static Tween* Inert(const char* why) {
    Log::Error(std::string("Tweens: ") + why + "; the tween does nothing");
    Tween* t = Tweens::Manager().CreateTween();
    // Being marked killed already, it is never joined to the running list: the next update
    // recycles it, and ActiveCount leaves it out.
    t->killed_ = true;
    return t;
  }
  template <class T>
  static Tween* Generic(std::function<T()> get, std::function<void(T)> set, T end, float duration,
                        Tween::Mode mode = Tween::Mode::Lerp) {
    // Must come before the functions are moved into the binding, as a moved-from std::function
    // can't be tested reliably.
    if (!get || !set) return Inert("a getter/setter tween needs both a getter and a setter");
    float e[4];
    Floats<T>::To(end, e);
    return Make(mode, Floats<T>::kCount, e, duration,
                std::make_unique<FunctionBinding<T>>(std::move(get), std::move(set)));
  }
  // Tweens a variable in place, with no binding. No target is set, so nothing here links the tween
  // to the variable's lifetime: the variable must outlive the tween, or the tween must be killed
  // first. For the same reason Kill(target) won't find it unless the caller gives it a target.
  template <class T>
  static Tween* Direct(T* value, T end, float duration) {
    if (!value) return Inert("a tween of a variable needs the variable");
    float e[4];
    Floats<T>::To(end, e);
    // Only a lone float gets DirectFloat, the one mode the manager's lane accepts, because a lane
    // entry holds a single float pointer, start and change. Vectors and colours take the general
    // path, though they too are written through a pointer.
    const auto mode = std::is_same_v<T, float> ? Tween::Mode::DirectFloat : Tween::Mode::Lerp;
    return Make(mode, Floats<T>::kCount, e, duration, nullptr, value);
  }
  static Tween* OnTransform(Transform& t, Property p, Tween::Mode mode, int components, const float* end,
                            float duration) {
    Tween* tw = Make(mode, components, end, duration, std::make_unique<TransformBinding>(t, p));
    // Lets Kill(&t) and IsTweening(&t) find the tween, as the manager matches on the target.
    tw->SetTarget(&t);
    return tw;
  }
  static Tween* Vec(Transform& t, Property p, Vector3 end, float duration) {
    float e[4];
    Floats<Vector3>::To(end, e);
    return OnTransform(t, p, Tween::Mode::Lerp, 3, e, duration);
  }
  static Tween* Axis(Transform& t, Property p, float end, float duration) {
    return OnTransform(t, p, Tween::Mode::Lerp, 1, &end, duration);
  }
  static Tween* Rot(Transform& t, Property p, Quaternion end, float duration) {
    float e[4];
    // Slerp works on unit quaternions, so an end rotation of another length is brought to length 1
    // first.
    Floats<Quaternion>::To(Quaternion::Normalize(end), e);
    return OnTransform(t, p, Tween::Mode::Slerp, 4, e, duration);
  }
  // Starts as a plain Lerp tween towards `end`, then switches mode; this works because the tween
  // can't be updated before the function returns. A power that is NaN or infinite becomes 0, and a
  // jump count of 0 or less becomes 1.
  static Tween* Jump(Transform& t, Property p, Vector3 end, float power, int jumps, float duration) {
    Tween* tw = Vec(t, p, end, duration);
    tw->mode_ = Tween::Mode::Jump;
    tw->d_->amount_ = std::isfinite(power) ? power : 0.0f;
    tw->d_->count_ = jumps < 1 ? 1 : jumps;
    tw->ease_ = Ease::Linear;
    return tw;
  }
  static Tween* Punch(Transform& t, Property p, Vector3 punch, float duration, int vibrato, float elasticity,
                      bool rotation) {
    float e[4];
    Floats<Vector3>::To(punch, e);
    Tween* tw = rotation ? OnTransform(t, p, Tween::Mode::PunchRotation, 4, e, duration)
                         : OnTransform(t, p, Tween::Mode::Punch, 3, e, duration);
    // Both settings are forced into range: a vibrato of 0 becomes 1, an elasticity of 1.7 becomes
    // 1 and one of -0.2 becomes 0. A NaN or infinite elasticity becomes 1.
    tw->d_->count_ = vibrato < 1 ? 1 : vibrato;
    tw->d_->amount_ = std::isfinite(elasticity) ? mathf::Clamp01(elasticity) : 1.0f;
    tw->ease_ = Ease::Linear;
    return tw;
  }
};

// Looked up at each call rather than cached, so no manager pointer is kept past the life of its
// engine.
TweenManager& Tweens::Manager() {
  return Engine::Get().Service<TweenManager>();
}

Tween* Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
  return TweenFactory::Generic<float>(std::move(g), std::move(s), end, d);
}
Tween* Tweens::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float d) {
  return TweenFactory::Generic<Vector2>(std::move(g), std::move(s), end, d);
}
Tween* Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
  return TweenFactory::Generic<Vector3>(std::move(g), std::move(s), end, d);
}
Tween* Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d) {
  return TweenFactory::Generic<Color>(std::move(g), std::move(s), end, d);
}
// Differs from the other getter and setter forms: the end is normalized and the mode is Slerp,
// where they use the default Lerp.
Tween* Tweens::To(std::function<Quaternion()> g, std::function<void(Quaternion)> s, Quaternion end, float d) {
  return TweenFactory::Generic<Quaternion>(std::move(g), std::move(s), Quaternion::Normalize(end), d,
                                           Tween::Mode::Slerp);
}

Tween* Tweens::To(float* v, float end, float d) {
  return TweenFactory::Direct(v, end, d);
}
Tween* Tweens::To(Vector2* v, Vector2 end, float d) {
  return TweenFactory::Direct(v, end, d);
}
Tween* Tweens::To(Vector3* v, Vector3 end, float d) {
  return TweenFactory::Direct(v, end, d);
}
Tween* Tweens::To(Color* v, Color end, float d) {
  return TweenFactory::Direct(v, end, d);
}

Tween* Tweens::Move(Transform& t, Vector3 end, float d) {
  return TweenFactory::Vec(t, Property::Position, end, d);
}
Tween* Tweens::MoveX(Transform& t, float end, float d) {
  return TweenFactory::Axis(t, Property::PositionX, end, d);
}
Tween* Tweens::MoveY(Transform& t, float end, float d) {
  return TweenFactory::Axis(t, Property::PositionY, end, d);
}
Tween* Tweens::MoveZ(Transform& t, float end, float d) {
  return TweenFactory::Axis(t, Property::PositionZ, end, d);
}
Tween* Tweens::LocalMove(Transform& t, Vector3 end, float d) {
  return TweenFactory::Vec(t, Property::LocalPosition, end, d);
}
Tween* Tweens::LocalMoveX(Transform& t, float end, float d) {
  return TweenFactory::Axis(t, Property::LocalPositionX, end, d);
}
Tween* Tweens::LocalMoveY(Transform& t, float end, float d) {
  return TweenFactory::Axis(t, Property::LocalPositionY, end, d);
}
Tween* Tweens::LocalMoveZ(Transform& t, float end, float d) {
  return TweenFactory::Axis(t, Property::LocalPositionZ, end, d);
}

Tween* Tweens::Rotate(Transform& t, Quaternion end, float d) {
  return TweenFactory::Rot(t, Property::Rotation, end, d);
}
Tween* Tweens::LocalRotate(Transform& t, Quaternion end, float d) {
  return TweenFactory::Rot(t, Property::LocalRotation, end, d);
}

// The end stays as three angles instead of becoming a quaternion, so the binding reads and writes
// Euler angles, unlike LocalRotate.
Tween* Tweens::LocalRotateEuler(Transform& t, Vector3 endEulerAngles, float d) {
  float e[4];
  Floats<Vector3>::To(endEulerAngles, e);
  return TweenFactory::OnTransform(t, Property::LocalEulerAngles, Tween::Mode::EulerLerp, 3, e, d);
}

// Takes an amount of turn, not an end rotation. Self space drives the local rotation, any other
// space the world rotation.
Tween* Tweens::RotateBy(Transform& t, float degrees, Vector3 axis, float d, Space space) {
  Tween* tw =
      TweenFactory::OnTransform(t, space == Space::Self ? Property::LocalRotation : Property::Rotation,
                                Tween::Mode::RotateBy, 4, nullptr, d);
  tw->d_->amount_ = std::isfinite(degrees) ? degrees : 0.0f;
  // A zero axis has no direction, so up stands in for it. A NaN component gives the same result,
  // since the comparison is then false.
  tw->d_->axis_ = axis.SqrMagnitude() > 0.0f ? axis : Vector3::Up();
  tw->d_->worldSpace_ = space == Space::World;
  return tw;
}

Tween* Tweens::LookAt(Transform& t, Vector3 worldPoint, float d, Vector3 up) {
  Tween* tw = TweenFactory::OnTransform(t, Property::Rotation, Tween::Mode::LookAt, 4, nullptr, d);
  // In this mode axis_ carries the world point to look at, not a direction.
  tw->d_->axis_ = worldPoint;
  tw->d_->up_ = up;
  return tw;
}

Tween* Tweens::Scale(Transform& t, Vector3 end, float d) {
  return TweenFactory::Vec(t, Property::LocalScale, end, d);
}
Tween* Tweens::Scale(Transform& t, float end, float d) {
  return Scale(t, Vector3{end, end, end}, d);
}

Tween* Tweens::Jump(Transform& t, Vector3 end, float power, int jumps, float d) {
  return TweenFactory::Jump(t, Property::Position, end, power, jumps, d);
}
Tween* Tweens::LocalJump(Transform& t, Vector3 end, float power, int jumps, float d) {
  return TweenFactory::Jump(t, Property::LocalPosition, end, power, jumps, d);
}

Tween* Tweens::PunchPosition(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
  return TweenFactory::Punch(t, Property::LocalPosition, punch, d, vibrato, elasticity, false);
}
Tween* Tweens::PunchScale(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
  return TweenFactory::Punch(t, Property::LocalScale, punch, d, vibrato, elasticity, false);
}
Tween* Tweens::PunchRotation(Transform& t, Vector3 punch, float d, int vibrato, float elasticity) {
  return TweenFactory::Punch(t, Property::LocalRotation, punch, d, vibrato, elasticity, true);
}

Sequence* Tweens::NewSequence() {
  return Manager().CreateSequence();
}

// A sequence holding nothing but one callback at time `delay`. A negative, NaN or infinite delay
// counts as 0, and even then the callback waits for the manager's next update rather than running
// inside this call. No target is set, so stop it through the returned sequence, a handle or
// KillAll.
Sequence* Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  Sequence* s = NewSequence();
  s->InsertCallback(std::isfinite(delay) && delay > 0.0f ? delay : 0.0f, std::move(callback));
  s->SetUpdate(ignoreTimeScale);
  return s;
}

// A null target matches nothing and returns 0. A tween that ends through another's callback during
// the same call is skipped and not counted.
int Tweens::Kill(const Object* target, bool complete) {
  return Manager().Kill(target, complete);
}
// Also reaches tweens without a target. The list is gathered before the first kill, so tweens
// created by callbacks along the way survive.
int Tweens::KillAll(bool complete) {
  return Manager().KillAll(complete);
}
bool Tweens::IsTweening(const Object* target) {
  return Manager().IsTweening(target);
}
// A sequence counts as one, whatever it holds, because tweens taken into it leave the manager's
// lists.
int Tweens::ActiveCount() {
  return Manager().ActiveCount();
}

}  // namespace platform
