#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace varo {

// Which of the 32 layers collide with which: a symmetric 32x32 matrix. Every pair collides unless
// data/layers.json says otherwise:
//   "collisionMatrix": { "ignore": [["PlayerDemat", "Demat"], ...] }
// The matrix is read on first use in each engine and may be switched while running; the physics
// world applies a change to existing contacts at its next step (pairs that stop colliding get
// their exits, pairs that start get their enters).
class CollisionMatrix {
public:
    static bool LayersCollide(int a, int b); // false for a layer outside 0..31
    static void SetLayersCollide(int a, int b, bool collide);
    // By layer names; returns false (and changes nothing) when a name is not a layer.
    static bool SetLayersCollide(std::string_view a, std::string_view b, bool collide);
    // The mask of the layers that collide with `layer`.
    static int CollisionMask(int layer);
    static void SetCollisionMask(int layer, int mask);

    // The mask of the named layers; names that are not layers are left out.
    static int MaskOf(std::initializer_list<std::string_view> layerNames);

    // Increases with every change, so the world notices switches.
    static std::uint64_t Version();

    // Replaces the matrix with the "collisionMatrix" section of a layers file (all pairs collide
    // when it has none). Problems are logged as errors naming the file; returns false then.
    static bool Load(const std::filesystem::path& layersFile);
    static void CollideAll();
};

} // namespace varo
