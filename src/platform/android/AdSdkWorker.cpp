// The SDK's own worker thread on a device.
#include "platform/android/AdSdk.h"

void AdSdk::StartWorker() {
    worker_ = std::thread([this] { Run(); });
}
