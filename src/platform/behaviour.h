#pragma once
// CRTP base of the game's component classes. T provides
//   static std::string className();
// and optionally
//   static void describe(ClassBuilder<T>& b);   // registers named operations and routines
// The table is built once per class, on first use.
//
// Base (default Component) lets a family of classes share one component implementation:
// each member of the family is its own class with its own table and statics, while the
// fields and logic live once in Base. Base's constructors are inherited.

#include <string>
#include <type_traits>

#include "platform/component.h"

namespace corral {

namespace detail {
// Whether T (or a base between it and Component) overrides the step; when the override cannot
// be named from here (not public), assume it does.
template <class T>
constexpr bool hasOwnUpdate() {
  if constexpr (requires { &T::update; })
    return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  else
    return true;
}
template <class T>
constexpr bool hasOwnFixedUpdate() {
  if constexpr (requires { &T::fixedUpdate; })
    return !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
  else
    return true;
}
}  // namespace detail

template <class T, bool kFrameSteps = true, class Base = Component>
class ClassOf : public Base {
  static_assert(std::is_base_of_v<Component, Base>);

 public:
  using Base::Base;
  static const ClassInfo& staticInfo() {
    static const ClassInfo info = build();
    return info;
  }
  const ClassInfo& classInfo() const override { return staticInfo(); }

 private:
  static ClassInfo build() {
    ClassInfo info(T::className(), kFrameSteps);
    info.setFrameWork(detail::hasOwnFixedUpdate<T>(), detail::hasOwnUpdate<T>());
    ClassBuilder<T> b(info);
    if constexpr (requires { T::describe(b); }) T::describe(b);
    return info;
  }
};

/// Game classes: stepped every frame and fixed step.
template <class T>
using Behaviour = ClassOf<T, true>;

/// Game classes whose fields and logic live in a shared Base (numbered families).
template <class T, class Base>
using BehaviourOn = ClassOf<T, true, Base>;

/// Engine data components: never stepped, looked up by class like any other.
template <class T>
using Builtin = ClassOf<T, false>;

}  // namespace corral
