// Red seals: red cells, regions of red cells, rings, and the growth of the boxes over leftovers.

#include "imaging/red_seals.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/seal_rings.h"

namespace kovra {
namespace {

constexpr std::uint32_t kCell = 12;      // side of a grid cell in pixels
constexpr float kEdgeShare = 0.08f;      // share of the width where pale red counts too
constexpr std::uint32_t kRedShare = 25;  // a cell is red when 1/25 of its pixels count
constexpr int kReach = 2;                // red cells this many cells apart join one region

bool strictly_red(int r, int g, int b) { return r > 140 && r - g > 50 && r - b > 40; }
bool pale_red(int r, int g, int b) { return r > 170 && r - g > 25 && r - b > 15; }

struct Grid {
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  std::vector<std::uint8_t> red;  // row-major, one flag per cell
};

// Stage 1: the cells in which at least 4 % of the pixels are red; near the left and right edges,
// where seals are often printed faintly, pale red counts as well.
Grid red_cells(const RgbImage& image) {
  Grid grid;
  grid.columns = (image.width + kCell - 1) / kCell;
  grid.rows = (image.height + kCell - 1) / kCell;
  const std::uint32_t margin = to_pixel(kEdgeShare * static_cast<float>(image.width));
  const std::uint32_t right = image.width > margin ? image.width - margin : 0;
  std::vector<std::uint8_t> edge(grid.columns);
  for (std::uint32_t c = 0; c < grid.columns; ++c) {
    edge[c] = kCell * c < margin || std::uint64_t{kCell} * (c + 1) > right;
  }
  std::vector<std::uint32_t> counted(std::size_t{grid.columns} * grid.rows);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + std::size_t{y} * image.width * 3;
    std::uint32_t* cells = counted.data() + std::size_t{y / kCell} * grid.columns;
    for (std::uint32_t c = 0; c < grid.columns; ++c) {
      const std::uint32_t x_end = std::min((c + 1) * kCell, image.width);
      std::uint32_t count = 0;
      for (std::uint32_t x = c * kCell; x < x_end; ++x) {
        const int r = row[x * 3], g = row[x * 3 + 1], b = row[x * 3 + 2];
        count += strictly_red(r, g, b) || (edge[c] && pale_red(r, g, b));
      }
      cells[c] += count;
    }
  }
  grid.red.resize(counted.size());
  for (std::uint32_t r = 0; r < grid.rows; ++r) {
    const std::uint32_t height = std::min((r + 1) * kCell, image.height) - r * kCell;
    for (std::uint32_t c = 0; c < grid.columns; ++c) {
      const std::uint32_t width = std::min((c + 1) * kCell, image.width) - c * kCell;
      const std::size_t i = std::size_t{r} * grid.columns + c;
      grid.red[i] = std::uint64_t{kRedShare} * counted[i] >= std::uint64_t{width} * height;
    }
  }
  return grid;
}

struct Region {
  std::uint32_t cells = 0;
  std::uint32_t least_row = UINT32_MAX, greatest_row = 0;
  std::uint32_t least_column = UINT32_MAX, greatest_column = 0;
};

// The region of red cells that starts at `start`, collected depth first; red cells up to two
// cells apart belong to it. Marks its cells visited.
Region collect_region(const Grid& grid, std::size_t start, std::vector<std::uint8_t>& visited) {
  Region region;
  std::vector<std::size_t> stack{start};
  visited[start] = 1;
  while (!stack.empty()) {
    const std::size_t cell = stack.back();
    stack.pop_back();
    const auto r = static_cast<std::int64_t>(cell / grid.columns);
    const auto c = static_cast<std::int64_t>(cell % grid.columns);
    ++region.cells;
    region.least_row = std::min(region.least_row, static_cast<std::uint32_t>(r));
    region.greatest_row = std::max(region.greatest_row, static_cast<std::uint32_t>(r));
    region.least_column = std::min(region.least_column, static_cast<std::uint32_t>(c));
    region.greatest_column = std::max(region.greatest_column, static_cast<std::uint32_t>(c));
    for (std::int64_t dr = -kReach; dr <= kReach; ++dr) {
      for (std::int64_t dc = -kReach; dc <= kReach; ++dc) {
        const std::int64_t nr = r + dr, nc = c + dc;
        if (nr < 0 || nc < 0 || nr >= grid.rows || nc >= grid.columns) continue;
        const std::size_t next =
            static_cast<std::size_t>(nr) * grid.columns + static_cast<std::size_t>(nc);
        if (!grid.red[next] || visited[next]) continue;
        visited[next] = 1;
        stack.push_back(next);
      }
    }
  }
  return region;
}

struct Boxes {
  std::vector<PixelBox> accepted;
  std::vector<PixelBox> leftovers;
};

// Stage 2: regions of a seal's size and shape, and narrow tall strips at a side edge (a seal cut
// by the page's edge), are accepted; the others are kept as leftovers for the growth stage.
Boxes sort_regions(const Grid& grid, const RgbImage& image) {
  const std::uint32_t least_side = std::max<std::uint32_t>(40, image.width / 16) / kCell;
  const std::uint32_t edge_band = std::max<std::uint32_t>(1, image.width / 300);
  Boxes boxes;
  std::vector<std::uint8_t> visited(grid.red.size());
  for (std::size_t i = 0; i < grid.red.size(); ++i) {
    if (!grid.red[i] || visited[i]) continue;
    const Region region = collect_region(grid, i, visited);
    const std::uint32_t cells = region.cells;
    const std::uint32_t width = region.greatest_column - region.least_column + 1;
    const std::uint32_t height = region.greatest_row - region.least_row + 1;
    const PixelBox box{kCell * region.least_column, kCell * region.least_row,
                       std::min(kCell * region.greatest_column + kCell, image.width),
                       std::min(kCell * region.greatest_row + kCell, image.height)};
    const bool shape_ok = width >= least_side && height >= least_side && cells >= 12 &&
                          std::max(width, height) <= 3 * std::min(width, height);
    const bool at_edge = (region.least_column <= edge_band ||
                          region.greatest_column + edge_band + 1 >= grid.columns) &&
                         height >= least_side && cells >= 6;
    const bool accepted = at_edge ? !(kCell * width > image.width / 8 && !shape_ok) : shape_ok;
    (accepted ? boxes.accepted : boxes.leftovers).push_back(box);
  }
  return boxes;
}

// Stage 4: every box takes in the leftovers within a third of its size limit, the limit being
// one and a half times its longer side before growth; passes repeat until nothing joins.
void grow_over_leftovers(std::vector<PixelBox>& result, std::vector<PixelBox> leftovers) {
  struct Reach {
    std::uint64_t limit;
    std::uint64_t gap;
  };
  std::vector<Reach> reach;
  for (const PixelBox& b : result) {
    const std::uint64_t limit = std::uint64_t{std::max(b.x1 - b.x0, b.y1 - b.y0)} * 3 / 2;
    reach.push_back({limit, limit / 3});
  }
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t k = 0; k < result.size(); ++k) {
      PixelBox& q = result[k];
      const std::uint64_t gap = reach[k].gap;
      for (auto p = leftovers.begin(); p != leftovers.end();) {
        const bool near =
            !(p->x0 > q.x1 + gap || p->x1 + gap < q.x0 || p->y0 > q.y1 + gap || p->y1 + gap < q.y0);
        const PixelBox joined{std::min(p->x0, q.x0), std::min(p->y0, q.y0), std::max(p->x1, q.x1),
                              std::max(p->y1, q.y1)};
        if (near && joined.x1 - joined.x0 <= reach[k].limit &&
            joined.y1 - joined.y0 <= reach[k].limit) {
          q = joined;
          p = leftovers.erase(p);
          merged = true;
        } else {
          ++p;
        }
      }
    }
  }
}

}  // namespace

