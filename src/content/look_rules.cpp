/*
 * Gathers every breach of the look rules as a line of text instead of stopping at the first.
 * lookFaults passes one output vector through the checks, which only append to it: first pairs of
 * rows, then each row's palette against its theme's ground, then the themes themselves. An empty
 * result therefore means that all of them passed. Levels are counted from 1 in the messages, while
 * rows are indexed from 0.
 */
#include "content/look_rules.h"

#include <iomanip>
#include <set>
#include <sstream>

#include "content/palette_rule.h"

namespace corral::content {
namespace {

std::string_view nameOf(ThemeId t) { return theme(t).name; }

/// The parts written one after the other, ratios with two decimals.
template <typename... Parts>
std::string say(const Parts&... parts) {
  // Fixed notation touches floating-point parts only: a ratio of 2.5 reads "2.50", while a level
  // number stays "7".
  std::ostringstream s;
  s << std::fixed << std::setprecision(2);
  (s << ... << parts);
  return s.str();
}

void checkSpacing(std::span<const LevelDesign> rows, std::vector<std::string>& out) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Looks ahead kThemeGap - 1 rows, so with a gap of 5 level 1 is held against levels 2 to 5 and
    // level 6 may repeat it. Starting at i + 1 reports each pair once.
    for (std::size_t j = i + 1; j < rows.size() && j < i + kThemeGap; ++j) {
      if (rows[i].theme == rows[j].theme)
        out.push_back(
            say("levels ", i + 1, " and ", j + 1, " share theme ", nameOf(rows[i].theme)));
      if (rows[i].palette[0] == rows[j].palette[0])
        out.push_back(say("levels ", i + 1, " and ", j + 1, " share main colour ",
                          paintName(rows[i].palette[0])));
    }
    // No window here: two levels may not open alike however far apart they are, so each row meets
    // all later ones.
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const LevelDesign &a = rows[i], &b = rows[j];
      if (a.theme == b.theme && a.looks[0].pattern == b.looks[0].pattern &&
          a.shapes[0] == b.shapes[0])
        out.push_back(say("levels ", i + 1, " and ", j + 1, " open alike: ", nameOf(a.theme), ", ",
                          patternName(a.looks[0].pattern), " in the same shape"));
    }
  }
}

void checkPalette(std::size_t level, const LevelDesign& row, std::vector<std::string>& out) {
  const Theme& th = theme(row.theme);
  const int count = row.paintCount();
  for (int k = 0; k < count; ++k) {
    const Paint p = row.palette[static_cast<std::size_t>(k)];
    // An empty slot has no paint to judge, so it is reported and the colour checks below are
    // skipped for it.
    if (p == Paint::None) {
      out.push_back(say("level ", level, ": palette has fewer than two paints"));
      continue;
    }
    // Compares with earlier slots only, so a pair is named once, at its second paint.
    for (int m = 0; m < k; ++m)
      if (row.palette[static_cast<std::size_t>(m)] == p)
        out.push_back(say("level ", level, ": ", paintName(p), " twice in the palette"));
    const Color c = paintColor(p);
    if (reddish(c)) out.push_back(say("level ", level, ": ", paintName(p), " is red"));
    if (collectorBlue(c))
      out.push_back(say("level ", level, ": ", paintName(p), " is the collector's blue"));
    if (contrast(c, th.ground) < kMinContrast)
      out.push_back(say("level ", level, ": ", paintName(p), " on ", th.name, " ground is ",
                        contrast(c, th.ground), " : 1"));
  }
}

void checkTheme(ThemeId id, std::vector<std::string>& out) {
  const Theme& th = theme(id);
  for (const Color& c : {th.ground, th.wall, th.door})
    if (reddish(c) || collectorBlue(c))
      out.push_back(say("theme ", th.name, ": ground, wall or door is red or blue"));
  // Only the blue is barred here, because red is the hostile bodies' own colour and reddish would
  // refuse a rightful one.
  if (collectorBlue(th.hostile))
    out.push_back(say("theme ", th.name, ": hostile bodies are the collector's blue"));
  if (contrast(th.hostile, th.ground) < kMinContrast)
    out.push_back(say("theme ", th.name, ": hostile bodies on the ground are ",
                      contrast(th.hostile, th.ground), " : 1"));
}

}  // namespace

std::vector<std::string> lookFaults(std::span<const LevelDesign> rows) {
  std::vector<std::string> out;
  checkSpacing(rows, out);
  // A set, so a theme used by several levels is checked and counted once; themes that no row uses
  // are not checked.
  std::set<ThemeId> used;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    checkPalette(i + 1, rows[i], out);
    used.insert(rows[i].theme);
  }
  for (ThemeId id : used) checkTheme(id, out);
  // No rows at all also ends here, with 0 themes, so an empty table does not pass.
  if (static_cast<int>(used.size()) < kMinThemes)
    out.push_back(say("only ", used.size(), " themes, fewer than ", kMinThemes));
  return out;
}

}  // namespace corral::content
