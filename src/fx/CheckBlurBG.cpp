/*
 * Start reads the API level through a Java class handle, released after use, and clears the
 * Image's material at 25 or below.
 */
#include "fx/CheckBlurBG.h"

#include "platform/android/AndroidJavaClass.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

void CheckBlurBG::Start() {
    if (GetSDKInt() > 25) return;
    if (Image* image = gameObject->GetComponent<Image>()) image->material = nullptr;
}

int CheckBlurBG::GetSDKInt() {
    AndroidJavaClass version("android.os.Build$VERSION");
    const int sdk = version.GetStaticInt("SDK_INT");
    version.Dispose();
    return sdk;
}
