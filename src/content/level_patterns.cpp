#include "content/level_patterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "content/level_layout.h"

namespace corral::content {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kInf = std::numeric_limits<float>::infinity();

/// From p to the nearest point of the segment a-b, in the ground plane.
Vec2 segmentOffset(Vec3 a, Vec3 b, Vec3 p) {
  float dx = b.x - a.x, dz = b.z - a.z;
  float len2 = dx * dx + dz * dz;
  float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
  return {a.x + dx * t - p.x, a.z + dz * t - p.z};
}

/// The square that float hypot takes its root of (in double, exactly as the C libraries
/// compute it): the nearest segment by this square is the nearest by hypot, so one root does.
double squareOf(Vec2 v) {
  return static_cast<double>(v.x) * static_cast<double>(v.x) +
         static_cast<double>(v.y) * static_cast<double>(v.y);
}

std::uint32_t mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352dU;
  h ^= h >> 15;
  h *= 0x846ca68bU;
  h ^= h >> 16;
  return h;
}

float unitRadius(float) { return 1.0f; }

}  // namespace

std::string_view patternName(Pattern p) {
  constexpr std::array<std::string_view, static_cast<std::size_t>(Pattern::Count)> kNames{
      "grid", "rows", "rings", "spiral", "zigzag", "heart", "star", "arrow", "letter", "cloud"};
  return kNames[static_cast<std::size_t>(p)];
}

float hashUnit(std::uint32_t seed, float x, float z) {
  auto qx = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(x * 100.0f)));
  auto qz = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(z * 100.0f)));
  std::uint32_t h = mix(seed ^ mix(qx * 0x9e3779b9U ^ mix(qz + 0x632be5abU)));
  return static_cast<float>(h >> 8) / 16777216.0f;
}

Vec3 PatternField::toWorld(Vec2 u) const {
  return {area_.cx() + u.x * scale_.x, 0, area_.cz() + u.y * scale_.y};
}

void PatternField::line(std::initializer_list<Vec2> pts) {
  const Vec2* prev = nullptr;
  for (const Vec2& p : pts) {
    if (prev) segments_.push_back({toWorld(*prev), toWorld(p)});
    prev = &p;
  }
}

void PatternField::curve(int points, float turns, float (*radius)(float), Vec2 scale) {
  const float phase = hashUnit(seed_, 1, 2) * 2.0f * kPi;
  Vec3 prev{};
  for (int i = 0; i <= points; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(points);
    float a = phase + t * turns * 2.0f * kPi, r = radius(t);
    Vec3 p{area_.cx() + std::cos(a) * r * scale.x, 0, area_.cz() + std::sin(a) * r * scale.y};
    if (i > 0) segments_.push_back({prev, p});
    prev = p;
  }
}

// Letters that read the same in a mirror, so the camera's handedness never matters.
void PatternField::letter(unsigned which) {
  switch (which) {
    case 0:
      line({{-0.7f, -1}, {0, 1}, {0.7f, -1}});
      line({{-0.38f, -0.1f}, {0.38f, -0.1f}});
      break;  // A
    case 1:
      line({{-0.7f, -1}, {-0.7f, 1}});
      line({{0.7f, -1}, {0.7f, 1}});
      line({{-0.7f, 0}, {0.7f, 0}});
      break;  // H
    case 2:
      line({{-0.8f, -1}, {-0.8f, 1}, {0, 0}, {0.8f, 1}, {0.8f, -1}});
      break;  // M
    case 3:
      line({{-0.8f, 1}, {0.8f, 1}});
      line({{0, 1}, {0, -1}});
      break;  // T
    case 4:
      line({{-0.7f, 1}, {-0.7f, -0.5f}, {0, -1}, {0.7f, -0.5f}, {0.7f, 1}});
      break;  // U
    case 5:
      line({{-0.75f, 1}, {0, -1}, {0.75f, 1}});
      break;  // V
    case 6:
      line({{-0.85f, 1}, {-0.45f, -1}, {0, 0.3f}, {0.45f, -1}, {0.85f, 1}});
      break;  // W
    case 7:
      line({{-0.75f, -1}, {0.75f, 1}});
      line({{-0.75f, 1}, {0.75f, -1}});
      break;  // X
    default:
      line({{-0.75f, 1}, {0, 0}, {0.75f, 1}});
      line({{0, 0}, {0, -1}});
      break;  // Y
  }
}

