/*
 * Turns the guest's displayed image into a Picture of 0x00RRGGBB pixels and shows it in an SDL
 * window. compose_vi_picture reads the device's enlarged target if it fits, else guest memory.
 * submit leaves the picture in a single slot under m_mutex; present_pending takes it out and draws
 * it without the lock, on the window's surface or, failing that, through an SDL renderer. Pixel
 * storage circulates: shown or replaced pictures become the spare for a later composition. attach
 * has to come first, because submit ignores an application that is not the attached one.
 */
#include "lib/renderer/presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/renderer/port/port_changes.h"
#include "lib/renderer/rdram.h"
#include "lib/renderer/software_device.h"
#include "lib/renderer/vi_image.h"

namespace RT64 {

// The largest centred rectangle of the given aspect. For 4:3, a 1920x1080 window gives 1440x1080
// at x = 240, and a 1000x1000 window gives 1000x750 at y = 125. An empty window gives an empty
// rectangle; an aspect of 0 or less fills the window.
PictureRect fit_picture(int window_w, int window_h, double aspect) {
  if (window_w <= 0 || window_h <= 0) return {};
  if (aspect <= 0) return {0, 0, window_w, window_h};
  if (static_cast<double>(window_w) > aspect * window_h) {
    int w = static_cast<int>(std::lround(window_h * aspect));
    return {(window_w - w) / 2, 0, w, window_h};
  }
  int h = static_cast<int>(std::lround(window_w / aspect));
  return {0, (window_h - h) / 2, window_w, h};
}

namespace {

// Repeating the top bits in the low ones makes the range reach both ends: 0 stays 0, 16 becomes
// 132 and 31 becomes 255.
uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }

// 0x00RRGGBB of a pixel in the guest's layout (guest memory or a target).
uint32_t rgb_at(const uint8_t* base, uint32_t addr, uint32_t bpp) {
  // Alpha is the low byte of a 32-bit pixel, so the shift drops it and leaves the colour in place.
  if (bpp == 4) return mem::u32(base, addr) >> 8;
  const uint32_t v = mem::u16(base, addr);
  return (expand5((v >> 11) & 31) << 16) | (expand5((v >> 6) & 31) << 8) | expand5((v >> 1) & 31);
}

// Pixels [0, n) of a row at addr as 0x00RRGGBB, whole words at a time where
// the row starts on a word and does not wrap around memory.
void convert_row(const uint8_t* base, uint32_t addr, uint32_t n, uint32_t bpp, uint32_t* out) {
  uint32_t x = 0;
  // In 64 bits the sum cannot wrap, so a row that runs past the end of memory is recognised; one
  // ending exactly there still takes the fast path.
  const uint64_t end = uint64_t{addr} + uint64_t{n} * bpp;
  if ((addr & 3) == 0 && end <= uint64_t{mem::kAddressMask} + 1) {
    const uint8_t* p = base + addr;
#if defined(__SSE2__)
    if (bpp == 2) {
      // Eight pixels from four words, whose high halves are the left pixels.
      const __m128i m5 = _mm_set1_epi16(31);
      auto expand = [](__m128i c) { return _mm_or_si128(_mm_slli_epi16(c, 3), _mm_srli_epi16(c, 2)); };
      for (; x + 8 <= n; x += 8) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 2));
        // The left pixel is the high half of its word and so loads as the second lane. Swapping
        // each pair of lanes puts the pixels in left-to-right order.
        w = _mm_shufflehi_epi16(_mm_shufflelo_epi16(w, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
        const __m128i r = expand(_mm_srli_epi16(w, 11));
        const __m128i g = expand(_mm_and_si128(_mm_srli_epi16(w, 6), m5));
        const __m128i b = expand(_mm_and_si128(_mm_srli_epi16(w, 1), m5));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
        // Interleaving puts gb in the low half and r in the high half of each 32-bit lane, which
        // is 0x00RRGGBB: pixels 0 to 3 here, 4 to 7 in the next store.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, r));
      }
    } else {
      for (; x + 4 <= n; x += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_srli_epi32(w, 8));
      }
    }
#endif
  }
  // Finishes what the vector loops left: of 21 16-bit pixels they convert 16 and this does 5. It
  // does the whole row when the fast path was not taken.
  for (; x < n; x++) out[x] = rgb_at(base, addr + x * bpp, bpp);
}

