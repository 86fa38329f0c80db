/*
 * Reads the login of the test databases from the environment; a variable that is unset or empty
 * gives way to the built-in default user or password.
 */
#include "database_login.h"

#include <cstdlib>

namespace test_support {

namespace {

std::string setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string databaseUser() { return setting("KALTRO_DB_USER", "MERVO"); }
std::string databasePassword() { return setting("KALTRO_DB_PASSWORD", "qzrtk"); }

}  // namespace test_support
