#include "art_generator/surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSide = static_cast<float>(kSurfaceSize);

// A hash of a lattice point, 0..1, the same on every run.
float lattice(int x, int y, unsigned seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth value noise, 0..1, of `cells` lattice cells across the tile; it wraps at the tile's
// edge, so the picture tiles without a seam.
float noise(float px, float py, int cells, unsigned seed) {
  const float fx = px / kSide * static_cast<float>(cells), fy = py / kSide * static_cast<float>(cells);
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  auto at = [&](int x, int y) { return lattice(((x % cells) + cells) % cells, ((y % cells) + cells) % cells, seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Noise of several octaves from `cells` up, 0..1.
float layered(float px, float py, int cells, int octaves, unsigned seed) {
  float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * noise(px, py, cells << o, seed + static_cast<unsigned>(o) * 17u);
    weight += amplitude;
    amplitude *= 0.5f;
  }
  return sum / weight;
}

// One pixel's own speck, -1..1.
float speck(float px, float py, unsigned seed) {
  return lattice(static_cast<int>(px), static_cast<int>(py), seed) * 2.0f - 1.0f;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smooth(float from, float to, float v) {
  const float t = clamp01((v - from) / (to - from));
  return t * t * (3.0f - 2.0f * t);
}

Color grey(float v, float r_shift = 0.0f, float b_shift = 0.0f) {
  return {clamp01(v + r_shift), clamp01(v), clamp01(v + b_shift), 1.0f};
}

// Grass: patches of lusher and drier green, darker clumps and a grain of blades.
void grass(Canvas& c) {
  c.fill_all([](float x, float y) {
    const float patch = layered(x, y, 4, 3, 11);
    const float clump = layered(x, y, 16, 2, 12);
    // Blades: short strokes, longer up and down than across.
    const float blade = noise(x * 1.0f, y * 0.35f, 64, 13) - 0.5f;
    const float v = 0.44f + 0.16f * (patch - 0.5f) + 0.10f * (clump - 0.5f) + 0.10f * blade + 0.04f * speck(x, y, 14);
    const float dry = smooth(0.55f, 0.75f, patch);  // sun-dried patches go yellow
    return grey(v, 0.05f * dry, -0.06f * dry);
  });
}

// Sand: wind ripples that bend round the drifts, paler crests, a fine grain.
void sand(Canvas& c) {
  c.fill_all([](float x, float y) {
    const float drift = layered(x, y, 4, 2, 21);
    // Ripples across the tile an even number of times, so they join at its edges.
    const float phase = 2.0f * kPi * (6.0f * x / kSide + 2.0f * y / kSide) + drift * 7.0f;
    const float ripple = std::sin(phase);
    const float crest = std::pow(0.5f + 0.5f * ripple, 3.0f);
    const float v = 0.47f + 0.07f * ripple + 0.05f * crest + 0.10f * (drift - 0.5f) + 0.035f * speck(x, y, 22);
    return grey(v, 0.01f, -0.02f);
  });
}

// Marsh: dark wet mud with pools of standing water, tufts of rough grass on the drier humps.
void marsh(Canvas& c) {
  c.fill_all([](float x, float y) {
    const float hump = layered(x, y, 4, 3, 31);
    const float tuft = noise(x, y * 0.5f, 32, 32);
    const float wet = smooth(0.46f, 0.38f, hump);
    float v = 0.46f + 0.14f * (hump - 0.5f) + 0.06f * (tuft - 0.5f) + 0.04f * speck(x, y, 33);
    Color mud = grey(v, 0.02f, -0.03f);
    // The pools: dark, a little blue-green, with a pale glint along their edge.
    const float rim = smooth(0.40f, 0.44f, hump) * smooth(0.48f, 0.44f, hump);
    const Color water{0.16f, 0.22f, 0.24f, 1.0f};
    Color out = mix(mud, water, wet);
    out = mix(out, Color{0.62f, 0.62f, 0.55f, 1.0f}, rim * 0.35f);
    return out;
  });
}

// Paving: four rows of four slabs, each its own shade, with dark joints and speckled concrete.
void paving(Canvas& c) {
  c.fill_all([](float x, float y) {
    const float slab = kSide / 4.0f;
    const int sx = static_cast<int>(x / slab), sy = static_cast<int>(y / slab);
    const float fx = std::fmod(x, slab), fy = std::fmod(y, slab);
    const float edge = std::min(std::min(fx, slab - fx), std::min(fy, slab - fy));
    const float joint = smooth(2.5f, 1.0f, edge);
    const float shade = lattice(sx, sy, 41) - 0.5f;
    const float stain = layered(x, y, 8, 2, 42) - 0.5f;
    const float v = 0.50f + 0.07f * shade + 0.07f * stain + 0.04f * speck(x, y, 43) - 0.22f * joint;
    return grey(v, 0.0f, 0.01f);
  });
}

// Rock: bare stone in layered bands, lumps of a coarser grain, dark cracks.
void rock(Canvas& c) {
  c.fill_all([](float x, float y) {
    const float warp = layered(x, y, 4, 2, 51);
    // Bands an even number of times down the tile, bent by the warp.
    const float band = std::sin(2.0f * kPi * (3.0f * y / kSide) + warp * 6.0f);
    const float lump = layered(x, y, 16, 2, 52);
    const float crack_line = std::abs(layered(x, y, 8, 2, 53) - 0.5f);
    const float crack = smooth(0.025f, 0.0f, crack_line);
    const float v = 0.48f + 0.07f * band + 0.10f * (lump - 0.5f) + 0.04f * speck(x, y, 54) - 0.20f * crack;
    return grey(v, 0.02f, -0.02f);
  });
}

// Asphalt: a fine grain of light and dark stones, darker patches where it was mended, a few
// tar seams.
void asphalt(Canvas& c) {
  c.fill_all([](float x, float y) {
    const float patch = layered(x, y, 4, 2, 61);
    const float stones = noise(x, y, 128, 62) - 0.5f;
    const float seam_line = std::abs(layered(x, y, 4, 3, 63) - 0.5f);
    const float seam = smooth(0.008f, 0.0f, seam_line);
    const float mended = smooth(0.62f, 0.68f, patch);
    const float v = 0.50f + 0.09f * stones + 0.05f * speck(x, y, 64) + 0.05f * (patch - 0.5f) - 0.07f * mended -
                    0.08f * seam;
    return grey(v);
  });
}

}  // namespace

const std::vector<SurfacePicture>& surface_pictures() {
  static const std::vector<SurfacePicture> all = {
      {"surface_grass", grass},   {"surface_sand", sand}, {"surface_marsh", marsh},
      {"surface_paving", paving}, {"surface_rock", rock}, {"surface_asphalt", asphalt},
  };
  return all;
}

}  // namespace art
