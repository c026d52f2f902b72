/*
 * Builds a protobuf message as a gRPC buffer without copying its large byte fields. Value and
 * Bytes move big contents into taken_ with their wire headers; Finish serializes what remains and
 * appends the taken fields. Both must therefore run before Finish, on the message it receives.
 */
#include "sdk/plugin/spliced.h"

#include <utility>

namespace sdk::plugin {
namespace {

void AppendVarint(std::string& out, size_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

size_t VarintSize(size_t v) {
  size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// The tag and length of a length-delimited field.
std::string FieldHeader(int field, size_t length) {
  std::string h;
  AppendVarint(h, (static_cast<size_t>(field) << 3) | 2);
  AppendVarint(h, length);
  return h;
}

size_t FieldSize(size_t length) {
  // One tag byte suffices for field numbers up to 15; empty fields are omitted, so they count
  // zero.
  return length == 0 ? 0 : 1 + VarintSize(length) + length;
}

grpc::Slice Owned(std::string&& s) {
  // The slice points into this heap string, which is deleted when the last slice reference goes.
  auto* held = new std::string(std::move(s));
  return grpc::Slice(
      held->data(), held->size(), [](void* p) { delete static_cast<std::string*>(p); }, held);
}

}  // namespace

void Splicer::Value(int field, tfplugin5::DynamicValue* value) {
  if (value->msgpack().size() + value->json().size() < kSpliceFromBytes) return;
  Taken t;
  t.payload = std::move(*value->mutable_msgpack());
  t.json = std::move(*value->mutable_json());
  value->clear_msgpack();
  value->clear_json();
  // The outer length includes the inner headers: 300 msgpack bytes and no json give 1 + 2 + 300 =
  // 303.
  t.header = FieldHeader(field, FieldSize(t.payload.size()) + FieldSize(t.json.size()));
  if (!t.payload.empty()) t.header += FieldHeader(1, t.payload.size());
  if (!t.json.empty()) t.json_header = FieldHeader(2, t.json.size());
  taken_.push_back(std::move(t));
}

void Splicer::Bytes(int field, std::string* bytes) {
  if (bytes->size() < kSpliceFromBytes) return;
  Taken t;
  t.payload = std::move(*bytes);
  // A moved-from string has unspecified contents, so clearing ensures rest doesn't carry them.
  bytes->clear();
  t.header = FieldHeader(field, t.payload.size());
  taken_.push_back(std::move(t));
}

grpc::ByteBuffer Splicer::Finish(const google::protobuf::MessageLite& rest) {
  std::vector<grpc::Slice> slices;
  slices.reserve(1 + 4 * taken_.size());
  // Protobuf parsers accept fields in any order, so the taken ones can follow.
  slices.emplace_back(rest.SerializeAsString());
  for (Taken& t : taken_) {
    slices.emplace_back(t.header);
    if (!t.payload.empty()) slices.push_back(Owned(std::move(t.payload)));
    if (!t.json.empty()) {
      slices.emplace_back(t.json_header);
      slices.push_back(Owned(std::move(t.json)));
    }
  }
  taken_.clear();
  return grpc::ByteBuffer(slices.data(), slices.size());
}

}  // namespace sdk::plugin
