#include "encoders/group_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace mosslet::encoders::detail {
namespace {

// The tree's answers, found by looking at every node.
struct FlatNodes {
  std::vector<std::uint64_t> keys;

  [[nodiscard]] std::uint64_t Max() const { return *std::max_element(keys.begin(), keys.end()); }
  [[nodiscard]] std::size_t FirstAtLeast(std::uint32_t least) const {
    const std::uint64_t key = static_cast<std::uint64_t>(least) << GroupTree::kPixelBits;
    return static_cast<std::size_t>(
        std::find_if(keys.begin(), keys.end(), [key](std::uint64_t k) { return k >= key; }) -
        keys.begin());
  }
};

void ExpectSameAnswers(const GroupTree& tree, const FlatNodes& flat, std::mt19937& random) {
  const std::uint64_t max = flat.Max();
  const auto maxArea = static_cast<std::uint32_t>(max >> GroupTree::kPixelBits);
  ASSERT_EQ(tree.MaxArea(), maxArea);
  if (maxArea == 0) return;
  ASSERT_EQ(tree.LastOfMax(), max & ((std::uint64_t{1} << GroupTree::kPixelBits) - 1));
  for (const std::uint32_t least :
       {1u, maxArea, maxArea / 2 + 1,
        std::uniform_int_distribution<std::uint32_t>(1, maxArea)(random)}) {
    ASSERT_EQ(tree.FirstAtLeast(least), flat.FirstAtLeast(least)) << "least " << least;
  }
}

// Areas from a small range, so that ties and zeros are common.
std::uint64_t RandomKey(std::mt19937& random) {
  const auto area = std::uniform_int_distribution<std::uint32_t>(0, 12)(random);
  const auto pixel = std::uniform_int_distribution<std::size_t>(0, (1u << 24) - 1)(random);
  return GroupTree::Key(pixel, area);
}

TEST(GroupTree, KeyOrdersByAreaThenPixelAndZeroAreaIsZero) {
  EXPECT_EQ(GroupTree::Key(12345, 0), 0u);
  EXPECT_LT(GroupTree::Key(9, 3), GroupTree::Key(10, 3));
  EXPECT_LT(GroupTree::Key((1u << 24) - 1, 3), GroupTree::Key(0, 4));
}

// Single updates and range rewrites against the flat answers, on widths that
// fill a level exactly, fall one short or one over, and need several levels.
TEST(GroupTree, AgreesWithEveryNodeLookedAt) {
  std::mt19937 random(404);
  GroupTree tree;
  tree.Reserve(5000);
  for (const std::size_t width : {1u, 2u, 7u, 8u, 9u, 63u, 64u, 65u, 512u, 513u, 4097u}) {
    SCOPED_TRACE(width);
    tree.Resize(width);
    FlatNodes flat{std::vector<std::uint64_t>(width, 0)};
    ExpectSameAnswers(tree, flat, random);
    std::uniform_int_distribution<std::size_t> anyNode(0, width - 1);
    for (int step = 0; step < 400; ++step) {
      if (step % 10 == 9) {
        // The caller writes a range through Nodes() and refreshes it.
        std::size_t first = anyNode(random);
        std::size_t last = anyNode(random);
        if (first > last) std::swap(first, last);
        for (std::size_t n = first; n <= last; ++n) {
          flat.keys[n] = step % 20 == 19 ? 0 : RandomKey(random);
          tree.Nodes()[n] = flat.keys[n];
        }
        tree.Refresh(first, last);
      } else {
        const std::size_t node = anyNode(random);
        // Lowering the largest key is the case that has to look at a group again.
        const std::uint64_t key = step % 3 == 0 ? 0 : RandomKey(random);
        flat.keys[node] = key;
        tree.Set(node, key);
      }
      ExpectSameAnswers(tree, flat, random);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(GroupTree, ResizeClearsWhatWasThere) {
  GroupTree tree;
  tree.Resize(100);
  tree.Set(42, GroupTree::Key(7, 9));
  ASSERT_EQ(tree.MaxArea(), 9u);
  tree.Resize(30);
  EXPECT_EQ(tree.MaxArea(), 0u);
  tree.Resize(100);
  EXPECT_EQ(tree.MaxArea(), 0u);
}

}  // namespace
}  // namespace mosslet::encoders::detail
