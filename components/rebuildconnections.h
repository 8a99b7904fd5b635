#pragma once

class CComponent;

// Forgets every link of the level and re-creates them from equal coordinates alone.
void RebuildConnections(CComponent* level);

// The width check of links that were not made by a rebuild (read from a file): every input
// linked to an output of another width, and that output, are marked, and a wire so linked,
// at its driver or at a load, has a width error. Goes through ICs at every depth.
void MarkWidthErrors(CComponent* tree);
