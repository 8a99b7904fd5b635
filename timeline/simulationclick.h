#pragma once

class CComponent;
class CSimulator;

// A click on a component while its circuit is simulated: a switch toggles and is evaluated
// at once. A clock keeps its own wake-up chain; simulating it again would double it.
void ClickWhileSimulating(CComponent* target, CSimulator* sim);