PatternField::PatternField(Pattern p, int variant, std::uint32_t seed, const Area& a)
    : pattern_(p), seed_(seed), area_(a), scale_{a.hx() * 0.92f, a.hz() * 0.92f} {
  const float round = std::min(a.hx(), a.hz()) * 0.92f;  // pictures keep their proportions
  const auto v = static_cast<unsigned>(variant);
  switch (p) {
    case Pattern::Grid:
    case Pattern::Count:
      break;
    case Pattern::Rows: {
      const int rows = 3 + static_cast<int>(v % 4);
      for (int i = 0; i < rows; ++i) {
        float z = -1.0f + (static_cast<float>(i) + 0.5f) * 2.0f / static_cast<float>(rows);
        line({{-1, z}, {1, z}});
      }
      break;
    }
    case Pattern::Rings: {
      const int rings = 1 + static_cast<int>(v % 3);
      for (int k = 1; k <= rings; ++k) {
        float r = static_cast<float>(k) / static_cast<float>(rings);
        curve(48, 1.0f, unitRadius, {round * r, round * r * 1.15f});
      }
      break;
    }
    case Pattern::Spiral:
      curve(96, 2.0f + static_cast<float>(v % 2) * 0.75f, [](float t) { return 0.08f + t * 0.92f; },
            {round, round * 1.2f});
      break;
    case Pattern::Zigzag: {
      const int bends = 3 + static_cast<int>(v % 3);
      Vec2 prev{0.72f, -1};
      for (int i = 1; i <= bends + 1; ++i) {
        Vec2 next{(i % 2 == 0 ? 0.72f : -0.72f),
                  -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(bends + 1)};
        line({prev, next});
        prev = next;
      }
      break;
    }
    case Pattern::Heart: {
      scale_ = {round, round * 1.1f};
      Vec2 prev{};
      for (int i = 0; i <= 48; ++i) {
        float t = 2.0f * kPi * static_cast<float>(i) / 48.0f;
        float s = std::sin(t);
        Vec2 q{16 * s * s * s / 17.0f,
               (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) /
                       17.0f +
                   0.1f};
        if (i > 0) line({prev, q});
        prev = q;
      }
      break;
    }
    case Pattern::Star: {
      scale_ = {round, round};
      Vec2 prev{};
      for (int i = 0; i <= 10; ++i) {
        float ang = kPi * 0.5f + kPi * static_cast<float>(i) / 5.0f, r = i % 2 == 0 ? 1.0f : 0.42f;
        Vec2 q{std::cos(ang) * r, std::sin(ang) * r};
        if (i > 0) line({prev, q});
        prev = q;
      }
      break;
    }
    case Pattern::Arrow:
      scale_ = {round, a.hz() * 0.9f};
      line({{0, -1}, {0, 0.95f}});
      line({{-0.85f, 0.2f}, {0, 0.95f}, {0.85f, 0.2f}});
      if (v % 2 == 1) line({{-0.6f, -1}, {0, -0.45f}, {0.6f, -1}});  // a fletched tail
      break;
    case Pattern::Letter:
      scale_ = {round, round * 1.35f};
      letter(v % 9);
      break;
    case Pattern::Cloud: {
      const int clouds = 3 + static_cast<int>(v % 3);
      for (int k = 0; k < clouds; ++k) {
        float u = hashUnit(seed_, static_cast<float>(k), 7),
              w = hashUnit(seed_, 11, static_cast<float>(k));
        float r = 0.8f + 0.8f * hashUnit(seed_, static_cast<float>(k), static_cast<float>(k) + 3);
        blobs_.push_back({a.x0 + r * 0.6f + u * (a.x1 - a.x0 - r * 1.2f), r,
                          a.z0 + r * 0.6f + w * (a.z1 - a.z0 - r * 1.2f)});
      }
      break;
    }
  }
  boxRuns();
}

// Boxes around runs of consecutive segments (a curve's neighbours lie together), a little
// larger than the segments, so a box farther than the nearest segment found so far can be
// passed over whole.
void PatternField::boxRuns() {
  for (std::size_t i = 0; i < segments_.size(); i += kRun) {
    Run r{i, std::min(segments_.size(), i + kRun), kInf, kInf, -kInf, -kInf};
    for (std::size_t k = r.begin; k < r.end; ++k)
      for (Vec3 e : {segments_[k].a, segments_[k].b}) {
        r.x0 = std::min(r.x0, e.x - kRunMargin);
        r.z0 = std::min(r.z0, e.z - kRunMargin);
        r.x1 = std::max(r.x1, e.x + kRunMargin);
        r.z1 = std::max(r.z1, e.z + kRunMargin);
      }
    runs_.push_back(r);
  }
}

float PatternField::nearestSegment(Vec3 p) const {
  // The nearest by the square hypot takes its root of, then one root: the same float as the
  // least of every segment's hypot. Runs whose box lies farther than the best so far cannot
  // hold a nearer one (the box's margin covers the rounding of each segment's nearest point).
  auto boxSquare = [&](const Run& r) {
    return squareOf(
        {std::max({0.0f, r.x0 - p.x, p.x - r.x1}), std::max({0.0f, r.z0 - p.z, p.z - r.z1})});
  };
  std::size_t first = 0;
  double firstBox = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < runs_.size(); ++i)
    if (const double b = boxSquare(runs_[i]); b < firstBox) {
      firstBox = b;
      first = i;
    }
  Vec2 nearest{kInf, kInf};
  double square = std::numeric_limits<double>::infinity();
  auto scan = [&](const Run& r) {
    for (std::size_t k = r.begin; k < r.end; ++k) {
      const Vec2 o = segmentOffset(segments_[k].a, segments_[k].b, p);
      if (const double q = squareOf(o); q < square) {
        square = q;
        nearest = o;
      }
    }
  };
  scan(runs_[first]);
  for (std::size_t i = 0; i < runs_.size(); ++i)
    if (i != first && boxSquare(runs_[i]) < square) scan(runs_[i]);
  return std::hypot(nearest.x, nearest.y);
}

