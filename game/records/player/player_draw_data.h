// Values of the game's data image and the fixed numbers that the players'
// drawing in the Views, the HUD markers, meters and match clock and the
// player HUD read. The constants' values come from the user's ROM.
#pragma once

#include <cstdint>

#include "lib/guest/global.h"

namespace game::player::player_draw_data {

using guest::Global;

// --- players in the Views ---
inline constexpr Global<float> tint_alpha{0x800A8248};
inline constexpr int32_t kTintMode = 3;  // the model tint's mode during a tinted body draw
inline constexpr int16_t kCharacterNoShadowA = 11, kCharacterNoShadowB = 19;
inline constexpr int32_t kAnimationHidden = 9600;  // with state 14: no first-person item, no aim marker
inline constexpr int16_t kStateHidden = 14;
inline constexpr int16_t kControlMode2 = 2;  // carries the held item in multi-player; no view overlay
inline constexpr int32_t kClipRatioWorld = 4, kClipRatioFirstPerson = 1;

// --- view overlay, aim markers, foe meter, match clock ---
inline constexpr int32_t kImageOverlay = 2000;
inline constexpr int32_t kImageFixedAim = 730;   // drawn at a fixed place of the View, with the option byte
inline constexpr int32_t kImageFoeMeter = 950;   // frame 0 background, frame 1 fill
inline constexpr int32_t kImageFoeMarker = 951;  // frame 0 kind 1, frame 1 kind 2
inline constexpr int32_t kScreenMargin = 64;     // beyond the right and bottom edges a point still shows
inline constexpr Global<uint8_t> fixed_aim_option{0x800CF724};  // GameOptions +0x14
inline constexpr Global<float> overlay_stretch{0x800A87C8};
struct AimImage {
  Global<float> scale, fraction, lowest;
};
inline constexpr AimImage kFirstAim{{0x800A8280}, {0x800A8284}, {0x800A8288}};
inline constexpr AimImage kSecondAim{{0x800A828C}, {0x800A8290}, {0x800A8294}};
inline constexpr Global<float> marker_fraction{0x800A877C};
inline constexpr Global<float> marker_lowest{0x800A8780};
inline constexpr Global<float> foe_shown_x{0x800A86D8};
inline constexpr Global<float> foe_hidden_x{0x800A86DC};
inline constexpr Global<float> foe_y{0x800A86E0};
inline constexpr Global<float> foe_approach{0x800A86E4};
inline constexpr Global<float> foe_marker1_x{0x800A8680}, foe_marker1_y{0x800A8684};
inline constexpr Global<float> foe_marker2_x{0x800A8688}, foe_marker2_y{0x800A868C};
inline constexpr Global<float> clock_seconds{0x800A8668};  // T to the seconds count
inline constexpr Global<float> clock_minutes{0x800A866C};  // seconds count to minutes
inline constexpr Global<float> clock_centre{0x800A8670};   // of the screen's width and height
inline constexpr Global<float> clock_per_minute{0x800A8674};
inline constexpr Global<float> clock_lift{0x800A8678};       // times sy, off the centre's y
inline constexpr Global<float> clock_minutes_x{0x800A867C};  // times sx, off the centre's x
inline constexpr uint32_t kClockSeparator = 0x800A8664;      // text
inline constexpr int32_t kClockBlinkPeriod = 15, kClockBlinkOn = 8;

// --- the player HUD ---
inline constexpr int32_t kImagePortraits = 502, kImageHealth = 500, kImageProtection = 504, kImageBonus = 503;
inline constexpr int32_t kImageAmmoMultiFrame = 205;  // frame from the held item's word in multi-player
inline constexpr int32_t kHealthFrames = 10;          // frame 0 full, 9 empty
inline constexpr int32_t kPortraitStep = 26;
inline constexpr uint32_t kPortraitDim = 0xFFFFFF64;  // environment colour of the other characters' portraits
inline constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
inline constexpr uint32_t kScoreStep = 30;
inline constexpr uint32_t kAmmoIcons = 0x800ACED8;  // s16 image id per ammunition index
inline constexpr uint32_t kHeldItemWord = 0x2DC;    // of the held-item actor: the frame of icon 205, less one
inline constexpr int32_t kIndicatorInset = 72;
inline constexpr Global<float> sp_portrait_x{0x800A8298}, sp_portrait_y{0x800A829C}, sp_portrait_slide{0x800A82A0};
inline constexpr Global<float> mp_portrait_x{0x800A82A4}, mp_portrait_y{0x800A82A8};
inline constexpr Global<float> sp_gauge_x{0x800A82AC}, sp_gauge_slide{0x800A82B0}, sp_gauge_y{0x800A82B4};
inline constexpr Global<float> mp_gauge_x{0x800A82B8}, mp_gauge_y{0x800A82BC};
inline constexpr Global<float> bonus_lift{0x800A82C0};
inline constexpr Global<float> icon_x{0x800A82C4}, icon_y{0x800A82C8}, sp_icon_slide{0x800A82CC};
inline constexpr Global<float> gauge_number_x{0x800A82D0}, gauge_number_y{0x800A82D4};
inline constexpr Global<float> ammo_number_x{0x800A82D8}, ammo_number_y{0x800A82DC};
inline constexpr Global<float> score_y{0x800A82E0}, score_slide{0x800A82E4}, score_x{0x800A82E8};
inline constexpr Global<float> sp_indicator_x{0x800A82EC}, sp_indicator_y{0x800A82F0}, sp_indicator_slide{0x800A82F4};

}  // namespace game::player::player_draw_data