// Rows [0, rows) by the device's row workers, or here without a device.
void each_rows(const Application& app, uint32_t rows, const std::function<void(uint32_t, uint32_t)>& fn) {
  // fn gets half-open row ranges, possibly on several threads at once, so it may write only the
  // rows of its own range. The callers' lambdas capture locals by reference, which relies on run
  // returning only after the last row is done.
  if (app.device) {
    app.device->rows.run(rows, fn);
  } else {
    fn(0, rows);
  }
}

// The image drawn again at a larger scale or a wider aspect, its samples
// averaged down to output pixels.
bool compose_target(const Application& app, const ViImage& vi, Picture& pic) {
  if (!app.device) return false;
  Target* t = app.device->targets.find(vi.start);
  const OutputConfig& out = app.device->rdp.output();
  const uint32_t height = vi.height, bpp = vi.bpp;
  // A target at the same address but of another width or pixel size holds a different image. Each
  // early return leaves pic untouched, so the caller can go on to fill it from guest memory.
  if (!t || !out.hires() || t->image_width != vi.width || bytes_per_pixel(t->siz) != bpp) return false;
  Targets::read_written(app.core.rdram, *t);  // what the CPU wrote there since
  const PassGeometry& g = t->geometry;
  const uint32_t ax = static_cast<uint32_t>(std::max(out.aa_x, 1)), ay = static_cast<uint32_t>(std::max(out.aa_y, 1));
  // Each output pixel averages a whole ax by ay block, so the scale must divide evenly: a scale of
  // 4 with 2 samples gives an output twice the guest's size.
  if (g.sx % static_cast<int>(ax) || g.sy % static_cast<int>(ay)) return false;
  // The target may hold fewer rows than the scaled image needs; the limit keeps the reads below
  // inside it.
  const uint32_t rows = std::min(height * static_cast<uint32_t>(g.sy), t->rows);
  pic.width = t->width / ax, pic.height = rows / ay;
  pic.pixels.resize(static_cast<size_t>(pic.width) * pic.height);
  const uint8_t* base = t->pixels.data();
  uint32_t* const pixels = pic.pixels.data();
  const uint32_t pw = pic.width, n = ax * ay;
  each_rows(app, pic.height, [&](uint32_t y0, uint32_t y1) {
    for (uint32_t y = y0; y < y1; y++) {
      uint32_t* row = pixels + static_cast<size_t>(y) * pw;
      if (n == 1) {
        convert_row(base, y * t->width * bpp, pw, bpp, row);
        continue;
      }
      for (uint32_t x = 0; x < pw; x++) {
        uint32_t r = 0, gr = 0, b = 0;
        for (uint32_t j = 0; j < ay; j++) {
          for (uint32_t i = 0; i < ax; i++) {
            // With 2x2 samples, output pixel (3, 1) sums target columns 6 and 7 of rows 2 and 3.
            // Channels are summed apart so that none carries into another, and the averages round
            // down.
            const uint32_t c = rgb_at(base, ((y * ay + j) * t->width + x * ax + i) * bpp, bpp);
            r += c >> 16, gr += (c >> 8) & 255, b += c & 255;
          }
        }
        row[x] = ((r / n) << 16) | ((gr / n) << 8) | (b / n);
      }
    }
  });
  return true;
}

}  // namespace

Picture compose_vi_picture(const Application& app) {
  Picture pic = Presenter::instance().take_spare(&app);
  compose_vi_picture(app, pic);
  return pic;
}

