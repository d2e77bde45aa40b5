#pragma once

// A hook for trigger reactions; nothing creates or calls it.
class GQuibTriggerBehavior {
public:
    virtual ~GQuibTriggerBehavior() = default;
    virtual void Trigger() {}
};
