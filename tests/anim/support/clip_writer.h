// Offers: stored animation clips built from a description and clip tables
// placing them in a ROM image, plain or RNC-packed (tools/levelkit's clip
// writer), under the names the animation and actor tests use.
#pragma once

#include "tools/levelkit/clip.h"

namespace animtest {

using levelkit::BitStreamWriter;
using levelkit::BoundsForm;
using levelkit::build_stored_clip;
using levelkit::ChannelSpec;
using levelkit::ClipSpec;
using levelkit::Component;
using levelkit::EventSpec;
using levelkit::place_clip_table;
using levelkit::rnc_packed;
using levelkit::Segment;
using levelkit::stored_block_sizes;
using levelkit::Track;
using levelkit::write_component;

}  // namespace animtest
