// An instance's lit colours built through the real resource manager: the
// request's completion runs on the worker and the result is then found
// under the serial.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/render/sym.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "tests/kernel/support/resource_fixture.h"

namespace {

using game::world::ModelInstance;
using game::guest::call_guest;
using guest::Guest;
using M = ModelInstance;
namespace id = game::world::instance_data;

constexpr uint32_t kInstance = 0x80110000;
constexpr uint32_t kModelKey = 0x00610000;

class ModelLoadedTest : public kerneltest::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    // The model data as the cache would hand it out: a reference per get.
    fake(sym::res_get, [this](Guest& tg) {
      tg.write(model, game::kernel::MemHandle::refs, tg.read(model, game::kernel::MemHandle::refs) + 1);
      tg.set_v0(tg.a1() == kModelKey ? model : 0u);
    });
    fake(sym::light_model, [this](Guest& tg) {
      // Runs on the thread that does the lighting, so the id kept here tells the worker from the
      // main thread.
      lit_on = std::this_thread::get_id();
      calls++;
      args = {tg.a0(), tg.a1(), tg.a2(), tg.a3(), tg.stack_arg(4)};
      lit = alloc(tg, 64);
      tg.set_v0(lit);
    });
  }
  uint32_t model = 0, cell = 0, lit = 0;
  std::thread::id lit_on;
  int calls = 0;
  std::vector<uint32_t> args;
};

TEST_F(ModelLoadedTest, TheLitColoursAreBuiltOnTheWorkerAndFoundUnderTheSerial) {
  std::thread::id main_id;
  on_main([&](Guest& tg) {
    main_id = std::this_thread::get_id();
    model = alloc(tg, 64);
    cell = alloc(tg, 64);
    // With a key already stored the model is fetched without its header, for which the fake above
    // would return 0.
    tg.write(kInstance, M::model_key, kModelKey);
    tg.write(kInstance, M::model_size, 64u);
    tg.write(kInstance, M::second_key, 0xE0000007u);
    tg.write(kInstance, M::cell, cell);
    call_guest(tg, sym::model_instance_light_request, kInstance);
  });
  ASSERT_EQ(calls, 1);
  EXPECT_NE(lit_on, main_id) << "lit on the worker";
  EXPECT_EQ(args, (std::vector<uint32_t>{data(model), data(cell), kInstance + M::bounds, kInstance + M::placement, 0}));

  uint32_t found = 0;
  // The same serial is requested again after the work is done: it must return the finished handle,
  // and the call count stays at 1 because nothing is lit twice.
  on_main([&](Guest& tg) {
    found = call_guest<uint32_t>(tg, sym::res_request, guest::unread, 0xE0000007u, model, cell, id::kLightFlags,
                                 kInstance, sym::model_loaded, guest::unread, 0u);
  });
  EXPECT_EQ(found, lit);
  EXPECT_EQ(calls, 1);
  // Both counts are back at the single reference from alloc, although the requests used the two
  // handles as dependencies.
  EXPECT_EQ(refs(model), 1) << "the request's dependency references are dropped";
  EXPECT_EQ(refs(cell), 1);
  on_main([&](Guest& tg) {
    // The second request handed out a reference to the lit colours, which has to be returned here.
    release(tg, found);
    free(tg, model);
    free(tg, cell);
  });
  EXPECT_EQ(faults(), "");
}

}  // namespace
