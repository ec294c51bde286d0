#pragma once
// Reads a recording file. Any byte string gives either a Recording or a one-line reason: a file of
// another kind, another format version, one cut short, one with a field out of range or a checksum that
// does not match. Nothing is allocated past the limits of RecordingFormat.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/replay/Recording.h"

class RecordingReader {
public:
    static std::optional<Recording> Read(std::span<const uint8_t> bytes, std::string& error);
    // Whether a name from a file is one the data folder may hold: "/" and a plain file name.
    static bool SafeFileName(const std::string& name);
    // A text from a file as a message may show it: printable ASCII, anything else as \xNN, at most
    // 80 characters, so that a file cannot break a line or steer a terminal.
    static std::string Printable(const std::string& text);
};
