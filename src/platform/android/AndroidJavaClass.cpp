/*
 * Answers static field reads from in-process values and keeps a shared atomic count of open
 * handles, which the constructor raises and the first Dispose lowers.
 */
#include "platform/android/AndroidJavaClass.h"

#include <atomic>

#include "platform/android/BuildVersion.h"
#include "platform/log/Debug.h"

namespace {
std::atomic<int> gOpen{0};
}

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) {
    ++gOpen;
}

void AndroidJavaClass::Dispose() {
    // The destructor calls Dispose too, so without this check an explicit Dispose would lower the
    // count twice.
    if (disposed_) return;
    disposed_ = true;
    --gOpen;
}

int AndroidJavaClass::openHandles() {
    return gOpen.load();
}

int AndroidJavaClass::GetStaticInt(const std::string& fieldName) const {
    if (disposed_) {
        Debug::LogError("AndroidJavaClass " + className_ + " read after Dispose");
        return 0;
    }
    if (className_ == "android.os.Build$VERSION" && fieldName == "SDK_INT") return BuildVersion::SDK_INT;
    Debug::LogError("AndroidJavaClass: no static int field " + fieldName + " in " + className_);
    return 0;
}
