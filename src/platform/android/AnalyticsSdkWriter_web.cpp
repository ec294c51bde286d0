// In the browser there are no threads: the file is opened now and written as events come.
#include "platform/android/AnalyticsSdk.h"

void AnalyticsSdk::StartWriter() {
    Open();
}
