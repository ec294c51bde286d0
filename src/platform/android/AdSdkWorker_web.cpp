// In the browser there are no threads: the SDK delivers what is due when the loop moves its clock.
#include "platform/android/AdSdk.h"

void AdSdk::StartWorker() {}
