#pragma once
// CRTP base of the game's component classes. T provides
//   static std::string className();
// and optionally
//   static void describe(ClassBuilder<T>& b);   // registers named operations and routines
// The table is built once per class, on first use.

#include <string>

#include "platform/component.h"

namespace corral {

template <class T, bool kFrameSteps = true>
class ClassOf : public Component {
 public:
  static const ClassInfo& staticInfo() {
    static const ClassInfo info = build();
    return info;
  }
  const ClassInfo& classInfo() const override { return staticInfo(); }

 private:
  static ClassInfo build() {
    ClassInfo info(T::className(), kFrameSteps);
    ClassBuilder<T> b(info);
    if constexpr (requires { T::describe(b); }) T::describe(b);
    return info;
  }
};

/// Game classes: stepped every frame and fixed step.
template <class T>
using Behaviour = ClassOf<T, true>;

/// Engine data components: never stepped, looked up by class like any other.
template <class T>
using Builtin = ClassOf<T, false>;

}  // namespace corral
