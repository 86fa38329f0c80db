// Values bound, first to last, to the "?" markers of a prepared statement.
// Internal to src/mvdb.
#ifndef MVDB_PARAMETERS_H_
#define MVDB_PARAMETERS_H_

#include <memory>
#include <vector>

#include "mvdb/variant.h"

namespace MVDB {

class ParametersImpl : public std::vector<Variant> {
 public:
  using std::vector<Variant>::vector;
  void Add(const Variant& value) { push_back(value); }
};

using ParametersPtr = std::shared_ptr<ParametersImpl>;

}  // namespace MVDB

#endif  // MVDB_PARAMETERS_H_
