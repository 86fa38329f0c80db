// The login of the Kaltro databases the tests make with kaltro-dev-install: the same
// environment variables and the same defaults the script uses (KALTRO_DB_USER, default
// MERVO; KALTRO_DB_PASSWORD, default the product's password).
#pragma once

#include <string>

namespace test_support {

std::string databaseUser();
std::string databasePassword();

}  // namespace test_support
