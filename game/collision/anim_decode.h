// Keyframe decoding: the three component codecs of packed clips, the track
// decoder with its rotation smoothing, and the load callback that converts
// a stored clip into float frames once.
#pragma once

#include <cstdint>

#include "game/records/collision/anim_decode.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::collision {

using guest::Field;
using guest::Global;
using guest::Guest;
Curve read_curve(const Guest& g, uint32_t reader);
void write_curve(Guest& g, uint32_t reader, const Curve& c);
// Step 1 of curve_eval: finds the segment holding frame and loads it when it
// is not the loaded one. The search stops at the last segment.
void curve_find(const Guest& g, Curve& c, uint32_t frame);

// --- 9.118 (anim_decode.cpp) ---
void key_decode_fixed(Guest& g, uint32_t cursor, uint32_t out, int32_t frames);
int32_t anim_tracks_decode(Guest& g, uint32_t stream, uint32_t table, int32_t n, int32_t components, int32_t frames,
                           int32_t radius, int32_t codec);
void anim_clip_convert(Guest& g, guest::Unread arg, uint32_t request);
void curve_load_segment(Guest& g, uint32_t reader);
void curve_open(Guest& g, uint32_t reader, uint32_t cursor);
float curve_eval(Guest& g, uint32_t reader, float time);
float quant_fraction(Guest& g, float x, uint32_t n);
float lerp_f(Guest& g, float t, float a, float b);
float curve_sample(Guest& g, uint32_t reader, float time, guest::Unread, guest::Unread);
void key_decode_curve(Guest& g, uint32_t cursor, uint32_t out, int32_t frames);
void key_decode_raw(Guest& g, uint32_t cursor, uint32_t out, int32_t frames);
int32_t anim_tracks_decode_all(Guest& g, uint32_t stored, uint32_t converted);

// --- the curve routines of 9.120 (anim_bits.cpp) ---
uint32_t curve_data_start(Guest& g, uint32_t reader);
void curve_seek(Guest& g, uint32_t reader, uint32_t frame);
float cubic_eval(Guest& g, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, guest::Unread length, float d);

}  // namespace game::collision
