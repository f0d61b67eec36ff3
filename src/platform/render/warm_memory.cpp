#include "platform/render/warm_memory.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define KIDDOC_WARM_MEMORY 1
#endif

namespace kd {

#if KIDDOC_WARM_MEMORY
namespace {

// A block may be this much larger than the request it serves (SDL pads its pixel buffers by a
// few hundred bytes; a texture of another picture may be a little smaller or larger).
constexpr size_t kSlack = 64 * 1024;

struct Block {
  void* address = nullptr;
  size_t size = 0;  // mapped bytes
};

struct State {
  std::mutex mutex;
  std::vector<Block> ready;                     // prepared, not taken
  std::unordered_map<void*, size_t> lent;       // taken by SDL: address -> mapped bytes
};

State& state() {
  static State* s = new State;  // lives to the end: SDL may free a block while the process exits
  return *s;
}

std::atomic<bool> gInstalled = false;

size_t pageRounded(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

void* takeBlock(size_t bytes) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto best = s.ready.end();
  for (auto it = s.ready.begin(); it != s.ready.end(); ++it)
    if (it->size >= bytes && it->size <= bytes + kSlack && (best == s.ready.end() || it->size < best->size)) best = it;
  if (best == s.ready.end()) return nullptr;
  Block b = *best;
  s.ready.erase(best);
  s.lent.emplace(b.address, b.size);
  return b.address;
}

// The mapped size when `p` is a lent block (then forgotten), else 0.
size_t giveBack(void* p) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.lent.find(p);
  if (it == s.lent.end()) return 0;
  const size_t size = it->second;
  s.lent.erase(it);
  return size;
}

size_t lentSize(void* p) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.lent.find(p);
  return it == s.lent.end() ? 0 : it->second;
}

void* SDLCALL warmMalloc(size_t bytes) {
  if (bytes >= WarmMemory::kSmallest)
    if (void* p = takeBlock(bytes)) return p;
  return std::malloc(bytes);
}

void* SDLCALL warmCalloc(size_t count, size_t each) {
  if (each && count > SIZE_MAX / each) return nullptr;
  const size_t bytes = count * each;
  // A prepared block was touched with zeros only.
  if (bytes >= WarmMemory::kSmallest)
    if (void* p = takeBlock(bytes)) return p;
  return std::calloc(count, each);
}

void SDLCALL warmFree(void* p) {
  if (!p) return;
  if (size_t size = giveBack(p)) munmap(p, size);
  else std::free(p);
}

void* SDLCALL warmRealloc(void* p, size_t bytes) {
  const size_t size = p ? lentSize(p) : 0;
  if (!size) return std::realloc(p, bytes);
  void* moved = std::malloc(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, p, std::min(size, bytes));
  warmFree(p);
  return moved;
}

}  // namespace

bool WarmMemory::install() {
  if (gInstalled) return true;
  if (SDL_SetMemoryFunctions(warmMalloc, warmCalloc, warmRealloc, warmFree) != 0) return false;
  gInstalled = true;
  return true;
}

bool WarmMemory::installed() { return gInstalled; }

void WarmMemory::prepare(size_t bytes) {
  if (!gInstalled || bytes < kSmallest) return;
  const size_t size = pageRounded(bytes + 4096);  // room for SDL's padding
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (size_t at = 0; at < size; at += page) static_cast<volatile char*>(p)[at] = 0;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.ready.push_back({p, size});
}

void WarmMemory::releaseUnused() {
  std::vector<Block> unused;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    unused.swap(s.ready);
  }
  for (const Block& b : unused) munmap(b.address, b.size);
}

size_t WarmMemory::waiting() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.ready.size();
}

#else

bool WarmMemory::install() { return false; }
bool WarmMemory::installed() { return false; }
void WarmMemory::prepare(size_t) {}
void WarmMemory::releaseUnused() {}
size_t WarmMemory::waiting() { return 0; }

#endif

}  // namespace kd
