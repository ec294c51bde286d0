#pragma once
// A box beside the play area that wants `maxCount` objects of one kind. It slides in, opens, counts what
// its drop detector hands it, closes when full, and once its batch is done slides out and pays.

#include <glm/vec3.hpp>
#include <vector>

#include "level/Models.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class BoxInputDetector;
class GameObject;
class ObjScript;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;

class BoxScript : public Component {
public:
    Models model = Models::Ball_Basketball_01;
    int maxCount = 0;
    int currentCount = 0;
    std::vector<Ref<ObjScript>> inBoxList;
    Ref<GameObject> body;
    Ref<GameObject> lid;
    Ref<GameObject> info;
    bool isDone = false;
    Ref<SpriteRenderer> sr;
    Ref<TextMesh> countTxt;
    Ref<GameObject> doneSprite;
    Ref<BoxInputDetector> boxInput;
    Ref<ParticleSystem> inputParticle;

    void FillRequierements(Models _model, int _count);
    bool CanAdd(const ObjScript& _obj) const;
    virtual void AddToBox(ObjScript* _obj);
    void Checking();
    virtual void CloseLead();
    virtual void LidIn();
    virtual void LidOut();
    void GetIn(glm::vec3 endPos, float _delay);
    void GetOut(glm::vec3 endPos, float _delay);
    void GetInEnd();
    void SetLeadDeactive();
    void GetOutEnd();

    int value() const { return boxValue; }

protected:
    Routine GetInDelay(float _delay);
    int boxValue = 0;
};
