// The settings file (<data folder>/settings.json): opened (or moved aside when corrupt), read,
// changed and flushed back, in a folder of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "platform/clock/fixed_clock.h"
#include "platform/storage/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::fuzz::prepareProcess();
  namespace fs = std::filesystem;
  // A memory-backed folder where there is one: every flush syncs, and a disk would make that slow.
  std::error_code ec;
  static const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  static const fs::path dir = base / ("kiddoc-fuzz-settings-" + std::to_string(::getpid()));
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  {
    std::ofstream out(dir / "settings.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  kd::FixedClock clock(kd::DateTime{2026, 1, 5, 10, 0, 0});
  kd::SettingsStore store;
  if (store.open(dir, clock)) {
    for (const char* key : {"SoundOn", "MusicOn", "Karakteri", "Unlockables", "VremeQuit", "LevelReward"}) {
      (void)store.getInt(key, -1);
      (void)store.getString(key, "");
    }
    store.setInt("SoundOn", store.getInt("SoundOn", 1) == 0 ? 1 : 0);
    store.setString("VremeQuit", store.getString("Karakteri"));
    store.flush();
    kd::SettingsStore again;
    again.open(dir, clock);
  }
  fs::remove_all(dir, ec);
  return 0;
}
