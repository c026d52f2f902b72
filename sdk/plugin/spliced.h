// Answers whose documents can be megabytes, sent without copying them: the answer's small
// members are serialized as usual, and each large text follows as a field of its own whose
// bytes are handed to gRPC where they are (moved, not copied). A protobuf reader takes fields in
// any order and merges a message field seen twice, so the peer reads the same message.
#pragma once

#include <grpcpp/impl/serialization_traits.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/slice.h>
#include <grpcpp/support/status.h>

#include <cstddef>
#include <string>
#include <vector>

#include "sdk/proto/tfplugin5.pb.h"

namespace sdk::plugin {

// Texts below this size stay in the serialized members: a slice of their own costs more.
inline constexpr size_t kSpliceFromBytes = size_t{64} << 10;

// Collects the large fields taken out of an answer, in the order they are to be sent.
class Splicer {
 public:
  // A DynamicValue field: its texts are taken when together they reach kSpliceFromBytes.
  void Value(int field, tfplugin5::DynamicValue* value);
  // A bytes field.
  void Bytes(int field, std::string* bytes);

  // The serialized rest followed by the taken fields.
  grpc::ByteBuffer Finish(const google::protobuf::MessageLite& rest);

 private:
  struct Taken {
    std::string header;  // tag and length (of a DynamicValue: its own and its msgpack's)
    std::string payload;
    std::string json_header;
    std::string json;
  };
  std::vector<Taken> taken_;
};

// Which fields of an answer can be large.
template <class Wire>
struct LargeFields;

template <>
struct LargeFields<tfplugin5::PlanResourceChange_Response> {
  static void Take(tfplugin5::PlanResourceChange_Response& m, Splicer& s) {
    if (m.has_planned_state()) s.Value(1, m.mutable_planned_state());
    s.Bytes(3, m.mutable_planned_private());
  }
};
template <>
struct LargeFields<tfplugin5::ApplyResourceChange_Response> {
  static void Take(tfplugin5::ApplyResourceChange_Response& m, Splicer& s) {
    if (m.has_new_state()) s.Value(1, m.mutable_new_state());
    s.Bytes(2, m.mutable_private_());
  }
};
template <>
struct LargeFields<tfplugin5::ReadResource_Response> {
  static void Take(tfplugin5::ReadResource_Response& m, Splicer& s) {
    if (m.has_new_state()) s.Value(1, m.mutable_new_state());
    s.Bytes(3, m.mutable_private_());
  }
};
template <>
struct LargeFields<tfplugin5::ReadDataSource_Response> {
  static void Take(tfplugin5::ReadDataSource_Response& m, Splicer& s) {
    if (m.has_state()) s.Value(1, m.mutable_state());
  }
};
template <>
struct LargeFields<tfplugin5::UpgradeResourceState_Response> {
  static void Take(tfplugin5::UpgradeResourceState_Response& m, Splicer& s) {
    if (m.has_upgraded_state()) s.Value(1, m.mutable_upgraded_state());
  }
};

// The answer a streamed handler writes; serializing it empties its large fields.
template <class Wire>
struct SplicedAnswer {
  mutable Wire message;
};

}  // namespace sdk::plugin

namespace grpc {

template <class Wire>
class SerializationTraits<sdk::plugin::SplicedAnswer<Wire>, void> {
 public:
  static Status Serialize(const sdk::plugin::SplicedAnswer<Wire>& answer, ByteBuffer* buffer,
                          bool* own_buffer) {
    *own_buffer = true;
    sdk::plugin::Splicer splicer;
    sdk::plugin::LargeFields<Wire>::Take(answer.message, splicer);
    *buffer = splicer.Finish(answer.message);
    return Status::OK;
  }
  // Only ever sent.
  static Status Deserialize(ByteBuffer*, sdk::plugin::SplicedAnswer<Wire>*) {
    return Status(StatusCode::INTERNAL, "an answer is not read by the plugin");
  }
};

}  // namespace grpc
