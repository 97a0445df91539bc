/*
 * Implements the reader and the writer as thin views over Json nodes, which they hold as untyped
 * pointers and do not own; the Json tree has to outlive them. Reader methods test the node's kind
 * before taking its value, so a mismatch gives the empty result instead of an exception. Writer
 * methods assign straight into the node.
 */
#include "engine/core/DataValue.h"

#include "engine/core/JsonData.h"

namespace engine {
namespace {
// A default reader has no node and reads as null.
const Json& Of(const void* node) {
  static const Json kNull;
  return node ? *static_cast<const Json*>(node) : kNull;
}
// Unlike the reader's version this has no fallback for null: a writer needs a real node to write
// into.
Json& Of(void* node) { return *static_cast<Json*>(node); }
}  // namespace

bool DataReader::IsNull() const { return Of(node_).is_null(); }
bool DataReader::IsBool() const { return Of(node_).is_boolean(); }
bool DataReader::IsNumber() const { return Of(node_).is_number(); }
bool DataReader::IsInteger() const { return Of(node_).is_number_integer(); }
bool DataReader::IsString() const { return Of(node_).is_string(); }
bool DataReader::IsList() const { return Of(node_).is_array(); }
bool DataReader::IsObject() const { return Of(node_).is_object(); }

bool DataReader::AsBool() const { return Of(node_).is_boolean() && Of(node_).get<bool>(); }
double DataReader::AsNumber() const { return Of(node_).is_number() ? Of(node_).get<double>() : 0.0; }
int64_t DataReader::AsInteger() const {
  // Whole numbers are taken directly, since a detour through double would lose digits beyond 2^53.
  // A real number is cut toward zero below: 2.9 gives 2 and -2.9 gives -2.
  if (Of(node_).is_number_integer()) return Of(node_).get<int64_t>();
  return Of(node_).is_number() ? static_cast<int64_t>(Of(node_).get<double>()) : 0;
}
std::string DataReader::AsString() const { return Of(node_).is_string() ? Of(node_).get<std::string>() : std::string(); }

size_t DataReader::Size() const { return Of(node_).is_array() || Of(node_).is_object() ? Of(node_).size() : 0; }

DataReader DataReader::At(size_t index) const {
  if (!Of(node_).is_array() || index >= Of(node_).size()) return {};
  return DataReader(&Of(node_)[index]);
}

bool DataReader::Has(const char* key) const { return Of(node_).is_object() && Of(node_).contains(key); }

DataReader DataReader::Member(const char* key) const {
  if (!Of(node_).is_object()) return {};
  auto it = Of(node_).find(key);
  return it == Of(node_).end() ? DataReader() : DataReader(&*it);
}

// The context pointer carries the caller's function object past a plain function pointer, so the
// template in the header needs no knowledge of Json.
void DataReader::VisitMembers(void* context, MemberVisitor visit) const {
  if (!Of(node_).is_object()) return;
  for (auto it = Of(node_).begin(); it != Of(node_).end(); ++it) visit(context, it.key(), DataReader(&it.value()));
}

void DataWriter::Null() { Of(node_) = nullptr; }
void DataWriter::Bool(bool v) { Of(node_) = v; }
void DataWriter::Number(double v) { Of(node_) = v; }
void DataWriter::Integer(int64_t v) { Of(node_) = v; }
void DataWriter::String(const std::string& v) { Of(node_) = v; }
void DataWriter::EmptyList() { Of(node_) = Json::array(); }
void DataWriter::EmptyObject() { Of(node_) = Json::object(); }

DataWriter DataWriter::Append() {
  Json& j = Of(node_);
  if (!j.is_array()) j = Json::array();
  // The element is null until the returned writer fills it. Growing the array may move its
  // elements, which is why the writer of an earlier element goes bad.
  j.push_back(nullptr);
  return DataWriter(&j.back());
}

DataWriter DataWriter::Member(const std::string& key) {
  Json& j = Of(node_);
  if (!j.is_object()) j = Json::object();
  // An existing member keeps its value until the writer replaces it; a new one starts as null.
  return DataWriter(&j[key]);
}

}  // namespace engine
