// Running a statement with a parameter list, shared by the database object and the cursors.
// Internal to src/mvdb.
#ifndef MVDB_STATEMENT_RUNNER_H_
#define MVDB_STATEMENT_RUNNER_H_

#include <memory>
#include <string>

#include "mvdb/parameters.h"

namespace fbclient {
class Statement;
}

namespace MVDB {

// Prepares, binds and runs when the list holds something, else runs the text directly;
// client errors come out as CDataErrorException.
void RunStatement(fbclient::Statement& statement, const std::string& sql,
                  const std::shared_ptr<ParametersImpl>& parameters);

}  // namespace MVDB

#endif  // MVDB_STATEMENT_RUNNER_H_
