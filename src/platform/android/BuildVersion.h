#pragma once
// The device's Android API level, as Build.VERSION.SDK_INT reports it. On this platform it is a setting:
// tests and tools set it to play an older or newer device. The default is a current device.

struct BuildVersion {
    static constexpr int kCurrent = 33;
    static inline int SDK_INT = kCurrent;
};