void compose_vi_picture(const Application& app, Picture& pic) {
  const ViImage vi = vi_image(app);
  pic.aspect = vi.aspect;
  // pic may be a reused picture, so its old size must go before the early return. A width of 0 is
  // what both drawing paths show as plain black.
  pic.width = pic.height = 0;
  if (vi.width == 0) {
    pic.pixels.clear();
    return;
  }
  if (compose_target(app, vi, pic)) return;
  const uint32_t width = vi.width, height = vi.height, bpp = vi.bpp, start = vi.start;
  pic.width = width, pic.height = height;
  pic.pixels.resize(static_cast<size_t>(width) * height);
  const uint8_t* const rdram = app.core.rdram;
  uint32_t* const pixels = pic.pixels.data();
  each_rows(app, height, [&](uint32_t y0, uint32_t y1) {
    for (uint32_t y = y0; y < y1; y++) {
      convert_row(rdram, start + y * width * bpp, width, bpp, pixels + static_cast<size_t>(y) * width);
    }
  });
}

Presenter& Presenter::instance() {
  // The object is never deleted, so calls made while the process exits still find it alive.
  static Presenter& p = *new Presenter;
  return p;
}

void Presenter::attach(const Application* app, void* window, std::shared_ptr<PresentState> state) {
  std::lock_guard lock(m_mutex);
  m_app = app, m_window = window, m_state = std::move(state);
  // A picture or full-screen request left from the previous window must not reach the new one; -1
  // means no request.
  m_has_pending = false, m_full_screen = -1;
}

void Presenter::detach(const Application* app) {
  std::lock_guard lock(m_mutex);
  // If another application has attached since, a late detach from the old one must not take the
  // window away from it.
  if (m_app != app) return;
  m_app = nullptr, m_window = nullptr, m_state.reset();
  m_has_pending = false, m_full_screen = -1;
  m_pending = Picture{}, m_spare = Picture{};
}

void Presenter::submit(const Application* app, Picture&& picture) {
  // There is one slot and no queue: a newer picture replaces one not yet shown, and the caller
  // never waits for drawing.
  std::lock_guard lock(m_mutex);
  if (m_app != app) return;
  if (m_has_pending) m_spare = std::move(m_pending);  // never shown: its storage serves the next one
  m_pending = std::move(picture);
  m_has_pending = true;
}

Picture Presenter::take_spare(const Application* app) {
  std::lock_guard lock(m_mutex);
  if (m_app != app) return {};
  // The result may still carry old pixels and sizes, which compose_vi_picture overwrites. Until
  // another picture is shown or replaced, the next call gets no storage to reuse.
  return std::move(m_spare);
}

void Presenter::request_full_screen(const Application* app, bool on) {
  std::lock_guard lock(m_mutex);
  if (m_app == app) m_full_screen = on ? 1 : 0;
}

int Presenter::event_watch(void* self, SDL_Event* event) {
  // SDL may call this on whichever thread adds the event, so it only sets a flag, which
  // present_pending reads before it draws.
  if (event->type == SDL_RENDER_DEVICE_RESET) static_cast<Presenter*>(self)->m_device_reset = true;
  return 0;
}

bool Presenter::ensure_renderer(void* window) {
  // A renderer belongs to one window, so a different window means releasing the old renderer and
  // its texture first.
  if (m_renderer && m_renderer_window == window) return true;
  release_renderer();
  m_renderer = SDL_CreateRenderer(static_cast<SDL_Window*>(window), -1, 0);
  if (!m_renderer) {
    if (!m_error_printed) fprintf(stderr, "RT64: the window has no renderer: %s\n", SDL_GetError());
    m_error_printed = true;
    return false;
  }
  m_renderer_window = window;
  SDL_AddEventWatch(&Presenter::event_watch, this);
  return true;
}

void Presenter::release_renderer() {
  if (!m_renderer) return;
  SDL_DelEventWatch(&Presenter::event_watch, this);
  // The texture goes first because destroying a renderer also frees its textures, which would
  // leave m_texture dangling. The zeroed size makes draw create a new one.
  if (m_texture) SDL_DestroyTexture(m_texture);
  SDL_DestroyRenderer(m_renderer);
  m_texture = nullptr, m_renderer = nullptr, m_renderer_window = nullptr;
  m_texture_w = m_texture_h = 0;
}

