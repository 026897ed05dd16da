// Guest: the view a guest routine has of the console — guest memory and the
// register record of the calling thread.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/mem.h"
#include "lib/guest/recomp.h"
#include "lib/guest/routine.h"

namespace guest {

inline uint64_t sign_extend(uint32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))); }

class Guest {
 public:
  Guest(uint8_t* rdram, recomp_context* ctx) : m_rdram(rdram), m_ctx(ctx) {}

  uint8_t* rdram() const { return m_rdram; }
  recomp_context* ctx() const { return m_ctx; }

  // --- memory ---
  uint8_t u8(uint32_t a) const { return gmem::u8(m_rdram, a); }
  int8_t s8(uint32_t a) const { return gmem::s8(m_rdram, a); }
  uint16_t u16(uint32_t a) const { return gmem::u16(m_rdram, a); }
  int16_t s16(uint32_t a) const { return gmem::s16(m_rdram, a); }
  uint32_t u32(uint32_t a) const { return gmem::u32(m_rdram, a); }
  int32_t s32(uint32_t a) const { return gmem::s32(m_rdram, a); }
  uint64_t u64(uint32_t a) const { return gmem::u64(m_rdram, a); }
  int64_t s64(uint32_t a) const { return gmem::s64(m_rdram, a); }
  float f32(uint32_t a) const { return gmem::f32(m_rdram, a); }
  double f64(uint32_t a) const { return gmem::f64(m_rdram, a); }

  void write_u8(uint32_t a, uint8_t v) { gmem::write_u8(m_rdram, a, v); }
  void write_s8(uint32_t a, int8_t v) { gmem::write_s8(m_rdram, a, v); }
  void write_u16(uint32_t a, uint16_t v) { gmem::write_u16(m_rdram, a, v); }
  void write_s16(uint32_t a, int16_t v) { gmem::write_s16(m_rdram, a, v); }
  void write_u32(uint32_t a, uint32_t v) { gmem::write_u32(m_rdram, a, v); }
  void write_s32(uint32_t a, int32_t v) { gmem::write_s32(m_rdram, a, v); }
  void write_u64(uint32_t a, uint64_t v) { gmem::write_u64(m_rdram, a, v); }
  void write_s64(uint32_t a, int64_t v) { gmem::write_s64(m_rdram, a, v); }
  void write_f32(uint32_t a, float v) { gmem::write_f32(m_rdram, a, v); }
  void write_f64(uint32_t a, double v) { gmem::write_f64(m_rdram, a, v); }

  // Record fields: rec is the record's guest address.
  template <class T>
  T read(uint32_t rec, Field<T> f) const {
    return gmem::read(m_rdram, rec, f);
  }
  template <class T>
  void write(uint32_t rec, Field<T> f, std::type_identity_t<T> v) {
    gmem::write(m_rdram, rec, f, v);
  }

  void copy_to_host(void* dst, uint32_t src, size_t n) const { gmem::copy_to_host(m_rdram, dst, src, n); }
  void copy_from_host(uint32_t dst, const void* src, size_t n) { gmem::copy_from_host(m_rdram, dst, src, n); }
  void copy(uint32_t dst, uint32_t src, size_t n) { gmem::copy(m_rdram, dst, src, n); }
  void fill(uint32_t dst, uint8_t value, size_t n) { gmem::fill(m_rdram, dst, value, n); }
  uint8_t* host_ptr(uint32_t a) const { return gmem::host_ptr(m_rdram, a); }

  // --- registers ---
  uint32_t gpr(int n) const { return static_cast<uint32_t>(m_ctx->r[n]); }
  void set_gpr(int n, uint32_t v) { m_ctx->r[n] = sign_extend(v); }
  uint32_t a0() const { return gpr(reg::a0); }
  uint32_t a1() const { return gpr(reg::a1); }
  uint32_t a2() const { return gpr(reg::a2); }
  uint32_t a3() const { return gpr(reg::a3); }
  uint32_t v0() const { return gpr(reg::v0); }
  uint32_t v1() const { return gpr(reg::v1); }
  uint32_t sp() const { return gpr(reg::sp); }
  void set_sp(uint32_t v) { set_gpr(reg::sp, v); }
  void set_v0(uint32_t v) { set_gpr(reg::v0, v); }

  // Single in the low word of an FPR; doubles fill the slot (64-bit FPU mode).
  float fpr_f32(int n) const { return m_ctx->f[n].fl; }
  void set_fpr_f32(int n, float v) { m_ctx->f[n].fl = v; }
  double fpr_f64(int n) const { return m_ctx->f[n].d; }
  void set_fpr_f64(int n, double v) { m_ctx->f[n].d = v; }

  // Stack argument slot k (k >= 4: the word at sp + 4k; the 5th argument is
  // slot 4 at sp + 16).
  uint32_t stack_arg(int k) const { return u32(sp() + 4u * static_cast<uint32_t>(k)); }

 private:
  uint8_t* m_rdram;
  recomp_context* m_ctx;
};

// Guest stack space for locals whose address escapes to other guest code or
// the runtime: lowers sp on construction and restores it on destruction.
class GuestFrame {
 public:
  GuestFrame(Guest& g, uint32_t bytes) : m_g(g), m_old_sp(g.sp()) {
    m_base = m_old_sp - ((bytes + 7u) & ~7u);
    g.set_sp(m_base);
  }
  ~GuestFrame() { m_g.set_sp(m_old_sp); }
  GuestFrame(const GuestFrame&) = delete;
  GuestFrame& operator=(const GuestFrame&) = delete;

  // Guest address of byte off of the frame.
  uint32_t addr(uint32_t off = 0) const { return m_base + off; }

 private:
  Guest& m_g;
  uint32_t m_old_sp;
  uint32_t m_base;
};

}  // namespace guest
