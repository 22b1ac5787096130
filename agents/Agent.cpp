#include "agents/Agent.h"

#include "agents/Canvas.h"

Agent::Agent(const Vector3& position, const Vector3& heading, const float& health,
             const float& speed, const float& strength, const Vector3& colour)
    : target(nullptr),
      kind(humanKind),
      position(position),
      heading(heading),
      timer(0.0f),
      health(health),
      speed(speed),
      strength(strength),
      alive(true),
      fleeing(false),
      colour(colour) {}

void Agent::draw() {
    drawAs(alive ? colour : Vector3(1.0f, 0.0f, 0.0f));
}

void Agent::drawAs(const Vector3& shown) const {
    Canvas* canvas = currentCanvas();
    if (canvas == nullptr)
        return;
    canvas->setColour(shown);
    const float x = position.x;
    const float y = position.y;
    canvas->fillQuad(Vector3(x - 5.0f, y - 5.0f, 0.0f), Vector3(x + 5.0f, y - 5.0f, 0.0f),
                     Vector3(x + 5.0f, y + 5.0f, 0.0f), Vector3(x - 5.0f, y + 5.0f, 0.0f));
    // The line points the way move() carries the agent: backwards while fleeing.
    const Vector3 direction = fleeing ? -heading : heading;
    Vector3 tip = position;
    tip += direction * 15.0f;
    canvas->line(position, tip);
}

void Agent::attack(const float& dt, const float& reach) {
    if (target == nullptr)
        return;
    if (distanceToTarget() <= reach)
        target->takeDamage(dt, strength);
}

void Agent::move(const float& dt, const float& reach) {
    if (target == nullptr)
        return;
    const float step = speed * dt;
    if (fleeing) {
        position -= heading.normalized() * step;
    } else if (distanceToTarget() > reach) {
        position += heading.normalized() * step;
    }
}
