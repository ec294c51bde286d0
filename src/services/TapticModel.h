#pragma once

enum class TapticModel { heavy, medium, light, success, warning, error };
