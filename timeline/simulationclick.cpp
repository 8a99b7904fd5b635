/*
 * Activates a clicked component and, given a simulator, evaluates it unless it is a clock.
 */
#include "timeline/simulationclick.h"

#include "model/component.h"

void ClickWhileSimulating(CComponent* target, CSimulator* sim) {
    target->Activate();
    if (sim != nullptr && target->GetKind() != ComponentKind::CLOCK) {
        target->Simulate(sim);
    }
}
