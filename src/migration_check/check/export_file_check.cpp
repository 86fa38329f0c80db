/*
 * Checks an existing export file, or each company file of a multi-company index, and builds the
 * report, the finding rows and the predicted end. The steps run in order: the target check (a stop
 * there returns at once), parsing the index into the list of files, reading Kaltro's rules once
 * into the scratch folder, summing each file's declared records for the gauge, one scan per file
 * sharing a single ProgressVisitor, and last the company-code check. Any step that stops sets
 * ImportStops. The scratch folder lives until the return, because both the rules reading and the
 * code check use its path.
 */
#include "migration_check/check/export_file_check.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "exportfile/multi_company_index.h"
#include "migration_check/check/check_steps.h"
#include "platform/program_paths.h"
#include "platform/scratch_folder.h"
#include "importer/core/error_description.h"

namespace migration_check {

namespace {

// Moves the gauge one step per record, over every file of the check.
class ProgressVisitor : public SectionVisitor {
 public:
  ProgressVisitor(platform::UiPort& ui, long total) : ui_(ui), total_(total) {}
  // The count runs across every file, and min caps the gauge. For example, with a total of 100 and
  // 128 records read, the gauge shows 100 at the 128th record.
  void record(const ScannedRecord&) override {
    // Every 64 records: repainting the gauge costs more than reading a record.
    if ((++done_ & 63) == 0) ui_.progressValue(std::min(done_, total_));
  }
  // The gauge full: the files may hold other lines than the records their first line counts.
  void finish() { ui_.progressValue(total_); }

 private:
  platform::UiPort& ui_;
  long total_;
  // Never reset, because one visitor serves the scans of all files in turn.
  long done_ = 0;
};

// One file to scan, with the company code that labels its report block and rows.
struct CompanyFile {
  std::string code;  // "" for a single-company file
  std::string path;
};

// Stamps each row with its company, "" for target, index and register findings, and appends it to
// result.rows.
void addRows(const CompanyFindings& findings, const std::string& company, ExportFileCheck& result) {
  for (FindingRow& row : findings.rows()) {
    row.company = company;
    result.rows.push_back(std::move(row));
  }
}

}  // namespace

ExportFileCheck checkExportFile(const ExportFileCheckRequest& request, platform::UiPort& ui) {
  ExportFileCheck result;
  std::string& report = result.report;
  // Normalised once so the target check, the rules source, the code check and the report all see
  // the same folder text.
  const std::string kaltro = platform::withTrailingSeparator(request.kaltroFolder);
  report = "Controllo del file di esportazione " + request.exportPath + "\n";
  bool stops = false;
  bool changesToTell = false;

  const CompanyFindings target = targetFindings(kaltro);
  // A target stop returns before any file is read, so the report holds only the target block and
  // the verdict.
  if (target.has(FindingEffect::ImportStops)) {
    report += "\nKaltro: " + kaltro + "\n" + target.text();
    addRows(target, "", result);
    result.end = PredictedEnd::ImportStops;
    report += "\n" + std::string(verdictLine(result.end));
    return result;
  }

  // The files to read: the one given, or every company file the index lists.
  std::vector<CompanyFile> files;
  CompanyFindings index;
  if (request.multiCompany) {
    try {
      const exportfile::MultiCompanyIndex parsed = exportfile::readMultiCompanyIndex(request.exportPath);
      // A file that is not a multi-company index gets its own problem text; an empty
      // consistencyProblem() means the companies are usable.
      const std::string problem =
          parsed.isMultiCompany() ? parsed.consistencyProblem() : std::string("non è un file indice multiaziendale");
      if (!problem.empty()) {
        index.add(FindingKind::ExportFileUnreadable, {"", "", "File indice " + request.exportPath + ": " + problem});
      } else {
        for (const exportfile::CompanyExport& company : parsed.companies)
          files.push_back({company.code, company.exportFile});
      }
    } catch (...) {
      // Any failure to read the index becomes the same finding kind as an inconsistent index.
      index.add(FindingKind::ExportFileUnreadable, {"", "", importer::DescribeException(std::current_exception())});
    }
  } else {
    files.push_back({"", request.exportPath});
  }
  // When the index cannot be used, files stays empty, so the rules, the scans and the code check
  // are all skipped and the verdict is ImportStops.
  if (!index.empty()) {
    report += "\n" + index.text();
    addRows(index, "", result);
    stops = true;
  }

  // Made before the file list is checked, so its failure can throw even when there is nothing to
  // read.
  platform::ScratchFolder scratch("migra-check");
  std::optional<KaltroRules> rules;
  // Rules are read only when there is at least one file to compare against them.
  if (!files.empty()) {
    std::string notRead;
    rules =
        readRulesOrSayWhy(RulesSource{kaltro, request.multiCompany, request.templateBackup, scratch.path()}, notRead);
    // Rules that cannot be read do not stop the check: files are still scanned with the importer's
    // record rules alone.
    if (!notRead.empty()) report += "\n" + notRead;
  }

  // The gauge's range: the records every file declares in its first line.
  long total = 0;
  for (const CompanyFile& file : files) {
    try {
      // A header that cannot be read adds nothing to the range; the scan of that file then reports
      // it as unreadable.
      total += readExportHeader(file.path).totalRecords;
    } catch (...) {
      // The scan names the file.
    }
  }
  ui.progressRange(total);
  ProgressVisitor progress(ui, total);
  for (const CompanyFile& file : files) {
    CompanyFindings findings;
    // The returned RuleScan is not used here; only the findings and the gauge matter.
    scanExportForFindings(file.path, rules ? &*rules : nullptr, findings, &progress);
    report += file.code.empty() ? "\nFile: " + file.path + "\n" : "\nAzienda: " + file.code + "\n";
    report += findings.text();
    addRows(findings, file.code, result);
    // Findings of either stopping effect make the check stop, yet the verdict set below is only
    // ever ImportStops or Completes.
    stops = stops || findings.has(FindingEffect::ImportStops) || findings.has(FindingEffect::ExtractionRefused);
    changesToTell = changesToTell || findings.hasChangesWorthTelling();
  }
  progress.finish();

  // The codes become database names only when the import begins.
  if (request.multiCompany && !files.empty()) {
    std::vector<std::string> codes;
    // Codes are passed in the index's order, including every company whose file had findings.
    for (const CompanyFile& file : files) codes.push_back(file.code);
    const CompanyFindings registerFindings = companyCodeFindings(kaltro, codes, scratch.path());
    if (!registerFindings.empty()) {
      report += "\nKaltro: " + kaltro + "\n" + registerFindings.text();
      addRows(registerFindings, "", result);
    }
    // Only register findings with the ImportStops effect stop the check; other register findings
    // are reported without changing the verdict.
    stops = stops || registerFindings.has(FindingEffect::ImportStops);
  }

  result.end = stops ? PredictedEnd::ImportStops : PredictedEnd::Completes;
  // Changes are reported only when nothing stops: a stopped check always has changesToTell false.
  result.changesToTell = !stops && changesToTell;
  report += "\n" + std::string(verdictLine(result.end));
  return result;
}

}  // namespace migration_check
