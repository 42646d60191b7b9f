/*
 * Checks the table that decides which layer pairs collide, first as the engine loads it, then
 * changed by calls, then read from a broken file. The table is static state behind
 * CollisionMatrix, so a switch made anywhere is seen by every later query until a load or a new
 * engine replaces it. Pairs are named through Layers, whose names must therefore be loaded before
 * the matrix that refers to them.
 */
#include "physics/PhysicsFixture.h"
#include "platform/physics/CollisionMatrix.h"

#include <fstream>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

class PhysicsMatrix : public PhysicsTest {
protected:
    // `matrix` is pasted in as the remaining members of the JSON object, so it must be valid there
    // without outer braces. The temporary stream closes at the end of its statement, so the file
    // is complete when the path is returned. Every call overwrites the same file.
    std::filesystem::path WriteLayers(const std::string& matrix) {
        const std::filesystem::path file =
            std::filesystem::path(::testing::TempDir()) / "varo_physics_layers.json";
        std::ofstream(file) << R"({"layers": ["Default", "A", "B"], )" << matrix << "}";
        return file;
    }
};

TEST_F(PhysicsMatrix, TheShippedMatrixIsReadFromTheLayersFile) {
    const int player = Layers::NameToLayer("Player");
    const int playerDemat = Layers::NameToLayer("PlayerDemat");
    const int demat = Layers::NameToLayer("Demat");
    ASSERT_GE(playerDemat, 0);
    EXPECT_FALSE(CollisionMatrix::LayersCollide(playerDemat, demat));
    EXPECT_FALSE(CollisionMatrix::LayersCollide(demat, playerDemat));
    EXPECT_TRUE(CollisionMatrix::LayersCollide(player, demat));
    EXPECT_TRUE(CollisionMatrix::LayersCollide(0, 0));
    EXPECT_FALSE(CollisionMatrix::LayersCollide(-1, 0)) << "not a layer";
    EXPECT_FALSE(CollisionMatrix::LayersCollide(0, 32));
    // All bits but one are set: a layer collides with whatever is not switched off, itself
    // included.
    EXPECT_EQ(CollisionMatrix::CollisionMask(demat), ~(1 << playerDemat));
}

TEST_F(PhysicsMatrix, SwitchesAreSymmetricAndCountedAndResetWithTheEngine) {
    const std::uint64_t before = CollisionMatrix::Version();
    EXPECT_TRUE(CollisionMatrix::SetLayersCollide("Player", "Wind", false));
    EXPECT_FALSE(
        CollisionMatrix::LayersCollide(Layers::NameToLayer("Wind"), Layers::NameToLayer("Player")));
    EXPECT_GT(CollisionMatrix::Version(), before);
    const std::uint64_t after = CollisionMatrix::Version();
    CollisionMatrix::SetLayersCollide("Player", "Wind", false); // no change, no new version
    EXPECT_EQ(CollisionMatrix::Version(), after);
    EXPECT_FALSE(CollisionMatrix::SetLayersCollide("Player", "Nowhere", false));

    // A mask replaces the whole row of layer 3: only its own bit stays, so the pair with layer 0
    // goes off from the other side too.
    CollisionMatrix::SetCollisionMask(3, 1 << 3);
    EXPECT_EQ(CollisionMatrix::CollisionMask(3), 1 << 3);
    EXPECT_FALSE(CollisionMatrix::LayersCollide(0, 3));
    // The unknown name adds no bit and does not spoil the others.
    EXPECT_EQ(CollisionMatrix::MaskOf({"Player", "Nowhere", "Ground"}),
              (1 << Layers::NameToLayer("Player")) | (1 << Layers::NameToLayer("Ground")));

    Engine fresh(MakeConfig()); // a new engine starts from the file again
    EXPECT_TRUE(CollisionMatrix::SetLayersCollide("Player", "Wind", true) &&
                CollisionMatrix::LayersCollide(0, 3));
}

TEST_F(PhysicsMatrix, ProblemsInTheSectionNameTheFile) {
    // The names go in first, giving A index 1 and B index 2. Of the three pairs only the first can
    // be used.
    Layers::Load(
        WriteLayers(R"("collisionMatrix": {"ignore": [["A", "B"], ["A", "C"], ["A"]], "extra": 1})"));
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "varo_physics_layers.json";
    EXPECT_FALSE(CollisionMatrix::Load(file));
    EXPECT_FALSE(CollisionMatrix::LayersCollide(1, 2)) << "the good pair still applies";
    EXPECT_TRUE(CollisionMatrix::LayersCollide(1, 1));
    const std::string where = file.string() + ": collisionMatrix";
    EXPECT_TRUE(log.Contains(where + ".ignore[1]: unknown layer \"C\"", LogLevel::Error));
    EXPECT_TRUE(log.Contains(where + ".ignore[2]: expected a pair of layer names", LogLevel::Error));
    EXPECT_TRUE(log.Contains(where + ": unknown key \"extra\"", LogLevel::Error));

    // The layer names are unchanged, so 1 and 2 still mean A and B, and the pair ignored by the
    // previous load is on again.
    EXPECT_TRUE(CollisionMatrix::Load(WriteLayers(R"("tags": [])")));
    EXPECT_TRUE(CollisionMatrix::LayersCollide(1, 2)) << "no section: every pair collides";
}

} // namespace
} // namespace varo::test