bool Presenter::draw_to_surface(void* window, const Picture& pic) {
  SDL_Window* w = static_cast<SDL_Window*>(window);
  // Only the window's own image: SDL would otherwise make it a texture of a
  // renderer. A value in the environment still wins.
  static const bool hinted = SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  (void)hinted;
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s || s->w <= 0 || s->h <= 0) {
    // Only a missing surface sends present_pending to the renderer from then on; a surface of zero
    // size just fails this one picture.
    m_surface_failed = s == nullptr;
    return false;
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const uint32_t fmt = s->format->format, bpp = s->format->BytesPerPixel;
  // Both formats keep the colour in the low 24 bits of a 32-bit word, so rows are written straight
  // into the surface. Others are built in m_row and converted row by row.
  const bool direct = fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888;  // 0x00RRGGBB words
  const PictureRect r = pic.width && pic.height ? fit_picture(s->w, s->h, pic.aspect) : PictureRect{};
  const uint32_t rw = static_cast<uint32_t>(std::max(r.w, 0)), rh = static_cast<uint32_t>(std::max(r.h, 0));
  // The column table depends only on the two widths, so it is kept between pictures and rebuilt
  // when either changes. Equal widths copy whole rows and need no table.
  if (rw && rw != pic.width && (m_columns_pic != pic.width || m_columns_shown != rw)) {
    m_columns.resize(rw);
    for (uint32_t x = 0; x < rw; x++) m_columns[x] = nearest_source(x, rw, pic.width);
    m_columns_pic = pic.width, m_columns_shown = rw;
  }
  if (!direct) m_row.resize(rw);
  uint8_t* const pixels = static_cast<uint8_t*>(s->pixels);
  const size_t row_bytes = static_cast<size_t>(s->w) * bpp;
  const size_t left = static_cast<size_t>(std::max(r.x, 0)) * bpp, shown = size_t{rw} * bpp;
  int64_t last_src = -1;  // the picture's row the row above shows
  for (int y = 0; y < s->h; y++) {
    uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    if (y < r.y || y >= r.y + static_cast<int>(rh) || rw == 0) {
      std::memset(row, 0, row_bytes);  // black in every format SDL gives a window
      last_src = -1;
      continue;
    }
    std::memset(row, 0, left);
    std::memset(row + left + shown, 0, row_bytes - left - shown);
    const uint32_t src = nearest_source(static_cast<uint32_t>(y - r.y), rh, pic.height);
    // last_src is -1 at the top and after a black row, and no source row equals that, so the copy
    // below always has a finished picture row above it.
    if (src == last_src) {
      std::memcpy(row + left, row - s->pitch + left, shown);  // an enlarged picture repeats its rows
      continue;
    }
    last_src = src;
    const uint32_t* in = pic.pixels.data() + static_cast<size_t>(src) * pic.width;
    uint32_t* out = direct ? reinterpret_cast<uint32_t*>(row + left) : m_row.data();
    if (rw == pic.width) {
      std::memcpy(out, in, size_t{rw} * 4);
    } else {
      const uint32_t* columns = m_columns.data();
      for (uint32_t x = 0; x < rw; x++) out[x] = in[columns[x]];
    }
    if (!direct) SDL_ConvertPixels(r.w, 1, SDL_PIXELFORMAT_RGB888, out, r.w * 4, fmt, row + left, s->pitch);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (m_present_state) {
    m_present_state->swapChainWidth = static_cast<uint32_t>(s->w);
    m_present_state->swapChainHeight = static_cast<uint32_t>(s->h);
  }
  return SDL_UpdateWindowSurface(w) == 0;
}

bool Presenter::draw(const Picture& pic) {
  // The texture is remade only when the picture's size changes. After a failure the recorded size
  // is 0, so the next picture tries again. An empty picture skips this and only clears the window.
  if (pic.width && (pic.width != m_texture_w || pic.height != m_texture_h)) {
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  static_cast<int>(pic.width), static_cast<int>(pic.height));
    m_texture_w = m_texture ? pic.width : 0, m_texture_h = m_texture ? pic.height : 0;
    if (!m_texture) return false;
  }
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(m_renderer, &out_w, &out_h) != 0) return false;
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  if (SDL_RenderClear(m_renderer) != 0) return false;
  if (pic.width) {
    if (SDL_UpdateTexture(m_texture, nullptr, pic.pixels.data(), static_cast<int>(pic.width * 4)) != 0) return false;
    PictureRect r = fit_picture(out_w, out_h, pic.aspect);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    if (SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst) != 0) return false;
  }
  SDL_RenderPresent(m_renderer);
  if (m_present_state) {
    m_present_state->swapChainWidth = static_cast<uint32_t>(out_w);
    m_present_state->swapChainHeight = static_cast<uint32_t>(out_h);
  }
  return true;
}

