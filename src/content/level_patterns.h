#pragma once
// The layout patterns a stage is drawn from. A pattern is a field over the stage's body
// area: the lower its value at a spot, the sooner a body lies there. Line patterns (rows,
// rings, spirals, zigzags, pictures) are low along their lines, so a few bodies trace the
// lines and many thicken them; area patterns (grids, clouds) fill from their middle out.
// Hostile bodies come in formations that the layout thins out when the field needs room.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace corral::content {

enum class Pattern : std::uint8_t {
  Grid,    // a centred block on a wide lattice
  Rows,    // rows across the corridor
  Rings,   // concentric rings
  Spiral,  // an Archimedean spiral
  Zigzag,  // a lane weaving from side to side
  Heart,
  Star,
  Arrow,   // pointing down the corridor, towards the door
  Letter,  // a letter that reads the same mirrored: A H M T U V W X Y
  Cloud,   // scattered clouds of bodies
  Count,
};

/// The pattern's name, for test messages and the level table's readers.
std::string_view patternName(Pattern p);

/// Where hostile bodies stand, in the order they are dropped last to first.
enum class Formation : std::uint8_t {
  Gate,    // a pair at the corridor's entry, the way between them
  Slalom,  // alternating sides down the corridor
  Lane,    // one in the middle of the entry, then a pair further on
};

/// The area of a corridor where bodies may lie (x and z bounds).
struct Area {
  float x0, x1, z0, z1;
  float cx() const { return (x0 + x1) * 0.5f; }
  float cz() const { return (z0 + z1) * 0.5f; }
  float hx() const { return (x1 - x0) * 0.5f; }
  float hz() const { return (z1 - z0) * 0.5f; }
};

/// One pattern drawn over one area: the seed and the variant pick its proportions.
class PatternField {
 public:
  PatternField(Pattern p, int variant, std::uint32_t seed, const Area& a);

  /// Lower comes first. Never negative.
  float value(Vec3 p) const;
  /// Whether value(p) <= band, the same answer found with less work.
  bool within(Vec3 p, float band) const;
  /// Spots with value() up to this lie on the pattern's lines at spacing `s` (area patterns:
  /// everywhere).
  float band(float s) const;
  /// The widest lattice spacing the pattern is drawn at: sparse patterns get big bodies.
  float widestSpacing() const;
  /// Moves a lattice spot within its cell (clouds look scattered); `room` is the free play.
  Vec3 jitter(Vec3 p, float room) const;

 private:
  struct Segment {
    Vec3 a, b;
  };
  struct Run {  // segments [begin, end) and a box around them in the ground plane
    std::size_t begin, end;
    float x0, z0, x1, z1;
  };
  static constexpr std::size_t kRun = 8;
  static constexpr float kRunMargin = 1e-3f;
  float nearestSegment(Vec3 p) const;
  void line(std::initializer_list<Vec2> unitPoints);
  void letter(unsigned which);
  void curve(int points, float turns, float (*radius)(float t), Vec2 scale);
  void boxRuns();
  Vec3 toWorld(Vec2 unit) const;

  Pattern pattern_;
  std::uint32_t seed_;
  Area area_;
  Vec2 scale_;  // unit square to world
  std::vector<Segment> segments_;
  std::vector<Run> runs_;
  std::vector<Vec3> blobs_;  // clouds: centre x/z, radius in y
};

/// Hostile body centres of a formation (resting on the ground), at most `count`, placed by
/// the seed.
std::vector<Vec3> formation(Formation f, int count, float zStart, float hostileSize,
                            std::uint32_t seed);

/// A deterministic hash of a seed and a spot, in [0, 1).
float hashUnit(std::uint32_t seed, float x, float z);

}  // namespace corral::content
