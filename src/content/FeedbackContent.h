#pragma once
// The game scene's feedback: the particle effects with the floating and praise texts, the named sounds,
// the vibrator, and the analytics and power-up managers that sit beside them.

#include <memory>
#include <string>

class AudioManager;
class Mesh;
class ParticleManager;
class Transform;
class World;

namespace content {

// The small gold key of the key icons and the flying key.
std::shared_ptr<Mesh> KeyMesh();

// Effects are placed in the world; the texts go under `uiLayer`, a full-screen UI rectangle.
ParticleManager* BuildParticles(World& world, Transform* uiLayer);
// One child object per sound, each an AudioObject over an AudioSource with a clip named after it.
AudioManager* BuildAudio(World& world);
// Everything above plus the vibration, analytics and power-up managers.
void BuildFeedback(World& world, Transform* uiLayer);

}  // namespace content
