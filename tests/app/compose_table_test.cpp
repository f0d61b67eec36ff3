// The window start skips the compose table, but never one the user named.
#include "app/compose_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(ComposeTable, AnEmptyTableUnlessTheUserNamedOne) {
  const char* had = std::getenv("XCOMPOSEFILE");
  const std::optional<std::string> before = had ? std::optional<std::string>(had) : std::nullopt;
  struct Case {
    const char* set;  // XCOMPOSEFILE before, null: not set
    const char* after;
  };
  const Case cases[] = {{nullptr, "/dev/null"}, {"/home/someone/.XCompose", "/home/someone/.XCompose"}};
  for (const Case& c : cases) {
    if (c.set) setenv("XCOMPOSEFILE", c.set, 1);
    else unsetenv("XCOMPOSEFILE");
    kd::app::skipComposeTable();
    const char* now = std::getenv("XCOMPOSEFILE");
    ASSERT_NE(now, nullptr);
    EXPECT_STREQ(now, c.after);
  }
  if (before) setenv("XCOMPOSEFILE", before->c_str(), 1);
  else unsetenv("XCOMPOSEFILE");
}

}  // namespace
