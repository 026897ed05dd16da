// The game's controller service: once per retrace, on the scheduler thread,
// it completes the serial-interface request of the last retrace, turns each
// controller's read into button events and a smoothed stick, drives the
// rumble motors and starts the next request. The players map a controller's
// events to action words; the menus and save screens use the queries.
#pragma once

#include <cstdint>

#include "game/kernel/rumble.h"
#include "game/records/kernel/controllers.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"

namespace game::kernel {

using guest::ArrayField;
using guest::Field;
using guest::Global;
using guest::Guest;

// The console's records of a controller read and a channel's status.
using guest::os::ControllerStatus;
using guest::os::kErrorNoResponse;
using guest::os::kStatusPakInserted;
using guest::os::PadRecord;

void action_map(Guest& g, uint32_t input, uint32_t options);
void action_record_init(Guest& g, uint32_t input, uint32_t record);
void input_read(Guest& g);
int32_t input_init(Guest& g);
void input_service(Guest& g);
void pak_presence_update(Guest& g);
void controller_refresh(Guest& g, uint32_t record);
void controller_update(Guest& g, uint32_t record, int32_t x, int32_t y, uint32_t buttons);
void rumble_init_all(Guest& g);
void input_publish_all(Guest& g);
uint32_t pad_latch_take(Guest& g, uint32_t channel);
uint32_t pad_latch_peek(Guest& g, uint32_t channel);
int32_t pad_lock(Guest& g, int32_t block);
void pad_unlock(Guest& g);
void input_read_now(Guest& g);
int32_t pak_inserted(Guest& g, uint32_t channel);
int32_t rumble_pak_count(Guest& g);
uint32_t controller_record_init(Guest& g, uint32_t record, uint32_t channel);
void input_publish(Guest& g, uint32_t record);
void rumble_update_port(Guest& g, uint32_t record);
void rumble_init_one(Guest& g, uint32_t record);
void input_set_mode_one(Guest& g, uint32_t record, uint32_t value);
void input_set_mode(Guest& g, uint32_t value);
int32_t controller_responds(Guest& g, uint32_t channel);

}  // namespace game::kernel
