// Presentation: the graphics thread composes the picture the VI registers
// describe; the thread that owns the window presents it, since SDL's video
// calls belong to that thread. The picture is scaled straight into the
// window's own image (shared memory with the X server where it has it), so
// no graphics driver takes part: through a driver that draws on the CPU an
// upload and a textured copy per frame cost many times as much. Where the
// window has no such image, SDL's renderer presents it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "lib/renderer/rt64.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace RT64 {

struct Picture {
  uint32_t width = 0, height = 0;  // 0: a blank screen
  std::vector<uint32_t> pixels;    // 0x00RRGGBB, row after row
  double aspect = 4.0 / 3.0;       // shape on screen; 0 fills the window
};

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
};
// Where a picture of the given shape goes in the window: as large as fits,
// centred; aspect 0 (or less) fills the window.
PictureRect fit_picture(int window_w, int window_h, double aspect);

// Pixel pic of a picture pic_n wide (or high) shown n wide: the one whose
// area holds the centre of pixel i, as a texture sampled at the nearest.
inline uint32_t nearest_source(uint32_t i, uint32_t n, uint32_t pic_n) {
  return static_cast<uint32_t>((uint64_t{2} * i + 1) * pic_n / (uint64_t{2} * n));
}

// Copies out the image the VI registers of the application's core record
// describe (vi_image), by the device's row workers. The first form reuses
// the storage of a picture the presenter is done with; the second that of
// the picture given.
Picture compose_vi_picture(const Application& app);
void compose_vi_picture(const Application& app, Picture& pic);

// One per process: there is one game window.
class Presenter {
 public:
  static Presenter& instance();

  // Graphics thread.
  void attach(const Application* app, void* window, std::shared_ptr<PresentState> state);
  void detach(const Application* app);
  void submit(const Application* app, Picture&& picture);
  // A picture shown or dropped, whose storage a new one may reuse (empty when there is none).
  Picture take_spare(const Application* app);
  void request_full_screen(const Application* app, bool on);

  // Window thread.
  void present_pending();

  // Tests and benchmarks, before the first present: whether pictures go
  // through SDL's renderer (as where the window has no image of its own).
  void set_renderer_only(bool on) { m_renderer_only = on; }

 private:
  Presenter() = default;
  bool ensure_renderer(void* window);
  void release_renderer();
  bool draw(const Picture& picture);
  // The picture scaled into the window's image; false when the window has none.
  bool draw_to_surface(void* window, const Picture& picture);
  void record_present_state(void* window);
  static int event_watch(void* self, ::SDL_Event* event);

  std::mutex m_mutex;  // guards the fields up to m_full_screen
  const Application* m_app = nullptr;
  void* m_window = nullptr;
  std::shared_ptr<PresentState> m_state;
  Picture m_pending;
  bool m_has_pending = false;
  Picture m_spare;
  int m_full_screen = -1;  // -1 no request, else the mode to apply

  // Window thread only.
  bool m_renderer_only = false;
  bool m_surface_failed = false;    // the window has no image of its own: SDL's renderer presents
  std::vector<uint32_t> m_columns;  // the picture's column of each column shown
  uint32_t m_columns_pic = 0, m_columns_shown = 0;
  std::vector<uint32_t> m_row;  // a row shown, for a window image of another pixel format
  void* m_renderer_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  uint32_t m_texture_w = 0, m_texture_h = 0;
  std::shared_ptr<PresentState> m_present_state;
  uint64_t m_present_calls = 0;
  bool m_device_removed = false;  // the simulated loss happened
  bool m_error_printed = false;
  std::atomic<bool> m_device_reset{false};  // set from SDL's event watch
};

}  // namespace RT64
