// A typed database value that may be NULL and remembers whether, and from what, it was
// changed. The recordsets keep their rows as Variants and write only the changed ones.
#ifndef MVDB_VARIANT_H_
#define MVDB_VARIANT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mvdb/calendar.h"

class wxString;
class wxDateTime;

namespace MVDB {

enum VariantType {
  vtNull = 0,
  vtString = 1,
  vtFloat = 2,
  vtDouble = 3,
  vtSmallInt = 4,
  vtInteger = 5,
  vtLargeInt = 6,
  vtTimestamp = 7,
  vtBinary = 8,
};

class Variant {
 public:
  Variant() = default;

  Variant& operator=(const std::string& value);
  Variant& operator=(const char* value);
  Variant& operator=(const wxString& value);  // stored as UTF-8
  // Without it a wide literal (wxT("...")) would pick operator=(bool).
  Variant& operator=(const wchar_t* value);
  Variant& operator=(bool value);             // stored as the text "T" or "F"
  Variant& operator=(float value);
  Variant& operator=(double value);
  Variant& operator=(int16_t value);
  Variant& operator=(int32_t value);
  Variant& operator=(int64_t value);
  Variant& operator=(const Timestamp& value);
  // Local time broken down, milliseconds dropped; an invalid date-time becomes NULL.
  Variant& operator=(const wxDateTime& value);
  Variant& SetBinary(std::vector<unsigned char> bytes);
  Variant& SetBinary(const void* data, size_t length);
  void SetNull();

  VariantType GetType() const { return current_.type; }
  bool IsNull() const { return current_.type == vtNull; }
  bool IsModified() const { return modified_; }

  std::string AsString() const;
  wxString AsWxString() const;
  float AsFloat() const;
  double AsDouble() const;
  int16_t AsShort() const;
  int32_t AsLong() const;
  int64_t AsLargeInt() const;
  Timestamp AsTimestamp() const;
  // The block stays owned by the Variant.
  void AsBinary(const unsigned char** data, size_t* length) const;
  const std::vector<unsigned char>& AsBinary() const;

  void AcceptChanges() { modified_ = false; }
  void RevertChanges();
  // Reads from the database store values without remembering a saved one.
  bool SaveOnChange() const { return save_on_change_; }
  void SetSaveOnChange(bool on) { save_on_change_ = on; }

 private:
  struct Value {
    VariantType type = vtNull;
    union {
      float f;
      double d;
      int16_t s;
      int32_t i;
      int64_t l;
    } number{};
    std::string text;
    Timestamp timestamp;
    std::vector<unsigned char> bytes;
  };

  void CheckNotNull() const;
  [[noreturn]] static void TypeError();
  // Stores next, recording the change unless unchanged is true.
  void Assign(Value next, bool unchanged);

  Value current_;
  Value saved_;
  bool modified_ = false;
  bool save_on_change_ = true;
};

}  // namespace MVDB

#endif  // MVDB_VARIANT_H_
