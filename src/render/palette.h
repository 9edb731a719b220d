#pragma once
// The one palette of the generated placeholder look: a clear afternoon sky, soft grass,
// slate-blue panels and an amber accent. Everything the front end draws without art of its own
// takes its colours from here, so the pieces look like one game.

#include "engine/widgets.h"

namespace render::palette {

using engine::Color;

// --- the world ---
inline constexpr Color kSkyZenith{0.23f, 0.48f, 0.84f, 1.0f};   // straight up
inline constexpr Color kSkyHorizon{0.70f, 0.84f, 0.95f, 1.0f};  // at the horizon; distant things fade to it
inline constexpr Color kGround{0.42f, 0.63f, 0.36f, 1.0f};      // grass
inline constexpr Color kSunLight{0.74f, 0.70f, 0.62f, 1.0f};    // warm direct light
inline constexpr Color kSkyLight{0.46f, 0.50f, 0.60f, 1.0f};    // cool light from above
inline constexpr Color kBounceLight{0.30f, 0.29f, 0.25f, 1.0f}; // light thrown up by the ground
inline constexpr Color kAsphalt{0.29f, 0.31f, 0.34f, 1.0f};     // roads

// --- the interface ---
inline constexpr Color kPanel{0.11f, 0.14f, 0.21f, 0.86f};      // panels and bars behind texts
inline constexpr Color kPanelLight{0.20f, 0.25f, 0.35f, 1.0f};  // bar tracks, dial faces
inline constexpr Color kAccent{1.00f, 0.71f, 0.00f, 1.0f};      // fills, highlights
inline constexpr Color kButton{0.16f, 0.50f, 0.93f, 1.0f};      // button faces
inline constexpr Color kText{1.00f, 1.00f, 1.00f, 1.0f};        // texts on panels and buttons

// --- how controls show their state ---
inline constexpr float kPressedShade = 0.78f;   // a held button's colour is multiplied by this
inline constexpr float kPressedScale = 0.96f;   // and it shrinks a little about its pivot
inline constexpr float kDisabledAlpha = 0.45f;  // a control the player cannot use fades
inline constexpr float kDisabledGray = 0.65f;   // and loses this much of its colour

}  // namespace render::palette
