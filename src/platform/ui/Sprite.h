#pragma once
// UI images and sprite renderers share one picture type: see platform/render/Sprite.h.

#include <memory>

#include "platform/render/Sprite.h"

using SpriteHandle = std::shared_ptr<Sprite>;