void Presenter::record_present_state(void* window) {
  if (!m_present_state) return;
  int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
  SDL_DisplayMode mode;
  // SDL gives a rate of 0 when it is unknown; the last known rate then stays.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    m_present_state->displayRefreshRate = static_cast<uint32_t>(mode.refresh_rate);
  }
}

void Presenter::present_pending() {
  void* window;
  Picture pic;
  bool has_pic;
  int full_screen;
  {
    // All shared state is taken in one locked step, so the slow SDL calls below do not hold up
    // submit. The copied shared pointer keeps the present state alive even if detach drops its own
    // reference meanwhile.
    std::lock_guard lock(m_mutex);
    window = m_window;
    has_pic = m_has_pending;
    if (has_pic) pic = std::move(m_pending);
    m_has_pending = false;
    full_screen = m_full_screen;
    m_full_screen = -1;
    m_present_state = m_state;
  }
  // This is where the renderer of a detached window is released, on the first call after detach.
  if (!window) {
    release_renderer();
    m_surface_failed = false;  // the next window may have an image of its own
    return;
  }
  // Done even without a new picture, and before drawing, so that the picture is fitted after the
  // mode change was requested.
  if (full_screen >= 0) {
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window), full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  if (!has_pic) return;
  bool surface = !m_renderer_only && !m_surface_failed;
  if (!surface && !ensure_renderer(window)) return;

  // Counts attempts, including those that fail or only report a loss, while presented_frame_count
  // counts successes.
  m_present_calls++;
  // Neither flag is cleared here, so once the device is lost, later pictures are reported and
  // dropped.
  if (m_device_removed || m_device_reset) {
    uint32_t code = m_device_removed ? kDeviceRemoved : kDeviceReset;
    report_lost_device("Present", code, code);
    return;
  }
  bool drawn = surface && draw_to_surface(window, pic);
  // The renderer takes over within the same call, so the picture that found no surface is still
  // shown.
  if (surface && !drawn && m_surface_failed) {
    surface = false;
    if (!ensure_renderer(window)) return;
  }
  if (!surface) drawn = draw(pic);
  if (!drawn) {
    if (!m_error_printed) fprintf(stderr, "RT64: present failed: %s\n", SDL_GetError());
    m_error_printed = true;
    return;
  }
  presented_frame_count.fetch_add(1);
  record_present_state(window);
  {
    std::lock_guard lock(m_mutex);
    m_spare = std::move(pic);  // shown: its storage serves a later picture
  }
  int64_t lose_at = gpu_lost_present();
  // With TF_GPU_LOST at 3, the third call still shows its picture and the fourth is the first to
  // report the loss.
  if (lose_at > 0 && m_present_calls == static_cast<uint64_t>(lose_at)) {
    fprintf(stderr, "RT64: TF_GPU_LOST: removing the D3D12 device\n");
    m_device_removed = true;
  }
}

}  // namespace RT64
