// The text the fatal error dialog shows for an error that ended a run.
#pragma once

#include <exception>
#include <string>

namespace importer {

// By kind of error:
//   MVDB::CDataErrorException of kind Unavailable: "Impossibile connettersi al server"
//     and an empty line before the exception's text;
//   any other CDataErrorException: its text;
//   a Firebird client exception: its message;
//   any other standard exception: its description;
//   anything else: "Non ci sono descrizioni disponibili per questo errore.".
// Exception texts are narrow strings: UTF-8 when valid, otherwise taken as Latin-1, so
// the result is always valid UTF-8.
// A full disk (or a quota, or the largest file size allowed) is named first, whatever
// carried it: "Disco pieno durante la scrittura del file "<file>"" and the like, with
// the file or folder, never the engine's or the library's own English text (see
// DiskFullMessage). A file-system error of the standard library is told in Italian.
std::string DescribeException(std::exception_ptr error);

// The Italian text of a full disk, a quota or a file-size limit met by the database
// engine (its I/O error), by the standard library's file functions (a copy) or by an
// output file; empty for any other error.
std::string DiskFullMessage(std::exception_ptr error);

// text as valid UTF-8 (bytes that are not UTF-8 are taken as Latin-1).
std::string ToValidUtf8(const std::string& text);

}  // namespace importer
