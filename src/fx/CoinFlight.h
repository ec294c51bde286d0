#pragma once
// Coins paid to the player fly, as a few coin pictures, from where they were won to a money chip that
// shows itself while they fly, counts up as each one lands and goes a moment after the last. The money
// itself is the player's before the first coin leaves: the flight only shows it arriving, so nothing the
// game keeps or saves waits for it, and a flight cut short (its layer hidden, the scene gone, the next
// payment) lands every coin at once and shows the whole amount.
//
// It runs on scaled game time, so it stands still behind an ad that holds the game, and it draws no
// random numbers: a flight leaves the game's course exactly as it was.

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class RectTransform;
class Text;
class Transform;

class CoinFlight : public Component {
public:
    static inline Ref<CoinFlight> _Instance;

    // The chip, shown only while coins fly and for `holdTime` after the last lands. It stands where it
    // was built, or on `barSpot` for a flight asked for there.
    Ref<GameObject> chip;
    Ref<Transform> barSpot;
    // A money chip of the menu's own, the same size, that the chip stands over there.
    Ref<Transform> menuSpot;
    // The chip's amount: its words with the number the flight has got to.
    Ref<Text> counter;
    // Where the coins land, on the chip.
    Ref<RectTransform> target;
    // The pictures that fly, all children of this object, at most this many in a flight.
    std::vector<Ref<RectTransform>> coins;
    // Game seconds.
    float flyTime = 1.1f;
    float stagger = 0.12f;
    float holdTime = 1.4f;
    // A coin for about this much money, within the pool.
    int coinWorth = 40;
    int fewestCoins = 3;

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;

    // Where the chip stands for a flight: its own place, `barSpot` (over a bar a panel dims) or over the
    // menu's own chip.
    enum class Place { Own, Bar, Menu };
    // Shows money just paid: `before` is the balance before the payment, `after` the balance with it.
    // The coins start at `from` (anything on a canvas; the layer's middle without it).
    void Fly(const Transform* from, long long before, long long after, Place place = Place::Own);
    // The same on the scene's flight, if there is one.
    static void Pay(const Transform* from, long long before, long long after, Place place = Place::Own);
    // Every coin still in the air lands now.
    void Finish();

    bool flying() const { return landed_ < count_; }
    // The amount the chip stands at.
    long long shown() const { return shown_; }

private:
    void Show(long long value);
    glm::vec2 Local(const Transform& t) const;
    glm::vec2 CoinAt(int i, float u) const;

    void PlaceChip(Place place);

    glm::vec2 from_{0.0f};
    glm::vec2 chipHome_{0.0f};
    bool homeKept_ = false;
    long long before_ = 0, after_ = 0, shown_ = 0;
    int count_ = 0, landed_ = 0;
    float elapsed_ = 0;
    float bump_ = 0;
    double hiddenAt_ = -1;
};
