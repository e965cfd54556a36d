// corral_soak: one process plays level after level under the built-in player, from level 20
// on into level 1 and through several levels again, and prints per level what the process
// holds: heap in use and resident anonymous memory (RSS) once the level has run its first frames,
// heap peak and frame time while it runs. Exits 1 if a second visit of a level holds more than the
// tolerance over the first.
//
//   corral_soak [--start L] [--levels N] [--tolerance F] [--seed N]   (1, 25, 0.05, 1)
//
// Under AddressSanitizer the heap figure is the sanitizer's own count and the leak checker
// runs at exit, so a short run (say --start 17 --levels 5) is also the leak check.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "app/session.h"
#include "platform/scene_registry.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

double heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
#endif
}

// What the process holds of its own: anonymous pages, after the allocator has handed back the
// free ones it keeps from a big level. Code and files mapped in as later levels first run are
// shared and say nothing about what a level left behind.
double rssBytes() {
#if !defined(__SANITIZE_ADDRESS__)
  ::malloc_trim(0);
#endif
  std::ifstream in("/proc/self/status");
  std::string key;
  double kib = 0;
  while (in >> key) {
    if (key == "RssAnon:") {
      in >> kib;
      break;
    }
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return kib * 1024.0;
}

struct NoLog final : corral::LogOut {
  void line(std::string_view) override {}
};

struct Visit {
  int level = 0;
  int visit = 0;
  long long frames = 0;
  double wall = 0;
  double heapBuilt = 0, heapPeak = 0, rssBuilt = 0, rssEnd = 0;
};

constexpr double kMiB = 1024.0 * 1024.0;
// Visits are compared a few frames in, when each has taken its first physics steps: the frame
// that builds a level may or may not hold a fixed step, and the solver's arrays with it.
constexpr long long kSettleFrames = 10;
// The longest level takes under 9000 frames; ten times that is a player who cannot finish.
constexpr long long kStalledFrames = 90000;

}  // namespace

int main(int argc, char** argv) {
  int start = 1, levels = 25;
  double tolerance = 0.05;
  std::uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view a = argv[i];
    if (a == "--start")
      start = std::atoi(argv[i + 1]);
    else if (a == "--levels")
      levels = std::atoi(argv[i + 1]);
    else if (a == "--tolerance")
      tolerance = std::atof(argv[i + 1]);
    else if (a == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else {
      std::fprintf(stderr,
                   "usage: corral_soak [--start L] [--levels N] [--tolerance F] [--seed N]\n");
      return 2;
    }
  }
  const auto dir =
      std::filesystem::temp_directory_path() / ("corral-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);

  corral::Options o;
  o.headless = true;
  o.autoplay = true;
  o.level = start;
  o.levels = levels;
  o.dataDir = dir.string();
  o.seed = seed;
  NoLog quiet;
  std::vector<Visit> visits;
  std::map<int, int> seen;
  int exitCode = 0;
  {
    corral::Session s(o);
    s.logSink = &quiet;
    if (!s.start()) return 1;
    const auto dt = static_cast<float>(o.frameTime);
    int scene = -1;
    auto t0 = std::chrono::steady_clock::now();
    while (!s.done()) {
      s.frame(dt);
      const int now = s.engine->scenes().activeIndex();
      const auto t = std::chrono::steady_clock::now();
      if (now != scene) {
        if (!visits.empty()) {
          visits.back().rssEnd = rssBytes();
          visits.back().wall = std::chrono::duration<double>(t - t0).count();
        }
        t0 = t;
        scene = now;
        Visit v;
        v.level = now;
        v.visit = ++seen[now];
        visits.push_back(v);
      }
      Visit& v = visits.back();
      if (v.frames == kSettleFrames) {
        v.heapBuilt = v.heapPeak = heapBytes();
        v.rssBuilt = rssBytes();
      }
      if (++v.frames > kStalledFrames) {
        std::fprintf(stderr, "corral_soak: level %d stalled: %lld frames without a win\n", v.level,
                     v.frames);
        exitCode = 1;
        break;
      }
      if (v.frames % 30 == 0) v.heapPeak = std::max(v.heapPeak, heapBytes());
    }
    if (!visits.empty()) {
      visits.back().rssEnd = rssBytes();
      visits.back().wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (s.finish() != 0) exitCode = 1;
    if (s.levelsCompleted < levels) {
      std::fprintf(stderr, "corral_soak: only %d of %d levels completed\n", s.levelsCompleted,
                   levels);
      exitCode = 1;
    }
  }
  std::filesystem::remove_all(dir);

  std::printf("%5s %5s %7s %8s %10s %10s %10s %10s\n", "level", "visit", "frames", "ms/frame",
              "heap MiB", "peak MiB", "RSS MiB", "RSS end");
  std::map<int, const Visit*> first, previous;
  for (const Visit& v : visits) {
    std::printf("%5d %5d %7lld %8.3f %10.2f %10.2f %10.2f %10.2f", v.level, v.visit, v.frames,
                1000.0 * v.wall / static_cast<double>(std::max(v.frames, 1LL)), v.heapBuilt / kMiB,
                v.heapPeak / kMiB, v.rssBuilt / kMiB, v.rssEnd / kMiB);
    auto it = first.find(v.level);
    if (it == first.end()) {
      first[v.level] = previous[v.level] = &v;
      std::printf("\n");
      continue;
    }
    const Visit& f = *it->second;
    // A first visit reserves pools it has not touched yet, so its resident figure can fall
    // short of its heap in use; a later visit finds those pages resident from bigger levels.
    // Held memory is what a visit keeps beyond the larger of the two.
    const double heapGrowth = v.heapBuilt / f.heapBuilt - 1,
                 rssGrowth = v.rssBuilt / std::max(f.rssBuilt, f.heapBuilt) - 1;
    const double peakGrowth = v.heapPeak / f.heapPeak - 1;
    std::printf("   vs first: heap %+.1f %%, peak %+.1f %%, RSS %+.1f %%", 100 * heapGrowth,
                100 * peakGrowth, 100 * rssGrowth);
    // From the third visit on, growth per lap tells a leak from memory kept for reuse.
    const Visit& p = *previous[v.level];
    if (&p != &f)
      std::printf("; vs previous: heap %+.1f %%, RSS %+.1f %%",
                  100 * (v.heapBuilt / p.heapBuilt - 1), 100 * (v.rssBuilt / p.rssBuilt - 1));
    std::printf("\n");
    previous[v.level] = &v;
    if (heapGrowth > tolerance || peakGrowth > tolerance || rssGrowth > tolerance) exitCode = 1;
  }
  if (exitCode != 0) std::fprintf(stderr, "corral_soak: FAILED\n");
  return exitCode;
}
