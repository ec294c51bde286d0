// The analytics SDK's writer thread on a device.
#include "platform/android/AnalyticsSdk.h"

void AnalyticsSdk::StartWriter() {
    writer_ = std::thread([this] { Write(); });
}
