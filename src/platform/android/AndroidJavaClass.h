#pragma once
// The bridge to the Android runtime's classes, as game code reaches it: open a class by its binary name,
// read a static field, release the handle. Here it answers from the stand-ins (android.os.Build$VERSION
// reads BuildVersion); anything else is reported and reads as 0, like a failed lookup on a device.

#include <string>

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className);
    ~AndroidJavaClass() { Dispose(); }
    AndroidJavaClass(const AndroidJavaClass&) = delete;
    AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

    int GetStaticInt(const std::string& fieldName) const;
    // Releases the class handle; later reads fail. Safe to call twice.
    void Dispose();
    bool disposed() const { return disposed_; }
    const std::string& className() const { return className_; }

    // How many handles are open now (to check that callers release what they open).
    static int openHandles();

private:
    std::string className_;
    bool disposed_ = false;
};
