#pragma once
// The game's line to the Android activity that hosts it: call a void method by name with zero
// or one text argument, read the static text field "platformName" and the boolean field
// "EnableAD". The host may be missing (desktop, tests) or misbehave; nothing it does reaches the
// game as an error: every failure is swallowed and a read gives nothing. A void call tells its
// caller whether it reached the host, so a caller that waits for an answer can stop waiting.
//
// Implementations override the protected do* functions; the public ones wrap them in a guard.
// pump() is called once a frame (input stage): a host that answers later (the simulated host,
// or a real one whose messages arrive on another thread) delivers its messages there.
#include <optional>
#include <string>
#include <string_view>

namespace kd {

class HostBridge {
 public:
  struct NoHost {};

  virtual ~HostBridge() = default;

  // True when the host took the call (it did not fail on the way).
  bool callVoid(std::string_view method) noexcept;
  bool callVoid(std::string_view method, std::string_view argument) noexcept;
  std::optional<std::string> staticString(std::string_view field) noexcept;
  std::optional<bool> boolField(std::string_view field) noexcept;
  void pump() noexcept;

 protected:
  // `argument` is empty (nullopt) for a call without arguments. A failure throws.
  virtual void doCall(std::string_view method, const std::optional<std::string>& argument) = 0;
  virtual std::optional<std::string> doStaticString(std::string_view field) = 0;
  virtual std::optional<bool> doBoolField(std::string_view field) = 0;
  virtual void doPump() {}
};

// No host at all: calls go nowhere (and are not delivered), reads give nothing.
class NullHostBridge final : public HostBridge {
 protected:
  void doCall(std::string_view, const std::optional<std::string>&) override { throw NoHost(); }
  std::optional<std::string> doStaticString(std::string_view) override { return std::nullopt; }
  std::optional<bool> doBoolField(std::string_view) override { return std::nullopt; }
};

}  // namespace kd