std::vector<PixelBox> find_red_seals(const RgbImage& image) {
  if (image.width == 0 || image.height == 0) return {};
  Boxes boxes = sort_regions(red_cells(image), image);
  std::vector<PixelBox>& result = boxes.accepted;
  for (const PixelBox& ring : find_seal_rings(image)) {
    const bool clear = std::none_of(result.begin(), result.end(),
                                    [&](const PixelBox& b) { return boxes_overlap(ring, b); });
    if (clear) result.push_back(ring);
  }
  grow_over_leftovers(result, std::move(boxes.leftovers));
  return result;
}

void paint_seal_box(RgbImage& image, const PixelBox& box) {
  const std::uint32_t height = box.y1 > box.y0 ? box.y1 - box.y0 : 0;
  const std::uint32_t m = std::max<std::uint32_t>(1, height / 8);
  const auto widen = [m](std::uint32_t v, std::uint32_t limit) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{v} + m, limit));
  };
  paint_black(image, {box.x0 > m ? box.x0 - m : 0, box.y0 > m ? box.y0 - m : 0,
                      widen(box.x1, image.width), widen(box.y1, image.height)});
}

void black_out_seals(RgbImage& image) {
  for (const PixelBox& box : find_red_seals(image)) paint_seal_box(image, box);
}

}  // namespace kovra
