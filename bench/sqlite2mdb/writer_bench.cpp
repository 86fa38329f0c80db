// Throughput of the Jet 4 writer on document rows (the bulk of a legacy archive):
// rows per second for tables of growing size, with and without memo text.
//   build-x/bin/sqlite2mdb_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mdb_writer.h"

namespace {

std::vector<jet4::ColumnSpec> rowColumns() {
  auto c = [](const char* name, jet4::AccessType type, unsigned length = 0, bool key = false) {
    jet4::ColumnSpec s;
    s.name = name;
    s.type = type;
    s.textLength = length;
    s.primaryKey = key;
    return s;
  };
  return {c("idRigaDocumento", jet4::AccessType::kLong, 0, true), c("idDocumento", jet4::AccessType::kLong),
          c("NumeroRiga", jet4::AccessType::kLong),               c("codice", jet4::AccessType::kText, 20),
          c("Descrizione", jet4::AccessType::kText, 100),         c("Quantita", jet4::AccessType::kDouble),
          c("Prezzo", jet4::AccessType::kCurrency),               c("Note", jet4::AccessType::kMemo)};
}

void writeRows(benchmark::State& state) {
  const auto rows = state.range(0);
  const bool memos = state.range(1) != 0;
  std::string dir = (std::filesystem::temp_directory_path() / "sqlite2mdb-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::vector<jet4::ColumnSpec> columns = rowColumns();
  std::vector<jet4::SourceValue> values(columns.size());
  for (auto _ : state) {
    jet4::MdbWriter writer(dir + "/bench.mdb");
    writer.beginTable("RigheFatture", columns);
    for (std::int64_t k = 0; k < rows; ++k) {
      // Keys arrive shuffled so that the index sort does real work.
      values[0].kind = jet4::SourceValue::kInteger;
      values[0].integer = 1 + (k * 7919) % rows;
      values[1] = values[0];
      values[1].integer = k / 5;
      values[2] = values[0];
      values[2].integer = k % 5 + 1;
      values[3].kind = values[4].kind = jet4::SourceValue::kText;
      values[3].text = "ART" + std::to_string(k % 5000);
      values[4].text = "Vite a testa svasata inox A2 n. " + std::to_string(k);
      values[5].kind = values[6].kind = jet4::SourceValue::kReal;
      values[5].real = static_cast<double>(k % 17);
      values[6].real = (k % 1000) / 100.0;
      values[7].kind = memos && k % 10 == 0 ? jet4::SourceValue::kText : jet4::SourceValue::kNull;
      if (memos) values[7].text = std::string(k % 100 == 0 ? 6000 : 80, 'n');
      writer.addRow(values);
    }
    writer.endTable();
    writer.finish();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  std::filesystem::remove_all(dir);
}

// 7919 is prime and divides none of the counts, so the keys are a permutation.
BENCHMARK(writeRows)->Args({10000, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
