#pragma once
// The record types of an MS-NRBF stream: the first byte of every record. Reader and writer name them
// here only, so the two cannot drift apart.

#include <cstdint>

namespace nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0x00,
    ClassWithId = 0x01,
    // A class without member types: the reader cannot know how to read its values, so it refuses them.
    SystemClassWithMembers = 0x02,
    ClassWithMembers = 0x03,
    SystemClassWithMembersAndTypes = 0x04,
    ClassWithMembersAndTypes = 0x05,
    BinaryObjectString = 0x06,
    BinaryArray = 0x07,
    MemberPrimitiveTyped = 0x08,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    BinaryLibrary = 0x0C,
    ObjectNullMultiple256 = 0x0D,
    ObjectNullMultiple = 0x0E,
    ArraySinglePrimitive = 0x0F,
    ArraySingleObject = 0x10,
    ArraySingleString = 0x11,
    // 0x12 to 0x16 belong to remote calls, which a save file never holds.
    FirstRemoteCall = 0x12,
    LastRemoteCall = 0x16,
};

}  // namespace nrbf
