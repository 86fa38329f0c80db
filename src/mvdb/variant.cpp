/*
 * Holds one database value as a tagged Value and remembers the value it had before its first
 * change. Every setter builds a new Value and passes it to Assign, together with whether it equals
 * the held one within the same family of types. Assign keeps the old value in saved_ only on the
 * first recorded change. RevertChanges restores that saved value, and AcceptChanges makes the
 * current value the new baseline. The getters accept a value only from its own family of types and
 * widen or narrow it within that family; other types raise TypeError.
 */
#include "mvdb/variant.h"

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/strconv.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace MVDB {

// Used by every getter except the two text ones, which turn NULL into empty text.
void Variant::CheckNotNull() const {
  if (current_.type == vtNull)
    throw std::runtime_error("Attempt to convert a null variant to another type");
}

void Variant::TypeError() {
  throw std::runtime_error("Attempt to read an incompatible data type from a Variant variable");
}

// The value is stored even when it is unchanged, so its type may still change. For example, a held
// vtFloat 1.5 given the double 1.5 becomes vtDouble while modified_ stays as it was. Across the
// changes A to B to C, saved_ keeps A, because it is taken only while modified_ is false.
void Variant::Assign(Value next, bool unchanged) {
  if (!unchanged) {
    if (save_on_change_ && !modified_) saved_ = current_;
    modified_ = true;
  }
  current_ = std::move(next);
}

void Variant::RevertChanges() {
  // With save_on_change_ off, saved_ was never filled, so there is nothing to go back to.
  if (!save_on_change_ || !modified_) return;
  current_ = saved_;
  modified_ = false;
}

Variant& Variant::operator=(const std::string& value) {
  // A NULL given "" counts as a change, because the type differs even though AsString would return
  // the same text.
  const bool same = current_.type == vtString && current_.text == value;
  Value next;
  next.type = vtString;
  next.text = value;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(const char* value) { return *this = std::string(value); }

Variant& Variant::operator=(const wxString& value) {
  // Strict: a string that UTF-8 cannot carry fails instead of losing characters quietly.
  const wxScopedCharBuffer utf8 = value.utf8_str();
  // An empty result from non-empty text is taken as a failed conversion.
  if (utf8.length() == 0 && !value.empty())
    throw std::runtime_error("Variant: text not convertible to UTF-8");
  return *this = std::string(utf8.data(), utf8.length());
}

Variant& Variant::operator=(const wchar_t* value) { return *this = wxString(value); }

Variant& Variant::operator=(bool value) {
  std::string current = AsString();  // a number held here is a type error, by design
  while (!current.empty() && current.back() == ' ') current.pop_back();
  const char* text = value ? "T" : "F";
  const bool same = current_.type == vtString && current == text;
  Value next;
  next.type = vtString;
  next.text = text;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(float value) {
  // The comparison is made at float precision: a held double 0.1 and 0.1f compare equal through
  // AsFloat.
  const bool same = (current_.type == vtFloat || current_.type == vtDouble) && AsFloat() == value;
  Value next;
  next.type = vtFloat;
  next.number.f = value;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(double value) {
  const bool same =
      (current_.type == vtDouble || current_.type == vtFloat) && AsDouble() == value;
  Value next;
  next.type = vtDouble;
  next.number.d = value;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(int16_t value) {
  // A held vtInteger is compared after AsShort narrows it.
  const bool same = (current_.type == vtSmallInt || current_.type == vtInteger) &&
                    AsShort() == value;
  Value next;
  next.type = vtSmallInt;
  next.number.s = value;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(int32_t value) {
  // Any of the three integer types counts as the same value when it compares equal as 32 bits.
  const bool same = (current_.type == vtSmallInt || current_.type == vtInteger ||
                     current_.type == vtLargeInt) &&
                    static_cast<int32_t>(AsLargeInt()) == value;
  Value next;
  next.type = vtInteger;
  next.number.i = value;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(int64_t value) {
  const bool same = (current_.type == vtSmallInt || current_.type == vtInteger ||
                     current_.type == vtLargeInt) &&
                    AsLargeInt() == value;
  Value next;
  next.type = vtLargeInt;
  next.number.l = value;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(const Timestamp& value) {
  // Both the date part and the time part must match.
  const bool same = current_.type == vtTimestamp &&
                    current_.timestamp.GetDate() == value.GetDate() &&
                    current_.timestamp.GetTime() == value.GetTime();
  Value next;
  next.type = vtTimestamp;
  next.timestamp = value;
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::operator=(const wxDateTime& value) {
  if (!value.IsValid()) {
    SetNull();
    return *this;
  }
  const wxDateTime::Tm tm = value.GetTm(wxDateTime::Local);
  // tm.mon counts January as 0, hence the +1.
  return *this = Timestamp(tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min, tm.sec, 0);
}

Variant& Variant::SetBinary(std::vector<unsigned char> bytes) {
  // The bytes are compared in full, so a large block costs one pass.
  const bool same = current_.type == vtBinary && current_.bytes == bytes;
  Value next;
  next.type = vtBinary;
  next.bytes = std::move(bytes);
  Assign(std::move(next), same);
  return *this;
}

Variant& Variant::SetBinary(const void* data, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  return SetBinary(std::vector<unsigned char>(p, p + length));
}

// Always recorded as a change, even when the value is already NULL.
void Variant::SetNull() { Assign(Value(), false); }

std::string Variant::AsString() const {
  // NULL and "" therefore look alike to a caller of this getter.
  if (current_.type == vtNull) return std::string();
  if (current_.type != vtString) TypeError();
  return current_.text;
}

wxString Variant::AsWxString() const {
  if (current_.type == vtNull) return wxString();
  if (current_.type != vtString) TypeError();
  return wxString::FromUTF8(current_.text.data(), current_.text.size());
}

float Variant::AsFloat() const {
  CheckNotNull();
  if (current_.type == vtFloat) return current_.number.f;
  // A double outside the range of float loses its value here.
  if (current_.type == vtDouble) return static_cast<float>(current_.number.d);
  TypeError();
}

double Variant::AsDouble() const {
  CheckNotNull();
  if (current_.type == vtDouble) return current_.number.d;
  if (current_.type == vtFloat) return current_.number.f;
  TypeError();
}

int16_t Variant::AsShort() const {
  CheckNotNull();
  switch (current_.type) {
    case vtSmallInt: return current_.number.s;
    // Casts down without checking the range.
    case vtInteger: return static_cast<int16_t>(current_.number.i);
    case vtLargeInt: return static_cast<int16_t>(current_.number.l);
    default: TypeError();
  }
}

int32_t Variant::AsLong() const {
  CheckNotNull();
  switch (current_.type) {
    case vtSmallInt: return current_.number.s;
    case vtInteger: return current_.number.i;
    case vtLargeInt: return static_cast<int32_t>(current_.number.l);
    default: TypeError();
  }
}

int64_t Variant::AsLargeInt() const {
  CheckNotNull();
  switch (current_.type) {
    case vtSmallInt: return current_.number.s;
    case vtInteger: return current_.number.i;
    case vtLargeInt: return current_.number.l;
    default: TypeError();
  }
}

Timestamp Variant::AsTimestamp() const {
  CheckNotNull();
  if (current_.type != vtTimestamp) TypeError();
  // Through the setters, so that a stored value outside the calendar is refused here.
  Timestamp copy;
  copy.SetDate(current_.timestamp.GetDate());
  copy.SetTime(current_.timestamp.GetTime());
  return copy;
}

// *data points into the held vector, so it stays valid only until the Variant is assigned again.
void Variant::AsBinary(const unsigned char** data, size_t* length) const {
  const std::vector<unsigned char>& bytes = AsBinary();
  *data = bytes.data();
  *length = bytes.size();
}

const std::vector<unsigned char>& Variant::AsBinary() const {
  CheckNotNull();
  if (current_.type != vtBinary) TypeError();
  return current_.bytes;
}

}  // namespace MVDB
