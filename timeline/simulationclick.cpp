#include "timeline/simulationclick.h"

#include "model/commandids.h"
#include "model/component.h"

void ClickWhileSimulating(CComponent* target, CSimulator* sim) {
    target->Activate();
    if (sim != nullptr && target->GetCommandId() != ID_INSERT_CLOCK) {
        target->Simulate(sim);
    }
}
