/*
 * Checks that the adaptive code trees stay valid from their first layout through counting,
 * rebuilding and growth. Two of the tests hand their trees to expect_sound_tree, which decodes
 * every symbol's code and inspects the weights node by node. The character tree starts at node 0
 * and the position tree at pos_root, and both go through the same check.
 */
#include <gtest/gtest.h>

#include <random>

#include "codec/adaptive_model.h"

namespace {

using zok::AdaptiveModel;

// Decodes the code of every symbol by walking the tree, and checks the sibling property:
// weights never increase with the node number and each inner node weighs its two children.
void expect_sound_tree(const AdaptiveModel& model, int root, int first_symbol, int symbols, bool pinned_root) {
    for (int s = first_symbol; s < first_symbol + symbols; ++s) {
        const auto code = root == 0 ? model.char_code(s) : model.pos_code(s - first_symbol);
        // Bits are taken from the highest down: a 9-bit code first gives bit 8. The count must end
        // at 0, or the walk met a leaf early.
        int bit = code.length;
        const int found = model.walk(root, [&] { return static_cast<int>((code.bits >> --bit) & 1); });
        ASSERT_EQ(found, s);
        ASSERT_EQ(bit, 0);
    }
    const int last = root + 2 * symbols - 2;
    for (int n = root; n <= last; ++n) {
        // A pinned root's weight stands outside the ordering, so there the first pair compared is
        // root + 1 and root + 2.
        if (n > root + (pinned_root ? 1 : 0)) {
            ASSERT_LE(model.weight(n), model.weight(n - 1)) << n;
        }
        const int c = model.child(n);
        if (c > 0 && !(pinned_root && n == root)) {
            ASSERT_EQ(model.weight(n), model.weight(c) + model.weight(c - 1)) << n;
        }
    }
}

TEST(AdaptiveModel, InitialCharacterTree) {
    AdaptiveModel model;
    model.init_char_model(AdaptiveModel::qz1_symbols, 60);
    for (int j = 0; j < AdaptiveModel::qz1_symbols - 1; ++j) ASSERT_EQ(model.child(j), 2 * j + 2) << j;
    // The layout gives 116 codes of 9 bits and 198 of 8, which fill the code space: 116/512 +
    // 198/256 = 1.
    for (int s = 0; s < AdaptiveModel::qz1_symbols; ++s) EXPECT_EQ(model.char_code(s).length, s <= 115 ? 9 : 8) << s;
    EXPECT_EQ(model.char_code(0).bits, 0b110001100u);
    EXPECT_EQ(model.escape_symbol(), AdaptiveModel::no_escape);

    model.init_char_model(AdaptiveModel::qz2_symbols, 256);
    EXPECT_EQ(model.escape_symbol(), 285);
    expect_sound_tree(model, 0, 0, AdaptiveModel::qz2_symbols, false);
}

TEST(AdaptiveModel, StaysSoundThroughUpdatesAndRebuilds) {
    AdaptiveModel model;
    model.init_char_model(AdaptiveModel::qz2_symbols, 256);
    model.init_pos_model(13);
    std::mt19937 random(3);
    std::geometric_distribution<int> skewed(0.05);
    std::uint32_t restored = 0;
    for (int i = 0; i < 100000; ++i) {
        model.count_char(std::min(skewed(random), AdaptiveModel::qz2_symbols - 1));
        restored += 3;
        // Growth comes before the draw below, which divides by pos_symbols() and must name a
        // symbol the tree holds.
        model.grow_pos_tree(restored);
        model.count_pos(static_cast<int>(random() % static_cast<unsigned>(model.pos_symbols())));
        if (i % 9973 == 0) {
            expect_sound_tree(model, 0, 0, AdaptiveModel::qz2_symbols, false);
            expect_sound_tree(model, AdaptiveModel::pos_root, AdaptiveModel::pos_symbol_base, model.pos_symbols(),
                              true);
        }
    }
    EXPECT_EQ(model.pos_symbols(), 128);
    // 100000 counts against a limit of 32768: the root's weight, the sum of its children, stays
    // within it only if rebuilds scale the weights down.
    EXPECT_LE(model.weight(0), 0x8000);
    expect_sound_tree(model, 0, 0, AdaptiveModel::qz2_symbols, false);
    expect_sound_tree(model, AdaptiveModel::pos_root, AdaptiveModel::pos_symbol_base, 128, true);
}

TEST(AdaptiveModel, OneLeafPositionTreeNeedsNoBits) {
    AdaptiveModel model;
    model.init_char_model(AdaptiveModel::qz2_symbols, 256);
    model.init_pos_model(13);
    // A count of 64 still needs one symbol, 65 a second; growth ends at 128 however large the
    // count.
    model.grow_pos_tree(64);
    EXPECT_EQ(model.pos_symbols(), 1);
    EXPECT_EQ(model.pos_code(0).length, 0);
    model.grow_pos_tree(65);
    EXPECT_EQ(model.pos_symbols(), 2);
    model.grow_pos_tree(0xFFFFFFFF);
    EXPECT_EQ(model.pos_symbols(), 128);
}

}  // namespace
