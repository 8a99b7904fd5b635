#pragma once

class CComponent;

// The width a user sets for a part: gates (bitwise; the tristate's enable and the mux's
// selects stay one bit), switches and LEDs (rows), input and output pins and the number
// display. Every other part has none.
bool HasSettableWidth(const CComponent* component);
// The part's width now; 1 for a part without one.
int GetSettableWidth(const CComponent* component);
// Sets it (clamped to 1..MAX_BUS_WIDTH) on the ports it applies to; nothing for other parts.
// The connections must be built again afterwards.
void SetSettableWidth(CComponent* component, int width);
