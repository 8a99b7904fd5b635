#pragma once

class CComponent;

// Forgets every link of the level and re-creates them from equal coordinates alone.
void RebuildConnections(CComponent* level);
