/*
 * Names the kinds of feedback VibrationManager::Vibrate can be asked for.
 */
#pragma once

enum class TapticModel { heavy = 0, medium = 1, light = 2, success = 3, warning = 4, error = 5 };
