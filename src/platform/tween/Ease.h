#pragma once
// Easing curves: Robert Penner's equations, plus the decaying punch swing. Each maps u in [0, 1] to a
// progress factor; 0 and 1 map to 0 and 1, except Punch, which starts and ends at 0.

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Punch,
};

float Evaluate(Ease ease, float u);
