#pragma once
// One value of a data file (scene, template, record): `DataReader` reads it, `DataWriter`
// builds it. Field codecs see data only through these two, so the headers every component
// includes stay free of the JSON library; JsonData.h turns JSON values into them.
//
// A reader never throws: asking a value for a kind it is not gives an empty result
// (false, 0, "", a null reader), so a codec checks the kind first and reports a mismatch.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class DataReader {
 public:
  DataReader() = default;  // a missing value: reads as null

  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;   // whole or real
  bool IsInteger() const;  // a whole number
  bool IsString() const;
  bool IsList() const;
  bool IsObject() const;

  bool AsBool() const;
  double AsNumber() const;
  int64_t AsInteger() const;
  std::string AsString() const;

  // Elements of a list or members of an object; 0 for anything else.
  size_t Size() const;
  // A list element; a null reader when out of range or not a list.
  DataReader At(size_t index) const;
  bool Has(const char* key) const;
  // An object member; a null reader when absent or not an object.
  DataReader Member(const char* key) const;
  // Calls f(key, value) for each member of an object, in the file's order.
  template <class F>
  void ForEachMember(F&& f) const {
    VisitMembers(&f, [](void* fn, const std::string& key, const DataReader& value) { (*static_cast<F*>(fn))(key, value); });
  }

 private:
  friend struct JsonAccess;
  explicit DataReader(const void* node) : node_(node) {}
  using MemberVisitor = void (*)(void*, const std::string&, const DataReader&);
  void VisitMembers(void* context, MemberVisitor visit) const;
  const void* node_ = nullptr;
};

// Writes into one value, replacing what it held.
class DataWriter {
 public:
  void Null();
  void Bool(bool v);
  void Number(double v);
  void Integer(int64_t v);
  void String(const std::string& v);
  void EmptyList();
  void EmptyObject();
  // Makes the value a list (when it is not one) and writes its next element; the writer
  // of an element is good until the next Append on the same list.
  DataWriter Append();
  // Makes the value an object (when it is not one) and writes its member `key`.
  DataWriter Member(const std::string& key);

 private:
  friend struct JsonAccess;
  explicit DataWriter(void* node) : node_(node) {}
  void* node_;
};

}  // namespace engine
