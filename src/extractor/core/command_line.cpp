#include "extractor/core/command_line.h"

namespace extractor {

namespace {

std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

CommandLine parseCommandLine(const std::string& wholeText) {
  CommandLine result;
  std::string text = trimBlanks(wholeText);
  if (text.empty()) return result;

  // Exactly blank, minus, lower-case m: the importer's suffix. " -M" is part of the path.
  const std::string suffix = " -m";
  if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
    result.multiCompanyRequest = true;
    text.erase(text.size() - suffix.size());
  }
  // A lone double quote is a path that merely starts and ends alike: keep it as it is.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  result.outputPath = text;
  return result;
}

std::string commandLineText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace extractor