bool PatternField::within(Vec3 p, float band) const {
  if (segments_.empty()) return value(p) <= band;
  // value() is the nearest segment's distance plus terms that are never negative, so it is
  // within the band as soon as one segment is, and a run whose box lies beyond the band
  // (with room for the rounding of the root) holds none that is.
  const float tie = hashUnit(seed_, p.x, p.z);
  const float centre = pattern_ == Pattern::Rows ? std::fabs(p.x - area_.cx()) * 0.02f : 0.0f;
  const double reach = static_cast<double>(band) * static_cast<double>(band) * (1.0 + 1e-5);
  for (const Run& r : runs_) {
    const double gap = squareOf(
        {std::max({0.0f, r.x0 - p.x, p.x - r.x1}), std::max({0.0f, r.z0 - p.z, p.z - r.z1})});
    if (gap > reach) continue;
    for (std::size_t k = r.begin; k < r.end; ++k) {
      const Vec2 o = segmentOffset(segments_[k].a, segments_[k].b, p);
      if (std::hypot(o.x, o.y) + centre + tie * 1e-3f <= band) return true;
    }
  }
  return false;
}

float PatternField::value(Vec3 p) const {
  const float tie = hashUnit(seed_, p.x, p.z);
  switch (pattern_) {
    case Pattern::Grid: {
      // A block, squarer or longer by the seed, growing from the middle.
      const float stretch = 0.6f + hashUnit(seed_, 3, 5);
      return std::max(std::fabs(p.x - area_.cx()), std::fabs(p.z - area_.cz()) * stretch) +
             tie * 1e-3f;
    }
    case Pattern::Cloud: {
      float best = kInf;
      for (Vec3 b : blobs_) best = std::min(best, std::hypot(p.x - b.x, p.z - b.z) / b.y);
      return best + tie * 0.6f;  // ragged edges
    }
    default:
      break;
  }
  const float best = segments_.empty() ? kInf : nearestSegment(p);
  // Rows grow from the middle out; other lines fill in no visible order.
  float centre = pattern_ == Pattern::Rows ? std::fabs(p.x - area_.cx()) * 0.02f : 0.0f;
  return best + centre + tie * 1e-3f;
}

float PatternField::band(float s) const {
  return pattern_ == Pattern::Grid || pattern_ == Pattern::Cloud ? kInf : s * 0.6f;
}

float PatternField::widestSpacing() const {
  switch (pattern_) {
    case Pattern::Grid:
      return 0.62f + 0.08f * hashUnit(seed_, 9, 9);
    case Pattern::Cloud:
      return 0.46f;
    default:
      return 0.56f;
  }
}

Vec3 PatternField::jitter(Vec3 p, float room) const {
  if (pattern_ != Pattern::Cloud) return p;
  p.x += (hashUnit(seed_ + 1, p.x, p.z) - 0.5f) * room;
  p.z += (hashUnit(seed_ + 2, p.x, p.z) - 0.5f) * room;
  return p;
}

std::vector<Vec3> formation(Formation f, int count, float zStart, float size, std::uint32_t seed) {
  // The seed mirrors the formation and shifts it along the corridor.
  const float side = (seed & 1u) != 0 ? -1.0f : 1.0f, y = size * 0.5f;
  const float z0 = zStart + (hashUnit(seed, 4, 4) - 0.5f) * 0.8f;
  std::array<Vec2, 4> slots{};  // x from the middle, z from the corridor's start
  switch (f) {
    case Formation::Gate:
      slots = {{{-1.75f, 4.4f}, {1.75f, 4.4f}, {-1.75f, 7.6f}, {1.75f, 7.6f}}};
      break;
    case Formation::Slalom:
      slots = {{{1.65f, 4.3f}, {-1.65f, 6.8f}, {1.65f, 9.3f}, {-1.65f, 9.3f}}};
      break;
    case Formation::Lane:
      slots = {{{0, 4.2f}, {-1.8f, 7.6f}, {1.8f, 7.6f}, {0, 10.0f}}};
      break;
  }
  std::vector<Vec3> out;
  for (int i = 0; i < std::clamp(count, 0, 4); ++i) {
    const Vec2 s = slots[static_cast<std::size_t>(i)];
    out.push_back({kXMid + side * s.x, y, z0 + s.y});
  }
  return out;
}

}  // namespace corral::content
