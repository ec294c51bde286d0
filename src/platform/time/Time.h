#pragma once
// The main loop's clock. The loop writes it once per frame; everything else only reads it.

struct Time {
    // Seconds of scaled game time the current frame covers (the fixed step while physics runs).
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    // Scaled game time since start; the double is what waits compare against.
    static inline float time = 0;
    static inline double timeAsDouble = 0;
    static inline double unscaledTimeAsDouble = 0;
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    static inline int frameCount = 0;
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 0;

    static void Reset() {
        deltaTime = unscaledDeltaTime = time = 0;
        timeAsDouble = unscaledTimeAsDouble = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        frameCount = 0;
        targetFrameRate = -1;
        vSyncCount = 0;
    }
};
