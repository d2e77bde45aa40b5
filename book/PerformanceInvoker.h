#pragma once

#include "book/TriggerInvokerType.h"

// One word or actor allowed to set a trigger off.
class PerformanceInvoker {
public:
    TriggerInvokerType invokerType{TriggerInvokerType::Text};
    // Position of the word among the page's words, or of the actor in the page's gameObjects.
    int invokerID{0};
    // For a word invoker of a paired-click trigger: tapping the actor also counts as tapping the word.
    bool symmetricallyPaired{false};
    bool showVars{false}; // in memory only
};
