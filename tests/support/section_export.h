// The extractor's registered section writers run on a fixture archive, for the suites
// that compare what a section writes with a golden text.
#pragma once

#include <string>
#include <vector>

namespace test_support {

enum class PaymentConditions {
  NotExported,    // the payment-condition id list stays empty
  ExportedFirst,  // CondPag is written first (its text left out) so references resolve
};

// The export-file text of the sections, in the order given, written from the archive at
// mdbPath; throws when a section has no writer.
std::string exportSections(const std::string& mdbPath, const std::vector<std::string>& sections,
                           PaymentConditions conditions = PaymentConditions::NotExported);

// The texts as export-file lines, each ended by CR LF.
std::string lines(const std::vector<std::string>& texts);

}  // namespace test_support
