#include "extractor/core/department_question.h"

#include "legacy_archive/archive.h"
#include "extractor/core/value_text.h"
#include "platform/ui_port.h"

namespace extractor {

const char kDepartmentQuestion[] =
    "Per questa copia di Dunvex contabilità è attivato il modulo di vendita al dettaglio.\r\n"
    "Per ogni articolo di magazzino Dunvex contabilità poteva utilizzare la collocazione per memorizzare il "
    "reparto da utilizzare quando si stampa lo scontrino.\r\n"
    "Sembra che questi archivi contengano i valori del reparto nella collocazione degli articoli di "
    "magazzino.\r\n"
    "\r\n"
    "Vuoi utilizzare i dati contenuti nella collocazione per impostare il reparto negli archivi importati "
    "in Kaltro?";

namespace {

// Characters, not bytes: a location is typed by a person and may hold "è".
std::size_t characterCount(const std::string& utf8) {
  std::size_t count = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx): "è" (C3 A8) counts once, so
  // "1è" has length 2.
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

bool locationsLookLikeDepartments(legacy_archive::Archive& archive) {
  auto rows = archive.openQuery("SELECT DISTINCT Collocazione FROM Magazzino");
  bool found = false;
  // The loop stops at the first location that qualifies; the rest are not read.
  for (; !found && !rows->eof(); rows->moveNext()) {
    const std::string location = displayText(rows->field("Collocazione"));
    const std::size_t length = characterCount(location);
    found = length >= 1 && length <= 2 && leadingNumber(location) > 0;
  }
  rows->close();
  return found;
}

std::string departmentFlag(legacy_archive::Archive& archive, bool retailSalesModule, platform::UiPort& ui) {
  try {
    // The order of the && tests means no query runs when the module is off, and the question is
    // asked only after a location qualifies.
    if (retailSalesModule && locationsLookLikeDepartments(archive) && ui.askYesNo(kDepartmentQuestion)) return "T";
  } catch (...) {
    // Without a sure answer the departments stay as Kaltro sets them by default.
  }
  return "F";
}

}  // namespace extractor
